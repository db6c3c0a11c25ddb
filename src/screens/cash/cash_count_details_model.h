#pragma once

#include "backend/schema/structs/cash_count_payment_methods_struct.h"
#include "backend/schema/structs/cash_counts_struct.h"
#include "backend/schema/structs/cash_register_movements_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/payment_methods_struct.h"
#include "backend/schema/structs/vw_cash_count_details_struct.h"
#include "backend/schema/util/cash_count_breakdown.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"
#include "kit/util/cv_money.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CvSession;
class OrderedJson;

// One cash count in full: its orders and manual movements, the system's totals of the count row
// with their breakdown per payment method and movement type, and the closing section: for an
// open count the form that closes it against the amounts counted per payment method, for a closed
// one the amounts stored when it was closed. The count row is the one the dialog opened with.
//
// Reads are made when the dialog opens and again whenever the cached lists change; the newest
// answer of each read is the one shown. A failed read leaves the last answer (none at first).
class CashCountDetailsModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashCountDetailsModel)

public:
    // One closing row: the method counted and the amount counted for it (0 until typed).
    struct ClosingRow {
        std::optional<QString> paymentMethodId;
        CvMoney amount;
        bool operator==(const ClosingRow &) const = default;
    };

    CashCountDetailsModel(CvSession &session, CashCountsStruct count, QObject *parent = nullptr);
    ~CashCountDetailsModel() override;

    // The count row the dialog opened with, its system totals as last read: they move with every
    // payment and movement into the count while it is open, so each read of the dialog reads them
    // again (whether it is open stays as it opened).
    const CashCountsStruct &count() const { return m_count; }
    // Grows with every change of the system totals read, so that a view draws them again.
    quint64 countVersion() const { return m_countVersion; }
    // Open while closed_at is absent or empty.
    bool isOpen() const;

    bool showDetailsPanel() const { return m_showDetailsPanel; }
    void toggleDetailsPanel();

    // The reads of the dialog, at the same time; completes when all have answered.
    QCoro::Task<> reload();
    const std::optional<QList<OrdersStruct>> &orders() const { return m_orders; }
    const std::optional<QList<CashRegisterMovementsStruct>> &movements() const { return m_movements; }
    const std::optional<QList<VwCashCountDetailsStruct>> &detailRows() const { return m_detailRows; }
    // Closed count: the amounts counted when it was closed.
    const std::optional<QList<CashCountPaymentMethodsStruct>> &storedMethods() const { return m_stored; }
    CvMoney storedTotal() const;
    // Grows with every answer taken, so that a view draws a list again only when it changed.
    quint64 answerVersion() const { return m_answerVersion; }
    quint64 detailRowsVersion() const { return m_detailRowsVersion; }
    quint64 storedVersion() const { return m_storedVersion; }

    // The money lines summed per method and type (none until the lines are in).
    std::optional<CashCountBreakdown> breakdown() const;

    // Open count: the closing rows, in the order added.
    const QList<ClosingRow> &cashCountPaymentMethods() const { return m_rows; }
    // Each row's own key, kept while the row lives (its index moves when a row before it goes),
    // so that a view keeps the row's widgets; and the index of a key, -1 once it is gone.
    quint64 rowKey(int index) const { return m_rowKeys.value(index); }
    int rowIndex(quint64 key) const { return int(m_rowKeys.indexOf(key)); }
    // A row's amount field: an amount of money, 0 or more (what is counted is never negative), as
    // large as a closing's line keeps; otherwise the money reader's message or the bound's.
    static std::optional<QString> closingAmountRule(const QString &text);
    static const NumberBound closingAmountBound;
    // The company's cached methods a count is closed with (never the change method).
    QList<PaymentMethodsStruct> closingMethods() const;
    // The methods a row offers: its own and those no other row holds.
    QList<PaymentMethodsStruct> methodsForRow(int index) const;
    // "Agregar" shows while there are fewer rows than methods to count.
    bool canAddRow() const;
    void addToCashCountPaymentMethods();
    void removeAtIndexFromCashCountPaymentMethods(int index);
    void setRowMethod(int index, const QString &paymentMethodId);
    void setRowAmount(int index, CvMoney amount);
    CvMoney rowsTotal() const;
    // What was counted minus what the system expects; none while there is no row.
    std::optional<CvMoney> difference() const;
    // The rows as the closing sends them.
    QList<OrderedJson> rowMaps() const;
    FormFieldController<QString> commentController;

    // Whether the closing form holds anything typed (a row or a comment) that leaving would lose.
    bool hasClosingInput() const;
    // The closing question: the system's total, what was counted, the difference in words and as
    // money, and that closing is for good.
    QString closingQuestion() const;
    // What the closing's sums would be past their bound, in words naming the figure (the total
    // counted, the difference from the system); none while they fit.
    std::optional<QString> closingSumRefusal() const;
    // "Finalizar arqueo": true when the count was closed. With no row, or a row without a
    // method, nothing is sent (a dialog says what is missing); an amount the closing rule
    // refuses, or sums past their bound, send nothing either. Then the closing is asked
    // ("Finalizar arqueo", with the system's total and the difference), and a no sends nothing.
    // The closing carries the system's total the question showed: when another person's payment
    // or movement changed it meanwhile, the backend refuses in words, the count's figures are read
    // again and the question is asked again with the new difference. Any other refusal keeps the
    // rows and the comment.
    QCoro::Task<bool> close();
    // "Eliminar": asks first; true when the count was deleted.
    QCoro::Task<bool> remove();

signals:
    void changed();

private:
    QCoro::Task<> readOrders(quint64 generation);
    QCoro::Task<> readMovements(quint64 generation);
    QCoro::Task<> readDetails(quint64 generation);
    QCoro::Task<> readStored(quint64 generation);
    QCoro::Task<> readCount(quint64 generation);
    // The count's system totals from a row read now.
    void takeSystemTotals(const CashCountsStruct &read);

    CvSession &m_session;
    CashCountsStruct m_count;
    bool m_showDetailsPanel = true;
    quint64 m_generation = 0;
    quint64 m_answerVersion = 0;
    quint64 m_detailRowsVersion = 0;
    quint64 m_storedVersion = 0;
    quint64 m_countVersion = 0;
    std::optional<QList<OrdersStruct>> m_orders;
    std::optional<QList<CashRegisterMovementsStruct>> m_movements;
    std::optional<QList<VwCashCountDetailsStruct>> m_detailRows;
    std::optional<QList<CashCountPaymentMethodsStruct>> m_stored;
    QList<ClosingRow> m_rows;
    QList<quint64> m_rowKeys;
    quint64 m_nextRowKey = 1;
};
