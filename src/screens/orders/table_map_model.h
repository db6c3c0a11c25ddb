#pragma once

#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/tables_struct.h"
#include "kit/model/corvane_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class CacheManagerStruct;
class CvSession;

// The table map of a sector: its grid from the cached sectors and tables, and the sector's
// unpaid, not cancelled orders from one request of its own, kept until a refresh.
//
// The request belongs to the sector it was made for. Asking for another sector drops it, and
// the answer of a dropped request never shows: the orders shown always belong to the sector
// whose grid is shown. A refresh of the same sector keeps the previous answer shown until the
// new one has come.
class TableMapModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableMapModel)

public:
    // One cell of the grid: column x, row y, the one table standing there (none when none or
    // several do) and that table's unpaid order.
    struct Cell {
        int x = 0;
        int y = 0;
        std::optional<TablesStruct> table;
        std::optional<OrdersStruct> order;
    };
    struct Grid {
        int rows = 0;
        int columns = 0;
        QList<Cell> cells; // row by row, top to bottom, each row left to right

        const Cell &at(int x, int y) const { return cells.at(y * columns + x); }
    };

    explicit TableMapModel(CvSession &session, QObject *parent = nullptr);
    ~TableMapModel() override;

    // Makes the request for `sectorId` unless the current one is for that sector; a drawing
    // view calls it every time it draws.
    void ensureRequest(const QString &sectorId);
    // The sector of the current request; empty before the first.
    const QString &requestSector() const { return m_sectorId; }
    // Whether an answer of the current sector is there to show (the current request's or, while
    // a refresh is on its way, the previous one's).
    bool hasAnswer() const { return m_shown.has_value(); }
    // Whether the shown answer was a failure (no answer, an error status or no list).
    bool failed() const { return m_shown && m_shown->failed; }
    // The orders of the shown answer, newest first.
    QList<OrdersStruct> orders() const { return m_shown ? m_shown->orders : QList<OrdersStruct>(); }

    // Drops the current request and makes it anew for the same sector, then awaits that request:
    // it completes as soon as its answer is in (or was dropped for a newer request, or the model
    // went). The map's cells and cards run it after an order was created or changed.
    QCoro::Task<> refresh();

    // The grid of a sector from the cache, with each table's order among `orders`.
    static Grid grid(const CacheManagerStruct &cache, const QString &sectorId,
                     const QList<OrdersStruct> &orders);
    // The order a table shows: the newest of the orders naming it, none when none does.
    static std::optional<OrdersStruct> orderOfTable(const QList<OrdersStruct> &orders,
                                                    const QString &tableId);

signals:
    // The request was made, answered or dropped.
    void changed();

private:
    struct Answer {
        QList<OrdersStruct> orders;
        bool failed = false;
    };
    QCoro::Task<> request(quint64 generation, QString sectorId);
    // Drops the current request and makes a new one for the current sector; the caller runs
    // or awaits it.
    QCoro::Task<> newRequest();

    CvSession &m_session;
    QString m_sectorId;
    quint64 m_generation = 0;
    bool m_requested = false;
    std::optional<Answer> m_shown;
};
