#pragma once

#include "kit/model/corvane_model.h"
#include "screens/cash/cash_registers_model.h"
#include "ui/navigation/page_frame.h"

#include <QHash>
#include <QMap>
#include <QSet>

class CashCountsStruct;
class CellColumns;
class CashListRow;
class CashRegisterMovementsStruct;
class OrdersStruct;
class CorvaneButtonTabBar;
class CorvaneDropDown;
class CorvaneIconButton;
class CvButtonWidget;
class CvTabController;
class FilterRow;
class PagedListView;
class QStackedWidget;
class QWidget;

// The cash registers page: the tabs "Ventas" (the paid sales, and on demand the cancelled ones),
// "Movimientos" (the branch's manual movements) and "Arqueos" (the cash counts), each a paged list
// under its column titles; the sales and counts tabs begin with their filters. The add button
// records a movement or opens a cash count. A tab's page is made when the tab first shows and
// then stays alive while another shows.
class CashRegistersWidget final : public PageFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CashRegistersWidget)

public:
    using Filter = CashRegistersModel::Filter;
    using Tab = CashRegistersModel::Tab;

    explicit CashRegistersWidget(CvSession &session, QWidget *parent = nullptr);
    ~CashRegistersWidget() override;

    CashRegistersModel *model() const { return m_model.get(); }
    CorvaneButtonTabBar *tabBar() const { return m_tabBar; }
    int shownTab() const;
    // A tab's parts; asking for one makes its tab's page when that tab has not shown yet.
    PagedListView *list(Tab tab);
    CashListRow *titles(Tab tab);
    CorvaneDropDown *filterDropDown(Filter filter);
    CorvaneIconButton *clearButton(Filter filter);
    CvButtonWidget *clearAllButton(Tab tab);
    // Whether the add button shows.
    bool showsAddButton() const;
    // Whether the shown tab's lists show their wide-only columns: the window is at least 767
    // wide and the titles' width holds every column at the least it needs (beside the side
    // navigation of a window just past 767, it does not).
    bool isWide() const;

    void refresh();
    // Gives the keyboard to the row of a count in the counts list, unless a view over the page has
    // it; nothing when the list shows no such row.
    void focusCountRow(const QString &cashCountId);

protected:
    QCoro::Task<> beforeArrivalSync() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static Tab tabOf(Filter filter);
    // Makes the page of a tab in its place, once.
    void makeTab(Tab which);
    void buildSalesTab(QWidget *tab);
    void buildMovementsTab(QWidget *tab);
    void buildCountsTab(QWidget *tab);
    void addFilter(FilterRow *row, QWidget *holder, Filter filter, const QString &label,
                   CorvaneDropDown *dropDown);
    CorvaneDropDown *oneValueFilter(Filter filter, FormFieldController<std::optional<QString>> &controller,
                                    const CashRegistersModel::Options &options, const QString &hint,
                                    qreal width, QWidget *parent);
    CorvaneDropDown *multiValueFilter(FormFieldController<QStringList> &controller, const QString &hint,
                                      QWidget *parent);
    QWidget *filterPanel(QWidget *parent, Tab tab, const QList<QPair<Filter, QString>> &filters);
    QWidget *saleRow(const OrdersStruct &order, int index);
    QWidget *movementRow(const CashRegisterMovementsStruct &movement);
    QWidget *countRow(const CashCountsStruct &count, int index);
    // The columns a tab's titles and rows share.
    CellColumns *columnsOf(Tab tab);
    // Where a tab's rows are made (see PagedListView::rowsHolder).
    QWidget *rowsHolder(Tab tab) const;
    void applyWidth();
    // Whether `tab`'s lists show their wide-only columns (isWide).
    bool wideOf(Tab tab) const;
    // What `tab`'s titles and rows were last told, for a row made now.
    bool toldWide(Tab tab) const;

    ModelHolder<CashRegistersModel> m_model;
    CvTabController *m_tabController = nullptr;
    CorvaneButtonTabBar *m_tabBar = nullptr;
    QStackedWidget *m_tabs = nullptr;
    QSet<int> m_madeTabs;
    QHash<int, PagedListView *> m_lists;
    QHash<int, CashListRow *> m_titles;
    QHash<int, CellColumns *> m_columns;
    QMap<Filter, CorvaneDropDown *> m_filters;
    QMap<Filter, CorvaneIconButton *> m_clearButtons;
    QMap<Filter, QWidget *> m_filterLabels;
    QHash<int, CvButtonWidget *> m_clearAll;
    bool m_refreshing = false;
    // Each made tab's answer to wideOf, as its titles and rows were last told.
    QHash<int, bool> m_wide;
    // The titles, whose widths wideOf measures.
    QSet<const QObject *> m_measured;
};
