/*
 * Drives the application's real window by clicks and times each click up to the frame that shows
 * its result. An opening method finds its widget on the router's current page, then hands step()
 * the click, a test for the widget whose paint counts and a condition that its content is in
 * place. step() adds the figures to m_steps, while signing in and closing only click and wait and
 * record nothing. signIn() comes first, then the page a row belongs to, since each opener looks
 * for its own page on top. A failing call leaves its reason in m_failure.
 */
#include "back_office_walk.h"

#include "window_driving.h"

#include "app_state.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/corvane_icon_button.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/clients/client_info_model.h"
#include "screens/clients/client_info_widget.h"
#include "screens/clients/clients_model.h"
#include "screens/clients/clients_widget.h"
#include "screens/home/home_widget.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/table_map_model.h"
#include "screens/orders/table_map_widget.h"
#include "screens/orders/table_widget.h"
#include "screens/settings/settings_widget.h"
#include "support/flow_helpers.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/navigation/nav_entry.h"
#include "ui/navigation/nav_entry_button.h"
#include "ui/navigation/side_nav_widget.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/menu_item_widget.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"

#include <QEventLoop>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace velmora::test;

// When the page on top is no PageFrame the cast gives null, the loop runs over an empty list and
// the result is null. A hidden entry with the right route is passed over, so that a click goes to
// one that is shown.
NavEntryButton *sideNavEntry(AppSession &app, const QString &route)
{
    auto *frame = qobject_cast<PageFrame *>(app.router()->currentPage());
    for (NavEntryButton *entry : frame ? frame->sideNav()->entries() : QList<NavEntryButton *>())
        if (entry->entry().route == route && entry->isVisible())
            return entry;
    return nullptr;
}

// Opening the menu is a side effect that the caller relies on: the row it gets back can be clicked
// at once.
MenuItemWidget *accountMenuRow(AppSession &app, const QString &text)
{
    auto *frame = qobject_cast<PageFrame *>(app.router()->currentPage());
    auto *menu =
        frame ? qobject_cast<DropdownAccountWidget *>(frame->topHeader()->openAccountMenu()) : nullptr;
    return menu ? menu->row(text) : nullptr;
}

using namespace benchDriving;

namespace {

// 150 ms, used by waitQuiet() both as the span to look back over and as the least time to wait.
constexpr qint64 kQuiet = 150'000'000; // ns without a request that end a step

// Null when another kind of page is on top, so it serves both to find a page and to test that it
// has come.
template <class Page> Page *pageOf(AppSession &app)
{
    return qobject_cast<Page *>(app.router()->currentPage());
}

} // namespace

// The meter and the probe read the same clock, which lets step() compare request times with frame
// times. The walk keeps references to the session and the clock, so both must outlive it, and the
// clock must be running before the first wait.
BackOfficeWalk::BackOfficeWalk(AppSession &app, const QElapsedTimer &clock)
    : m_app(app), m_clock(clock), m_meter(clock), m_probe(clock)
{
    m_meter.watch(app.session->api());
}

BackOfficeWalk::~BackOfficeWalk() = default;

QWidget *BackOfficeWalk::window() const
{
    return m_app.window;
}

// The qualified name is needed: a plain waitUntil() here would find this member and call itself
// without end.
bool BackOfficeWalk::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    return benchDriving::waitUntil(done, timeoutMs);
}

// The least wait after `from` gives requests set off by the frame time to begin, when nothing is
// in flight yet. With `from` at 1000 ms the wait lasts until 1150 ms at the earliest, and a
// request that ends at 1100 ms moves that to about 1250 ms. After 60 s the caller goes on whether
// or not it is quiet.
void BackOfficeWalk::waitQuiet(qint64 from)
{
    (void)waitUntil(
        [&] {
            const qint64 now = m_clock.nsecsElapsed();
            return m_meter.inFlight() == 0 && m_meter.countEnded(now - kQuiet, now) == 0 &&
                   now - from >= kQuiet;
        },
        60000);
}

// Gives false so that a caller can record the reason and leave in one statement.
bool BackOfficeWalk::fail(const QString &what)
{
    m_failure = what;
    return false;
}

// For a click at 2000 ms whose frame is shown at 2045 ms, frameMs is 45. Requests that ended
// between the two count in `requests`, those from then until the quiet, at 2195 ms or later, in
// `later`. A step without a frame adds nothing to m_steps.
bool BackOfficeWalk::step(const QString &name, const std::function<void()> &input,
                          FrameProbe::WidgetTest where, FrameProbe::Condition ready)
{
    // Armed before the input, because a paint made while the click is still being handled would
    // otherwise be missed.
    m_probe.arm(std::move(where), std::move(ready));
    const qint64 start = m_clock.nsecsElapsed();
    input();
    const qint64 shown = m_probe.waitShown(kStepWait);
    if (shown < 0)
        return fail(QStringLiteral("no frame for \"%1\"").arg(name));
    waitQuiet(shown);
    const qint64 end = m_clock.nsecsElapsed();
    WalkStep figures;
    figures.name = name;
    figures.frameMs = double(shown - start) / 1e6;
    figures.requests = m_meter.countEnded(start, shown);
    // Begins one nanosecond after the frame, so that a request ending exactly at `shown` is not
    // counted twice.
    figures.later = m_meter.countEnded(shown + 1, end);
    figures.names = m_meter.namesEnded(start, end);
    m_steps.append(figures);
    return true;
}

bool BackOfficeWalk::signIn(const QString &email, const QString &password, const CardChoice &choice)
{
    // A first start would greet the user with a dialog over the home page.
    m_app.state().updateAppValuesStruct(
        [](AppValuesStruct &values) { values.setIsFirstTimeOpeningApp(false); });
    if (!signInThroughThePages(m_app, email, password, choice))
        return fail(QStringLiteral("the sign-in"));
    // The home page can be on top before its arrival is complete, so both are asked for. The quiet
    // wait after it keeps late requests of the sign-in out of the first step's figures.
    if (!waitUntil([&] {
            auto *home = pageOf<HomeWidget>(m_app);
            return home && home->arrived();
        }))
        return fail(QStringLiteral("the home page's arrival"));
    waitQuiet(m_clock.nsecsElapsed());
    return true;
}

// Each route has its own proof that its content is in place. "Home" and "cashRegisters" need only
// their page on top, "orders" needs the grid with an answer, and "Clients" needs an answer with at
// least one row, so an empty client list makes the step run out of time.
bool BackOfficeWalk::goTo(const QString &route)
{
    NavEntryButton *entry = sideNavEntry(m_app, route);
    if (!entry)
        return fail(QStringLiteral("no entry for \"%1\" in the side navigation").arg(route));
    std::function<bool()> ready;
    FrameProbe::WidgetTest where;
    if (route == QStringLiteral("Home")) {
        where = inside<HomeWidget>();
        // The probe keeps this condition after goTo() returns and, when a step has timed out, goes
        // on asking it at later paints. It therefore looks the page up afresh each time and must
        // not use local variables.
        ready = [&] { return pageOf<HomeWidget>(m_app) != nullptr; };
    } else if (route == QStringLiteral("orders")) {
        where = inside<TableMapWidget>();
        ready = [&] {
            auto *page = pageOf<OrdersWidget>(m_app);
            TableMapWidget *map = page ? page->tableMap() : nullptr;
            return map && map->showsGrid() && map->model()->hasAnswer();
        };
    } else if (route == QStringLiteral("Clients")) {
        where = inside<ClientsWidget>();
        ready = [&] {
            auto *page = pageOf<ClientsWidget>(m_app);
            return page && page->model()->hasAnswer() && page->model()->rowCount() > 0;
        };
    } else if (route == QStringLiteral("cashRegisters")) {
        where = inside<CashRegistersWidget>();
        ready = [&] { return pageOf<CashRegistersWidget>(m_app) != nullptr; };
    } else {
        // A route without a branch ends here, before the click, even if the side navigation has an
        // entry for it.
        return fail(QStringLiteral("no walk to \"%1\"").arg(route));
    }
    if (!step(
            route, [&] { click(entry); }, where, ready))
        return false;
    ++m_pageChanges;
    return true;
}

bool BackOfficeWalk::openSettings()
{
    // This opens the menu before step() starts timing, so the figure covers the click on the row
    // and not the opening of the menu.
    MenuItemWidget *row = accountMenuRow(m_app, QStringLiteral("Configuración del Negocio"));
    if (!row)
        return fail(QStringLiteral("no \"Configuración del Negocio\" in the account menu"));
    if (!step(
            QStringLiteral("Settings"), [&] { click(row); }, inside<SettingsWidget>(),
            [&] { return pageOf<SettingsWidget>(m_app) != nullptr; }))
        return false;
    ++m_pageChanges;
    return true;
}

bool BackOfficeWalk::openTableSheet(int x, int y)
{
    auto *page = pageOf<OrdersWidget>(m_app);
    TableMapWidget *map = page ? page->tableMap() : nullptr;
    TableWidget *table = map ? map->cellAt(x, y) : nullptr;
    // A table without an order is refused at once, since the step waits for the order list in the
    // sheet.
    if (!table || !table->order())
        return fail(QStringLiteral("no order on the map at (%1, %2)").arg(x).arg(y));
    return step(
        QStringLiteral("table sheet"), [&] { click(table); }, inside<OrderDetailWidget>(),
        [&] {
            // A frame in which the list still shows its spinner does not count; the step ends with
            // the first one after it.
            auto *sheet = visibleIn<OrderDetailWidget>(window());
            return sheet && sheet->orderList() && !sheet->orderList()->showsSpinner();
        });
}

bool BackOfficeWalk::closeTableSheet()
{
    auto *sheet = visibleIn<OrderDetailWidget>(window());
    // The close button stands beside the title or, in a wide window, in the corner.
    CorvaneIconButton *close = sheet ? sheet->button(QStringLiteral("titleCloseButton")) : nullptr;
    if (sheet && !close)
        close = sheet->button(QStringLiteral("cornerCloseButton"));
    if (!close)
        return fail(QStringLiteral("no sheet to close"));
    click(close);
    if (!waitUntil([&] { return visibleIn<OrderDetailWidget>(window()) == nullptr; }))
        return fail(QStringLiteral("the sheet stayed"));
    waitQuiet(m_clock.nsecsElapsed());
    return true;
}

// Rows count from 0: with three clients, row 2 is the last that passes the check.
bool BackOfficeWalk::openClient(int row)
{
    auto *page = pageOf<ClientsWidget>(m_app);
    if (!page || page->model()->rowCount() <= row)
        return fail(QStringLiteral("no client in row %1").arg(row));
    QListView *list = page->list();
    // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to
    // the list. Nothing here scrolls, so the row has to be in view.
    const QRect box = list->visualRect(list->model()->index(row, 0));
    return step(
        QStringLiteral("client"), [&] { click(list->viewport(), box.center()); }, inside<ClientInfoWidget>(),
        [&] {
            auto *dialog = visibleIn<ClientInfoWidget>(window());
            return dialog && dialog->model()->history()->hasAnswer();
        });
}

bool BackOfficeWalk::closeClient()
{
    auto *dialog = visibleIn<ClientInfoWidget>(window());
    CorvaneIconButton *close = dialog ? dialog->button(QStringLiteral("closeButton")) : nullptr;
    if (!close)
        return fail(QStringLiteral("no client dialog to close"));
    click(close);
    if (!waitUntil([&] { return visibleIn<ClientInfoWidget>(window()) == nullptr; }))
        return fail(QStringLiteral("the client dialog stayed"));
    waitQuiet(m_clock.nsecsElapsed());
    return true;
}

bool BackOfficeWalk::openCount(int row)
{
    auto *page = pageOf<CashRegistersWidget>(m_app);
    if (!page)
        return fail(QStringLiteral("not on the cash registers page"));
    // The change of tab and its requests are waited out before step() begins, so the "count"
    // figure holds only the opening of the details.
    click(page->tabBar()->tabButton(CashRegistersModel::counts));
    PagedListView *counts = page->list(CashRegistersModel::counts);
    // Row 0 needs one shown row, row 4 needs five; rowAt() is asked only after that.
    if (!waitUntil([&] {
            return page->shownTab() == int(CashRegistersModel::counts) && counts->shownRowCount() > row;
        }))
        return fail(QStringLiteral("no count in row %1").arg(row));
    waitQuiet(m_clock.nsecsElapsed());
    auto *item = qobject_cast<CashCountItemWidget *>(counts->rowAt(row));
    if (!item)
        return fail(QStringLiteral("no count in row %1").arg(row));
    return step(
        QStringLiteral("count"), [&] { click(item->row()); }, inside<CashCountDetailsWidget>(),
        [&] { return visibleIn<CashCountDetailsWidget>(window()) != nullptr; });
}

bool BackOfficeWalk::closeCount()
{
    auto *details = visibleIn<CashCountDetailsWidget>(window());
    // The details can be visible without a close button, which is a failure too.
    if (!details || !details->closeButton())
        return fail(QStringLiteral("no count details to close"));
    click(details->closeButton());
    if (!waitUntil([&] { return visibleIn<CashCountDetailsWidget>(window()) == nullptr; }))
        return fail(QStringLiteral("the count details stayed"));
    waitQuiet(m_clock.nsecsElapsed());
    return true;
}
