/*
 * Drives the developer page and its debug tiles as a user would and checks what can be read or
 * copied from them. Most tests build the page directly on a fixture's session; the access test
 * goes through the router, because there the page has to arrive and be left. Session state such as
 * settings, sign-in or the selected company is prepared before the page is built. Results are then
 * read from the tiles, the clipboard, the recorded prompts or the requests that reached the test
 * backend. Where a click starts asynchronous work, the checks poll for its outcome.
 */
#include "support/answer_waits.h"
#include "support/home_fixture.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/settle.h"
#include "support/shell_fixture.h"
#include "support/test_main.h"
#include "support/widget_waits.h"

#include "app_routes.h"
#include "backend/api_requests/api_manager.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/nav/app_state_notifier.h"
#include "kit/router/cv_router.h"
#include "kit/ui_util/first_frame.h"
#include "screens/developer/debug_info_list_widget.h"
#include "screens/developer/debug_info_widget.h"
#include "screens/developer/developer_widget.h"
#include "session/route_names.h"
#include "ui/alert_dialogs/permission_denied_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {
// Collects label texts at any depth, hidden labels included, so a text counts even when it is not
// on screen. Text held by other kinds of widget is not collected.
QStringList allTexts(const QWidget &root)
{
    QStringList texts;
    for (const QLabel *label : root.findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}
} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row. The class has no members, so nothing passes from
// one test to the next through it.
class TestDeveloperPage final : public QObject
{
    Q_OBJECT

private slots:
    void maskHoldsNoneOfTheValue_data()
    {
        // Two rows contain bullets and stars, characters a mask is likely to be made of: a mask of
        // fixed bullets would pass for "token" but fail for "bullets inside".
        QTest::addColumn<QString>("value");
        QTest::newRow("token") << "eyJhbGciOiJIUzI1NiJ9.e30.sig";
        QTest::newRow("bullets inside") << QStringLiteral("ab\u2022cd");
        QTest::newRow("bullets and stars") << QStringLiteral("\u2022*#\u25CF");
        QTest::newRow("one character") << "x";
    }
    void maskHoldsNoneOfTheValue()
    {
        QFETCH(QString, value);
        // The check goes character by character, which is stricter than looking for the whole
        // value. For "ab•cd" the mask may contain neither a, b, c, d nor the bullet.
        const QString mask = DebugInfoWidget::maskFor(value);
        QVERIFY(!mask.isEmpty());
        for (const QChar c : value)
            QVERIFY2(!mask.contains(c), qPrintable(mask));
        DebugInfoWidget tile(QStringLiteral("Token"), value, true);
        QCOMPARE(tile.shownValue(), mask);
        QVERIFY(!tile.copyButton());
        // The value is expected in the last label found inside the tile. A label added after it
        // would move this check to the wrong one. Text that can be selected with the mouse could
        // be copied without any button.
        QVERIFY(!(tile.findChildren<QLabel *>().last()->textInteractionFlags() & Qt::TextSelectableByMouse));
        // An empty value has an empty mask, so an unset secret can be told from a set one.
        QCOMPARE(DebugInfoWidget::maskFor(QString()), QString());
    }

    // Plants three recognisable secrets, then looks for them in the page's labels and in whatever
    // its copy buttons put on the clipboard.
    void secretsNeverShownNorCopied()
    {
        ShellFixture fixture;
        const QString token = QStringLiteral("ACCESS-qwzj-7781");
        const QString refresh = QStringLiteral("REFRESH-kpvy-5512");
        const QString trackerToken = QStringLiteral("TRACKER-hhgf-0093");
        // The settings are changed in a local variable and handed back with setSettings. Both this
        // and the sign-in come before the page is built, so it has real secrets to hide.
        AppSettings settings = fixture.session->settings();
        settings.setTaskTrackerToken(trackerToken);
        settings.setNotificationApiKey(QString()); // unset: shows as empty, not as the mask
        fixture.session->setSettings(settings);
        fixture.signIn(ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"),
                                          QStringLiteral("ana@corvane.dev")),
                       QStringLiteral("user-1"), token, refresh);
        fixture.prompts.confirmAnswer = true;

        DeveloperWidget page(*fixture.session);
        page.resize(1280, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page, velmora::test::kPatience));
        QCoreApplication::processEvents();

        const QStringList texts = allTexts(page);
        // Looks for the secret inside each text, so one embedded in a longer line fails as well.
        for (const QString &secret : {token, refresh, trackerToken})
            for (const QString &text : texts)
                QVERIFY2(!text.contains(secret), qPrintable(text));
        // Finding no secret would also hold for a page that left the token out; this proves the
        // tile is there and shows the token's mask.
        QCOMPARE(page.tile(QStringLiteral("Supabase Auth Properties"), QStringLiteral("Authentication Token"))
                     ->shownValue(),
                 DebugInfoWidget::maskFor(token));
        QCOMPARE(page.tile(QStringLiteral("API Key"), QStringLiteral("OneSignal"))->shownValue(), QString());

        // Every copy button on the page: none puts a secret on the clipboard.
        for (DebugInfoWidget *tile : page.tiles()) {
            // A masked tile has no copy button, so it must be skipped before the click below uses
            // the pointer.
            if (tile->isMasked()) {
                QVERIFY(!tile->copyButton());
                continue;
            }
            // Without clearing, the text copied from the previous tile could be mistaken for this
            // one's.
            QGuiApplication::clipboard()->clear();
            QTest::mouseClick(tile->copyButton(), Qt::LeftButton);
            // The clipboard is read after the button has stopped loading; a look at a clipboard
            // still empty would prove nothing.
            QTRY_VERIFY(!tile->copyButton()->isLoading());
            const QString copied = QGuiApplication::clipboard()->text();
            for (const QString &secret : {token, refresh, trackerToken})
                QVERIFY(!copied.contains(secret));
        }
        // The counterpart of the loop above: an ordinary value does reach the clipboard. If
        // copying did nothing at all, the loop would pass on empty text.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(
            page.tile(QStringLiteral("Environment"), QStringLiteral("Current Environment"))->copyButton(),
            Qt::LeftButton);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Production"));
        // The loop above may have left many notices, so the message only has to be among them.
        QStringList notices;
        for (const SnackBarRequest &request : std::as_const(fixture.prompts.snackBars))
            notices.append(request.message);
        QVERIFY(notices.contains(QStringLiteral("¡Completado!")));
    }

    // The page lets only the staff stay: anyone else is told so as the page arrives, and its
    // arrival ends once the notice is closed and the page is left; the staff's ends at once.
    void onlyTheStaffStays_data()
    {
        // The rows differ in the domain of the email and in nothing else about the user.
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("staff");
        QTest::newRow("staff") << "ana@corvane.dev" << true;
        QTest::newRow("not staff") << "ana@shop.com" << false;
    }
    void onlyTheStaffStays()
    {
        QFETCH(QString, email);
        QFETCH(bool, staff);
        ShellFixture fixture;
        fixture.signIn(ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"), email));
        // The route state is filled before the router exists, so the router starts with a
        // signed-in user and no splash image.
        AppStateNotifier &notifier = fixture.session->routeState();
        notifier.update({true, QStringLiteral("user-1")});
        notifier.stopShowingSplashImage();
        std::unique_ptr<CvRouter> router(createRouter(*fixture.session));
        router->resize(1280, 800);
        router->show();
        QVERIFY(QTest::qWaitForWindowExposed(router.get(), velmora::test::kPatience));
        router->pushNamed(routeNames::developer);
        // The router may delete the page when it is left; QPointer then becomes null instead of
        // dangling.
        QPointer<DeveloperWidget> page(qobject_cast<DeveloperWidget *>(router->currentPage()));
        QVERIFY(page);
        if (staff) {
            QTRY_VERIFY(page->arrived());
            QVERIFY(!router->findChild<PermissionDeniedWidget *>());
            QCOMPARE(router->currentRouteName(), QString(routeNames::developer));
            return;
        }
        auto *notice = velmora::test::shown<PermissionDeniedWidget>(router.get());
        QVERIFY(notice);
        // The page has drawn its first frame: an arrival of its own would have ended by now.
        velmora::test::runSync(afterFirstFrame(page));
        // Pending work gets its chance to run first, since the next line checks that something has
        // not happened.
        velmora::test::settle();
        QVERIFY(page && !page->arrived());
        // Accepting the notice is what lets the page be left; until here the route was still the
        // developer page's.
        QTest::mouseClick(notice->findChild<QWidget *>(QStringLiteral("acceptButton")), Qt::LeftButton);
        QTRY_VERIFY(router->currentRouteName() != QString(routeNames::developer));
    }

    // A user is signed in but no role or company is chosen. Missing ids show as empty text and
    // missing records as "{}". The page is never shown, so this is its state straight after
    // construction.
    void emptySelectionAndCache()
    {
        ShellFixture fixture;
        fixture.signIn(ShellFixture::user(QStringLiteral("Ana"), QStringLiteral("Gil"),
                                          QStringLiteral("ana@corvane.dev")));
        DeveloperWidget page(*fixture.session);
        for (const char *label : {"User Role ID", "Role ID", "User ID", "Company ID", "Branch ID"})
            QCOMPARE(
                page.tile(QStringLiteral("User Role Selected"), QString::fromLatin1(label))->shownValue(),
                QString());
        for (const char *label : {"Cache Manager Status", "User Role", "Role", "Company", "Branch"})
            QCOMPARE(page.tile(QStringLiteral("Current Company"), QString::fromLatin1(label))->shownValue(),
                     QStringLiteral("{}"));
        // The fixed count keeps the loop below from passing on an empty collection. It has to
        // change when a list is added to the page or removed.
        QCOMPARE(page.lists().size(), 6);
        for (const DebugInfoListWidget *list : page.lists()) {
            QVERIFY(list->shownRows().isEmpty());
            QVERIFY(list->findChild<QWidget *>(QStringLiteral("EmptyListWidget")));
        }
        QCOMPARE(page.plainValue(QStringLiteral("Platform")), QStringLiteral("N/A"));
        QCOMPARE(page.plainValue(QStringLiteral("Role")), QStringLiteral("Lorem ipsum"));
    }

    // Each button runs what it names against the backend: the synchronisation (after dropping the
    // stamps, every group), the integrity check and the role loading of a sign-in.
    void buttonsRunTheirActions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        // The number of requests expected at the path, followed by the number of times the user is
        // asked to choose a role.
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("roleChoices");
        // The stamps dropped, every cached list is read again.
        QTest::newRow("clear and sync") << "Borrar y sincronizar cache"
                                        << "/CACHE_MANAGER_STATUS" << 1 << 0;
        QTest::newRow("cache manager") << "Cache Manager"
                                       << "/CACHE_MANAGER_STATUS" << 1 << 0;
        // The selection lacks its user role: the check asks for one, reading nothing.
        QTest::newRow("integrity") << "Check App Integrity"
                                   << "/CACHE_MANAGER_STATUS" << 0 << 1;
        QTest::newRow("user roles") << "getUserRoles"
                                    << "/USER_ROLES" << 1 << 0;
    }
    void buttonsRunTheirActions()
    {
        QFETCH(QString, button);
        QFETCH(QString, path);
        QFETCH(int, requests);
        QFETCH(int, roleChoices);
        home_test::HomeBackend backend;
        // The user role is emptied before the click, so the integrity check finds an incomplete
        // selection.
        if (button == QLatin1String("Check App Integrity"))
            backend.session->appState().updateCurrentCompanyStruct(
                [](CurrentCompanyStruct &current) { current.setUserRole(UserRolesStruct()); });
        DeveloperWidget page(*backend.session);
        CvButtonWidget *pressed = nullptr;
        // The button is found by its visible text, so a changed caption must be changed in the
        // rows too. With no match the pointer stays null and the next check fails.
        for (CvButtonWidget *each : page.findChildren<CvButtonWidget *>())
            if (each->shownText() == button)
                pressed = each;
        QVERIFY(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        QTRY_COMPARE(backend.session.prompts.roleChoices, roleChoices);
        QTRY_COMPARE(backend.requestsTo(path).size(), requests);
        // The polling above stops at the first match, and an expected count of 0 matches at once.
        // Waiting for a quiet network and counting again catches a request that comes late or
        // twice.
        QVERIFY(velmora::test::quiet(*backend.session->api().network()));
        QCOMPARE(backend.requestsTo(path).size(), requests);
        // Roles must be asked for the signed-in user alone, and with that user's access token.
        if (path == QLatin1String("/USER_ROLES")) {
            const velmora::test::RecordedRequest sent = backend.requestsTo(path).constFirst();
            QCOMPARE(backend.queryOf(sent), QStringLiteral("user_id=eq.user-1"));
            QCOMPARE(sent.header("Authorization"), QByteArray("Bearer access-old"));
        }
        // One read of the companies is enough to show that a cached list was fetched again; the
        // exact number is left open.
        if (button == QLatin1String("Borrar y sincronizar cache"))
            QVERIFY(backend.requestsTo(QStringLiteral("/COMPANIES")).size() >= 1);
    }

    void resetPreferencesKeepsOnlyTheTicketWidth()
    {
        ShellFixture fixture;
        fixture.state.setUserPreferences(
            *UserPreferencesStruct::fromSerializableMap(QJsonObject{{"ticket_width", "58"}}));
        DeveloperWidget page(*fixture.session);
        // Runs the asynchronous reset to its end, so the comparison sees the finished preferences.
        // They are compared as a whole with the initial ones.
        velmora::test::runSync(page.resetUserPreferences());
        QVERIFY(fixture.state.userPreferences() == CvAppState::initialUserPreferences());
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included below it.
VELMORA_TEST(TestDeveloperPage)
#include "tst_developer_page.moc"
