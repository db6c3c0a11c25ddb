/*
 * Holds the form of a new order in one sector and creates it with one of four backend calls. The
 * sector and the table given at construction stay as they are, while tableId starts from the given
 * table and follows chooseTable; whether it is empty and whether a client is selected decide the
 * call. Sector and table texts are looked up in the cache whenever asked for. create reads the
 * form before its write is awaited and touches the model afterwards only if it still exists.
 */
#include "screens/orders/create_order_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/sectors_struct.h"
#include "backend/schema/structs/tables_struct.h"
#include "backend/schema/util/order_lookups.h"
#include "backend/schema/util/record_rows.h"
#include "screens/clients/search_clients_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"

#include <QJsonArray>
#include <QPointer>

// The parameter tableId is copied into the member of that name and then moved into m_givenTableId.
// Members are initialised in the order of their declaration, so tableId has to be declared first,
// or it would copy a string already moved from.
CreateOrderModel::CreateOrderModel(CvSession &session, QString sectorId, QString tableId,
                                   CvAsyncAction reloadOpener, QObject *parent)
    : CorvaneModel(parent), tableId(tableId), tableChooserController(std::optional<QString>(QString())),
      commentController(QString()), m_session(session), m_sectorId(std::move(sectorId)),
      m_givenTableId(std::move(tableId)), m_reloadOpener(std::move(reloadOpener))
{
}

CreateOrderModel::~CreateOrderModel() = default;

bool CreateOrderModel::hasInput() const
{
    // Table and cutlery are compared with their starting values, so a dialog opened for a table
    // has no input yet, and a choice that is taken back stops counting.
    return !commentController.value().isEmpty() || selectedClient.has_value() || tableId != m_givenTableId ||
           cutlery != initialCutlery;
}

QString CreateOrderModel::creatorLine() const
{
    // Without user data a default record stands in, so the line can be built at any time.
    const UsersStruct user = m_session.auth().currentUserData().value_or(UsersStruct());
    return QStringLiteral("Creado por: ") + user.userName() + QLatin1Char(' ') + user.userSurname();
}

QString CreateOrderModel::sectorLine() const
{
    return QStringLiteral("Sector: ") +
           orderLookups::sectorName(m_session.appState().cacheManager(), m_sectorId);
}

QString CreateOrderModel::tableLine() const
{
    // Speaks of the given table only; one picked later in the chooser does not appear here.
    if (m_givenTableId.isEmpty())
        return QString();
    return QStringLiteral("Mesa: ") +
           QString::number(orderLookups::tableNumber(m_session.appState().cacheManager(), m_givenTableId));
}

bool CreateOrderModel::showsTableChooser() const
{
    // A given table settles the matter. As tableLine is empty without one, the line and the
    // chooser exclude each other.
    if (!m_givenTableId.isEmpty())
        return false;
    const SectorsStruct sector =
        orderLookups::sector(m_session.appState().cacheManager(), m_sectorId).value_or(SectorsStruct());
    return !sector.isDelivery() && !sector.isCounter();
}

QList<QPair<QString, QString>> CreateOrderModel::tableOptions() const
{
    QList<QPair<QString, QString>> options;
    for (const TablesStruct &table : m_session.appState().cacheManager().tables())
        if (table.sectorId() == m_sectorId)
            options.append({QString::number(table.tableNumber()), table.tableId()});
    return options;
}

void CreateOrderModel::chooseTable(const QString &id)
{
    // Two copies of the choice: the controller serves the chooser, tableId decides the creation
    // call. Both are set before the signal, so a redraw finds them equal.
    tableChooserController.setValue(id);
    tableId = id;
    emit changed();
}

QString CreateOrderModel::clientLine() const
{
    const ClientsStruct client = selectedClient.value_or(ClientsStruct());
    // With no client selected both fallbacks apply: "Cliente: Seleccione un cliente (Opcional)".
    const QString name =
        client.clientName().isEmpty() ? QStringLiteral("Seleccione un cliente") : client.clientName();
    const QString surname =
        client.clientSurname().isEmpty() ? QStringLiteral("(Opcional)") : client.clientSurname();
    return QStringLiteral("Cliente: ") + name + QLatin1Char(' ') + surname;
}

QCoro::Task<> CreateOrderModel::searchClient()
{
    QPointer<CreateOrderModel> self(this);
    SearchClientRequest searchRequest;
    const std::optional<ClientsStruct> picked = co_await m_session.requests().open(searchRequest);
    if (!self)
        co_return;
    // Taken over as it comes, so a search that ends without a client also clears the one selected
    // before.
    selectedClient = picked;
    emit changed();
}

void CreateOrderModel::clearClient()
{
    selectedClient.reset();
    emit changed();
}

CreateOrderModel::CreationCall CreateOrderModel::creationCall() const
{
    // An empty tableId is all that "counter" means here. Table "t5" with no client gives
    // tableWithoutClient; clearing the table turns that into counterWithoutClient.
    if (tableId.isEmpty())
        return selectedClient ? CreationCall::counterWithClient : CreationCall::counterWithoutClient;
    return selectedClient ? CreationCall::tableWithClient : CreationCall::tableWithoutClient;
}

QCoro::Task<std::optional<QString>> CreateOrderModel::create()
{
    QPointer<CreateOrderModel> self(this);
    CvSession &session = m_session;
    const QString branchId = session.appState().currentCompany().branch().branchId();
    // Empty when no client is selected; only the two calls with a client send it.
    const QString clientId = selectedClient.value_or(ClientsStruct()).clientId();
    const QString comment = commentController.value();
    // The opener's reload outlives this model, which may go with its dialog while the write runs.
    const CvAsyncAction reload = m_reloadOpener;
    WriteAnswer created;
    // The cases differ only in which of tableId and clientId they send. Each fills its args from
    // the members before its await, so no member is read once the model may be gone.
    switch (creationCall()) {
    case CreationCall::counterWithoutClient: {
        PostOrderCounterWithoutClientCall::Args args;
        args.cutlery = cutlery;
        args.orderComment = comment;
        args.sectorId = m_sectorId;
        args.branchId = branchId;
        created = co_await runWrite(session, OrdersGroup::postOrderCounterWithoutClientCall, args,
                                    AfterWrite::Nothing, reload);
        break;
    }
    case CreationCall::counterWithClient: {
        PostOrderCounterWithClientCall::Args args;
        args.cutlery = cutlery;
        args.orderComment = comment;
        args.clientId = clientId;
        args.sectorId = m_sectorId;
        args.branchId = branchId;
        created = co_await runWrite(session, OrdersGroup::postOrderCounterWithClientCall, args,
                                    AfterWrite::Nothing, reload);
        break;
    }
    case CreationCall::tableWithoutClient: {
        PostOrderTableWithoutClientCall::Args args;
        args.cutlery = cutlery;
        args.orderComment = comment;
        args.sectorId = m_sectorId;
        args.tableId = tableId;
        args.branchId = branchId;
        created = co_await runWrite(session, OrdersGroup::postOrderTableWithoutClientCall, args,
                                    AfterWrite::Nothing, reload);
        break;
    }
    case CreationCall::tableWithClient: {
        PostOrderTableWithClientCall::Args args;
        args.cutlery = cutlery;
        args.orderComment = comment;
        args.sectorId = m_sectorId;
        args.tableId = tableId;
        args.clientId = clientId;
        args.branchId = branchId;
        created = co_await runWrite(session, OrdersGroup::postOrderTableWithClientCall, args,
                                    AfterWrite::Nothing, reload);
        break;
    }
    }
    if (self) {
        // Written after a success as well as a refusal, so that the mark of an earlier try does
        // not linger. The signal comes before the early return below, which lets the view show a
        // refusal.
        m_refusedAsChanged = created.changedMeanwhile();
        emit changed();
    }
    if (!created)
        co_return std::nullopt;
    const auto order = firstRecordOf<OrdersStruct>(created->jsonBody);
    // A successful write whose answer holds no order gives the id of a default record, not none:
    // none is kept for a write that failed.
    const QString orderId = order.value_or(OrdersStruct()).orderId();
    // Checked anew, since the slots of changed() have run in between and may have closed the
    // dialog.
    if (self)
        m_createdOrderId = orderId;
    // Returned even when the model is gone, because the caller may still be waiting for the id.
    co_return orderId;
}
