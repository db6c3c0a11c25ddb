/*
 * Draws the orders page: a tab bar over a stack of three pages, the first with the sector's table
 * map, the other two with filtered order lists. Input goes to the model, and the model's `changed`
 * signal leads back to refresh, which brings the controls in line with the model's state; app
 * state, theme and size changes take the same way. The constructor builds all the parts first and
 * calls refresh last, because refresh uses them without checking. The table map is the exception:
 * refresh creates it when a sector is first chosen and keeps it from then on.
 */
#include "screens/orders/orders_widget.h"

#include "app_state.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/cv_tab_controller.h"
#include "kit/controls/filter_row.h"
#include "kit/corvane_icon_button.h"
#include "kit/icon_painter.h"
#include "kit/theme/app_style.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui_util/corvane_ui_util.h"
#include "screens/orders/map_list_switch.h"
#include "screens/orders/slide_in_holder.h"
#include "screens/orders/table_map_fullscreen_widget.h"
#include "screens/orders/table_map_model.h"
#include "screens/orders/table_map_widget.h"
#include "session/cv_session.h"
#include "session/route_names.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/icon_button_options.h"
#include "ui/shared/order_widget.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using OrderList = OrdersModel::OrderList;

// These small coroutines stand between a button and the model. Their parameters live in the
// coroutine's frame, so they outlast the lambda that started them, and the guarded pointer turns a
// press after the model's end into nothing.
QCoro::Task<> newOrderOf(QPointer<OrdersModel> model)
{
    if (model)
        co_await model->newOrder();
}

QCoro::Task<> cardRefreshOf(QPointer<OrdersModel> model, OrderList which)
{
    if (model)
        co_await model->cardRefresh(which);
}

QCoro::Task<> fullScreenOf(QPointer<OrdersWidget> view)
{
    if (view)
        co_await view->openFullScreenMap();
}

QCoro::Task<> clearOf(QPointer<OrdersModel> model, OrderList which)
{
    // Resetting the value runs the same change as a choice of "Todos".
    if (model)
        model->filterController(which).setValue(QString());
    // There is nothing to wait for; the statement makes the function a coroutine, so that it
    // returns a finished task as a button's action must.
    co_return;
}

QLabel *icon(const QString &glyph, QWidget *parent)
{
    return appStyle::iconLabel(glyph, 20, appStyle::Tone::secondaryText, parent);
}

QLabel *text(const QString &content, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    appStyle::setText(label, appStyle::Text::bodyMedium);
    return label;
}

// Parts that stand together in a row of filters, `spacing` apart: a filter's label, its box and
// its clear button, or the view switch.
QHBoxLayout *group(QWidget *holder, int spacing = 8)
{
    auto *parts = new QHBoxLayout(holder);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(spacing);
    return parts;
}

// A filter of the page's header, `width` wide.
CorvaneDropDown::Options filterLook(qreal width)
{
    CorvaneDropDown::Options look;
    look.width = width;
    look.role = appStyle::FieldRole::filter;
    return look;
}

// A round icon button of the header, its icon in the text colour.
CorvaneIconButton *headerButton(const QString &glyph, qreal iconSize, qreal size, CvAsyncAction action,
                                QWidget *parent)
{
    CorvaneIconButton::Options look = roundIconButton(size);
    look.role = appStyle::IconRole::plain;
    return new CorvaneIconButton(CvIcon::fromGlyph(glyph, iconSize), std::move(action), look, parent);
}

} // namespace

// The base class is built before m_model, so the lambda may not be run during its construction. It
// reads m_model only when the add button is pressed, and passes a guarded pointer on to the
// coroutine.
OrdersWidget::OrdersWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, routeNames::orders, true,
          [this] { return newOrderOf(QPointer<OrdersModel>(m_model.get())); }, parent),
      m_model(this, nullptr, session)
{
    setObjectName(QStringLiteral("OrdersWidget"));
    auto *content = new QWidget;
    // A press on the page that hits no control takes the keyboard focus away from the fields.
    content->setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // In its place before it is filled: the tabs are styled as they are measured, and the
    // content moved into the page afterwards would style them all again.
    setContent(content);

    CorvaneButtonTabBar::Options tabs;
    tabs.tabs = {
        CvTab::withIcon(CvIcon::fromGlyph(QStringLiteral("table_restaurant")), QStringLiteral("Mesas")),
        CvTab::withIcon(CvIcon::fromGlyph(QStringLiteral("countertops")), QStringLiteral("Mostrador")),
        CvTab::withIcon(CvIcon::fromGlyph(QStringLiteral("bolt")), QStringLiteral("Simples"))};
    // Starts on the model's tab, so the first refresh finds both indexes equal and the page opens
    // without an animation. The count of 3 has to match the tabs listed above.
    m_tabController = new CvTabController(3, m_model->tabBarCurrentIndex(), this);
    tabs.controller = m_tabController;
    const QPointer<OrdersModel> model(m_model.get());
    tabs.onTap = [model](int index) {
        if (model)
            model->tapTab(index);
    };
    tabs.role = appStyle::TabsRole::segmented;
    tabs.tabMargin = QMargins(4, 0, 4, 0);
    m_tabBar = new CorvaneButtonTabBar(tabs, content);
    m_tabBar->setMaximumWidth(560);
    column->addWidget(m_tabBar);

    // Only the tab bar changes the tab; every tab stays alive behind the others.
    m_tabs = new QStackedWidget(content);
    // The order of these three calls must follow the values of OrdersModel::Tab, as refresh uses
    // the tab index directly as the page's index: tables 0, counter 1, simple 2.
    m_tabs->addWidget(buildTablesTab());
    m_tabs->addWidget(buildListTab(OrderList::counter));
    m_tabs->addWidget(buildListTab(OrderList::simple));
    column->addWidget(m_tabs, 1);

    connect(m_model.get(), &OrdersModel::changed, this, &OrdersWidget::refresh);
    // A choice stored by the model may bring refresh about twice, once through the app state and
    // once through the model. That does no harm, since refresh sets states rather than toggling
    // them.
    connect(&session.appState(), &CvAppState::changed, this, &OrdersWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &OrdersWidget::refresh);
    // Must stay last: it reads the tab controller, the stack, the drop-down, the switch, the
    // notice and both clear buttons.
    refresh();
}

OrdersWidget::~OrdersWidget() = default;

// Lays out the column as header row, notice and spacer, at positions 0, 1 and 2. The map has no
// place here yet; refresh inserts it at position 1 later and takes the last item for the spacer,
// so a part added to this column has to respect both.
QWidget *OrdersWidget::buildTablesTab()
{
    auto *tab = new QWidget;
    m_tablesColumn = new QVBoxLayout(tab);
    m_tablesColumn->setContentsMargins(0, 0, 0, 0);
    m_tablesColumn->setSpacing(12);

    // The sector's filter at the start, the view switch at the end, on a line of its own where
    // the window is too narrow for both.
    auto *row = new FilterRow(tab);
    auto *sector = new QWidget(row);
    QHBoxLayout *chosen = group(sector);
    chosen->addWidget(text(QStringLiteral("Sector:"), sector));
    // The sectors are offered at every draw (refresh), as the cache has them then.
    CorvaneDropDown::Options sectors = filterLook(200);
    // The controller belongs to the model, and the drop-down works on it directly: a choice
    // reaches chooseSector through the controller's signal, with no handler of its own here.
    sectors.controller = &m_model->sectorController();
    sectors.hintText = QStringLiteral("Seleccione un sector");
    m_sectorDropDown = new CorvaneDropDown(sectors, sector);
    m_sectorDropDown->setObjectName(QStringLiteral("sectorDropDown"));
    chosen->addWidget(m_sectorDropDown);
    row->add(sector);
    auto *view = new QWidget(row);
    QHBoxLayout *header = group(view);
    const QPointer<OrdersWidget> self(this);
    m_fullScreen = headerButton(
        QStringLiteral("fullscreen"), 24, 40, [self] { return fullScreenOf(self); }, view);
    m_fullScreen->setObjectName(QStringLiteral("fullScreenButton"));
    header->addWidget(m_fullScreen);
    m_mapLabel = text(QStringLiteral("Mapa"), view);
    header->addWidget(m_mapLabel);
    header->addWidget(icon(QStringLiteral("grid_view"), view));
    m_switch = new MapListSwitch(view);
    m_switch->setObjectName(QStringLiteral("mapListSwitch"));
    // Set before the signal is connected, so showing the stored choice is not taken for a new one.
    m_switch->setChecked(m_model->showAsList());
    const QPointer<OrdersModel> model(m_model.get());
    connect(m_switch, &QAbstractButton::toggled, this, [model](bool on) {
        if (model)
            model->setShowAsList(on);
    });
    header->addWidget(m_switch);
    m_listLabel = text(QStringLiteral("Lista"), view);
    header->addWidget(m_listLabel);
    header->addWidget(icon(QStringLiteral("list"), view));
    row->addAtEnd(view);
    m_tablesColumn->addWidget(row);
    // While no sector is chosen the tab says how to choose one, rather than stand blank.
    m_noSector =
        new EmptyListWidget(QStringLiteral("No hay un sector seleccionado"),
                            QStringLiteral("Seleccione un sector en \"Sector:\" para ver sus mesas y "
                                           "sus órdenes."),
                            tab);
    m_noSector->setObjectName(QStringLiteral("noSectorNotice"));
    m_tablesColumn->addWidget(m_noSector);
    // The spacer takes the spare height, so the notice stays right under the header.
    m_tablesColumn->addStretch(1);
    return tab;
}

// Builds the page of one list and fills the parts that refresh later reaches through listTab. Both
// lists share this code; they differ in their filter options, their object name and the way their
// cards come in.
QWidget *OrdersWidget::buildListTab(OrderList which)
{
    ListTab &parts = listTab(which);
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *row = new FilterRow(tab);
    auto *states = new QWidget(row);
    QHBoxLayout *header = group(states);
    header->addWidget(text(QStringLiteral("Estados:"), states));
    CorvaneDropDown::Options filter = filterLook(150);
    filter.controller = &m_model->filterController(which);
    filter.hintText = QStringLiteral("Todos");
    // The value of a choice is the pair's second part, the fragment for the request, and its label
    // is the first. So the controller holds the fragment itself, and the model can compare it with
    // the filter in use.
    filter.setChoices(choicesOf(OrdersModel::filterOptions(which), &QPair<QString, QString>::second,
                                &QPair<QString, QString>::first));
    parts.filter = new CorvaneDropDown(filter, states);
    parts.filter->setObjectName(QStringLiteral("filterDropDown"));
    header->addWidget(parts.filter);
    const QPointer<OrdersModel> model(m_model.get());
    // Built for each list but shown only while a filter is on; refresh decides that.
    parts.clear = headerButton(
        QStringLiteral("close"), 16, 28, [model, which] { return clearOf(model, which); }, states);
    parts.clear->setObjectName(QStringLiteral("clearFilterButton"));
    header->addWidget(parts.clear);
    row->add(states);
    column->addWidget(row);

    PagedListView::Options look;
    look.emptyTitle = QStringLiteral("No hay ordenes");
    look.emptyText = QStringLiteral("No hay resultados con los filtros aplicados.");
    parts.list = PagedListView::of<OrdersStruct>(
        session(), m_model->list(which),
        [this, which](const OrdersStruct &order, int index) { return buildOrderCard(which, order, index); },
        look, tab);
    parts.list->setObjectName(which == OrderList::counter ? QStringLiteral("counterOrders")
                                                          : QStringLiteral("simpleOrders"));
    column->addWidget(parts.list, 1);
    return tab;
}

// Makes the card for one record of a list and gives it the action to run after its order changed.
// That action holds the model and not this widget, so it can still be called when the page has
// gone.
QWidget *OrdersWidget::buildOrderCard(OrderList which, const OrdersStruct &order, int index)
{
    const QPointer<OrdersModel> model(m_model.get());
    const CvAsyncAction refresh = [model, which] { return cardRefreshOf(model, which); };
    auto *card = new OrderWidget(session(), order, refresh);
    const int count = m_model->list(which)->recordCount();
    // The name carries the position and the number of records the list has at this moment: index 3
    // of 20 gives "Keyclr_3_of_20" for the counter. Cards built before a further page came in keep
    // the smaller number.
    card->setObjectName(
        (which == OrderList::counter ? QStringLiteral("Keyclr_%1_of_%2") : QStringLiteral("Key4lc_%1_of_%2"))
            .arg(index)
            .arg(count));
    if (which == OrderList::counter) {
        // The counter cards come in one after the other, each rising from 100 px below.
        return new SlideInHolder(card, index * 50, 100, 600);
    }
    return card;
}

int OrdersWidget::shownTab() const
{
    return m_tabs->currentIndex();
}

bool OrdersWidget::showsWideHeader() const
{
    // Asks for the widget's own hidden flag. isVisible would also be false while the page is not
    // on screen or another tab lies in front, although the header is laid out wide.
    return !m_fullScreen->isHidden();
}

bool OrdersWidget::showsMapLabels() const
{
    return !m_mapLabel->isHidden() && !m_listLabel->isHidden();
}

TableMapWidget *OrdersWidget::tableMap() const
{
    // Null both before a sector was first chosen and while the map is kept hidden because the
    // sector was cleared.
    return m_map && !m_map->isHidden() ? m_map : nullptr;
}

PagedListView *OrdersWidget::orderList(OrderList which) const
{
    return which == OrderList::counter ? m_counterTab.list : m_simpleTab.list;
}

CorvaneDropDown *OrdersWidget::filterDropDown(OrderList which) const
{
    return which == OrderList::counter ? m_counterTab.filter : m_simpleTab.filter;
}

CorvaneIconButton *OrdersWidget::clearButton(OrderList which) const
{
    return which == OrderList::counter ? m_counterTab.clear : m_simpleTab.clear;
}

// Brings the controls in line with the model and may run at any moment after construction, often
// with nothing changed. Controls that report back to the model are compared first or end at the
// model's own check for an unchanged value, which keeps a redraw from starting another one without
// end.
void OrdersWidget::refresh()
{
    OrdersModel *model = m_model.get();
    if (!model)
        return;
    // Compared first, so that a redraw for another reason does not start the animation to a tab
    // that is already the target.
    if (m_tabController->index() != model->tabBarCurrentIndex())
        m_tabController->animateTo(model->tabBarCurrentIndex());
    m_tabs->setCurrentIndex(model->tabBarCurrentIndex());

    // "Mesas": the sector options come from the cache at every draw.
    m_sectorDropDown->setChoices(
        choicesOf(model->sectorOptions(), &SectorsStruct::sectorId, &SectorsStruct::sectorName));
    m_sectorDropDown->setRequiredMissing(!model->sectorChosen());

    // The full-screen button and the two words beside the switch are dropped at phone and tablet
    // widths; the icons and the switch stay, so the choice itself remains available.
    const bool wide = responsiveVisibility(this, {.phone = false, .tablet = false});
    m_fullScreen->setVisible(wide);
    m_mapLabel->setVisible(wide);
    m_listLabel->setVisible(wide);
    // Setting the switch fires its toggled signal, which calls setShowAsList with the value the
    // model already holds, and that returns at once.
    if (m_switch->isChecked() != model->showAsList())
        m_switch->setChecked(model->showAsList());

    const QString sectorId = model->chosenSector();
    if (!sectorId.isEmpty() && !m_map) {
        // Created on the first chosen sector, so a page without one has no map. The map shares the
        // page's TableMapModel, the same one that a new order on this tab reloads when its sheet
        // closes.
        m_map = new TableMapWidget(session(), sectorId, false, model->showAsList(), model->tableMapModel(),
                                   m_tabs->widget(OrdersModel::tables));
        // Under the header, filling the rest of the tab; the spacer below takes the room while
        // no sector is chosen.
        m_tablesColumn->insertWidget(1, m_map, 1);
        // After the insertion the column holds header, map, notice and spacer, so count() - 1 is
        // 3, the spacer. With its stretch at 0 it no longer competes with the map, whose stretch
        // is 1, for the free height.
        m_tablesColumn->setStretch(m_tablesColumn->count() - 1, 0);
    }
    m_noSector->setHidden(!sectorId.isEmpty());
    if (m_map) {
        // A cleared sector hides the map instead of deleting it. Its last sector and view stay set
        // until another sector is chosen, when both are passed on again before the next draw.
        m_map->setVisible(!sectorId.isEmpty());
        if (!sectorId.isEmpty()) {
            m_map->setSectorId(sectorId);
            m_map->setShowAsList(model->showAsList());
        }
    }

    // The button makes sense only with a filter on; with an empty fragment the list is unfiltered
    // and there is nothing to clear.
    for (OrderList which : {OrderList::counter, OrderList::simple})
        listTab(which).clear->setVisible(!model->filter(which).isEmpty());
}

QCoro::Task<> OrdersWidget::openFullScreenMap()
{
    // Read at the press and held in the coroutine's frame, so the full-screen map keeps the sector
    // it was opened with. Nothing of this widget is used after the wait.
    const QString sectorId = m_model->chosenSector();
    co_await TableMapFullscrenWidget::openAndWait(session(), this, sectorId, false);
}

QCoro::Task<> OrdersWidget::onArrival()
{
    // Redrawn once more after the first frame.
    refresh();
    co_return;
}

void OrdersWidget::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    // The check skips resizes that come before the header's button is built. Afterwards each
    // resize runs refresh, because the wide or narrow header depends on the size.
    if (m_fullScreen)
        refresh();
}
