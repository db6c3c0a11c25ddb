/*
 * Holds what one map cell needs besides its drawing: hover and drag highlight, the rules for a
 * drop, and the writes and screens its table leads to. A change of highlight or hover emits
 * changed(), which the cell's widget takes as a call to redraw. The coroutines copy what they need
 * before they suspend and touch the model afterwards only through a guarded pointer, because a
 * redraw of the map may delete the cell while a write or a screen is still open.
 */
#include "screens/orders/table_model.h"

#include "actions/write_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/branch_settings_group.h"
#include "backend/schema/util/order_lookups.h"
#include "backend/schema/util/order_state.h"
#include "screens/branch_setup/edit_table_request.h"
#include "screens/orders/create_order_request.h"
#include "screens/orders/order_detail_request.h"
#include "session/cv_session.h"
#include "session/screen_requests.h"

#include <QPointer>

TableModel::TableModel(CvSession &session, QString sectorId, int x, int y, QObject *parent)
    : CorvaneModel(parent), m_session(session), m_sectorId(std::move(sectorId)), m_x(x), m_y(y)
{
}

TableModel::~TableModel() = default;

TableModel::Look TableModel::lookOf(bool hovered, const std::optional<OrdersStruct> &order)
{
    // Hover wins over the order's state, so a taken table under the pointer loses its order colour
    // until the pointer leaves.
    if (hovered)
        return Look::hovered;
    if (!order)
        return Look::free;
    return orderState(*order) == OrderState::closed ? Look::closedOrder : Look::openOrder;
}

bool TableModel::acceptsDrop(const QString &draggedTableId, bool cellHasTable) const
{
    // This refuses a table dropped back on its own cell too, as that cell still holds it.
    if (cellHasTable || draggedTableId.isEmpty())
        return false;
    // Only a table of this map moves: a text dragged in from elsewhere names nothing to write.
    const std::optional<TablesStruct> table =
        orderLookups::table(m_session.appState().cacheManager(), draggedTableId);
    return table && table->sectorId() == m_sectorId;
}

void TableModel::dragEntered(quint32 highlight)
{
    borderColor = highlight;
    borderWidth = 2;
    isDragOver = true;
    emit changed();
}

void TableModel::dragLeft()
{
    clearHighlight();
}

void TableModel::clearHighlight()
{
    borderColor = idleBorder;
    borderWidth = 1;
    isDragOver = false;
    emit changed();
}

void TableModel::setHovered(bool hovered)
{
    // Enter, leave and setCell() may report the same state twice; only a real change causes a
    // redraw.
    if (isHovered == hovered)
        return;
    isHovered = hovered;
    emit changed();
}

QCoro::Task<bool> TableModel::moveTable(QString draggedTableId)
{
    QPointer<TableModel> self(this);
    CvSession &session = m_session;
    PatchTableCall::Args args;
    args.tableId = draggedTableId;
    // The number goes with the new position in the same write, so it is read from the cache and
    // sent unchanged.
    args.tableNumber = orderLookups::tableNumber(session.appState().cacheManager(), draggedTableId);
    args.xAxis = m_x;
    args.yAxis = m_y;
    // Runs on the session alone: the cell may go with the redraw the synchronisation brings.
    const bool moved =
        (co_await runWrite(session, BranchSettingsGroup::patchTableCall, args, AfterWrite::SyncCache))
            .has_value();
    // Runs whether the backend took the move or refused it, so a refused move ends the highlight
    // as well.
    if (self)
        self->clearHighlight();
    co_return moved;
}

QCoro::Task<bool> TableModel::addTable()
{
    QPointer<TableModel> self(this);
    CvSession &session = m_session;
    PostTableCall::Args args;
    args.sectorId = m_sectorId;
    args.xAxis = m_x;
    args.yAxis = m_y;
    const bool added =
        (co_await runWrite(session, BranchSettingsGroup::postTableCall, args, AfterWrite::SyncCache))
            .has_value();
    if (self)
        emit self->changed();
    co_return added;
}

QCoro::Task<> TableModel::open(std::optional<TablesStruct> table, std::optional<OrdersStruct> order,
                               CvAsyncAction onRefresh)
{
    QPointer<TableModel> self(this);
    if (!table)
        co_return;
    if (!order) {
        CreateOrderRequest createRequest{
            .sectorId = m_sectorId, .tableId = table->tableId(), .onDone = onRefresh};
        co_await m_session.requests().open(createRequest);
        co_return;
    }
    OrderDetailRequest detailRequest{.orderId = order->orderId(), .onChanged = onRefresh};
    co_await m_session.requests().open(detailRequest);
    if (self)
        emit self->changed();
}

// The table is passed by value so that the coroutine has its own copy while the dialog is open.
QCoro::Task<> TableModel::editTable(TablesStruct table)
{
    EditTableRequest tableRequest{.table = table};
    co_await m_session.requests().open(tableRequest);
}
