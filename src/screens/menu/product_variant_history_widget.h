#pragma once

#include "backend/schema/structs/product_variant_history_struct.h"
#include "backend/schema/structs/product_variants_struct.h"
#include "screens/menu/product_variant_history_model.h"

#include <QCoroTask>
#include <QFrame>

#include <memory>

class CorvaneDataTable;
class CorvaneIconButton;
class CorvaneLineChart;
class CvProgressIndicator;
class CvSession;

class QVBoxLayout;
template <typename Record> class CorvaneDataTableController;

// The price history dialog of one variant: "Historial de Cambios" with its BETA tag, a spinner
// until the history has arrived, then the prices drawn over time and the recorded rows in a
// paged table, newest first. It only reads, once, when it is shown.
class ProductVariantHistoryWidget final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProductVariantHistoryWidget)

public:
    ProductVariantHistoryWidget(CvSession &session, ProductVariantsStruct productVariant,
                                QWidget *parent = nullptr);
    ~ProductVariantHistoryWidget() override;

    // Shows the dialog centred over `parent`'s window (a press outside closes it) and waits.
    static QCoro::Task<> openAndWait(CvSession &session, QWidget *parent,
                                     ProductVariantsStruct productVariant);

    ProductVariantHistoryModel *model() const { return m_model.get(); }
    // None until the history has arrived.
    CorvaneLineChart *chart() const { return m_chart; }
    CorvaneDataTable *table() const { return m_table; }
    CvProgressIndicator *spinner() const { return m_spinner; }
    CorvaneIconButton *closeButton() const { return m_close; }

signals:
    void closeRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showHistory();

    CvSession &m_session;
    ModelHolder<ProductVariantHistoryModel> m_model;
    CorvaneDataTableController<ProductVariantHistoryStruct> *m_rows;
    bool m_started = false;
    QVBoxLayout *m_body;
    CorvaneIconButton *m_close;
    CvProgressIndicator *m_spinner;
    CorvaneLineChart *m_chart = nullptr;
    CorvaneDataTable *m_table = nullptr;
};
