#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/cash_registers_struct.h"
#include "backend/schema/structs/payment_methods_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"
#include "kit/util/cv_money.h"
#include "ui/shared/open_count_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CvSession;

// The payment of one closed order: the cash register that receives the money and the payment
// lines that split the total over the company's payment methods. Every amount is exact money,
// so the sum, the change and the remaining amount never lose a cent. When the lines add up to
// more than the total, the payment sends one more line of the company's change method for the
// difference, negative, so that what is sent adds up to the total exactly.
class PayOrderModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PayOrderModel)

public:
    // One payment line; a method or an amount not given yet is none.
    struct Line {
        QString orderId;
        std::optional<QString> paymentMethodId;
        std::optional<CvMoney> amount;
        bool operator==(const Line &) const = default;
    };

    PayOrderModel(CvSession &session, QString orderId, CvMoney total, QString sectorId,
                  QObject *parent = nullptr);
    ~PayOrderModel() override;

    const QString &orderId() const { return m_orderId; }
    CvMoney total() const { return m_total; }
    const QString &sectorId() const { return m_sectorId; }

    // The arithmetic of a set of lines against a total, without the session.
    static CvMoney sumOf(const QList<Line> &lines);
    // What the lines still leave unpaid (0 once they cover the total).
    static CvMoney remainingOf(CvMoney total, const QList<Line> &lines);
    // The change handed back: what the lines give beyond the total; none when they do not.
    static std::optional<CvMoney> changeOf(CvMoney total, const QList<Line> &lines);
    // "Finalizar orden" works when every line has a method, no line is 0 (unless the total is
    // 0) and the lines cover the total.
    static bool finishEnabledFor(CvMoney total, const QList<Line> &lines);

    // The payment lines, in order.
    const QList<Line> &lines() const { return m_lines; }
    // Each line's own key, kept while the line lives (its index moves when a line before it
    // goes), so that a view keeps the line's row; and the index of a key, -1 once it is gone.
    quint64 lineKey(int index) const { return m_lineKeys.value(index); }
    int lineIndex(quint64 key) const { return int(m_lineKeys.indexOf(key)); }
    CvMoney sum() const { return sumOf(m_lines); }
    CvMoney remaining() const { return remainingOf(m_total, m_lines); }
    std::optional<CvMoney> change() const { return changeOf(m_total, m_lines); }
    bool finishEnabled() const { return finishEnabledFor(m_total, m_lines); }
    // While there are lines, closing the dialog asks first.
    bool isDirty() const { return !m_lines.isEmpty(); }

    // On opening: one line of the whole total without a method, when the total is above 0.
    void start();
    void addToOrderPaymentMethods(const Line &line);
    // "Agregar método de pago": a line holding only the order.
    void addEmptyLine();
    void removeAtIndexFromOrderPaymentMethods(int index);
    void setLineMethod(int index, const QString &paymentMethodId);
    void setLineAmount(int index, CvMoney amount);
    // A line's amount field: an amount of money, a sign allowed (the change line is negative), as
    // large as a payment line keeps; otherwise the money reader's message or the bound's.
    static std::optional<QString> lineAmountRule(const QString &text);
    static const NumberBound lineAmountBound;

    // The company's methods a line may choose (the change method never), the change method,
    // and the methods one line's choice offers: its own and those no other line has chosen.
    QList<PaymentMethodsStruct> offeredMethods() const;
    std::optional<PaymentMethodsStruct> changeMethod() const;
    QList<PaymentMethodsStruct> methodsForLine(int index) const;
    // The lines shown as rows (those not paid with the change method), by their index.
    QList<int> visibleLineIndexes() const;
    // Whether "Agregar método de pago" shows.
    bool canAddLine() const;
    // The change line's text: the change method's name, ": " and the change as money; empty
    // while there is no change.
    QString changeLineText() const;

    // The branch's registers of the order's sector, and the chosen one ("" for none).
    QList<CashRegistersStruct> offeredRegisters() const;
    FormFieldController<std::optional<QString>> cashRegisterController;

    // Whether the chosen register has an open cash count (OpenCountModel). A payment into a
    // register with none is taken all the same, but it belongs to no count, so the dialog says so
    // before it is sent; one that would take the open count's figures past their bound is not sent.
    using OpenCount = OpenCountModel::State;
    OpenCountModel *openCount() const { return m_openCount; }
    OpenCount registerOpenCount() const { return m_openCount->state(); }
    // The notice shown while the chosen register has no open count.
    static QString noOpenCountNotice();
    // Reads the chosen register's open count (also run on every change of the choice); completes
    // when its answer is in.
    QCoro::Task<> checkOpenCount();

    // "Finalizar orden": true when the order was paid (the dialog closes), or when the refusal
    // says another person paid or cancelled it meanwhile (it closes too, over the sheet that reads
    // the order again); false when nothing was sent (no register) or the backend refused otherwise,
    // its message shown and the lines as the operator left them.
    QCoro::Task<bool> pay();

signals:
    void changed();

private:
    // The line of the change handed back: the change method and a negative amount.
    Line changeLine(CvMoney amount) const;
    void appendLine(const Line &line);
    void removeLine(int index);

    CvSession &m_session;
    QString m_orderId;
    CvMoney m_total;
    QString m_sectorId;
    QList<Line> m_lines;
    QList<quint64> m_lineKeys;
    quint64 m_nextLineKey = 1;
    OpenCountModel *m_openCount;
};
