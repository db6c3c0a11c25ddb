#pragma once

#include "backend/schema/structs/cash_counts_struct.h"
#include "kit/controls/keyed_row_list.h"
#include "kit/model/corvane_model.h"
#include "screens/cash/cash_count_details_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CorvaneTextField;
class CvButtonWidget;
class CvSession;
class QFrame;
class QLabel;
class QVBoxLayout;
class SelectPaymentMethodItemWidget;

// The last section of a cash count's details. For an open count, the closing form: one row per
// payment method counted ("Agregar" adds one), the total counted, its difference from the
// system's total, a comment, "Finalizar arqueo" and "Eliminar". For a closed count, what was
// stored when it closed: comment, time, who closed it, the amount per method, their total and
// the stored difference. `done` closes the details once the count was closed or deleted.
//
// The rows live as long as their lines: picking a method or typing in one row updates the others
// in place. The difference box takes its surface from the difference's sign, and a closed
// count's stored lines are drawn once per answer, so that a redraw without news (a resize, the
// panel shown again) changes nothing here.
class CashCountClosingWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashCountClosingWidget)

public:
    // The details lend their model; without one the closing makes its own for `count`.
    CashCountClosingWidget(CvSession &session, CashCountsStruct count, std::function<void()> done,
                           CashCountDetailsModel *model = nullptr, QWidget *parent = nullptr);
    ~CashCountClosingWidget() override;

    QList<SelectPaymentMethodItemWidget *> rows() const;
    CvButtonWidget *addButton() const { return m_add; }
    CvButtonWidget *finishButton() const { return m_finish; }
    CvButtonWidget *deleteButton() const { return m_delete; }
    CorvaneTextField *commentField() const { return m_comment; }
    QString totalText() const;
    QString differenceText() const;
    // The stored lines of a closed count ("Efectivo: $1,500"), in order.
    QStringList storedLines() const;

    void refresh();
    // "Finalizar arqueo": every typed amount must pass the closing rule; then the model closes the
    // count.
    QCoro::Task<bool> finish();

private:
    // What one row shows: a closing row, by the key it keeps while it lives.
    struct ShownRow {
        quint64 key = 0;
        CashCountDetailsModel::ClosingRow row;
        QList<PaymentMethodsStruct> methods;
    };
    void buildOpenForm(QVBoxLayout *column);
    void buildClosedData(QVBoxLayout *column);
    QFrame *differenceBox();
    SelectPaymentMethodItemWidget *makeRow(const ShownRow &shown);
    void drawStoredLines();
    // The box's surface for the sign of the difference (none: no difference yet), set only when
    // the sign changes.
    void showDifferenceSign(int sign);

    CvSession &m_session;
    ModelHolder<CashCountDetailsModel> m_model;
    std::function<void()> m_done;
    QVBoxLayout *m_rowColumn = nullptr;
    std::unique_ptr<KeyedRowList<ShownRow, SelectPaymentMethodItemWidget>> m_rows;
    CvButtonWidget *m_add = nullptr;
    CvButtonWidget *m_finish = nullptr;
    CvButtonWidget *m_delete = nullptr;
    CorvaneTextField *m_comment = nullptr;
    QLabel *m_total = nullptr;
    QFrame *m_differenceBox = nullptr;
    QLabel *m_difference = nullptr;
    std::optional<int> m_differenceSign;
    QVBoxLayout *m_storedColumn = nullptr;
    QWidget *m_storedSpinner = nullptr;
    quint64 m_drawnStored = 0;
};
