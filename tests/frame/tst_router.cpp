/*
 * Drives the application's router through sign-in, sign-out, redirects, the page stack and
 * transitions, and checks the location and page that result. Most tests use RouterFixture, whose
 * notifier holds the sign-in state and a saved redirect location: a signed-out visit to a
 * protected page saves the location, and signing in consumes it. Pages and transitions go away
 * through the event loop, so such checks wait, and settle is used to show that nothing moves
 * later.
 */
#include "kit/nav/cv_location.h"
#include "kit/router/page_transition.h"
#include "router_fixture.h"
#include "screens/auth/login_widget.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/navigation/page_frame.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestRouter final : public QObject
{
    Q_OBJECT

private slots:
    // Turns off the router's debug output only; its warnings still come through, and the redirect
    // loop test depends on one.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("velmora.router.debug=false")); }

    // Protected pages send a signed-out visitor to onboarding and are reached after sign-in. The
    // sign-in and onboarding pages are shown as asked, save nothing and lead home.
    void signInReturnsToTheAskedPage_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("firstShown");
        QTest::addColumn<QString>("afterSignIn");
        QTest::addColumn<QString>("pageAfterSignIn");
        QTest::newRow("orders") << "/orders"
                                << "/onboarding"
                                << "/orders"
                                << "OrdersWidget";
        QTest::newRow("settings") << "/settings"
                                  << "/onboarding"
                                  << "/settings"
                                  << "SettingsWidget";
        QTest::newRow("cash registers") << "/cashRegisters"
                                        << "/onboarding"
                                        << "/cashRegisters"
                                        << "CashRegistersWidget";
        QTest::newRow("sign-in page goes home") << "/login"
                                                << "/login"
                                                << "/home"
                                                << "HomeWidget";
        QTest::newRow("onboarding goes home") << "/onboarding"
                                              << "/onboarding"
                                              << "/home"
                                              << "HomeWidget";
    }
    void signInReturnsToTheAskedPage()
    {
        QFETCH(QString, asked);
        QFETCH(QString, firstShown);
        QFETCH(QString, afterSignIn);
        QFETCH(QString, pageAfterSignIn);
        RouterFixture fixture(false);
        fixture.router->go(asked);
        QCOMPARE(fixture.router->currentLocation(), firstShown);
        // A location is saved exactly when the visitor was diverted, that is, when the page shown
        // is not the one asked for.
        QCOMPARE(fixture.notifier.hasRedirectLocation(), asked != firstShown);

        // Publishes the user and then heads home. A waiting location takes precedence, so /orders
        // wins over /home; with none saved, home is where the user lands.
        fixture.signIn();
        QTRY_COMPARE(fixture.router->currentLocation(), afterSignIn);
        QCOMPARE(fixture.pageClass(), pageAfterSignIn);
        // The saved location is used up; if it stayed, it could divert a later navigation.
        QVERIFY(!fixture.notifier.hasRedirectLocation());
        // Nothing left pending moves the user again.
        velmora::test::settle();
        QCOMPARE(fixture.router->currentLocation(), afterSignIn);
    }

    // The second request is diverted as well but must not overwrite the first, so /settings stays
    // saved and /orders?tab=2 is dropped.
    void onlyTheFirstAskedLocationIsSaved()
    {
        RouterFixture fixture(false);
        fixture.router->go(QStringLiteral("/settings"));
        fixture.router->go(QStringLiteral("/orders?tab=2"));
        QCOMPARE(fixture.notifier.savedLocation().value_or(QString()), QStringLiteral("/settings"));
        QCOMPARE(fixture.pageClass(), QStringLiteral("OnboardingWidget"));
    }

    // The query has to survive both the saving and the return, or the user would land on the wrong
    // tab.
    void savedLocationKeepsItsQuery()
    {
        RouterFixture fixture(false);
        fixture.router->go(QStringLiteral("/orders?tab=2"));
        fixture.signIn();
        QTRY_COMPARE(fixture.router->currentLocation(), QStringLiteral("/orders?tab=2"));
    }

    void unknownPathShowsTheRootPage_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::newRow("signed out") << false << "/nowhere"
                                    << "OnboardingWidget";
        QTest::newRow("signed in") << true << "/nowhere"
                                   << "HomeWidget";
        // Paths are matched whole: /orders exists, but the longer path below it falls back to the
        // root and does not show the orders page.
        QTest::newRow("signed in, deep") << true << "/orders/12/items"
                                         << "HomeWidget";
    }
    void unknownPathShowsTheRootPage()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, path);
        QFETCH(QString, page);
        RouterFixture fixture(signedIn);
        fixture.router->go(path);
        QCOMPARE(fixture.router->currentRouteName(), QStringLiteral("_initialize"));
        QCOMPARE(fixture.pageClass(), page);
        // An unknown path is not kept for after sign-in, as there would be nothing to return to.
        QVERIFY(!fixture.notifier.hasRedirectLocation());
    }

    void rootPageFollowsTheSignInState()
    {
        RouterFixture fixture(false);
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/"));
        QCOMPARE(fixture.pageClass(), QStringLiteral("OnboardingWidget"));
        fixture.notifier.update({true, QStringLiteral("user-1")});
        // The root location picks its page by sign-in state, so the page is swapped while the
        // location stays "/".
        QTRY_COMPARE(fixture.pageClass(), QStringLiteral("HomeWidget"));
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/"));
    }

    void publishedUserNotifiesOnlyOnANewId_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("notifies");
        QTest::newRow("token renewal, same id") << "user-1"
                                                << "user-1" << false;
        QTest::newRow("another user") << "user-1"
                                      << "user-2" << true;
        QTest::newRow("signed out, no id") << "user-1"
                                           << "" << true;
    }
    void publishedUserNotifiesOnlyOnANewId()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, notifies);
        AppStateNotifier notifier;
        notifier.update({true, first});
        // Attached after the first update, so only signals from the second one are counted.
        QSignalSpy changes(&notifier, &AppStateNotifier::changed);
        // The row without an id publishes a signed-out user; its change from user-1 to no id must
        // notify.
        notifier.update({!second.isEmpty(), second});
        QCOMPARE(!changes.isEmpty(), notifies);
    }

    void preparedSignOutDoesNotReroute()
    {
        // The account menu signs out and navigates itself; without a saved location the
        // router must not move the user off the page underneath in the meantime.
        RouterFixture fixture(true);
        fixture.router->go(QStringLiteral("/orders"));
        // Has to come before the update: it holds back the change signal that would otherwise
        // reroute the user from /orders.
        fixture.router->prepareAuthEvent();
        QSignalSpy changes(&fixture.notifier, &AppStateNotifier::changed);
        fixture.notifier.update({false, QString()});
        fixture.router->clearRedirectLocation();
        // Stays at zero although the user did change, which shows that the preparation worked.
        QCOMPARE(changes.count(), 0);
        goNamedAuth(fixture.router.get(), QStringLiteral("Onboarding"), true);
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/onboarding"));
        // Gives a delayed reroute the chance to run; the location must still be onboarding
        // afterwards.
        velmora::test::settle();
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/onboarding"));
        QVERIFY(!fixture.notifier.hasRedirectLocation());
    }

    // Two separate reasons to do nothing: the calling view no longer exists, or a saved location
    // waits and should win over the named target.
    void goNamedAuthStaysPut_data()
    {
        QTest::addColumn<bool>("mounted");
        QTest::addColumn<bool>("locationSaved");
        QTest::newRow("view gone") << false << false;
        QTest::newRow("location waiting") << true << true;
    }
    void goNamedAuthStaysPut()
    {
        QFETCH(bool, mounted);
        QFETCH(bool, locationSaved);
        RouterFixture fixture(true);
        fixture.router->go(QStringLiteral("/clients"));
        if (locationSaved)
            fixture.notifier.setRedirectLocationIfUnset(QStringLiteral("/settings"));
        // Mounted is true in the second row, so there only the saved location can be what stops
        // the move to Home.
        goNamedAuth(fixture.router.get(), QStringLiteral("Home"), mounted);
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/clients"));
    }

    void safePop_data()
    {
        QTest::addColumn<QStringList>("pushed");
        QTest::addColumn<QString>("after");
        QTest::newRow("only page goes to the root") << QStringList{} << "/";
        QTest::newRow("pushed page steps back") << QStringList{QStringLiteral("/settings")} << "/clients";
    }
    // With one page there is nothing to pop, so the router goes to the root instead; with a pushed
    // page it steps back to /clients.
    void safePop()
    {
        QFETCH(QStringList, pushed);
        QFETCH(QString, after);
        RouterFixture fixture(true);
        fixture.router->go(QStringLiteral("/clients"));
        for (const QString &location : pushed)
            fixture.router->push(location);
        ::safePop(fixture.router.get());
        QCOMPARE(fixture.router->currentLocation(), after);
        // One in both rows: either the only page was replaced by the root or the pushed one was
        // removed.
        QCOMPARE(fixture.router->depth(), 1);
    }

    // Only the page on top lives: a covered page goes, with everything it started, and keeps its
    // place on the stack; a pop builds it again.
    void coveredPagesGoAndComeBackOnPop()
    {
        RouterFixture fixture(true);
        fixture.router->go(QStringLiteral("/clients"));
        // A QPointer turns null when the page is deleted, which is how the test sees a covered
        // page go.
        const QPointer<QWidget> clients = fixture.router->currentPage();
        QVERIFY(clients);
        fixture.router->push(QStringLiteral("/settings"));
        // The same location again makes a second entry instead of reusing the first, so the depth
        // reaches 3.
        fixture.router->push(QStringLiteral("/settings"));
        QTRY_VERIFY(!clients);
        // Three entries on the stack, but just one built page, once the covered ones have been
        // cleaned up.
        QTRY_COMPARE(fixture.router->findChildren<PageFrame *>().size(), 1);
        QCOMPARE(fixture.router->depth(), 3);

        fixture.router->pop();
        QCOMPARE(fixture.pageClass(), QStringLiteral("SettingsWidget"));
        // Builds a new clients page, since the first one was deleted when it was covered.
        fixture.router->pop();
        QCOMPARE(fixture.pageClass(), QStringLiteral("ClientsWidget"));
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/clients"));
        QTRY_COMPARE(fixture.router->findChildren<PageFrame *>().size(), 1);
    }

    void namedNavigationCarriesTheEmail()
    {
        RouterFixture fixture(false);
        // withoutNulls drops the name, which has no value, so only the email reaches the query.
        fixture.router->pushNamed(QStringLiteral("Login"),
                                  withoutNulls({{QStringLiteral("email"), QStringLiteral("ana+1@bar.com")},
                                                {QStringLiteral("name"), std::nullopt}}));
        // The plus sign must be written as %2B, because a bare plus in a query is commonly read as
        // a space.
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/login?email=ana%2B1%40bar.com"));
        auto *login = qobject_cast<LoginWidget *>(fixture.router->currentPage());
        QVERIFY(login);
        // The page gets the decoded address back, so the encoding does not leak into the form.
        QCOMPARE(login->email().value_or(QString()), QStringLiteral("ana+1@bar.com"));
        QVERIFY(fixture.router->canPop());
    }

    void transitions_data()
    {
        QTest::addColumn<QVariantMap>("extras");
        QTest::addColumn<bool>("animatesIn");
        QTest::addColumn<int>("type");
        // Passed in the extras map under the transition key; without that entry, the page appears
        // at once and leaves with a fade.
        TransitionInfo slide{TransitionType::RightToLeft, kAuthPageSlideDuration};
        QTest::newRow("default") << QVariantMap{} << false << int(TransitionType::Fade);
        QTest::newRow("slide") << QVariantMap{{QLatin1String(kTransitionInfoKey), QVariant::fromValue(slide)}}
                               << true << int(TransitionType::RightToLeft);
    }
    void transitions()
    {
        QFETCH(QVariantMap, extras);
        QFETCH(bool, animatesIn);
        QFETCH(int, type);
        RouterFixture fixture(false);
        fixture.router->pushNamed(QStringLiteral("Login"), {}, extras);
        auto *entering = fixture.router->findChild<PageTransition *>();
        QCOMPARE(entering != nullptr, animatesIn);
        if (entering) {
            QCOMPARE(int(entering->type()), type);
            QCOMPARE(entering->duration(), kAuthPageSlideDuration);
            // The entering transition must be gone before the pop, or the lookup below could find
            // it instead of the leaving one.
            QTRY_VERIFY(!fixture.router->findChild<PageTransition *>());
        }

        // Whatever came in, the way back runs the same kind of transition over 300 ms.
        fixture.router->pop();
        auto *leaving = fixture.router->findChild<PageTransition *>();
        QVERIFY(leaving);
        QCOMPARE(int(leaving->type()), type);
        QCOMPARE(leaving->direction(), PageTransition::Direction::Leave);
        QCOMPARE(leaving->duration(), kReverseTransitionDuration);
        // The location changes as soon as the page is popped, while the old page is still moving
        // out.
        QCOMPARE(fixture.router->currentLocation(), QStringLiteral("/"));
        QTRY_VERIFY(!fixture.router->findChild<PageTransition *>());
    }

    // Signed out, /onboarding is protected and redirects to onboarding, which is the same page
    // again. The router has to give up, log a warning and end on the root route instead of going
    // round for ever.
    void redirectLoopEndsOnTheErrorPage()
    {
        // Built without the fixture, since the application's own routes would not produce this
        // loop.
        AppStateNotifier notifier;
        notifier.update({false, QString()});
        notifier.stopShowingSplashImage();
        std::vector<CvRoute> routes;
        const auto page = [](const CvParameters &, QWidget *parent) -> QWidget * {
            return new QWidget(parent);
        };
        routes.push_back({QStringLiteral("_initialize"), QStringLiteral("/"), false, page});
        // A protected onboarding page sends the visitor round in circles.
        routes.push_back({QStringLiteral("Onboarding"), QStringLiteral("/onboarding"), true, page});
        CvRouter router(notifier, std::move(routes), QStringLiteral("_initialize"));
        // Must be registered before go, which logs the warning while it runs; the test fails if
        // the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too many redirects")));
        router.go(QStringLiteral("/onboarding"));
        QCOMPARE(router.currentRouteName(), QStringLiteral("_initialize"));
    }
};

VELMORA_TEST(TestRouter)
#include "tst_router.moc"
