#pragma once

#include "backend/api_requests/api_call_response.h"
#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/tables_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class CvSession;

// One cell of the table map: its drop highlight and hover state, and what its table does. In
// view mode a table opens a new order when free and its order's detail otherwise; in the layout
// editor a table is dragged to an empty cell (moving it there) and an empty cell adds a table.
// Every write is followed by the cache synchronisation, after which the map draws the new
// layout, or by the common error check when the backend refused it.
class TableModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableModel)

public:
    // Colours as ARGB values (the core draws nothing).
    static constexpr quint32 idleBorder = 0xFF1B1F23;

    // What a view-mode table tile shows.
    enum class Look { hovered, closedOrder, free, openOrder };
    static Look lookOf(bool hovered, const std::optional<OrdersStruct> &order);

    TableModel(CvSession &session, QString sectorId, int x, int y, QObject *parent = nullptr);
    ~TableModel() override;

    int x() const { return m_x; }
    int y() const { return m_y; }
    const QString &sectorId() const { return m_sectorId; }

    quint32 borderColor = idleBorder;
    int borderWidth = 1;
    bool isDragOver = false;
    bool isHovered = false;

    // Whether a dragged table may land on this cell: only the id of a cached table of this
    // sector, and only on a cell without a table.
    bool acceptsDrop(const QString &draggedTableId, bool cellHasTable) const;
    // The drag came over the empty cell (lit in `highlight`) or left it.
    void dragEntered(quint32 highlight);
    void dragLeft();
    void setHovered(bool hovered);

    // Moves the dragged table to this cell, keeping its number. The highlight stays until the
    // write and the synchronisation have ended. True when the backend took it.
    QCoro::Task<bool> moveTable(QString draggedTableId);
    // Adds a table of the sector at this cell. True when the backend took it.
    QCoro::Task<bool> addTable();
    // A tap on a view-mode table: a new order at a free table, the order's detail otherwise.
    // Both screens are handed `onRefresh`, the map's refresh.
    QCoro::Task<> open(std::optional<TablesStruct> table, std::optional<OrdersStruct> order,
                       CvAsyncAction onRefresh);
    // The table dialog of the branch set-up.
    QCoro::Task<> editTable(TablesStruct table);

signals:
    void changed();

private:
    void clearHighlight();

    CvSession &m_session;
    QString m_sectorId;
    int m_x;
    int m_y;
};
