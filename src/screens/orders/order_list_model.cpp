/*
 * Holds what the tabs of an order show and carries out the order's actions. readItems() fills the
 * items and the sub-orders from one answer, and the lookups, the available actions and the control
 * ticket all work from those lists, so they reflect the last read taken in. The actions take the
 * order by value, with a callback where the host must read the order again afterwards. Since they
 * wait on dialogs and the backend, those that go on to use the model or the session check first
 * that it still exists.
 */
#include "screens/orders/order_list_model.h"

#include "actions/role_actions.h"
#include "actions/write_actions.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/util/record_rows.h"
#include "kit/util/corvane_util.h"
#include "kit/util/cv_money.h"
#include "kit/util/log_categories.h"
#include "screens/orders/discounts_request.h"
#include "screens/orders/order_summary_model.h"
#include "screens/orders/paid_order_panel_model.h"
#include "screens/orders/pay_order_request.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"
#include "ui/tickets/ticket_requests.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>
#include <QSet>

#include <cmath>

// The tab labels are also the values stored in the chip controller, so the selected tab is
// recognised by its text.
const QString OrderListModel::orderTab = QStringLiteral("Detalle de la Orden");
const QString OrderListModel::subOrderTab = QStringLiteral("Subórdenes");
const QString OrderListModel::helpPath = QStringLiteral("/menu/ordenes/ordenes-completas#id-2.-agrupar");

namespace {

// Compares as money when the number converts to money, and as a plain double otherwise, so an
// amount that cannot be converted still counts unless it is 0.
bool nonZero(double value)
{
    const auto amount = CvMoney::fromBackendNumber(value);
    return amount ? !amount->isZero() : value != 0;
}

// Callers may pass an empty callback, which is skipped. Taking it by value keeps the callable
// alive in this coroutine's frame while it is awaited.
QCoro::Task<> runCallback(CvAsyncAction callback)
{
    if (callback)
        co_await callback();
}

} // namespace

// The order tab is selected from the start. Both sub-models get this model as parent.
OrderListModel::OrderListModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), choiceChipsValueController(QStringList{orderTab}), m_session(session),
      m_orderSummaryModel1(new OrderSummaryModel(session, this)),
      m_paidOrderPanelModel(new PaidOrderPanelModel(session, this))
{
}

OrderListModel::~OrderListModel() = default;

std::optional<QString> OrderListModel::choiceChipsValue() const
{
    const QStringList &value = choiceChipsValueController.value();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value.first());
}

// No label clears the selection. changed() is emitted even if the value is the same as before.
void OrderListModel::setChoiceChipsValue(const std::optional<QString> &label)
{
    choiceChipsValueController.setValue(label ? QStringList{*label} : QStringList());
    emit changed();
}

// Reads the order's items and replaces both lists together. The order id is taken by value because
// the coroutine outlives the call that started it.
QCoro::Task<> OrderListModel::readItems(QString orderId)
{
    QPointer<OrderListModel> self(this);
    // Each read takes a number and only the newest may store its answer. If read 2 starts while
    // read 1 waits, read 1 finds the counter at 2 and leaves, whichever answer comes first.
    const quint64 generation = ++m_itemsGeneration;
    GetSubOrderItemsByOrderCall::Args args;
    args.orderId = orderId;
    const ApiCallResponse response =
        co_await OrdersGroup::getSubOrderItemsByOrderCall.call(m_session.api(), args);
    if (!self || generation != m_itemsGeneration)
        co_return;
    // Each row is an item with its sub-order's columns: it is kept when it reads as both.
    QList<SubOrderItemsStruct> items;
    QList<SubOrdersStruct> subOrders;
    QSet<QString> seen;
    int dropped = 0;
    QString firstWhy;
    // A body that is not a JSON array gives no rows, so both lists end up empty and the read still
    // counts as answered.
    for (const QJsonValue &row : response.jsonBody.toArray()) {
        QString why;
        std::optional<SubOrderItemsStruct> item = readRecord<SubOrderItemsStruct>(row, &why);
        std::optional<SubOrdersStruct> subOrder =
            item ? readRecord<SubOrdersStruct>(row, &why) : std::nullopt;
        // Covers both failures: the sub-order is tried only after the item has been read, so `why`
        // tells of the part that failed.
        if (!subOrder) {
            if (dropped++ == 0)
                firstWhy = why;
            continue;
        }
        items.append(std::move(*item));
        // The sub-order's columns repeat on each of its items. Rows of sub-orders A, A and B give
        // three items but only A and B here, in the order they first appear.
        if (!seen.contains(subOrder->subOrderId())) {
            seen.insert(subOrder->subOrderId());
            subOrders.append(std::move(*subOrder));
        }
    }
    if (dropped > 0)
        qCWarning(lcRecords).noquote()
            << dropped << "rows of the order's items did not read and were left out; the first:" << firstWhy;
    // Both lists are replaced with no wait in between, so a view never sees items of one read
    // beside sub-orders of another.
    m_items = items;
    m_subOrders = subOrders;
    m_itemsAnswered = true;
    emit changed();
}

QList<SubOrderItemsStruct> OrderListModel::itemsOf(const QString &subOrderId) const
{
    QList<SubOrderItemsStruct> list;
    for (const SubOrderItemsStruct &item : m_items)
        if (item.subOrderId() == subOrderId)
            list.append(item);
    return list;
}

bool OrderListModel::hasSubOrderComments() const
{
    for (const SubOrdersStruct &subOrder : m_subOrders)
        if (!subOrder.subOrderComment().isEmpty())
            return true;
    return false;
}

bool OrderListModel::hasDiscounts(const OrdersStruct &order)
{
    return nonZero(order.discountAmount()) || nonZero(order.discountPercentage()) ||
           nonZero(order.discountPercentageAmount()) || nonZero(order.discountBalance());
}

// One line for each kind of discount present, or an empty list. The percentage line appears if
// either the rate or its amount is not zero, and shows both.
QList<OrderListModel::DiscountLine> OrderListModel::discountLines(const OrdersStruct &order)
{
    QList<DiscountLine> lines;
    if (!hasDiscounts(order))
        return lines;
    if (nonZero(order.discountAmount()))
        lines.append({QStringLiteral("Descuento por Monto Fijo"),
                      QStringLiteral("-") + CvMoney::displayTextOf(order.discountAmount())});
    if (nonZero(order.discountPercentage()) || nonZero(order.discountPercentageAmount())) {
        // Rounded to a whole number, halves away from zero: 12.5 shows as 13%. The amount beside
        // it is the order's own figure, not worked out from this rounded rate.
        const QString percent = QString::number(std::llround(order.discountPercentage())) + QLatin1Char('%');
        lines.append({QStringLiteral("Descuento por Porcentaje"),
                      QStringLiteral("-") + percent + QStringLiteral(" ( -") +
                          CvMoney::displayTextOf(order.discountPercentageAmount()) + QStringLiteral(" )")});
    }
    if (nonZero(order.discountBalance()))
        lines.append({QStringLiteral("Descuento por Fidelización"),
                      QStringLiteral("-") + CvMoney::displayTextOf(order.discountBalance())});
    return lines;
}

QString OrderListModel::totalText(const OrdersStruct &order)
{
    return CvMoney::displayTextOf(order.total());
}

// Also depends on the items, not only on the order: until readItems() has stored some, the order
// counts as having none.
OrderActions OrderListModel::actions(const OrdersStruct &order) const
{
    return orderActions(orderState(order), !m_items.isEmpty());
}

// A filled closing time means the order is closing or closed, so the same action reopens it; an
// empty one closes it as of now. The write's result is not looked at, because the refresh follows
// in both cases.
QCoro::Task<> OrderListModel::closeOrReopen(OrdersStruct order, CvAsyncAction refreshCallback)
{
    QPointer<OrderListModel> self(this);
    // Taken before the first wait: this model may be gone afterwards, and m_session could then no
    // longer be reached through it. The session has its own guard for the same reason.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    // Taken or refused, the sheet is redrawn from the backend.
    if (!order.closingAt().isEmpty()) {
        PatchReopenOrderCall::Args args;
        args.orderId = order.orderId();
        co_await runWrite(session, OrdersGroup::patchReopenOrderCall, args, AfterWrite::Nothing);
    } else {
        PatchCloseOrderCall::Args args;
        args.orderId = order.orderId();
        args.closingAt = toBackendUtcText(QDateTime::currentDateTime());
        co_await runWrite(session, OrdersGroup::patchCloseOrderCall, args, AfterWrite::Nothing);
    }
    if (!alive)
        co_return;
    co_await runCallback(refreshCallback);
    if (alive)
        co_await rebuild(session);
    if (self)
        emit changed();
}

// Asks first, then cancels. A "no" is stored in m_cancelAnswer and ends the sequence without a
// write, a refresh or changed().
QCoro::Task<> OrderListModel::cancel(OrdersStruct order, CvAsyncAction refreshCallback)
{
    QPointer<OrderListModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    const bool answer = co_await session.prompts().confirmDelete(
        QStringLiteral("Cancelar orden"), QStringLiteral("¿Estás seguro que quieres cancelar la orden?"));
    if (self)
        m_cancelAnswer = answer;
    if (!answer || !alive)
        co_return;
    PatchCancelOrderCall::Args args;
    args.orderId = order.orderId();
    // Refused because another person paid, cancelled or removed the order meanwhile: the host
    // reads it again while the refusal shows.
    if (co_await runWrite(session, OrdersGroup::patchCancelOrderCall, args, AfterWrite::Nothing,
                          refreshCallback) &&
        alive) {
        co_await rebuild(session);
        // Only for a successful write; a refused one has already been given the callback through
        // runWrite. Here the rebuild comes before the callback, the reverse of closeOrReopen().
        co_await runCallback(refreshCallback);
    }
    if (self)
        emit changed();
}

// The callback runs however the dialog ended, so the host reads the order again even if nothing
// was changed.
QCoro::Task<> OrderListModel::editDiscounts(OrdersStruct order, CvAsyncAction refreshCallback)
{
    DiscountsRequest discountsRequest{.order = order};
    co_await m_session.requests().open(discountsRequest);
    co_await runCallback(refreshCallback);
}

QCoro::Task<> OrderListModel::printControlTicket(OrdersStruct order)
{
    // A copy of the rows as they are at the press, so a read that ends while the request is open
    // does not change the ticket.
    const QList<SubOrderItemsStruct> rows = m_items;
    PrintControlTicketRequest ticketRequest{.order = order, .items = rows};
    co_await m_session.requests().open(ticketRequest);
}

QCoro::Task<> OrderListModel::pay(OrdersStruct order, CvAsyncAction refreshCallback)
{
    // A total that does not convert to money becomes a default CvMoney, so the payment screen
    // opens all the same.
    const CvMoney total = CvMoney::fromBackendNumber(order.total()).value_or(CvMoney());
    PayOrderRequest paymentRequest{.orderId = order.orderId(), .total = total, .sectorId = order.sectorId()};
    co_await m_session.requests().open(paymentRequest);
    // Awaited after the payment screen closes, paid or not. No member is used after the wait, so
    // no guard on the model is needed.
    co_await runCallback(refreshCallback);
}

QCoro::Task<> OrderListModel::openHelp()
{
    HelpPageRequest helpRequest{.path = helpPath};
    co_await m_session.requests().open(helpRequest);
}
