#include "ui/account/dropdown_account_widget.h"

#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/app_settings.h"
#include "kit/cv_unsaved_input.h"
#include "kit/router/cv_router.h"
#include "kit/theme/app_style.h"
#include "kit/util/busy_action.h"
#include "screens/menu/menu_management_request.h"
#include "screens/users/user_info_request.h"
#include "session/cv_prompts.h"
#include "session/cv_session.h"
#include "session/route_names.h"
#include "session/screen_requests.h"
#include "ui/account/received_invitations_widget.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/account/theme_switch.h"
#include "ui/help/about_us_widget.h"
#include "ui/help/help_center_widget.h"
#include "ui/help/shell_dialogs.h"
#include "ui/help/shortcuts_widget.h"
#include "ui/help/testing_widget.h"
#include "ui/help/web_view_widget.h"
#include "ui/navigation/keyboard_shortcuts.h"
#include "ui/shared/menu_item_widget.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QString setting(const CvSession &session, const char *key)
{
    return session.settings().value(QString::fromLatin1(key));
}

// Starts an awaited task from a press; nothing may leave the handler.
// The menu catalogue to keep; nothing is picked there.
QCoro::Task<> openMenuCatalogue(CvSession &session)
{
    MenuManagementRequest keepMenu{.isEditing = true};
    co_await session.requests().open(keepMenu);
}

// The signed-in user's own information, opened over the window so that it outlives this menu.
QCoro::Task<> openOwnAccount(CvSession &session)
{
    UserInfoRequest own{.userId = session.auth().currentUserUid()};
    co_await session.requests().open(own);
}

} // namespace

DropdownAccountWidget::DropdownAccountWidget(CvSession &session, QWidget *parent)
    : QFrame(parent), m_session(session), m_themeSwitch(new ThemeSwitch)
{
    setObjectName(QStringLiteral("DropdownAccountWidget"));
    appStyle::setSurface(this, appStyle::Surface::popup);
    setFixedWidth(320);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the rows, not to the list around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    auto *body = new QWidget;
    m_body = body;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);

    // The company, branch and role in use, changed here at any time as in the card after
    // sign-in: a role chosen becomes the current one and the home page opens.
    m_selector = new SelectBranchAndRoleWidget(m_session, nullptr, body);
    column->addWidget(m_selector);
    addDivider(column);

    addHeading(column, QStringLiteral("Opciones de cuenta"));
    addRow(column, QStringLiteral("account_circle"), QStringLiteral("Mi cuenta"),
           [this] { closeAndOpen([session = &m_session] { return openOwnAccount(*session); }); });
    // Companies invite people who have an account; they join by accepting here.
    addRow(column, QStringLiteral("mail_outline"), QStringLiteral("Invitaciones recibidas"),
           [this] { openDialog(new ReceivedInvitationsWidget(m_session)); });
    addRow(column, QStringLiteral("settings"), QStringLiteral("Configuración del Negocio"), [this] {
        if (CvRouter *router = CvRouter::of(this))
            router->pushNamed(routeNames::settings);
    });
    // The menu catalogue, until the settings page has its menu card. Opened over the window, so
    // that it outlives this menu.
    addRow(column, QStringLiteral("restaurant_menu"), QStringLiteral("Menú"),
           [this] { closeAndOpen([session = &m_session] { return openMenuCatalogue(*session); }); });
    addDivider(column);

    addHeading(column, QStringLiteral("Plataforma"));
    addRow(column, QStringLiteral("info_outline"), QStringLiteral("Acerca de Velmora"),
           [this] { openDialog(new AboutUsWidget(m_session)); });
    addRow(column, QStringLiteral("help_outline"), QStringLiteral("Centro de Ayuda"),
           [this] { openDialog(new HelpCenterWidget(m_session)); });
    // The manual and the contact page are offered only where their addresses are configured.
    MenuItemWidget *manual =
        addRow(column, QStringLiteral("menu_book"), QStringLiteral("Manual de Uso"),
               [this] { openDialog(new WebViewWidget(setting(m_session, "manualUrl"))); });
    manual->setVisible(m_session.settings().hasAddress(QStringLiteral("manualUrl")));
    MenuItemWidget *contact =
        addRow(column, QStringLiteral("support_agent"), QStringLiteral("Contacto"),
               [this] { openDialog(new WebViewWidget(setting(m_session, "supportAnchorUrl"))); });
    contact->setVisible(m_session.settings().hasAddress(QStringLiteral("supportAnchorUrl")));
    addRow(column, QStringLiteral("keyboard"), QStringLiteral("Atajos de teclado"),
           [this] { openDialog(new ShortcutsWidget); });
    m_developerRow = addRow(
        column, QStringLiteral("code"), QStringLiteral("Developer"),
        [this] {
            if (CvRouter *router = CvRouter::of(this))
                router->pushNamed(routeNames::developer);
        },
        appStyle::Tone::info);
    m_testingRow = addRow(
        column, QStringLiteral("texture"), QStringLiteral("Testing"),
        [this] { openDialog(new TestingWidget(m_session), false); }, appStyle::Tone::warning);
    addDivider(column);
    column->addWidget(m_themeSwitch);
    addDivider(column);
    addRow(column, QStringLiteral("logout"), QStringLiteral("Cerrar sesión"),
           [this] { startDetached(signOut(), "Account menu action"); });
    column->addStretch(1);
    scroll->setWidget(body);

    connect(&m_session.appState(), &CvAppState::changed, this, &DropdownAccountWidget::refresh);
    refresh();
}

MenuItemWidget *DropdownAccountWidget::addRow(QVBoxLayout *column, const QString &icon, const QString &label,
                                              std::function<void()> action,
                                              std::optional<appStyle::Tone> iconTone)
{
    auto *row = new MenuItemWidget(icon, label, iconTone, column->parentWidget());
    connect(row, &MenuItemWidget::clicked, this, std::move(action));
    column->addWidget(row);
    m_rows.append(row);
    return row;
}

QLabel *DropdownAccountWidget::addHeading(QVBoxLayout *column, const QString &text)
{
    auto *heading = new QLabel(text, column->parentWidget());
    heading->setContentsMargins(4, 6, 4, 2);
    appStyle::setText(heading, appStyle::Text::labelMedium, appStyle::Tone::secondaryText);
    column->addWidget(heading);
    return heading;
}

void DropdownAccountWidget::addDivider(QVBoxLayout *column)
{
    auto *line = new QFrame(column->parentWidget());
    line->setFixedHeight(1);
    appStyle::setSurface(line, appStyle::Surface::divider);
    column->addSpacing(4);
    column->addWidget(line);
    column->addSpacing(4);
}

void DropdownAccountWidget::openDialog(QWidget *content, bool dismissible)
{
    // Over the window, not the menu: the dialog outlives the menu, which closes as it opens.
    QWidget *window = this->window();
    closeAndOpen([window, content, dismissible] { return showShellDialog(window, content, dismissible); });
}

void DropdownAccountWidget::closeAndOpen(std::function<QCoro::Task<>()> open)
{
    emit closeRequested();
    startDetached(open(), "Account menu action");
}

QSize DropdownAccountWidget::sizeHint() const
{
    // As tall as the rows, up to the maximum height; taller content scrolls.
    const QMargins frame = contentsMargins();
    return {width(), m_body->sizeHint().height() + frame.top() + frame.bottom()};
}

QStringList DropdownAccountWidget::rowLabels() const
{
    QStringList labels;
    for (const MenuItemWidget *row : m_rows)
        if (!row->isHidden())
            labels.append(row->label());
    return labels;
}

MenuItemWidget *DropdownAccountWidget::row(const QString &label) const
{
    for (MenuItemWidget *row : m_rows)
        if (row->label() == label && !row->isHidden())
            return row;
    return nullptr;
}

void DropdownAccountWidget::refresh()
{
    const bool staff = m_session.currentUserIsStaff();
    m_developerRow->setVisible(staff);
    m_testingRow->setVisible(staff);
}

QCoro::Task<> DropdownAccountWidget::signOut()
{
    QPointer<DropdownAccountWidget> self(this);
    QPointer<CvRouter> router(CvRouter::of(this));
    // The menu may close while it asks: the sign-out goes on on the session, while that lives.
    CvSession &session = m_session;
    const QPointer<CvSession> alive(&session);
    // What the open views hold unsaved is asked about first, as their own close asks: the person
    // who stays keeps it, and is still signed in.
    const bool mayDiscard = co_await CvUnsavedInput::mayDiscardIn(window());
    if (!mayDiscard || !alive)
        co_return;
    const bool answer = co_await session.prompts().confirm(
        QStringLiteral("Cerrar sesión"), QStringLiteral("¿Realmente quiere cerrar sesión?"));
    if (self) {
        m_signOutAnswer = answer;
        refresh();
    }
    if (!alive)
        co_return;
    if (!answer) {
        if (self)
            refresh();
        co_return;
    }

    // Each stored record is removed, then written again in its empty form; the views are not
    // told, the page change redraws them. What this sign-in still has on its way (a
    // synchronisation, the role loading, an answer) stores and shows nothing from here on.
    session.appState().resetForSignOut();
    if (self)
        refresh();

    auto shortcutsOff = shortcuts(self, {}, {}, {}, false);
    co_await std::move(shortcutsOff);
    if (!alive)
        co_return;
    if (router)
        router->prepareAuthEvent();
    co_await session.auth().signOut();
    if (router) {
        router->clearRedirectLocation();
        goNamedAuth(router, routeNames::onboarding, !self.isNull());
    }
    if (self)
        refresh();
}
