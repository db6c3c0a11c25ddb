#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/structs/order_payment_methods_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"
#include "kit/model/number_bound.h"
#include "kit/util/busy_action.h"
#include "kit/util/cv_money.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CvSession;

// A simple order: a bare amount paid at once into this device's default cash register with its
// default payment method, optionally with a client redeeming part of their loyalty balance. The
// amount is read as exact money, at most what an order's total keeps (a text that is not such an
// amount counts as 0, lets nothing be sent, and the total says it is not valid); the total is the
// amount less the redemption.
class CreateSimpleOrderModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateSimpleOrderModel)

public:
    CreateSimpleOrderModel(CvSession &session, QString sectorId, CvAsyncAction onDone,
                           QObject *parent = nullptr);
    ~CreateSimpleOrderModel() override;

    const QString &sectorId() const { return m_sectorId; }
    FormFieldController<QString> amountController; // "Monto"

    CvMoney amount() const;
    // The amount field's rule, checked again before the order is sent: required, and it must
    // read as an amount without a sign within the bound of an order's total; the money reader's
    // message or the bound's, or none.
    static std::optional<QString> amountRule(const QString &text);
    static const NumberBound amountBound;
    CvMoney total() const { return amount() - m_redemption.value_or(CvMoney()); }
    // The total as the dialog shows it: "Monto no válido" while the amount typed cannot be read
    // (rather than a total of nothing).
    QString totalText() const;
    const std::optional<CvMoney> &redemption() const { return m_redemption; }
    const std::optional<QString> &redemptionClientId() const { return m_redemptionClientId; }
    bool hasRedemption() const;
    // What the dialog shows and allows.
    QString redemptionButtonText() const; // "Canjear saldo" / "Editar"
    QString mainButtonText() const;       // "Imprimir QR" / "Cerrar orden"
    // Whether the loyalty ticket can be printed: its QR code leads to the product's redeem page,
    // whose address is a setting. Without it no QR is printed and the main button closes the order.
    bool loyaltyQrAvailable() const;
    bool redemptionEnabled() const { return amount() > CvMoney(); }
    bool mainEnabled() const { return amount() > CvMoney() && !total().isNegative(); }
    // Whether closing asks first.
    bool hasInput() const { return !amountController.value().isEmpty() || m_redemption.has_value(); }

    // Both defaults (cash register and payment method) of this device are set.
    bool defaultsSet() const;
    // When a default is missing: tells the user, offering the settings dialog, and answers
    // whether both are set once the notice has closed (false: the dialog closes).
    QCoro::Task<bool> checkDefaults();

    // The redemption the redemption dialog handed over (none and none: removed).
    void setRedemption(std::optional<CvMoney> amount, std::optional<QString> clientId);
    // The amount changed (after the typing pause): a redemption belongs to the amount it was
    // made for, so it goes.
    void amountEdited();
    // Before the redemption dialog: false, with the notice, when the amount is not above 0.
    QCoro::Task<bool> mayRedeem();

    // The main button: creates the order; prints the loyalty ticket when nobody redeemed, then
    // awaits `onDone`. True when created (the dialog closes).
    QCoro::Task<bool> create();
    const QList<OrderPaymentMethodsStruct> &paymentLines() const { return m_paymentLines; }

signals:
    void changed();

private:
    // The request of the main button, and the one payment line it carries.
    CreateSimpleOrderCall::Args creationArgs() const;
    void replacePaymentLines();

    CvSession &m_session;
    QString m_sectorId;
    CvAsyncAction m_onDone;
    std::optional<CvMoney> m_redemption;
    std::optional<QString> m_redemptionClientId;
    QList<OrderPaymentMethodsStruct> m_paymentLines;
};
