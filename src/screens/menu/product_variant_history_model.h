#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/product_variant_history_struct.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "kit/model/corvane_model.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <QVariantList>

class CvSession;

// The price history of one variant: the rows the backend recorded at each change, newest
// first, read once when the dialog opens. The dialog draws the prices over time and lists the
// rows in a paged table.
class ProductVariantHistoryModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductVariantHistoryModel)

public:
    ProductVariantHistoryModel(CvSession &session, ProductVariantsStruct productVariant,
                               QObject *parent = nullptr);

    static inline const QStringList kColumns = {
        QStringLiteral("Fecha"),       QStringLiteral("Número interno"), QStringLiteral("Nombre"),
        QStringLiteral("Descripción"), QStringLiteral("Precio"),         QStringLiteral("Estado"),
    };

    const ProductVariantsStruct &productVariant() const { return m_productVariant; }
    // Whether the answer has arrived (successful or not).
    bool loaded() const { return m_loaded; }
    const QList<ProductVariantHistoryStruct> &rows() const { return m_rows; }

    // Reads the history. Entries of the answer that are not objects are left out; a refused
    // read is shown by the common error check and leaves the history empty.
    QCoro::Task<> load();

    // The cells of one table row, in column order: the date as "dd/MM/yy" over "HH:mm:ss" in
    // local time, the internal number, name, description, price as money and the state.
    static QStringList cells(const ProductVariantHistoryStruct &row);
    // The chart's values, one per row in the order received: the recording times as the
    // backend wrote them and the prices (0 when absent).
    static QVariantList timeValues(const QList<ProductVariantHistoryStruct> &rows);
    static QVariantList priceValues(const QList<ProductVariantHistoryStruct> &rows);
    // The price axis labels: the value with its decimal point (0.0, 1000.0).
    static QString priceAxisLabel(double value);

signals:
    void loadedChanged();

private:
    CvSession &m_session;
    const ProductVariantsStruct m_productVariant;
    bool m_loaded = false;
    QList<ProductVariantHistoryStruct> m_rows;
};
