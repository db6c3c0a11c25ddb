#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/orders_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"
#include "kit/util/cv_money.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// The discounts of one closed order: the client's loyalty balance to use (only when the order
// has a client) and one plain discount, a fixed amount or a percentage. The fields start from
// the order's stored discounts; a save checks the client's balance, then the chosen discount,
// and writes the three columns in one request (the kind not chosen as null). Every amount is
// read and compared as exact money.
class DiscountsModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiscountsModel)

public:
    static const QString fixedKind;      // "Monto Fijo"
    static const QString percentageKind; // "Porcentaje"

    DiscountsModel(CvSession &session, OrdersStruct order, QObject *parent = nullptr);
    ~DiscountsModel() override;

    const OrdersStruct &order() const { return m_order; }
    bool hasClient() const { return !m_order.clientId().isEmpty(); }
    CvMoney subtotal() const;

    FormFieldController<QString> balanceController;               // "Saldo a usar"
    FormFieldController<std::optional<QString>> radioButtonValue; // the discount kind
    FormFieldController<QString> fixedAmountController;           // "Monto Fijo"
    FormFieldController<QString> percentageController;            // "Porcentaje"

    // The fields' rules, given to the fields and checked again before sending: the balance to
    // use must read as an amount without a sign, a discount as an amount (a sign, or a percentage
    // above 100, is refused by the range check), each within its column's bound; an empty field
    // is 0. The money reader's message or the bound's, or none. The percentage's field stops at
    // 100.
    static std::optional<QString> balanceRule(const QString &text);
    static std::optional<QString> discountRule(const QString &text);
    static const NumberBound balanceBound;
    static const NumberBound discountBound;
    static const NumberBound percentageBound;

    // The client's available balance; none until it has been read.
    const std::optional<CvMoney> &availableBalance() const { return m_availableBalance; }
    // Reads the client's newest balance (only for an order with a client). When it arrives and
    // the balance field is empty or "0", the field takes the whole balance.
    QCoro::Task<> loadBalance();

    // "Aplicar descuentos": true when the discounts were written, or the refusal says another
    // person paid, cancelled or removed the order meanwhile (the dialog closes); false when
    // nothing was sent (the balance is still unknown, a value is out of range, a field does not
    // read as an amount) or the backend refused otherwise.
    QCoro::Task<bool> save();
    // The dialog closes without asking: closing sends nothing, and the order keeps the discounts
    // it had.
    bool isDirty() const { return false; }

signals:
    void changed();

private:
    CvSession &m_session;
    OrdersStruct m_order;
    std::optional<CvMoney> m_availableBalance;
};
