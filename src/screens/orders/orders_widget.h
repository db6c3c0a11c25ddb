#pragma once

#include "kit/model/corvane_model.h"
#include "screens/orders/orders_model.h"
#include "ui/navigation/page_frame.h"

class CorvaneButtonTabBar;
class CorvaneDropDown;
class CorvaneIconButton;
class CvTabController;
class EmptyListWidget;
class MapListSwitch;
class OrdersStruct;
class PagedListView;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class TableMapWidget;

// The orders page: the tabs "Mesas" (the table map of the chosen sector, or its orders as a
// list), "Mostrador" and "Simples" (the counter and simple order lists), and the add button,
// which starts an order of the current tab's kind. Every tab stays alive while another shows.
class OrdersWidget final : public PageFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrdersWidget)

public:
    explicit OrdersWidget(CvSession &session, QWidget *parent = nullptr);
    ~OrdersWidget() override;

    OrdersModel *model() const { return m_model.get(); }
    CorvaneButtonTabBar *tabBar() const { return m_tabBar; }
    int shownTab() const;
    CorvaneDropDown *sectorDropDown() const { return m_sectorDropDown; }
    MapListSwitch *listSwitch() const { return m_switch; }
    CorvaneIconButton *fullScreenButton() const { return m_fullScreen; }
    // Whether the wide header shows (the window is 767 or more wide).
    bool showsWideHeader() const;
    bool showsMapLabels() const;
    // The map of "Mesas"; none while no sector is chosen.
    TableMapWidget *tableMap() const;
    // What "Mesas" says while no sector is chosen.
    EmptyListWidget *noSectorNotice() const { return m_noSector; }
    PagedListView *orderList(OrdersModel::OrderList which) const;
    CorvaneDropDown *filterDropDown(OrdersModel::OrderList which) const;
    CorvaneIconButton *clearButton(OrdersModel::OrderList which) const;

    void refresh();
    // The full-screen map of the chosen sector.
    QCoro::Task<> openFullScreenMap();

protected:
    QCoro::Task<> onArrival() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct ListTab {
        CorvaneDropDown *filter = nullptr;
        CorvaneIconButton *clear = nullptr;
        PagedListView *list = nullptr;
    };
    QWidget *buildTablesTab();
    QWidget *buildListTab(OrdersModel::OrderList which);
    QWidget *buildOrderCard(OrdersModel::OrderList which, const OrdersStruct &order, int index);
    ListTab &listTab(OrdersModel::OrderList which)
    {
        return which == OrdersModel::OrderList::counter ? m_counterTab : m_simpleTab;
    }

    ModelHolder<OrdersModel> m_model;
    CvTabController *m_tabController = nullptr;
    CorvaneButtonTabBar *m_tabBar = nullptr;
    QStackedWidget *m_tabs = nullptr;
    CorvaneDropDown *m_sectorDropDown = nullptr;
    CorvaneIconButton *m_fullScreen = nullptr;
    QLabel *m_mapLabel = nullptr;
    QLabel *m_listLabel = nullptr;
    MapListSwitch *m_switch = nullptr;
    QVBoxLayout *m_tablesColumn = nullptr;
    TableMapWidget *m_map = nullptr;
    EmptyListWidget *m_noSector = nullptr;
    ListTab m_counterTab;
    ListTab m_simpleTab;
};
