#pragma once

#include "backend/schema/structs/orders_struct.h"
#include "backend/schema/structs/tables_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/util/busy_action.h"
#include "screens/orders/table_model.h"

#include <QColor>
#include <QPoint>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class CorvaneIconButton;
class CvSession;

// One 100 by 100 cell of the table map. In view mode it shows the table standing there,
// coloured by the state of its order, and a tap starts a new order at a free table or opens the
// order, as Enter or Space do on the table the keyboard is on (Tab reaches each table); an empty
// cell shows nothing. In the layout editor the cells draw the grid lines, a
// table can be dragged to an empty cell and has a pencil that opens the table dialog, and an
// empty cell offers "+" to add a table there.
class TableWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableWidget)

public:
    // What a drag of a table carries: its table_id, under a type of this application only.
    static const QString tableMimeType;
    static constexpr int cellSize = 100;
    static constexpr int inset = 12;

    TableWidget(CvSession &session, bool isEditing, std::optional<TablesStruct> table, int x, int y,
                QString sectorId, std::optional<OrdersStruct> order, CvAsyncAction onRefresh,
                QWidget *parent = nullptr);
    ~TableWidget() override;

    // The map's next draw: the table and order now standing at this cell.
    void setCell(std::optional<TablesStruct> table, std::optional<OrdersStruct> order);

    TableModel *model() const { return m_model.get(); }
    const std::optional<TablesStruct> &table() const { return m_table; }
    const std::optional<OrdersStruct> &order() const { return m_order; }
    bool isEditing() const { return m_isEditing; }
    // The tile's colours at the end of their animation; invalid when no tile shows.
    QColor tileFill() const;
    QColor tileBorder() const;
    // The text on the tile; empty when no tile shows.
    QString numberText() const;
    CorvaneIconButton *addButton() const { return m_addButton; }
    CorvaneIconButton *editButton() const { return m_editButton; }
    // The tap on a view-mode tile.
    QCoro::Task<> tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void redraw();
    QRect tileRect() const;
    void startDrag();

    CvSession &m_session;
    bool m_isEditing;
    std::optional<TablesStruct> m_table;
    std::optional<OrdersStruct> m_order;
    CvAsyncAction m_onRefresh;
    ModelHolder<TableModel> m_model;
    CorvaneIconButton *m_addButton = nullptr;
    CorvaneIconButton *m_editButton = nullptr;
    QVariantAnimation m_fill;
    QVariantAnimation m_border;
    QColor m_fillTarget;
    QColor m_borderTarget;
    QPoint m_pressPos;
    bool m_pressed = false;
};
