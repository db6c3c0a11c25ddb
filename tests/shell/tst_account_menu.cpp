/*
 * Drives the account menu as a user would and checks what it leaves behind in the session, the
 * router, the secure store and the keyboard focus. Most cases sign a user in, fill the application
 * state, build a router through signedInOnTheOrdersPage, and then open a menu over its current
 * page. The cases cover the staff rows, switching branch and role, rows that open dialogs, and
 * signing out, with and without unsaved input. Keyboard shortcuts are registered process-wide, so
 * the cases that turn them on reset them again before they end.
 */
#include "support/patience.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"

#include "app_routes.h"
#include "kit/cv_button_widget.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_router.h"
#include "kit/theme/theme_notifier.h"
#include "screens/menu/menu_management_request.h"
#include "screens/users/user_info_request.h"
#include "support/screen_answers.h"
#include "support/settle.h"
#include "ui/account/dropdown_account_widget.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/alert_dialogs/widget_dialog_host.h"
#include "ui/navigation/keyboard_shortcuts.h"
#include "ui/navigation/top_header_widget.h"
#include "ui/shared/menu_item_widget.h"
#include "ui/shared/unsaved_input.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>

using velmora::test::runSync;

namespace {
// Reads the key without waiting for the store first; the sign-out case uses it after the whole
// sign-out task has run. Both parameters are taken by value, so the coroutine frame keeps its own
// copies while it is suspended.
QCoro::Task<std::optional<QString>> stored(SecureStore *store, QString key)
{
    co_return co_await store->getString(key);
}

// Awaits whenIdle before reading. A role chosen through a combo box signal gives the test no task
// to wait for, so the store itself is what it waits on.
QCoro::Task<std::optional<QString>> storedText(SecureStore *store, QString key)
{
    co_await store->whenIdle();
    co_return co_await store->getString(key);
}

// A view of `window` with typed input not saved, asking the common question.
QPointer<QLabel> typedInputOver(QWidget *window, ShellFixture &fixture)
{
    // The window owns the label. The returned QPointer turns null when the label is deleted, which
    // lets a case check that the view survived a cancelled action.
    auto *typed = new QLabel(QStringLiteral("Monto: 1500"), window);
    // The predicate is constantly true, so this view reports unsaved input for as long as it is
    // consulted.
    declareUnsavedInput(typed, *fixture.session, [] { return true; });
    return typed;
}

// The fixture's user signed in and past the splash, the shortcuts reset, and the router on the
// orders page above the home page.
std::unique_ptr<CvRouter> signedInOnTheOrdersPage(ShellFixture &fixture)
{
    // The route state is brought up to date before createRouter runs, so the router is built with
    // the user already signed in and the splash over. The id must be the uid that signIn used,
    // "user-1" by default.
    AppStateNotifier &notifier = fixture.session->routeState();
    notifier.update({true, QStringLiteral("user-1")});
    notifier.stopShowingSplashImage();
    QCoreApplication::processEvents();
    // Drops a registration left from before, so that a later non-null
    // KeyboardShortcuts::registered() comes from the pages created here.
    shortcuts(nullptr, {}, {}, {}, false);
    std::unique_ptr<CvRouter> router(createRouter(*fixture.session));
    router->resize(1000, 700);
    router->show();
    // Pushed rather than replaced, so the home page stays underneath and the depth is at least 2.
    router->push(QStringLiteral("/orders"));
    return router;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. The class has Q_OBJECT inside a .cpp file, so the .moc include at the end
// has to stay after it.
class TestAccountMenu final : public QObject
{
    Q_OBJECT

private slots:
    void staffIsTheDomainAfterTheLastAt_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("staff");
        QTest::newRow("staff") << "ana@corvane.dev" << true;
        // The text after the last "@" is "corvane.dev", so this is staff; in the next row the last
        // "@" is followed by "shop.com", so it is not, although the staff domain appears earlier.
        QTest::newRow("several at-signs, staff last") << "ana@shop.com@corvane.dev" << true;
        QTest::newRow("several at-signs, staff first") << "ana@corvane.dev@shop.com" << false;
        // This row and the next rule out a plain "ends with" test: "xcorvane.dev" and
        // "mail.corvane.dev" both end in the domain, but neither equals it.
        QTest::newRow("longer domain ending the same") << "ana@xcorvane.dev" << false;
        QTest::newRow("subdomain ending the same") << "ana@mail.corvane.dev" << false;
        QTest::newRow("domain that only begins the same") << "ana@corvane.dev.ar" << false;
        // The comparison is case-sensitive: "Corvane.dev" is not "corvane.dev".
        QTest::newRow("other letter case") << "ana@Corvane.dev" << false;
        // Without an "@" there is no domain to compare, even when the whole text is the domain
        // itself.
        QTest::newRow("no at-sign") << "corvane.dev" << false;
        QTest::newRow("at-sign missing before domain") << "anacorvane.dev" << false;
        QTest::newRow("empty") << "" << false;
    }
    void staffIsTheDomainAfterTheLastAt()
    {
        QFETCH(QString, email);
        QFETCH(bool, staff);
        QCOMPARE(CvSession::isStaffEmail(email, QStringLiteral("corvane.dev")), staff);
        // No configured domain makes nobody staff, not even an address ending in "@".
        QVERIFY(!CvSession::isStaffEmail(email + QLatin1Char('@'), QString()));

        // The same row now goes the whole way: from the signed-in record's email, through
        // currentUserIsStaff, to the rows the menu shows. The domain comes from the settings here
        // instead of an argument.
        ShellFixture fixture;
        fixture.signIn(ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), email));
        QCOMPARE(fixture.session->currentUserIsStaff(), staff);
        DropdownAccountWidget menu(*fixture.session);
        const QStringList rows = menu.rowLabels();
        QCOMPARE(rows.contains(QStringLiteral("Developer")), staff);
        QCOMPARE(rows.contains(QStringLiteral("Testing")), staff);
        if (staff) {
            // Between the shortcuts and the theme switch.
            const qsizetype shortcuts = rows.indexOf(QStringLiteral("Atajos de teclado"));
            QCOMPARE(rows.indexOf(QStringLiteral("Developer")), shortcuts + 1);
            QCOMPARE(rows.indexOf(QStringLiteral("Testing")), shortcuts + 2);
        }
    }

    // Signed in with tokens but without a user record, so there is no email to judge by. The
    // answer has to be "not staff", and the menu must still build.
    void noRecordIsNotStaff()
    {
        ShellFixture fixture;
        fixture.signIn(std::nullopt);
        QVERIFY(!fixture.session->currentUserIsStaff());
        DropdownAccountWidget menu(*fixture.session);
        QVERIFY(!menu.rowLabels().contains(QStringLiteral("Developer")));
        // The full list is compared, in order. Adding, removing, renaming or moving a row that
        // everyone sees means changing this list too.
        QCOMPARE(menu.rowLabels(),
                 QStringList({"Mi cuenta", "Invitaciones recibidas", "Configuración del Negocio", "Menú",
                              "Acerca de Velmora", "Centro de Ayuda", "Manual de Uso", "Contacto",
                              "Atajos de teclado", "Cerrar sesión"}));
    }

    // The menu's first section is the real selector on the current context; a role chosen there
    // becomes the current one as in the card after sign-in, and the home page opens in place of
    // the pages the menu was opened over, with the shortcuts acting for it.
    void roleChosenInTheMenuApplies()
    {
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        CompaniesStruct company;
        company.setCompanyId(QStringLiteral("c-1"));
        company.setCompanyName(QStringLiteral("Bar Sur"));
        QList<BranchesStruct> branches;
        QList<RolesStruct> roles;
        QList<UserRolesStruct> userRoles;
        // Ids run in parallel: pass 1 makes b-1 "Centro", r-1 "Mozo" and ur-1; pass 2 makes b-2
        // "Puerto", r-2 "Cajero" and ur-2. The user therefore has exactly one role in each branch.
        for (int i = 1; i <= 2; ++i) {
            const QString n = QString::number(i);
            BranchesStruct branch;
            branch.setBranchId(QStringLiteral("b-") + n);
            branch.setCompanyId(QStringLiteral("c-1"));
            branch.setBranchName(i == 1 ? QStringLiteral("Centro") : QStringLiteral("Puerto"));
            branches.append(branch);
            RolesStruct role;
            role.setRoleId(QStringLiteral("r-") + n);
            role.setRoleName(i == 1 ? QStringLiteral("Mozo") : QStringLiteral("Cajero"));
            roles.append(role);
            UserRolesStruct userRole;
            userRole.setUserRoleId(QStringLiteral("ur-") + n);
            userRole.setRoleId(QStringLiteral("r-") + n);
            userRole.setBranchId(QStringLiteral("b-") + n);
            userRole.setUserId(QStringLiteral("user-1"));
            userRoles.append(userRole);
        }
        CacheManagerStruct cache;
        cache.setCompanies(QList<CompaniesStruct>{company});
        cache.setBranches(branches);
        cache.setRoles(roles);
        cache.setMyUserRoles(userRoles);
        fixture.state.setCacheManager(cache);
        // The starting context is pass 1 of the loop: Centro, Mozo, ur-1.
        CurrentCompanyStruct current;
        current.setCompany(company);
        current.setBranch(branches.first());
        current.setRole(roles.first());
        current.setUserRole(userRoles.first());
        fixture.state.setCurrentCompany(current);
        // Three preferences are filled so the checks below can tell them apart: the sector and the
        // cash register are cleared by the switch, the payment method is kept.
        fixture.state.updateUserPreferencesStruct([](UserPreferencesStruct &preferences) {
            preferences.setOrdersDropdownSector(QStringLiteral("s-1"));
            preferences.setDefaultCashRegisterId(QStringLiteral("cr-1"));
            preferences.setDefaultPaymentMethodId(QStringLiteral("pm-1"));
        });
        AppValuesStruct values;
        values.setIsFirstTimeOpeningApp(false);
        fixture.state.setAppValues(values);
        std::unique_ptr<CvRouter> router = signedInOnTheOrdersPage(fixture);
        QTRY_VERIFY(KeyboardShortcuts::registered());

        // The current page owns the menu. Choosing the role replaces that page, so the menu, the
        // selector and both combo boxes must not be used after the role's activated signal.
        auto *menu = new DropdownAccountWidget(*fixture.session, router->currentPage());
        SelectBranchAndRoleWidget *selector = menu->findChild<SelectBranchAndRoleWidget *>();
        QVERIFY(selector);
        QCOMPARE(menu->selector(), selector);
        // It opens on the current context.
        QCOMPARE(selector->companyDropDown()->currentText(), QStringLiteral("Bar Sur"));
        QCOMPARE(selector->branchDropDown()->currentText(), QStringLiteral("Centro"));
        QCOMPARE(selector->roleDropDown()->currentText(), QStringLiteral("Mozo"));

        QComboBox *branch = selector->branchDropDown();
        branch->setCurrentIndex(branch->findText(QStringLiteral("Puerto")));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test emits it by hand.
        emit branch->activated(branch->currentIndex());
        // The branch takes effect at once, and the user role is emptied: ur-1 belongs to Centro
        // and cannot stand for Puerto. The context is complete again when a role is chosen.
        QCOMPARE(fixture.state.currentCompany().branch().branchId(), QStringLiteral("b-2"));
        QVERIFY(fixture.state.currentCompany().userRole().userRoleId().isEmpty());
        QComboBox *role = selector->roleDropDown();
        // Of the two roles in the cache, only r-2 is assigned to the user in b-2, so the list has
        // been narrowed to the new branch.
        QCOMPARE(role->count(), 1);
        role->setCurrentIndex(0);
        emit role->activated(0);

        QTRY_COMPARE(router->currentRouteName(), QStringLiteral("Home"));
        // Depth 1 shows that the orders page and the old home page are gone, not covered by a new
        // one.
        QCOMPARE(router->depth(), 1);
        const CurrentCompanyStruct &chosen = fixture.state.currentCompany();
        QCOMPARE(chosen.userRole().userRoleId(), QStringLiteral("ur-2"));
        QCOMPARE(chosen.role().roleName(), QStringLiteral("Cajero"));
        QCOMPARE(chosen.branch().branchName(), QStringLiteral("Puerto"));
        QCOMPARE(chosen.company().companyName(), QStringLiteral("Bar Sur"));
        const UserPreferencesStruct &preferences = fixture.state.userPreferences();
        // The sector and the cash register do not carry over to the new selection; the default
        // payment method, pm-1, does.
        QVERIFY(preferences.ordersDropdownSector().isEmpty());
        QVERIFY(preferences.defaultCashRegisterId().isEmpty());
        QCOMPARE(preferences.defaultPaymentMethodId(), QStringLiteral("pm-1"));
        // The stored selection is the new one.
        const std::optional<QString> stored =
            runSync(storedText(&fixture.store, CvAppState::currentCompanyKey));
        QVERIFY(stored && stored->contains(QStringLiteral("ur-2")));

        // The shortcuts act for the new home page: Shift+3 opens the orders page over it.
        QTRY_VERIFY(KeyboardShortcuts::registered() &&
                    KeyboardShortcuts::registered()->context() == router->currentPage());
        QTest::keyClick(router.get(), Qt::Key_3, Qt::ShiftModifier);
        QTRY_COMPARE(router->currentRouteName(), QStringLiteral("orders"));
        shortcuts(nullptr, {}, {}, {}, false);
    }

    // A row that opens a dialog closes the menu as it opens it: the dialog stands alone over the
    // window (the shell's dialogs drawn there, the others opened through their requests), and
    // when it closes the keyboard is back on the account button.
    void rowsThatOpenADialogCloseTheMenu_data()
    {
        QTest::addColumn<QString>("row");
        // For a request this is the string built by the handlers registered in the test, such as
        // "user " plus the id, giving "user user-1". For a shell dialog it is the class name
        // passed to QObject::inherits.
        QTest::addColumn<QString>("opened"); // the request, or the dialog's class
        QTest::newRow("Mi cuenta") << "Mi cuenta"
                                   << "user user-1";
        QTest::newRow("Invitaciones recibidas") << "Invitaciones recibidas"
                                                << "ReceivedInvitationsWidget";
        QTest::newRow("Menú") << "Menú"
                              << "menu";
        QTest::newRow("Acerca de Velmora") << "Acerca de Velmora"
                                           << "AboutUsWidget";
        QTest::newRow("Centro de Ayuda") << "Centro de Ayuda"
                                         << "HelpCenterWidget";
        QTest::newRow("Atajos de teclado") << "Atajos de teclado"
                                           << "ShortcutsWidget";
    }
    void rowsThatOpenADialogCloseTheMenu()
    {
        QFETCH(QString, row);
        QFETCH(QString, opened);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        // Stands in for the screens opened through requests: each handler turns its request into a
        // string, which is then looked for in screens.opened. That list stays empty for the
        // shell's own dialogs.
        velmora::test::ScreenAnswers screens(*fixture.session);
        screens.on<UserInfoRequest>([](const UserInfoRequest &r) { return "user " + r.userId; });
        screens.on<MenuManagementRequest>(
            [](const MenuManagementRequest &) { return QStringLiteral("menu"); });
        std::unique_ptr<CvRouter> router = signedInOnTheOrdersPage(fixture);
        // Focus and visibility are checked below, so the window has to be really on screen before
        // anything is clicked.
        QVERIFY(QTest::qWaitForWindowExposed(router.get(), velmora::test::kPatience));
        auto *header = router->currentPage()->findChild<TopHeaderWidget *>();
        QVERIFY(header);
        // Opened from the keyboard, as Enter on the account button opens it.
        header->accountButton()->setFocus(Qt::TabFocusReason);
        // Held in a QPointer because the menu is expected to delete itself; the wait below ends
        // when the pointer turns null. The row item goes with it and is not used after the click.
        const QPointer<DropdownAccountWidget> menu =
            qobject_cast<DropdownAccountWidget *>(header->openAccountMenu(true));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        MenuItemWidget *item = menu->row(row);
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());

        QTRY_VERIFY(!menu);
        if (screens.opened.isEmpty()) {
            // Looks for a visible widget by class name and returns null when there is none. It
            // searches afresh on each call, so the same lambda serves to wait for the dialog to
            // appear and, later, to disappear.
            const auto shown = [&]() -> QWidget * {
                for (QWidget *widget : router->window()->findChildren<QWidget *>())
                    if (widget->isVisible() && widget->inherits(opened.toLatin1().constData()))
                        return widget;
                return nullptr;
            };
            QTRY_VERIFY(shown());
            QWidget *overlay = shown();
            // Climbs from the dialog to the overlay around it. If no ancestor is a CvModalOverlay
            // the loop ends on null and the next check fails.
            while (overlay && !overlay->inherits("CvModalOverlay"))
                overlay = overlay->parentWidget();
            QVERIFY(overlay);
            QWidget *focused = QApplication::focusWidget();
            // Escape goes to the focused widget when that lies inside the overlay, as a real key
            // press would, and otherwise to the overlay itself.
            QTest::keyClick(focused && overlay->isAncestorOf(focused) ? focused : overlay, Qt::Key_Escape);
            QTRY_VERIFY(!shown());
        } else {
            // Comparing the whole list also proves that the row made exactly one request.
            QCOMPARE(screens.opened, QStringList{opened});
        }
        // Checked for both kinds of row, and with a wait, as focus may come back after the dialog
        // has gone.
        QTRY_COMPARE(QApplication::focusWidget(), header->accountButton());
    }

    // The menu goes (closed with its page) while the sign-out's question is open: the answer
    // still signs out, on the session, and nothing of the menu is touched.
    void signOutGoesOnWhenTheMenuGoesWhileItAsks()
    {
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        QWidget window;
        window.resize(900, 700);
        window.show();
        // A host that draws real dialogs in the window, because the question has to stay open
        // while the menu is deleted. A recorded answer would come back too soon.
        WidgetDialogHost questions(&window, *fixture.session);
        fixture.session->setPrompts(&questions);
        auto *menu = new DropdownAccountWidget(*fixture.session, &window);
        // A QCoro task starts running when it is called, so this shows the question and suspends
        // there. The task is kept so it can be finished after the menu is gone.
        QCoro::Task<> signingOut = menu->signOut();
        CvButtonWidget *confirm = nullptr;
        // The assignment sits inside the condition, so each retry searches again until the button
        // exists.
        QTRY_VERIFY((confirm = window.findChild<CvButtonWidget *>(QStringLiteral("confirmButton"))));

        // Deletes the object whose member coroutine is still suspended. The coroutine's frame
        // belongs to signingOut and survives, but after it resumes it must not touch the menu's
        // members.
        delete menu;
        QTest::mouseClick(confirm, Qt::LeftButton);
        runSync(std::move(signingOut));
        QVERIFY(!fixture.auth.loggedIn());
        // The local host is destroyed before the fixture, so the session is pointed back at the
        // fixture's prompts while both still exist.
        fixture.session->setPrompts(&fixture.prompts);
        shortcuts(nullptr, {}, {}, {}, false);
    }

    // A view of the window holds unsaved input: signing out asks its question first; who stays
    // keeps it and is still signed in, without the sign-out's own question.
    void signingOutAsksAboutUnsavedInputFirst_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::newRow("Cancelar") << false;
        QTest::newRow("Confirmar") << true;
    }
    void signingOutAsksAboutUnsavedInputFirst()
    {
        QFETCH(bool, leave);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        std::unique_ptr<CvRouter> router = signedInOnTheOrdersPage(fixture);
        QTRY_VERIFY(KeyboardShortcuts::registered());
        QPointer<QLabel> typed = typedInputOver(router.get(), fixture);
        // One answer serves all questions of the run: with true, both the unsaved input question
        // and the sign-out's own are confirmed.
        fixture.prompts.confirmAnswer = leave;
        auto *menu = new DropdownAccountWidget(*fixture.session, router->currentPage());
        runSync(menu->signOut());
        shortcuts(nullptr, {}, {}, {}, false);

        QStringList asked;
        for (const velmora::test::RecordingPrompts::Shown &question : fixture.prompts.questions)
            asked << question.title;
        // Order and number both count. Leaving gives two titles, the unsaved input first; staying
        // ends at the first question, so "Cerrar sesión" must not appear.
        QCOMPARE(asked, leave ? QStringList({QStringLiteral("Hay información sin guardar"),
                                             QStringLiteral("Cerrar sesión")})
                              : QStringList({QStringLiteral("Hay información sin guardar")}));
        QCOMPARE(fixture.auth.loggedIn(), !leave);
        // Staying has to leave the view with its input alive and the orders page in front.
        if (!leave) {
            QVERIFY(typed);
            QCOMPARE(router->currentRouteName(), QStringLiteral("orders"));
        }
    }

    // A view of the window holds unsaved input: a branch or a role chosen in the menu asks its
    // question first. Who stays keeps the selection, the drop-down showing it again, and the
    // page; who lets the input go gets the new selection.
    void switchingAsksAboutUnsavedInputFirst_data()
    {
        // The two flags give four rows: role picks which combo box is used, leave picks the answer
        // to the question.
        QTest::addColumn<bool>("role");
        QTest::addColumn<bool>("leave");
        QTest::newRow("branch, Cancelar") << false << false;
        QTest::newRow("branch, Confirmar") << false << true;
        QTest::newRow("role, Cancelar") << true << false;
        QTest::newRow("role, Confirmar") << true << true;
    }
    void switchingAsksAboutUnsavedInputFirst()
    {
        QFETCH(bool, role);
        QFETCH(bool, leave);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        // Two branches, and a second role of the user's in Centro.
        CacheManagerStruct cache = ShellFixture::twoBranches();
        // Gives the user a second role, "Encargado", in b1. Without it Centro would have no other
        // role to choose, and the role rows could not switch within the same branch.
        QList<RolesStruct> roles = cache.roles();
        RolesStruct cashier;
        cashier.setRoleId(QStringLiteral("r-cashier"));
        cashier.setCompanyId(QStringLiteral("c1"));
        cashier.setRoleName(QStringLiteral("Encargado"));
        roles.append(cashier);
        cache.setRoles(roles);
        QList<UserRolesStruct> mine = cache.myUserRoles();
        UserRolesStruct second;
        second.setUserRoleId(QStringLiteral("ur-cashier"));
        second.setRoleId(cashier.roleId());
        second.setBranchId(QStringLiteral("b1"));
        mine.append(second);
        cache.setMyUserRoles(mine);
        fixture.state.setCacheManager(cache);
        // Starts from the first entry of each list: Centro, Mozo and ur-b1, which are the values
        // the "Cancelar" rows expect to find again.
        CurrentCompanyStruct current;
        current.setCompany(cache.companies().first());
        current.setBranch(cache.branches().first());
        current.setRole(cache.roles().first());
        current.setUserRole(cache.myUserRoles().first());
        fixture.state.setCurrentCompany(current);
        AppValuesStruct values;
        values.setIsFirstTimeOpeningApp(false);
        fixture.state.setAppValues(values);
        std::unique_ptr<CvRouter> router = signedInOnTheOrdersPage(fixture);
        QTRY_VERIFY(KeyboardShortcuts::registered());
        QPointer<QLabel> typed = typedInputOver(router.get(), fixture);
        fixture.prompts.confirmAnswer = leave;

        auto *menu = new DropdownAccountWidget(*fixture.session, router->currentPage());
        SelectBranchAndRoleWidget *selector = menu->selector();
        QComboBox *box = role ? selector->roleDropDown() : selector->branchDropDown();
        const QString held = role ? QStringLiteral("Mozo") : QStringLiteral("Centro");
        const QString chosen = role ? QStringLiteral("Encargado") : QStringLiteral("Puerto");
        QCOMPARE(box->currentText(), held);
        // The box shows the new text before the question is asked, so on "Cancelar" something has
        // to set it back to the held text; that is what the later check on currentText looks at.
        box->setCurrentIndex(box->findText(chosen));
        emit box->activated(box->currentIndex());

        // The question is asked after the signal returns or during it, so the test waits; exactly
        // one is expected, without a second one for the page change.
        QTRY_COMPARE(fixture.prompts.questions.size(), 1);
        QCOMPARE(fixture.prompts.questions.first().title, QStringLiteral("Hay información sin guardar"));
        const CurrentCompanyStruct &now = fixture.state.currentCompany();
        if (!leave) {
            // Nothing should change here, and a retrying check would pass at once on the old
            // values. Letting pending work finish first gives a wrong late change the chance to
            // show.
            velmora::test::settle();
            QCOMPARE(now.branch().branchId(), QStringLiteral("b1"));
            QCOMPARE(now.userRole().userRoleId(), QStringLiteral("ur-b1"));
            QCOMPARE(box->currentText(), held);
            QCOMPARE(router->currentRouteName(), QStringLiteral("orders"));
            QVERIFY(typed);
        } else if (role) {
            // A role completes the selection, so the home page opens. The menu's page is replaced
            // and box is not read on this path.
            QTRY_COMPARE(router->currentRouteName(), QStringLiteral("Home"));
            QCOMPARE(now.userRole().userRoleId(), QStringLiteral("ur-cashier"));
        } else {
            // A branch alone does not complete it: b2 is current, the user role is empty, and a
            // role still has to be chosen.
            QCOMPARE(now.branch().branchId(), QStringLiteral("b2"));
            QVERIFY(now.userRole().userRoleId().isEmpty());
        }
        shortcuts(nullptr, {}, {}, {}, false);
    }

    void signOut_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Confirmar") << true;
        QTest::newRow("Cancelar or dismissed") << false;
    }
    void signOut()
    {
        QFETCH(bool, confirmed);
        ShellFixture fixture;
        fixture.signIn(
            ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), QStringLiteral("ana@shop.com")));
        // The company, preferences, app values and cache are each given something to lose, so that
        // the comparisons at the end show a reset and not values that were empty from the start.
        CurrentCompanyStruct current;
        CompaniesStruct company;
        company.setCompanyName(QStringLiteral("Bar Sur"));
        current.setCompany(company);
        fixture.state.setCurrentCompany(current);
        fixture.state.setUserPreferences(
            *UserPreferencesStruct::fromSerializableMap(QJsonObject{{"ticket_width", "58"}}));
        AppValuesStruct values;
        values.setUiIndex(2);
        fixture.state.setAppValues(values);
        CacheManagerStruct cache;
        UsersStruct cached;
        cached.setUserId(QStringLiteral("u"));
        cache.setAllUsers(QList<UsersStruct>{cached});
        fixture.state.setCacheManager(cache);
        // The router and its pages, and the menu below, all on the fixture's session.
        std::unique_ptr<CvRouter> router = signedInOnTheOrdersPage(fixture);
        // The home page underneath turns the keyboard shortcuts on after its first frame, as the
        // pages record their navigation entry: both long before anyone opens the menu.
        QTRY_VERIFY(KeyboardShortcuts::registered());
        // Building the pages may have changed the app values, so the index is put back to 2 for
        // the "Cancelar" check to find.
        fixture.state.setAppValues(values);
        const int depthBefore = router->depth();
        // With fewer than two pages the fall to depth 1 after signing out would prove nothing.
        QVERIFY(depthBefore >= 2);

        // The theme is not part of what signing out clears, so it is compared again at the end.
        const ThemeMode themeBefore = ThemeNotifier::instance().themeMode();
        fixture.prompts.confirmAnswer = confirmed;
        auto *menu = new DropdownAccountWidget(*fixture.session, router->currentPage());
        runSync(menu->signOut());
        QCoreApplication::processEvents();
        // Read before the reset on the next line, which would make it false in both rows.
        const bool shortcutsOn = KeyboardShortcuts::registered() != nullptr;
        shortcuts(nullptr, {}, {}, {}, false);

        QCOMPARE(fixture.prompts.questions.size(), 1);
        QCOMPARE(fixture.prompts.questions.first().title, QStringLiteral("Cerrar sesión"));
        QCOMPARE(fixture.prompts.questions.first().text, QStringLiteral("¿Realmente quiere cerrar sesión?"));
        // Cancelling leaves everything as it was: the company, the index, the sign-in, the
        // shortcuts and the pages. The page still stands, so the menu it owns can be asked for its
        // recorded answer.
        if (!confirmed) {
            QCOMPARE(fixture.state.currentCompany().company().companyName(), QStringLiteral("Bar Sur"));
            QCOMPARE(fixture.state.appValues().uiIndex(), 2);
            QVERIFY(fixture.auth.loggedIn());
            QVERIFY(shortcutsOn);
            QCOMPARE(router->depth(), depthBefore);
            QCOMPARE(menu->signOutAnswer(), std::optional<bool>(false));
            return;
        }
        QVERIFY(fixture.state.cacheManager() == CacheManagerStruct());
        QVERIFY(fixture.state.currentCompany() == CurrentCompanyStruct());
        QVERIFY(fixture.state.appValues() == AppValuesStruct());
        // The preferences go back to the application's initial ones, not to a default-constructed
        // record like the three above.
        QVERIFY(fixture.state.userPreferences() == CvAppState::initialUserPreferences());
        // The index has to be absent, not just equal to some default number.
        QVERIFY(!fixture.state.appValues().hasUiIndex());
        QVERIFY(!shortcutsOn);
        QVERIFY(!fixture.auth.loggedIn());
        // The sign-in's five entries must be gone from the store itself, as clearing them in
        // memory alone would leave them for the next start. The key is the failure message, so a
        // leftover entry is named.
        for (const QString &key : {CustomAuthManager::authenticationTokenKey,
                                   CustomAuthManager::refreshTokenKey, CustomAuthManager::tokenExpirationKey,
                                   CustomAuthManager::uidKey, CustomAuthManager::userDataKey})
            QVERIFY2(!runSync(stored(&fixture.store, key)).has_value(), qPrintable(key));
        // The records are stored again in their empty or default form.
        const std::optional<QString> storedPreferences =
            runSync(stored(&fixture.store, CvAppState::userPreferencesKey));
        QVERIFY(storedPreferences);
        // Unlike the sign-in entries, the preferences key is still present and holds the
        // serialized initial preferences.
        QCOMPARE(*storedPreferences, CvAppState::initialUserPreferences().serialize());
        QCOMPARE(ThemeNotifier::instance().themeMode(), themeBefore);
        // The old pages were replaced, not covered: one page is left, so there is no way back to
        // the signed-in ones.
        QCOMPARE(router->depth(), 1);
        QCOMPARE(router->currentRouteName(), QStringLiteral("Onboarding"));
    }
};

VELMORA_TEST(TestAccountMenu)
#include "tst_account_menu.moc"
