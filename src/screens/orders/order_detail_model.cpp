/*
 * Holds one order as last read and runs the actions of its detail sheet. reload() replaces the
 * order, emits `changed` and starts readClient(), which emits again once name and balance are
 * there. Actions open requests through the session, and the writes get reloadCallback() so that
 * the order can be read anew. Since the sheet may go during any await, the methods keep a QPointer
 * to the model and test it before touching members again; the two generation counters discard
 * answers overtaken by newer reads.
 */
#include "screens/orders/order_detail_model.h"

#include "actions/error_actions.h"
#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/api_requests/api_calls/user_and_clients_group.h"
#include "backend/schema/structs/balance_history_struct.h"
#include "backend/schema/util/record_rows.h"
#include "screens/clients/search_clients_request.h"
#include "screens/orders/edit_order_request.h"
#include "screens/orders/edit_product_variant_model.h"
#include "screens/orders/edit_product_variant_request.h"
#include "screens/orders/order_list_model.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/help/help_requests.h"

#include <QJsonArray>
#include <QPointer>

const QString OrderDetailModel::helpPath =
    QStringLiteral("/menu/ordenes/ordenes-completas#detalle-de-la-orden");

namespace {

QString orNotAvailable(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("N/A") : text;
}

QCoro::Task<> reloadIfAlive(QPointer<OrderDetailModel> model)
{
    if (model)
        co_await model->reload();
}

} // namespace

OrderDetailModel::OrderDetailModel(CvSession &session, QString orderId, QObject *parent)
    : CorvaneModel(parent), m_session(session), m_orderId(std::move(orderId)),
      m_orderListModel(new OrderListModel(session, this)),
      m_editProductVariantModel(new EditProductVariantModel(session, m_orderId, this))
{
    // The panel beside the sheet checks its sums against the order as this sheet last read it.
    const QPointer<OrderDetailModel> self(this);
    m_editProductVariantModel->setOrderSource(
        [self] { return self ? self->order() : std::optional<OrdersStruct>(); });
}

OrderDetailModel::~OrderDetailModel() = default;

// Without an order this is the state of an empty OrdersStruct, so a caller who must tell a missing
// order apart has to look at the order itself.
OrderState OrderDetailModel::state() const
{
    return orderState(m_order.value_or(OrdersStruct()));
}

// The callback may be kept longer than this model; called afterwards, it does nothing.
CvAsyncAction OrderDetailModel::reloadCallback()
{
    QPointer<OrderDetailModel> self(this);
    return [self] { return reloadIfAlive(self); };
}

QCoro::Task<bool> OrderDetailModel::reload()
{
    QPointer<OrderDetailModel> self(this);
    // With reads 1 and 2 under way the counter stands at 2: the answer to 1 returns false and
    // changes nothing, not even the loading flag, which belongs to read 2.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    GetOrderCall::Args args;
    args.orderId = m_orderId;
    const ApiCallResponse response = co_await OrdersGroup::getOrderCall.call(m_session.api(), args);
    // The sheet is gone, or a newer read was started meanwhile: this answer no longer counts.
    if (!self || generation != m_loadGeneration)
        co_return false;
    m_loading = false;
    m_answered = true;
    // Stays empty when the read failed or gave no rows, and then clears the order held so far.
    std::optional<OrdersStruct> found;
    if (response.succeeded())
        if (const QList<OrdersStruct> rows = recordsFromRows<OrdersStruct>(response.jsonBody);
            !rows.isEmpty())
            found = rows.first();
    m_order = found;
    emit changed();
    // The client area reads the client's name and balance anew with every new order row.
    if (m_order && !m_order->clientId().isEmpty())
        auto reading = readClient();
    co_return m_order.has_value();
}

QCoro::Task<> OrderDetailModel::readClient()
{
    QPointer<OrderDetailModel> self(this);
    const QString clientId = m_order.value_or(OrdersStruct()).clientId();
    const quint64 generation = ++m_clientGeneration;
    GetClientCall::Args clientArgs;
    clientArgs.clientId = clientId;
    GetLastClientBalanceByCompanyCall::Args balanceArgs;
    balanceArgs.clientId = clientId;
    balanceArgs.companyId = m_session.appState().currentCompany().company().companyId();
    // Both reads at once; each answer is awaited in turn.
    auto clientRead = UserAndClientsGroup::getClientCall.call(m_session.api(), clientArgs);
    auto balanceRead =
        UserAndClientsGroup::getLastClientBalanceByCompanyCall.call(m_session.api(), balanceArgs);
    const ApiCallResponse clientResponse = co_await std::move(clientRead);
    const ApiCallResponse balanceResponse = co_await std::move(balanceRead);
    // `self` has to be tested first, as the counter is a member of the model that may have gone.
    if (!self || generation != m_clientGeneration)
        co_return;
    m_client =
        clientResponse.succeeded() ? GetClientCall::firstElement(clientResponse.jsonBody) : std::nullopt;
    // Reset before the answer is looked at, so a failed read or a missing row shows 0 and not the
    // previous client's balance.
    m_clientBalance = 0;
    if (balanceResponse.succeeded()) {
        const auto row = firstRecordOf<BalanceHistoryStruct>(balanceResponse.jsonBody);
        if (row)
            m_clientBalance = row->balance();
    }
    // Records whose name and balance are held now, failed reads included.
    m_clientReadFor = clientId;
    emit changed();
}

// Each part is replaced on its own: a client without a surname reads "Ana N/A", no client at all
// "N/A N/A".
QString OrderDetailModel::clientName() const
{
    const ClientsStruct client = m_client.value_or(ClientsStruct());
    return orNotAvailable(client.clientName()) + QLatin1Char(' ') + orNotAvailable(client.clientSurname());
}

QCoro::Task<> OrderDetailModel::linkClient()
{
    // What the link needs of the sheet is taken first: the sheet may go while the search is open,
    // and the link goes on with the session.
    QPointer<OrderDetailModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    const QString orderId = m_orderId;
    const CvAsyncAction reload = reloadCallback();
    SearchClientRequest searchRequest;
    const std::optional<ClientsStruct> picked = co_await session.requests().open(searchRequest);
    // A dismissed search is stored as well, as an empty pick, before the method leaves without
    // writing.
    if (self) {
        m_pickedClient = picked;
        emit changed();
    }
    if (!picked || !alive)
        co_return;
    PatchAddClientToOrderCall::Args args;
    args.orderId = orderId;
    args.clientId = picked->clientId();
    co_await runWrite(session, OrdersGroup::patchAddClientToOrderCall, args, reload);
    if (self)
        emit changed();
}

QCoro::Task<> OrderDetailModel::unlinkClient()
{
    // As the link: the sheet may go while the question is open.
    QPointer<OrderDetailModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    const QString orderId = m_orderId;
    const CvAsyncAction reload = reloadCallback();
    const bool answer =
        co_await session.prompts().confirm(QStringLiteral("Desvincular cliente"),
                                           QStringLiteral("¿Quieres desvincular al cliente de esta orden?"));
    // The answer is kept whether yes or no; the write below needs a yes and a living session, but
    // not the sheet.
    if (self) {
        m_unlinkAnswer = answer;
        emit changed();
    }
    if (!answer || !alive)
        co_return;
    PatchDeleteClientFromOrderCall::Args args;
    args.orderId = orderId;
    co_await runWrite(session, OrdersGroup::patchDeleteClientFromOrderCall, args, reload);
    if (self)
        emit changed();
}

// Reads the client anew instead of using the one held for the client area. A successful answer
// without a row opens the info with an empty client, while a failed one goes to checkApiError().
QCoro::Task<> OrderDetailModel::showClientInfo()
{
    QPointer<OrderDetailModel> self(this);
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    GetClientCall::Args args;
    args.clientId = m_order.value_or(OrdersStruct()).clientId();
    const ApiCallResponse response = co_await UserAndClientsGroup::getClientCall.call(session.api(), args);
    if (!alive)
        co_return;
    if (response.succeeded()) {
        const ClientsStruct client = GetClientCall::firstElement(response.jsonBody).value_or(ClientsStruct());
        ClientInfoRequest infoRequest{.client = client};
        co_await session.requests().open(infoRequest);
    } else {
        co_await checkApiError(session, response);
    }
    if (self)
        emit changed();
}

// The editor gets a copy of the order, and its result is not looked at: the order is read again
// however the editor was closed.
QCoro::Task<> OrderDetailModel::edit()
{
    QPointer<OrderDetailModel> self(this);
    const OrdersStruct order = m_order.value_or(OrdersStruct());
    EditOrderRequest editorRequest{.order = order};
    co_await m_session.requests().open(editorRequest);
    co_await reloadIfAlive(self);
}

QCoro::Task<> OrderDetailModel::openNewSubOrderSheet()
{
    QPointer<OrderDetailModel> self(this);
    const QString orderId = m_order.value_or(OrdersStruct()).orderId();
    // Passing this model as `detail` lets the new panel check its sums against this order and
    // close when the order is no longer open.
    NewSubOrderRequest subOrderRequest{.orderId = orderId, .onConfirmed = reloadCallback(), .detail = self};
    co_await m_session.requests().open(subOrderRequest);
    if (self)
        emit changed();
}

QCoro::Task<> OrderDetailModel::openHelp()
{
    HelpPageRequest helpRequest{.path = helpPath};
    co_await m_session.requests().open(helpRequest);
}

// `onChanged` is awaited before the question about unsent items, so it has run even when the user
// then stays. The result is true if leaving was agreed and the model still exists; the caller
// should not close on false.
QCoro::Task<bool> OrderDetailModel::closeDialog(CvAsyncAction onChanged)
{
    QPointer<OrderDetailModel> self(this);
    if (onChanged)
        co_await onChanged();
    if (!self)
        co_return false;
    QPointer<EditProductVariantModel> panel(m_editProductVariantModel);
    const bool leave = co_await panel->mayLeave();
    co_return leave &&self;
}

// Depends on its arguments alone. An open order shows either the side panel or the plus button,
// the panel from exactly `sidePanelMinWidth` upwards. A paid order with a client shows the client
// area without the unlink button, and without a client no area; a closed one with a client shows
// both, though it can no longer be edited.
OrderDetailModel::Visibility OrderDetailModel::visibility(OrderState state, bool hasClient, int windowWidth)
{
    Visibility shown;
    const bool open = state == OrderState::open;
    shown.titleRowClose = !open;
    shown.cornerClose = open;
    shown.cancelledMark = state == OrderState::cancelled;
    shown.editButton = open;
    shown.clientArea = state != OrderState::cancelled && (state != OrderState::paid || hasClient);
    shown.unlinkButton = hasClient && (open || state == OrderState::closed);
    shown.sidePanel = open && windowWidth >= sidePanelMinWidth;
    shown.plusButton = open && windowWidth < sidePanelMinWidth;
    return shown;
}
