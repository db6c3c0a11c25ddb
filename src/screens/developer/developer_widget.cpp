/*
 * Builds a diagnostics page of cards, tabs and action buttons over the session. The constructor
 * creates the value widgets once, and refresh() later looks them up by their texts and writes the
 * current values into them. The titles and labels used in both places therefore have to match
 * exactly, as a value whose widget is not found is dropped silently. refresh() runs on application
 * state, theme and tab changes, on each show and from some of the actions. Arrival runs the staff
 * check, which can take the page off the router again.
 */
#include "screens/developer/developer_widget.h"

#include "actions/cache_actions.h"
#include "actions/error_actions.h"
#include "actions/role_actions.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_manager.h"
#include "backend/app_settings.h"
#include "environment_values.h"
#include "kit/cv_button_widget.h"
#include "kit/flow_layout.h"
#include "kit/router/cv_router.h"
#include "kit/theme/app_style.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/custom_functions.h"
#include "screens/developer/debug_info_list_widget.h"
#include "screens/developer/debug_info_widget.h"
#include "session/cv_session.h"
#include "session/route_names.h"
#include "ui/help/shell_dialogs.h"
#include "ui/navigation/main_pages.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Works for record types whose toMap() result can be stored as OrderedJson, and keeps the order of
// the records.
template <typename R> QList<OrderedJson> maps(const QList<R> &records)
{
    QList<OrderedJson> rows;
    rows.reserve(records.size());
    for (const R &record : records)
        rows.append(record.toMap());
    return rows;
}

// Prints one decimal even for whole numbers: 1280 becomes "1280.0".
QString logicalSize(int pixels)
{
    return QString::number(double(pixels), 'f', 1);
}
} // namespace

DeveloperWidget::DeveloperWidget(CvSession &session, QWidget *parent)
    : PageFrame(
          session, routeNames::developer, false, []() -> QCoro::Task<> { co_return; }, parent)
{
    setObjectName(QStringLiteral("DeveloperWidget"));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Tab goes to the page's controls, and the page scrolls to the one it reaches.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 80);
    column->setSpacing(16);
    auto *title = new QLabel(QStringLiteral("Developer Page"), content);
    appStyle::setText(title, appStyle::Text::headlineMedium);
    column->addWidget(title);
    auto *flowHost = new QWidget(content);
    auto *flow = new FlowLayout(flowHost, 16);
    column->addWidget(flowHost);
    column->addStretch(1);

    // Each card() call also appends to m_cards, so the order of these blocks is the order of the
    // cards on the page. A tile given true as its last argument is masked and has no copy button.
    QWidget *auth = card(QStringLiteral("Supabase Auth Properties"), 1200);
    addTile(auth, QStringLiteral("Authentication Token"), true);
    addTile(auth, QStringLiteral("Refresh Token"), true);
    addTile(auth, QStringLiteral("Expires at"));
    QWidget *user = card(QStringLiteral("User Data"), 300);
    addTile(user, QStringLiteral("User ID"));
    addTile(user, QStringLiteral("Email"));
    addPlain(user, QStringLiteral("Role"), QStringLiteral("Lorem ipsum"));
    addPlain(user, QStringLiteral("Email confirmed at"), QStringLiteral("Lorem ipsum"));
    QWidget *keys = card(QStringLiteral("API Key"), 300);
    addTile(keys, QStringLiteral("ClickUp"), true);
    addTile(keys, QStringLiteral("OneSignal"), true);
    QWidget *environment = card(QStringLiteral("Environment"), 300);
    addTile(environment, QStringLiteral("Current Environment"));
    addTile(environment, QStringLiteral("Supabase Base URL"));
    addTile(environment, QStringLiteral("Supabase API Key"), true);
    QWidget *global = card(QStringLiteral("Global Properties"), 300);
    addPlain(global, QStringLiteral("Logged"));
    addPlain(global, QStringLiteral("Link Current Page"));
    addPlain(global, QStringLiteral("Screen Width"));
    addPlain(global, QStringLiteral("Screen Height"));
    addPlain(global, QStringLiteral("Dark Mode"));
    addPlain(global, QStringLiteral("Platform"), QStringLiteral("N/A"));
    QWidget *role = card(QStringLiteral("User Role Selected"), 300);
    addTile(role, QStringLiteral("User Role ID"));
    addTile(role, QStringLiteral("Role ID"));
    addTile(role, QStringLiteral("User ID"));
    addTile(role, QStringLiteral("Company ID"));
    addTile(role, QStringLiteral("Branch ID"));
    // The cards have no parent until the flow layout takes them here. The list is read as const so
    // that the loop does not detach it.
    for (QWidget *each : std::as_const(m_cards))
        flow->addWidget(each);

    auto *buttons = new QWidget(flowHost);
    auto *buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->setSpacing(8);
    // The actions below are coroutines started from buttons and hold this guarded pointer, so a
    // press does nothing once the page is gone.
    QPointer<DeveloperWidget> self(this);
    const QList<QPair<QString, CvAsyncAction>> actionButtons{
        {QStringLiteral("Borrar y sincronizar cache"),
         [self]() -> QCoro::Task<> {
             if (self)
                 co_await self->clearAndSyncCache();
         }},
        {QStringLiteral("Check App Integrity"),
         [self]() -> QCoro::Task<> {
             if (self)
                 co_await checkAppIntegrity(self->session());
         }},
        {QStringLiteral("Cache Manager"),
         [self]() -> QCoro::Task<> {
             if (self)
                 co_await cacheManager(self->session());
         }},
        {QStringLiteral("getUserRoles"),
         [self]() -> QCoro::Task<> {
             if (self)
                 co_await self->loadUserRoles();
         }},
        {QStringLiteral("Borrar user preferences"),
         [self]() -> QCoro::Task<> {
             if (self)
                 co_await self->resetUserPreferences();
         }},
    };
    for (const auto &[text, action] : actionButtons) {
        auto *button = new CvButtonWidget(text, std::nullopt, action, CvButtonOptions{}, buttons);
        // The look is built from theme colours and text styles, so it is set from the theme
        // callback and not once at creation.
        appStyle::follow(button, [button](const CorvaneTheme &theme) {
            CvButtonOptions look;
            look.textStyle = theme.bodyMedium();
            look.textStyle.color = theme.white();
            look.color = theme.primary();
            look.height = 40;
            look.padding = QMargins(16, 0, 16, 0);
            button->setOptions(look);
        });
        buttonColumn->addWidget(button);
    }
    // Added after the cards, so the buttons and then the tabs follow them in the flow.
    flow->addWidget(buttons);
    flow->addWidget(buildTabs());

    scroll->setWidget(content);
    setContent(scroll);
    // Only the application state and the theme are followed by signal. Values from auth, the
    // settings and the API manager are as fresh as the last refresh().
    connect(&session.appState(), &CvAppState::changed, this, &DeveloperWidget::refresh);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::themeChanged, this, &DeveloperWidget::refresh);
    // The page may not be in its window or under a router yet, so the sizes and the link written
    // now can be provisional; showEvent() writes them again.
    refresh();
}

// Returns a box without a parent, which the caller's layout has to take over. The minimum width is
// the smaller of maxWidth and 300: a card of 1200 can shrink to 300, while a card of 300 has a
// fixed width. The layout has to stay a QVBoxLayout, because addTile() and addPlain() cast to it
// without a check.
QWidget *DeveloperWidget::card(const QString &title, int maxWidth)
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("developerCard"));
    appStyle::setSurface(box, appStyle::Surface::panel);
    box->setMaximumWidth(maxWidth);
    box->setMinimumWidth(qMin(maxWidth, 300));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    auto *heading = new QLabel(title, box);
    appStyle::setText(heading, appStyle::Text::titleMedium);
    column->addWidget(heading);
    auto *line = new QFrame(box);
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    appStyle::setSurface(line, appStyle::Surface::divider);
    column->addWidget(line);
    // Half of the key by which tile() finds a value; addTile() copies it onto each tile of the
    // card.
    box->setProperty("cardTitle", title);
    m_cards.append(box);
    return box;
}

// The tile starts with an empty value and is filled by refresh(). It has to be given a box made by
// card(), whose layout and "cardTitle" property it uses.
DebugInfoWidget *DeveloperWidget::addTile(QWidget *card, const QString &label, bool masked)
{
    auto *tile = new DebugInfoWidget(label, QString(), masked, card);
    // The task is held in a local only, so the notification runs on its own and the slot returns
    // without waiting for it.
    connect(tile, &DebugInfoWidget::copied, this, [this] { auto shown = toastNotification(session()); });
    tile->setProperty("cardTitle", card->property("cardTitle"));
    static_cast<QVBoxLayout *>(card->layout())->addWidget(tile);
    m_tiles.append(tile);
    return tile;
}

// The value label is registered under its caption alone, without the card, so a caption may be
// used for one plain value on the whole page. Tiles do not have this limit, as they are looked up
// by card and label.
QLabel *DeveloperWidget::addPlain(QWidget *card, const QString &label, const QString &fixed)
{
    auto *caption = new QLabel(label, card);
    caption->setObjectName(QStringLiteral("plainLabel"));
    appStyle::setText(caption, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    auto *value = new QLabel(fixed, card);
    value->setObjectName(QStringLiteral("plainValue"));
    appStyle::setText(value, appStyle::Text::bodyMedium);
    static_cast<QVBoxLayout *>(card->layout())->addWidget(caption);
    static_cast<QVBoxLayout *>(card->layout())->addWidget(value);
    m_plain.insert(label, value);
    return value;
}

void DeveloperWidget::setPlain(const QString &label, const QString &value)
{
    // An unknown label gives a null pointer from the map and is ignored.
    if (QLabel *shown = m_plain.value(label))
        shown->setText(value);
}

// An unknown label and a value that is empty both read as the empty text.
QString DeveloperWidget::plainValue(const QString &label) const
{
    const QLabel *shown = m_plain.value(label);
    return shown ? shown->text() : QString();
}

// Both parts are needed: "User ID" stands on the "User Data" card and on "User Role Selected". The
// first match in order of creation wins, and null means that there is none.
DebugInfoWidget *DeveloperWidget::tile(const QString &card, const QString &label) const
{
    for (DebugInfoWidget *each : m_tiles)
        if (each->label() == label && each->property("cardTitle").toString() == card)
            return each;
    return nullptr;
}

// Also fills m_tiles and m_lists, so the constructor has to call it before its first refresh().
// The tab widget is returned without a parent and goes into the flow layout.
QWidget *DeveloperWidget::buildTabs()
{
    m_tabs = new QTabWidget;
    m_tabs->setFixedHeight(750);
    m_tabs->setMinimumWidth(360);
    m_tabs->setMaximumWidth(1200);
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tabs->tabBar()->setExpanding(false);
    // setWidget() hands the inner widget to the scroll area, and the tab that takes the area then
    // owns both.
    auto scrolling = [](QWidget *inner) {
        auto *area = new QScrollArea;
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(inner);
        return area;
    };
    auto placeholder = [this](const QString &text) {
        auto *label = new QLabel(text);
        label->setAlignment(Qt::AlignCenter);
        appStyle::setText(label, appStyle::Text::titleMedium);
        return label;
    };

    auto *company = new QWidget;
    auto *companyColumn = new QVBoxLayout(company);
    // These tiles stand in a tab and not in a card, so they are registered by hand. The property
    // "Current Company" plays the part of the card title, which lets refresh() reach them in the
    // same way as the others.
    for (const char *label : {"Cache Manager Status", "User Role", "Role", "Company", "Branch"}) {
        auto *tile = new DebugInfoWidget(QString::fromLatin1(label), QString(), false, company);
        connect(tile, &DebugInfoWidget::copied, this, [this] { auto shown = toastNotification(session()); });
        tile->setProperty("cardTitle", QStringLiteral("Current Company"));
        m_tiles.append(tile);
        companyColumn->addWidget(tile);
    }
    companyColumn->addStretch(1);
    m_tabs->addTab(scrolling(company), QStringLiteral("Current Company"));
    m_tabs->addTab(placeholder(QStringLiteral("Tab View 2")), QStringLiteral("Branches"));

    // Each list is appended to m_lists as it is made, and refresh() addresses the lists by index.
    // The first call below yields 0 to 3 and the second 4 and 5, so the titles and the two calls
    // have to keep their order.
    auto listTab = [this, scrolling](const QStringList &titles, int spacing) {
        auto *inner = new QWidget;
        auto *column = new QVBoxLayout(inner);
        column->setSpacing(spacing);
        for (const QString &title : titles) {
            auto *list = new DebugInfoListWidget(title, {}, inner);
            m_lists.append(list);
            column->addWidget(list);
        }
        column->addStretch(1);
        return scrolling(inner);
    };
    m_tabs->addTab(listTab({QStringLiteral("CATEGORIES"), QStringLiteral("SUBCATEGORIES"),
                            QStringLiteral("PRODUCTS"), QStringLiteral("PRODUCT VARIANTS")},
                           12),
                   QStringLiteral("Menú"));
    m_tabs->addTab(placeholder(QStringLiteral("Tab View 4")), QStringLiteral("Roles and Permissions"));
    m_tabs->addTab(placeholder(QStringLiteral("Tab View 5")), QStringLiteral("Companies"));
    m_tabs->addTab(listTab({QStringLiteral("SECTORS"), QStringLiteral("TABLES")}, 0),
                   QStringLiteral("Sectores and Tables"));
    // Connected after the tabs are in, because adding the first tab to a QTabWidget already emits
    // currentChanged, and refresh() would then run on a half-built page.
    connect(m_tabs, &QTabWidget::currentChanged, this, &DeveloperWidget::refresh);
    return m_tabs;
}

// Reads everything anew and overwrites each value, so it can be called at any time and in any
// number. Missing optional values become the empty text, which a masked tile shows as no mask at
// all.
void DeveloperWidget::refresh()
{
    const CorvaneTheme &theme = CorvaneTheme::of(this);
    const CustomAuthManager &auth = session().auth();
    const CvAppState &state = session().appState();
    const AppSettings &settings = session().settings();
    const ApiManager &backend = session().api();
    const CurrentCompanyStruct &current = state.currentCompany();
    const CacheManagerStruct &cache = state.cacheManager();
    const std::optional<UsersStruct> user = auth.currentUserData();

    // Looks the tile up by both texts on each call; a misspelt card or label has no effect and
    // gives no message.
    auto set = [this](const char *card, const char *label, const QString &value) {
        if (DebugInfoWidget *shown = tile(QString::fromLatin1(card), QString::fromLatin1(label)))
            shown->setValue(value);
    };
    set("Supabase Auth Properties", "Authentication Token", auth.authenticationToken().value_or(QString()));
    set("Supabase Auth Properties", "Refresh Token", auth.refreshToken().value_or(QString()));
    // Without an expiry the tile is empty; otherwise the time is converted to the local zone
    // before it is formatted, down to the millisecond.
    const std::optional<QDateTime> expiry = auth.tokenExpiration();
    set("Supabase Auth Properties", "Expires at",
        expiry ? expiry->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString());
    set("User Data", "User ID", auth.currentUserUid());
    set("User Data", "Email", user ? user->email() : QString());
    set("API Key", "ClickUp", settings.taskTrackerToken());
    set("API Key", "OneSignal", settings.notificationApiKey());
    set("Environment", "Current Environment", QStringLiteral("Production"));
    set("Environment", "Supabase Base URL", backend.baseUrl());
    set("Environment", "Supabase API Key", backend.apiKey());
    setPlain(QStringLiteral("Logged"), auth.loggedIn() ? QStringLiteral("true") : QStringLiteral("false"));
    const CvRouter *router = CvRouter::of(this);
    const MainPage *row = mainPageNamed(routeNames::developer);
    // The router's location comes first; without a router it is the path listed for this page
    // among the main pages, and with neither it is empty.
    const QString location = router ? router->currentLocation() : row ? row->path : QString();
    // Of the configured website only the host is used; its scheme and path are dropped, and the
    // location is appended directly after the host.
    setPlain(QStringLiteral("Link Current Page"),
             QStringLiteral("velmora://") + QUrl(settings.value(QStringLiteral("productWebsiteUrl"))).host() +
                 location);
    // The size is that of the top-level window and not of this page, so side areas of the window
    // are included.
    setPlain(QStringLiteral("Screen Width"), logicalSize(window()->width()));
    setPlain(QStringLiteral("Screen Height"), logicalSize(window()->height()));
    setPlain(QStringLiteral("Dark Mode"), theme.isDark() ? QStringLiteral("true") : QStringLiteral("false"));
    // Copied once, since both the role card and the "User Role" tile of the company tab are filled
    // from it.
    const UserRolesStruct userRole = current.userRole();
    set("User Role Selected", "User Role ID", userRole.userRoleId());
    set("User Role Selected", "Role ID", userRole.roleId());
    set("User Role Selected", "User ID", userRole.userId());
    set("User Role Selected", "Company ID", current.company().companyId());
    set("User Role Selected", "Branch ID", current.branch().branchId());
    set("Current Company", "Cache Manager Status", beautifyJSON(current.cacheManagerStatus().toMap()));
    set("Current Company", "User Role", beautifyJSON(userRole.toMap()));
    set("Current Company", "Role", beautifyJSON(current.role().toMap()));
    set("Current Company", "Company", beautifyJSON(current.company().toMap()));
    set("Current Company", "Branch", beautifyJSON(current.branch().toMap()));

    // Six is four menu lists plus two for sectors and tables, in the order in which buildTabs()
    // made them. A list added there needs this number and the indices changed as well; otherwise
    // the condition fails and none of the lists is filled.
    if (m_lists.size() == 6) {
        m_lists[0]->setRows(maps(cache.categories()));
        m_lists[1]->setRows(maps(cache.subcategories()));
        m_lists[2]->setRows(maps(cache.products()));
        m_lists[3]->setRows(maps(cache.productVariants()));
        m_lists[4]->setRows(maps(cache.sectors()));
        m_lists[5]->setRows(maps(cache.tables()));
    }
}

// Clears the stored cache status first and refreshes, so the page shows it cleared while the sync
// runs. The second refresh() shows the outcome and is guarded, because the page can be closed
// during the wait.
QCoro::Task<> DeveloperWidget::clearAndSyncCache()
{
    QPointer<DeveloperWidget> self(this);
    session().appState().updateCurrentCompanyStruct(
        [](CurrentCompanyStruct &current) { current.setCacheManagerStatus(std::nullopt); });
    refresh();
    co_await cacheManager(session());
    if (self)
        self->refresh();
}

// Uses no member after the wait, so it needs no guard of its own. A missing token is passed as the
// empty text. The page does not refresh here; new roles appear when the application state reports
// a change or at the next refresh.
QCoro::Task<> DeveloperWidget::loadUserRoles()
{
    CvSession &current = session();
    co_await getUserRoles(current, current.auth().authenticationToken().value_or(QString()),
                          current.currentUserUid());
}

// Deletes before it sets the initial preferences; the other way round, the deletion would hit the
// values just written. Nothing is awaited, so the page cannot go away in between.
QCoro::Task<> DeveloperWidget::resetUserPreferences()
{
    CvAppState &state = session().appState();
    state.deleteUserPreferences();
    state.setUserPreferences(CvAppState::initialUserPreferences());
    refresh();
    co_return;
}

// Catches up with whatever changed without a signal while the page was hidden, and with the window
// and router that may have been absent during construction.
void DeveloperWidget::showEvent(QShowEvent *event)
{
    PageFrame::showEvent(event);
    refresh();
}

QCoro::Task<> DeveloperWidget::onArrival()
{
    // The staff gate is the page's arrival: it has arrived once anyone else has been told so.
    co_await checkStaff();
}

// Updates the two sizes only. Resize events come in quick succession while a window is dragged,
// and a full refresh() would rebuild all the lists for each of them.
void DeveloperWidget::resizeEvent(QResizeEvent *event)
{
    PageFrame::resizeEvent(event);
    setPlain(QStringLiteral("Screen Width"), logicalSize(window()->width()));
    setPlain(QStringLiteral("Screen Height"), logicalSize(window()->height()));
}

// Staff return at once, without a wait. For anyone else the page is left only after the notice has
// completed. The page and the router can both disappear while it is open, so both are held by
// guarded pointers and tested before the pop.
QCoro::Task<> DeveloperWidget::checkStaff()
{
    if (session().currentUserIsStaff())
        co_return;
    QPointer<DeveloperWidget> self(this);
    QPointer<CvRouter> router(CvRouter::of(this));
    co_await showStaffOnlyNotice(this);
    if (self && router)
        safePop(router);
}
