#include "screens/orders/table_map_model.h"

#include "app_state.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/util/order_state.h"
#include "backend/schema/util/record_rows.h"
#include "kit/util/log_categories.h"
#include "session/cv_session.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <exception>

TableMapModel::TableMapModel(CvSession &session, QObject *parent) : CorvaneModel(parent), m_session(session)
{
}

TableMapModel::~TableMapModel() = default;

void TableMapModel::ensureRequest(const QString &sectorId)
{
    if (m_requested && sectorId == m_sectorId)
        return;
    if (sectorId != m_sectorId) {
        // Another sector: nothing of the previous one may show while its request runs.
        m_shown.reset();
        m_sectorId = sectorId;
    }
    auto running = newRequest();
}

QCoro::Task<> TableMapModel::newRequest()
{
    ++m_generation;
    m_requested = true;
    QCoro::Task<> running = request(m_generation, m_sectorId);
    emit changed();
    return running;
}

QCoro::Task<> TableMapModel::request(quint64 generation, QString sectorId)
{
    QPointer<TableMapModel> self(this);
    CvSession &session = m_session;
    GetOrdersFIlterCall::Args args;
    args.sectorId = sectorId;
    args.orderStatus = orderStatusFragment(OrderSelection::openOrClosed);
    ApiCallResponse response;
    try {
        response = co_await OrdersGroup::getOrdersFIlterCall.call(session.api(), args);
    } catch (const std::exception &error) {
        qCWarning(lcOrders).noquote() << "Orders request failed:" << error.what();
        response = ApiCallResponse::failed(ApiFailure::Network);
    }
    // A dropped request (another sector, a newer refresh) or a model gone: nothing to keep.
    if (!self || generation != m_generation)
        co_return;

    Answer answer;
    if (!response.succeeded() || !response.jsonBody.isArray()) {
        // An error would otherwise read as "no orders" and show every table as free.
        answer.failed = true;
    } else {
        answer.orders = recordsFromRows<OrdersStruct>(response.jsonBody);
    }
    m_shown = std::move(answer);
    emit changed();
}

QCoro::Task<> TableMapModel::refresh()
{
    co_await newRequest();
}

std::optional<OrdersStruct> TableMapModel::orderOfTable(const QList<OrdersStruct> &orders,
                                                        const QString &tableId)
{
    // The answer is newest first. Two unpaid orders on one table are a fault elsewhere; the table
    // still shows as taken (by the newest), never as free.
    for (const OrdersStruct &order : orders) {
        if (order.tableId() == tableId)
            return order;
    }
    return std::nullopt;
}

TableMapModel::Grid TableMapModel::grid(const CacheManagerStruct &cache, const QString &sectorId,
                                        const QList<OrdersStruct> &orders)
{
    Grid grid;
    for (const SectorsStruct &sector : cache.sectors()) {
        if (sector.sectorId() == sectorId) {
            grid.rows = int(qMax<qint64>(0, sector.rows()));
            grid.columns = int(qMax<qint64>(0, sector.columns()));
            break;
        }
    }
    if (grid.rows == 0 || grid.columns == 0)
        return grid;

    // Tables per cell; a cell where several stand shows none of them.
    QList<int> count(grid.rows * grid.columns, 0);
    QList<const TablesStruct *> standing(grid.rows * grid.columns, nullptr);
    for (const TablesStruct &table : cache.tables()) {
        if (table.sectorId() != sectorId)
            continue;
        const qint64 x = table.xAxis();
        const qint64 y = table.yAxis();
        if (x < 0 || y < 0 || x >= grid.columns || y >= grid.rows)
            continue;
        const int index = int(y) * grid.columns + int(x);
        ++count[index];
        standing[index] = &table;
    }

    // The newest order of each table (the answer is newest first).
    QHash<QString, const OrdersStruct *> orderOf;
    for (const OrdersStruct &order : orders) {
        if (!orderOf.contains(order.tableId()))
            orderOf.insert(order.tableId(), &order);
    }

    grid.cells.reserve(grid.rows * grid.columns);
    for (int y = 0; y < grid.rows; ++y) {
        for (int x = 0; x < grid.columns; ++x) {
            const int index = y * grid.columns + x;
            Cell cell;
            cell.x = x;
            cell.y = y;
            if (count[index] == 1) {
                cell.table = *standing[index];
                if (const OrdersStruct *order = orderOf.value(cell.table->tableId()))
                    cell.order = *order;
            }
            grid.cells.append(std::move(cell));
        }
    }
    return grid;
}
