#pragma once

#include "backend/schema/structs/sectors_struct.h"
#include "kit/model/corvane_model.h"
#include "kit/model/form_field_controller.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class CvSession;
class PagedListModel;
class TableMapModel;
class UserPreferencesStruct;

// The orders page: three tabs ("Mesas", "Mostrador", "Simples"), the sector and the map-or-list
// choice of "Mesas", the counter and simple order lists with their filters, and the add button's
// new order, which depends on the tab. The tab, the sector and the map-or-list choice are user
// preferences, written when they change and read when the page opens.
class OrdersModel final : public CorvaneModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrdersModel)

public:
    enum Tab { tables = 0, counter = 1, simple = 2 };
    enum class OrderList { counter, simple };

    explicit OrdersModel(CvSession &session, QObject *parent = nullptr);
    ~OrdersModel() override;

    // The tab a page opens with: the stored one, "Mesas" when none, "Simples" for 3 or more.
    static int startingTab(const UserPreferencesStruct &preferences);

    // The tab shown; the view's tab bar follows it.
    int tabBarCurrentIndex() const { return m_tabIndex; }
    // A tap on a tab: moves to it and stores it.
    void tapTab(int index);

    // "Mesas": the dining sectors of the current branch (neither delivery, counter nor simple
    // sectors), in the cache's order.
    QList<SectorsStruct> sectorOptions() const;
    // The stored sector; empty when none is chosen.
    QString chosenSector() const;
    bool sectorChosen() const { return !chosenSector().isEmpty(); }
    void chooseSector(const QString &sectorId);
    // The sector drop-down's value, bound to the view.
    FormFieldController<std::optional<QString>> &sectorController() { return m_sectorController; }
    // Whether "Mesas" shows the sector's orders as a list rather than the map.
    bool showAsList() const { return m_showAsList; }
    void setShowAsList(bool showAsList);
    TableMapModel *tableMapModel() const { return m_tableMapModel; }

    // The counter and simple order lists.
    PagedListModel *list(OrderList which) const;
    // The sector whose orders a list shows: the branch's first counter (simple) sector; empty
    // when there is none, so that the list matches nothing.
    QString listSectorId(OrderList which) const;
    // The filter: its labels and the fragments they add to the request, "Todos" ("") first.
    static QList<QPair<QString, QString>> filterOptions(OrderList which);
    QString filter(OrderList which) const;
    // The filter drop-down's value. Any change of it, a reset included, restarts the list.
    FormFieldController<std::optional<QString>> &filterController(OrderList which);
    // Shows the list under another filter, from its first page; completes when that page is in.
    // The filter shown already changes nothing.
    QCoro::Task<> chooseFilter(OrderList which, QString fragment);
    // What an order card of the list runs after its order changed: the counter list starts again,
    // the simple list starts again and waits for its first page.
    QCoro::Task<> cardRefresh(OrderList which);

    // The add button: a new order of the current tab's kind.
    QCoro::Task<> newOrder();

signals:
    void changed();

private:
    struct ListState {
        QString filter;
        FormFieldController<std::optional<QString>> *controller = nullptr;
        PagedListModel *model = nullptr;
    };
    ListState &state(OrderList which) { return which == OrderList::counter ? m_counter : m_simple; }
    const ListState &state(OrderList which) const
    {
        return which == OrderList::counter ? m_counter : m_simple;
    }
    void buildList(OrderList which);

    CvSession &m_session;
    int m_tabIndex;
    FormFieldController<std::optional<QString>> m_sectorController;
    bool m_showAsList;
    TableMapModel *m_tableMapModel;
    ListState m_counter;
    ListState m_simple;
};
