#pragma once

#include "kit/model/corvane_model.h"
#include "screens/orders/table_map_model.h"

#include <QList>
#include <QWidget>

class CvSession;
class EmptyListWidget;
class OrderWidget;
class QGridLayout;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class TableWidget;

// The table map of one sector: its tables on a grid of 100 by 100 cells, each coloured by the
// state of its order, or (`showAsList`) the sector's unpaid orders as order cards. It waits with
// a spinner for the sector's first answer and keeps the last answer shown while a refresh runs.
// Drawn again whenever the application state notifies (a cache synchronisation brings a changed
// layout). The model is the embedding screen's when it gives one, so that it keeps its answer.
class TableMapWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableMapWidget)

public:
    TableMapWidget(CvSession &session, QString sectorId, bool isEditing, bool showAsList,
                   TableMapModel *model = nullptr, QWidget *parent = nullptr);
    ~TableMapWidget() override;

    void setSectorId(const QString &sectorId);
    void setShowAsList(bool showAsList);
    const QString &sectorId() const { return m_sectorId; }
    bool showAsList() const { return m_showAsList; }
    TableMapModel *model() const { return m_model.get(); }

    // Reads the state and the model's answer again (and asks for the sector's orders when the
    // model has no request for it).
    void refresh();
    // Clears the orders, asks again and waits for the answer: the cells' and cards' refresh.
    QCoro::Task<> refreshOrders();

    // What is drawn, for the tests.
    bool showsSpinner() const;
    bool showsGrid() const;
    bool showsList() const;
    bool showsFailure() const;
    int gridRows() const { return m_rows; }
    int gridColumns() const { return m_columns; }
    TableWidget *cellAt(int x, int y) const;
    QList<OrderWidget *> listedCards() const { return m_cards; }
    EmptyListWidget *emptyList() const { return m_emptyList; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void drawGrid();
    void drawList();
    // The room under the list's last card and the grid's last row, for what floats over the
    // page's foot.
    void placeFloatingRoom();

    CvSession &m_session;
    QString m_sectorId;
    bool m_isEditing;
    bool m_showAsList;
    ModelHolder<TableMapModel> m_model;
    QStackedLayout *m_stack;
    QWidget *m_spinnerPage;
    EmptyListWidget *m_failure;
    QScrollArea *m_gridScroll;
    QWidget *m_gridBox;
    QGridLayout *m_grid;
    QList<TableWidget *> m_cells;
    QString m_gridSector;
    int m_rows = 0;
    int m_columns = 0;
    QScrollArea *m_listScroll;
    QVBoxLayout *m_listColumn;
    EmptyListWidget *m_emptyList;
    QList<OrderWidget *> m_cards;
    QList<OrdersStruct> m_listedOrders;
    bool m_listDrawn = false;
    QWidget *m_listSpacer;
    QWidget *m_gridSpacer = nullptr;
};
