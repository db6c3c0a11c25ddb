/*
 * Holds the state behind the orders page and turns each choice into a stored preference, a list
 * restart or a request for a new order. The tab, the sector and the map-or-list choice are written
 * to the app state and then announced with `changed`. The filters of the two lists live only in
 * this object: choosing one restarts its list, whose loader reads the filter and the sector when
 * it is called. Drop-down controllers feed back into the same methods that set them, so those
 * methods compare with the current state before acting.
 */
#include "screens/orders/orders_model.h"

#include "app_state.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/util/order_state.h"
#include "screens/orders/create_order_request.h"
#include "screens/orders/create_simple_order_request.h"
#include "screens/orders/table_map_model.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"
#include "ui/shared/paged_list_model.h"

#include <QPointer>

#include <algorithm>

namespace {

// This helper and the next take guarded pointers because they run from callbacks of sheets and
// cards, by which time the list or the map may be destroyed; the run then ends with nothing done.
QCoro::Task<> restartList(QPointer<PagedListModel> list)
{
    if (list)
        co_await list->refresh();
}

QCoro::Task<> reloadMap(QPointer<TableMapModel> map)
{
    if (map)
        co_await map->refresh();
}

} // namespace

OrdersModel::OrdersModel(CvSession &session, QObject *parent)
    : CorvaneModel(parent), m_session(session), m_tabIndex(startingTab(session.appState().userPreferences())),
      m_sectorController(std::optional<QString>(session.appState().userPreferences().ordersDropdownSector())),
      m_showAsList(session.appState().userPreferences().showListTables()),
      m_tableMapModel(new TableMapModel(session, this))
{
    // Connected after the controller got its stored value, so opening the page does not count as a
    // choice. A cleared drop-down arrives as no value and is stored as an empty sector.
    connect(&m_sectorController, &FormFieldNotifier::valueChanged, this,
            [this] { chooseSector(m_sectorController.value().value_or(QString())); });
    buildList(OrderList::counter);
    buildList(OrderList::simple);
}

OrdersModel::~OrdersModel() = default;

int OrdersModel::startingTab(const UserPreferencesStruct &preferences)
{
    const qint64 stored = preferences.orderTabIndex();
    // Limited before it is narrowed to int: a stored 4294967296 becomes 2, where narrowing first
    // would have turned it into 0. Likewise 5 gives 2 and -1 gives 0.
    return int(std::clamp<qint64>(stored, 0, 2));
}

void OrdersModel::tapTab(int index)
{
    // An index outside the three tabs leaves the tab as it is, yet the current one is still stored
    // and `changed` still goes out, so the view settles on the tab held here.
    if (index >= tables && index <= simple)
        m_tabIndex = index;
    const int stored = m_tabIndex;
    m_session.appState().updateUserPreferencesStruct(
        [stored](UserPreferencesStruct &preferences) { preferences.setOrderTabIndex(stored); });
    emit changed();
}

QList<SectorsStruct> OrdersModel::sectorOptions() const
{
    const QString branchId = m_session.appState().currentCompany().branch().branchId();
    QList<SectorsStruct> options;
    for (const SectorsStruct &sector : m_session.appState().cacheManager().sectors()) {
        if (sector.branchId() == branchId && !sector.isDelivery() && !sector.isCounter() &&
            !sector.isSimple())
            options.append(sector);
    }
    return options;
}

QString OrdersModel::chosenSector() const
{
    return m_session.appState().userPreferences().ordersDropdownSector();
}

void OrdersModel::chooseSector(const QString &sectorId)
{
    // Set first so the drop-down also follows a choice made in code. When this re-enters the
    // method through the constructor's connection, the inner call stores the sector; the outer one
    // then finds it already stored and returns, which keeps `changed` to one emission.
    m_sectorController.setValue(sectorId);
    if (sectorId == chosenSector())
        return;
    m_session.appState().updateUserPreferencesStruct(
        [sectorId](UserPreferencesStruct &preferences) { preferences.setOrdersDropdownSector(sectorId); });
    emit changed();
}

void OrdersModel::setShowAsList(bool showAsList)
{
    // This also ends the round trip with the view, whose refresh sets the switch, which in turn
    // calls here with the value already held.
    if (showAsList == m_showAsList)
        return;
    m_showAsList = showAsList;
    m_session.appState().updateUserPreferencesStruct(
        [showAsList](UserPreferencesStruct &preferences) { preferences.setShowListTables(showAsList); });
    emit changed();
}

PagedListModel *OrdersModel::list(OrderList which) const
{
    return state(which).model;
}

QString OrdersModel::listSectorId(OrderList which) const
{
    // Worked out at each call, so after a change of branch the next page request uses the new
    // branch's sector.
    const QString branchId = m_session.appState().currentCompany().branch().branchId();
    for (const SectorsStruct &sector : m_session.appState().cacheManager().sectors()) {
        if (sector.branchId() != branchId)
            continue;
        if (which == OrderList::counter ? sector.isCounter() : sector.isSimple())
            return sector.sectorId();
    }
    return {};
}

QList<QPair<QString, QString>> OrdersModel::filterOptions(OrderList which)
{
    if (which == OrderList::simple) {
        // The second part of each pair goes unchanged into the request. For simple orders the
        // split is by client: "Canjeadas" are those with a client id, "Sin canjear" those without.
        return {{QStringLiteral("Todos"), QString()},
                {QStringLiteral("Canjeadas"), QStringLiteral("&client_id=not.is.null")},
                {QStringLiteral("Sin canjear"), QStringLiteral("&client_id=is.null")}};
    }
    QList<QPair<QString, QString>> options;
    for (OrderSelection selection : orderStateFilters())
        options.append({orderSelectionLabel(selection).value_or(QString()), orderStatusFragment(selection)});
    return options;
}

QString OrdersModel::filter(OrderList which) const
{
    return state(which).filter;
}

FormFieldController<std::optional<QString>> &OrdersModel::filterController(OrderList which)
{
    // Dereferenced without a check: buildList must have run for this list, which the constructor
    // does for both.
    return *state(which).controller;
}

void OrdersModel::buildList(OrderList which)
{
    ListState &list = state(which);
    list.controller = new FormFieldController<std::optional<QString>>(QString(), this);
    // The loader builds the request at once, from the filter and sector of that moment.
    list.model = new PagedListModel(
        [this, which](ApiPagingParams, PagedListModel::PageRange range) {
            GetOrdersFIlterCall::Args args;
            args.sectorId = listSectorId(which);
            args.orderStatus = filter(which);
            args.startRange = range.first;
            args.endRange = range.last;
            return OrdersGroup::getOrdersFIlterCall.call(m_session.api(), args);
        },
        PagedListModel::recordsOf<OrdersStruct>(), this);
    connect(list.controller, &FormFieldNotifier::valueChanged, this, [this, which] {
        // Nothing waits for the reload here. A QCoro task starts at once and runs on after its
        // handle is dropped, so leaving the handler does not cut it short.
        auto choosing = chooseFilter(which, state(which).controller->value().value_or(QString()));
    });
}

// The change of the controller calls this method again through buildList's connection. Because the
// filter is already set by then, the inner call sees the same fragment and returns, and the list
// restarts once; with the two steps swapped it would restart twice. When the fragment is the
// current one, the controller is still set, which puts a drop-down emptied to no value back on the
// empty fragment.
QCoro::Task<> OrdersModel::chooseFilter(OrderList which, QString fragment)
{
    ListState &list = state(which);
    if (fragment == list.filter) {
        list.controller->setValue(fragment);
        co_return;
    }
    // The filter first: the drop-down's value, set next, then names the filter shown.
    list.filter = fragment;
    list.controller->setValue(fragment);
    emit changed();
    co_await restartList(list.model);
}

QCoro::Task<> OrdersModel::cardRefresh(OrderList which)
{
    QPointer<PagedListModel> list(state(which).model);
    if (which == OrderList::counter) {
        // Started but not awaited, so the card's action completes without the reload; the task
        // goes on by itself.
        auto restarting = restartList(list);
        co_return;
    }
    co_await restartList(list);
}

QCoro::Task<> OrdersModel::newOrder()
{
    switch (tabBarCurrentIndex()) {
    case tables: {
        const QString sectorId = chosenSector();
        // Only the tables tab depends on a sector the user picks, so only here is the user asked
        // to choose one; the other two tabs look up theirs from the branch.
        if (sectorId.isEmpty()) {
            ErrorDialogRequest request;
            request.title = QStringLiteral("No hay un sector seleccionado");
            request.description = QStringLiteral(
                "Para poder crear una orden en el sector de mesas debe seleccionar un sector.");
            co_await m_session.prompts().showError(request);
            co_return;
        }
        // The map shows the new order once its sheet closes, and the table's order when another
        // person took the table first.
        const QPointer<TableMapModel> map(m_tableMapModel);
        // The callback holds the guarded pointer instead of `this`, since the sheet may report
        // back after the page and its models are gone. The other two tabs do the same with their
        // list.
        const CvAsyncAction reload = [map] { return reloadMap(map); };
        CreateOrderRequest createRequest{.sectorId = sectorId, .tableId = QString(), .onDone = reload};
        co_await m_session.requests().open(createRequest);
        co_return;
    }
    case counter: {
        const QPointer<PagedListModel> list(m_counter.model);
        const CvAsyncAction restart = [list] { return restartList(list); };
        CreateOrderRequest createRequest{
            .sectorId = listSectorId(OrderList::counter), .tableId = QString(), .onDone = restart};
        co_await m_session.requests().open(createRequest);
        co_return;
    }
    case simple: {
        const QPointer<PagedListModel> list(m_simple.model);
        const CvAsyncAction restart = [list] { return restartList(list); };
        SimpleOrderRequest simpleOrderRequest{.sectorId = listSectorId(OrderList::simple), .onDone = restart};
        co_await m_session.requests().open(simpleOrderRequest);
        co_return;
    }
    default:
        co_return;
    }
}
