#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/arg_invoices_struct.h"
#include "backend/schema/structs/order_payment_methods_struct.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sub_order_items_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class CvSession;

// What the panel of a paid order shows and does: when it was closed and paid, the payments (read
// again on every draw, the newest read winning), the control ticket, the electronic invoice
// (printed again, or issued first), and the loyalty ticket or the redeem page of an order that
// nobody redeemed yet.
class PaidOrderPanelModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaidOrderPanelModel)

public:
    explicit PaidOrderPanelModel(CvSession &session, QObject *parent = nullptr);
    ~PaidOrderPanelModel() override;

    // "La orden fue " … "CERRADA" … the rest of the line: " el día 01/05/24 a las 13:45:10 (hace
    // 5 minutos)"; `now` for tests.
    static QString momentText(const QString &backendMoment,
                              const std::optional<QDateTime> &now = std::nullopt);

    QCoro::Task<> readPayments(QString orderId);
    bool hasPaymentsAnswer() const { return m_paymentsAnswered; }
    const QList<OrderPaymentMethodsStruct> &payments() const { return m_payments; }
    // The cached name of a payment method; empty when it is not cached.
    QString methodName(const QString &paymentMethodId) const;

    // The company runs a loyalty programme (a first-time bonus or cashback per order).
    bool loyaltyActive() const;
    // The product's redeem page of the order.
    QString redeemAddress(const OrdersStruct &order) const;
    // Whether the product's website address, which the redeem page lives on, is set.
    bool redeemPageSet() const;

    QCoro::Task<> printControlTicket(OrdersStruct order, QList<SubOrderItemsStruct> items);
    // "Ver Factura Fiscal": the invoice link, then the invoice, then its ticket.
    QCoro::Task<> viewInvoice(OrdersStruct order, QList<SubOrderItemsStruct> items);
    // "Generar Factura Fiscal": the invoice sheet (which prints the ticket of the invoice it
    // issues), then the host's reload.
    QCoro::Task<> generateInvoice(OrdersStruct order, CvAsyncAction refreshCallback);
    QCoro::Task<> printLoyaltyTicket(OrdersStruct order);
    void redeem(const OrdersStruct &order);
    void goToSettings();

    const std::optional<ArgInvoicesStruct> &issuedInvoice() const { return m_issuedInvoice; }

signals:
    void changed();

private:
    // The invoice of a link id and its ticket; false when it could not be found or read.
    QCoro::Task<bool> printInvoiceOf(OrdersStruct order, QList<SubOrderItemsStruct> items,
                                     QString orderInvoiceId);

    CvSession &m_session;
    quint64 m_paymentsGeneration = 0;
    bool m_paymentsAnswered = false;
    QList<OrderPaymentMethodsStruct> m_payments;
    std::optional<ArgInvoicesStruct> m_issuedInvoice;
};
