/*
 * Reads the payments of a paid order and turns the panel's actions into backend calls or request
 * objects opened through the session. The payments and the flag that they were answered are kept
 * here, and changed() tells a view to draw them again. Work that spans a co_await can outlast the
 * model, so the coroutines that go on afterwards first test a QPointer or use only locals.
 * Printing an invoice chains two reads, from the order's invoice id to the link record and from
 * there to the invoice itself.
 */
#include "screens/orders/paid_order_panel_model.h"

#include "actions/error_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/invoices_group.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/app_settings.h"
#include "backend/schema/structs/order_invoices_struct.h"
#include "backend/schema/util/record_rows.h"
#include "kit/util/corvane_util.h"
#include "kit/util/custom_functions.h"
#include "screens/orders/arg_invoice_request.h"
#include "session/cv_session.h"
#include "session/page_request.h"
#include "session/route_names.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"
#include "ui/tickets/ticket_requests.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace {

// Takes the callback by value, so the callable lives in this coroutine's frame while it is
// awaited. An empty callback finishes at once, which lets a host pass none.
QCoro::Task<> runCallback(CvAsyncAction callback)
{
    if (callback)
        co_await callback();
}

} // namespace

PaidOrderPanelModel::PaidOrderPanelModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_session(session)
{
}

PaidOrderPanelModel::~PaidOrderPanelModel() = default;

// The result begins with a space because it is appended straight after the word it follows. The
// same moment and the same `now` go into the three formats, so date, time and relative part
// describe one instant.
QString PaidOrderPanelModel::momentText(const QString &backendMoment, const std::optional<QDateTime> &now)
{
    const std::optional<QDateTime> local = stringToDateTimeLocal(backendMoment);
    const QString locale = QStringLiteral("es");
    return QStringLiteral(" el día ") + dateTimeFormat(QStringLiteral("dd/MM/yy"), local, locale, now) +
           QStringLiteral(" a las ") + dateTimeFormat(QStringLiteral("HH:mm:ss"), local, locale, now) +
           QStringLiteral(" (") + dateTimeFormat(QStringLiteral("relative"), local, locale, now) +
           QStringLiteral(")");
}

// Each call takes the next generation number and keeps its own copy. If reads 1 and 2 overlap and
// the answer to 1 comes last, it finds the counter at 2 and is dropped, so an older answer can't
// replace a newer one.
QCoro::Task<> PaidOrderPanelModel::readPayments(QString orderId)
{
    QPointer<PaidOrderPanelModel> self(this);
    const quint64 generation = ++m_paymentsGeneration;
    GetOrderPaymentMethodsCall::Args args;
    args.orderId = orderId;
    const ApiCallResponse response =
        co_await OrdersGroup::getOrderPaymentMethodsCall.call(m_session.api(), args);
    // The pointer must be tested first: the generation is a member and can't be read once the
    // model is gone.
    if (!self || generation != m_paymentsGeneration)
        co_return;
    // A failed read shows as no payments rather than as rows of an error body.
    m_payments = response.succeeded() ? recordsFromRows<OrderPaymentMethodsStruct>(response.jsonBody)
                                      : QList<OrderPaymentMethodsStruct>();
    // Set after a failed read too, so a view waiting for the first answer stops waiting.
    m_paymentsAnswered = true;
    emit changed();
}

QString PaidOrderPanelModel::methodName(const QString &paymentMethodId) const
{
    for (const PaymentMethodsStruct &method : m_session.appState().cacheManager().paymentMethods())
        if (method.paymentMethodId() == paymentMethodId)
            return method.paymentMethodName();
    return QString();
}

bool PaidOrderPanelModel::loyaltyActive() const
{
    const CompaniesStruct company = m_session.appState().currentCompany().company();
    return company.firstTimeBonus() || company.cashbackPerOrder();
}

// The setting is joined as it stands and the path brings its own slash, so the setting is expected
// to end without one.
QString PaidOrderPanelModel::redeemAddress(const OrdersStruct &order) const
{
    return m_session.settings().value(QStringLiteral("productWebsiteUrl")) +
           QStringLiteral("/redeem?order_id=") + order.orderId();
}

bool PaidOrderPanelModel::redeemPageSet() const
{
    return m_session.settings().hasAddress(QStringLiteral("productWebsiteUrl"));
}

QCoro::Task<> PaidOrderPanelModel::printControlTicket(OrdersStruct order, QList<SubOrderItemsStruct> items)
{
    PrintControlTicketRequest ticketRequest{.order = order, .items = items};
    co_await m_session.requests().open(ticketRequest);
}

// Returns true only after the ticket request has been awaited. A failed call is reported through
// checkApiError, and an absent link or invoice through the not-found message.
QCoro::Task<bool> PaidOrderPanelModel::printInvoiceOf(OrdersStruct order, QList<SubOrderItemsStruct> items,
                                                      QString orderInvoiceId)
{
    // The session is taken into a local and watched by its own pointer, because the model may be
    // destroyed during a read. From here on no member is touched, so the printing can finish
    // without the model.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    GetOrderInvoiceByIDCall::Args linkArgs;
    linkArgs.orderInvoiceId = orderInvoiceId;
    const ApiCallResponse link =
        co_await InvoicesGroup::getOrderInvoiceByIDCall.call(session.api(), linkArgs);
    if (!alive)
        co_return false;
    if (!link.succeeded()) {
        co_await checkApiError(session, link);
        co_return false;
    }
    // When the answer holds no record, a default one stands in, so the single isEmpty test below
    // covers both a missing link and a link without an invoice id.
    const QString argInvoiceId =
        firstRecordOf<OrderInvoicesStruct>(link.jsonBody).value_or(OrderInvoicesStruct()).argInvoiceId();
    // Captures the session and not the model, for the same reason as above. It returns the task,
    // so the caller has to await it.
    const auto missing = [&session]() {
        return criticalError(session, QStringLiteral("No se encontró la factura de ningún pais."), true,
                             QStringLiteral("No se encontró la factura."));
    };
    if (argInvoiceId.isEmpty()) {
        co_await missing();
        co_return false;
    }
    GetArgInvoiceByIDCall::Args invoiceArgs;
    invoiceArgs.argInvoiceId = argInvoiceId;
    const ApiCallResponse invoice =
        co_await InvoicesGroup::getArgInvoiceByIDCall.call(session.api(), invoiceArgs);
    if (!alive)
        co_return false;
    if (!invoice.succeeded()) {
        co_await checkApiError(session, invoice);
        co_return false;
    }
    const std::optional<ArgInvoicesStruct> read = firstRecordOf<ArgInvoicesStruct>(invoice.jsonBody);
    if (!read) {
        co_await missing();
        co_return false;
    }
    PrintArgTicketRequest ticketRequest{.order = order, .items = items, .invoice = *read};
    co_await session.requests().open(ticketRequest);
    co_return true;
}

// The outcome of the printing is ignored: changed() goes out whether or not a ticket was opened,
// provided the model still exists.
QCoro::Task<> PaidOrderPanelModel::viewInvoice(OrdersStruct order, QList<SubOrderItemsStruct> items)
{
    QPointer<PaidOrderPanelModel> self(this);
    const QString orderInvoiceId = order.orderInvoiceId();
    co_await printInvoiceOf(order, items, orderInvoiceId);
    if (self)
        emit changed();
}

QCoro::Task<> PaidOrderPanelModel::generateInvoice(OrdersStruct order, CvAsyncAction refreshCallback)
{
    QPointer<PaidOrderPanelModel> self(this);
    CvSession &session = m_session;
    // The window's invoice road prints the ticket of the invoice it issues, once; printing it
    // here too would hand the customer two copies. Leaving the sheet without issuing prints
    // nothing either way.
    IssueInvoiceRequest invoiceRequest{.order = order};
    co_await session.requests().open(invoiceRequest);
    // Runs however the sheet was left, and without a test of the model, since the callback is held
    // in this coroutine and not in a member.
    co_await runCallback(refreshCallback);
    if (self)
        emit changed();
}

QCoro::Task<> PaidOrderPanelModel::printLoyaltyTicket(OrdersStruct order)
{
    PrintLoyaltyTicketRequest ticketRequest{.order = order};
    co_await m_session.requests().open(ticketRequest);
}

void PaidOrderPanelModel::redeem(const OrdersStruct &order)
{
    // Nothing waits for the browser.
    OpenAddressRequest addressRequest{.address = redeemAddress(order)};
    auto opening = m_session.requests().open(addressRequest);
}

void PaidOrderPanelModel::goToSettings()
{
    GoToPageRequest pageRequest{.name = routeNames::settings};
    auto going = m_session.requests().open(pageRequest);
}
