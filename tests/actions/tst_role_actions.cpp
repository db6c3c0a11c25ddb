/*
 * Runs the loading of a user's roles, the selection that follows from them and the renewal of an
 * access token against a fake backend. Each test builds its own fixture, sets the backend's tables
 * and answers first, and only then starts the action, which reads them as it goes. Most tests run
 * the action to its end and then compare the application state, the recorded prompts and the
 * requests the backend received. The test with a real window instead keeps the action suspended
 * while it plays the user's part.
 */
#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "actions_fixture.h"
#include "session/page_request.h"
#include "session/route_names.h"
#include "support/patience.h"
#include "support/screen_answers.h"
#include "support/test_main.h"
#include "ui/initial_config_widget.h"

#include <QSignalSpy>
#include <QTest>

using namespace actions_test;

namespace {

// Gives the distinct Authorization headers in the order they first appeared, passing over requests
// that tableOf ties to no table. Two table requests with "Bearer tok-2" give one entry. A single
// earlier request with another token would add a second entry and fail the caller's comparison.
QStringList authorizations(const FakeBackend &backend)
{
    QStringList seen;
    for (const auto &request : backend.server.requests())
        if (!FakeBackend::tableOf(request).isEmpty())
            seen << QString::fromUtf8(request.header("Authorization"));
    seen.removeDuplicates();
    return seen;
}

// A QCoro task starts running when it is called, so both synchronisations are under way before the
// first await. Awaiting the first before calling the second would run them one after the other,
// and they would no longer need the token at the same moment.
QCoro::Task<> twoSynchronisations(CvSession &session)
{
    auto first = cacheManager(session);
    auto second = cacheManager(session);
    co_await std::move(first);
    co_await std::move(second);
}

} // namespace

class TestRoleActions final : public QObject
{
    Q_OBJECT

private slots:
    void oneRoleMakesTheWholeSelection_data()
    {
        QTest::addColumn<QByteArray>("sectors");
        QTest::addColumn<QByteArray>("paymentMethods");
        QTest::addColumn<QString>("cashRegister");
        QTest::addColumn<QString>("paymentMethod");

        // An empty byte array leaves the seeded table in place, so this row shows what the seeded
        // data gives by itself: register cr2 and payment method pm2.
        QTest::newRow("simple-order sector with a register") << QByteArray() << QByteArray() << "cr2"
                                                             << "pm2";
        // The only sector left is not a simple-order one, so no default register is found. The
        // payment method is still pm2, which shows that the two defaults are chosen independently.
        QTest::newRow("no simple-order sector")
            << rows({QJsonObject{{"sector_id", "s1"}, {"branch_id", "b1"}, {"is_simple", false}}})
            << QByteArray() << ""
            << "pm2";
        // pm1 is cash but also has is_change set, so it is not taken as the default and the id
        // stays empty. The register is still cr2.
        QTest::newRow("the only cash method gives change") << QByteArray()
                                                           << rows({QJsonObject{{"payment_method_id", "pm1"},
                                                                                {"company_id", "c1"},
                                                                                {"is_cash", true},
                                                                                {"is_change", true}}})
                                                           << "cr2"
                                                           << "";
    }

    void oneRoleMakesTheWholeSelection()
    {
        QFETCH(QByteArray, sectors);
        QFETCH(QByteArray, paymentMethods);
        QFETCH(QString, cashRegister);
        QFETCH(QString, paymentMethod);

        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        // Only a non-empty value replaces the table. A row that wanted a table without entries
        // would have to pass "[]", which is two bytes long and so counts as a replacement.
        if (!sectors.isEmpty())
            fixture.backend.tables["SECTORS"] = sectors;
        if (!paymentMethods.isEmpty())
            fixture.backend.tables["PAYMENT_METHODS"] = paymentMethods;
        // The spy is made after the seeding and just before the action, so it counts only the
        // redraws that the action causes.
        QSignalSpy redraws(fixture.state, &CvAppState::changed);

        velmora::test::runSync(getUserRoles(fixture.session, kToken, kUid));

        QCOMPARE(fixture.dialogs.errors.size(), 0);
        // The whole collection is compared, so a list that was not requested fails the test just
        // as an unexpected one does.
        QCOMPARE(fixture.backend.listTables(), kAllLists);
        const CurrentCompanyStruct &selection = fixture.state->currentCompany();
        QCOMPARE(selection.userRole().userRoleId(), QStringLiteral("ur1"));
        QCOMPARE(selection.role().roleName(), QStringLiteral("Dueño"));
        QCOMPARE(selection.company().companyId(), QStringLiteral("c1"));
        QCOMPARE(selection.branch().branchName(), QStringLiteral("Centro"));
        QCOMPARE(fixture.state->userPreferences().defaultCashRegisterId(), cashRegister);
        QCOMPARE(fixture.state->userPreferences().defaultPaymentMethodId(), paymentMethod);
        QCOMPARE(fixture.state->userPreferences().ticketWidth(), 80);
        // Only some redraw is required. The number depends on how many steps the action takes, so
        // it is left open.
        QVERIFY(redraws.size() > 0);
    }

    void severalRolesLetTheUserChoose()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        // Replaces the answer for the user's own roles with two rows that differ in role and
        // branch, so the checks below can tell which one was taken.
        fixture.backend.tables["USER_ROLES?mine"] =
            rows({userRoleRow("ur1", "r1", "b1"), userRoleRow("ur2", "r2", "b2")});
        auto window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        WindowViews views(window.get(), fixture);
        velmora::test::ScreenAnswers pages(fixture.session);
        // Answers each page request with the name it asks for. The names are compared as a whole
        // list at the end, so opening home twice would fail as surely as not opening it.
        pages.on<GoToPageRequest>([](const GoToPageRequest &request) { return request.name; });

        // The task is kept, not run to its end here: it can't finish before a role is chosen, and
        // the choice is made further down in this same function.
        auto running = getUserRoles(fixture.session, kToken, kUid);
        InitialConfigWidget *selector = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The selector is created while the event loop runs, so it is looked up afresh on
                // every try, and it counts only once it is visible.
                selector = window->findChild<InitialConfigWidget *>();
                return selector && selector->isVisible();
            },
            velmora::test::kPatience));
        // Until the user chooses, nothing is selected.
        QVERIFY(fixture.state->currentCompany().userRole().userRoleId().isEmpty());
        QCOMPARE(selector->userRoles().size(), 2);

        // Choosing the role in the last drop-down is the choice.
        QVERIFY(selector->selectRow(1));
        // The task can only be moved, not copied. Running it to its end here makes sure that the
        // selection and the page request are complete before they are read.
        velmora::test::runSync(std::move(running));

        const CurrentCompanyStruct &selection = fixture.state->currentCompany();
        QCOMPARE(selection.userRole().userRoleId(), QStringLiteral("ur2"));
        QCOMPARE(selection.role().roleName(), QStringLiteral("Mozo"));
        QCOMPARE(selection.branch().branchName(), QStringLiteral("Norte"));
        QCOMPARE(selection.company().companyId(), QStringLiteral("c1"));
        // The choice opens the home page.
        QCOMPARE(pages.opened, QStringList{QString(routeNames::home)});
    }

    // The same through the session's prompts: the role card is asked for once, and its answer
    // is the selection; a card that goes away without a choice leaves none.
    void severalRolesAskForTheChoice_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("chosen") << true;
        QTest::newRow("no choice") << false;
    }
    void severalRolesAskForTheChoice()
    {
        QFETCH(bool, chosen);
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        fixture.backend.tables["USER_ROLES?mine"] =
            rows({userRoleRow("ur1", "r1", "b1"), userRoleRow("ur2", "r2", "b2")});
        // Without this assignment chosenRole keeps its initial state, which the prompts give back
        // as no choice.
        if (chosen)
            fixture.dialogs.chosenRole = UserRolesStruct({.userRoleId = QStringLiteral("ur2"),
                                                          .roleId = QStringLiteral("r2"),
                                                          .userId = kUid,
                                                          .branchId = QStringLiteral("b2")});

        velmora::test::runSync(getUserRoles(fixture.session, kToken, kUid));

        QCOMPARE(fixture.dialogs.roleChoices, 1);
        // Holds in both rows: the roles that were read stay in the cache even when none of them is
        // chosen.
        QCOMPARE(fixture.state->cacheManager().myUserRoles().size(), 2);
        const CurrentCompanyStruct &selection = fixture.state->currentCompany();
        if (!chosen) {
            QVERIFY(selection.userRole().userRoleId().isEmpty());
            QVERIFY(!selection.hasBranch());
            return;
        }
        QCOMPARE(selection.userRole().userRoleId(), QStringLiteral("ur2"));
        QCOMPARE(selection.role().roleName(), QStringLiteral("Mozo"));
        QCOMPARE(selection.branch().branchName(), QStringLiteral("Norte"));
        QCOMPARE(selection.company().companyId(), QStringLiteral("c1"));
    }

    void noRolesIsReported()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        // An empty list is a successful answer without roles, which is a different case from a
        // request that fails.
        fixture.backend.tables["USER_ROLES?mine"] = "[]";
        // A role read before it was taken away.
        fixture.state->updateCacheManagerStruct([](CacheManagerStruct &cache) {
            cache.setMyUserRoles(
                QList<UserRolesStruct>{UserRolesStruct({.userRoleId = QStringLiteral("ur-gone")})});
        });

        velmora::test::runSync(getUserRoles(fixture.session, kToken, kUid));

        QCOMPARE(fixture.dialogs.titles(), QStringList{"Error Crítico"});
        // The empty answer has to replace the cached list. If it were skipped as nothing new,
        // ur-gone would still be there.
        QVERIFY(fixture.state->cacheManager().myUserRoles().isEmpty());
        const auto reports = fixture.backend.trackerRequests(kErrorListId);
        QCOMPARE(reports.size(), 1);
        const QJsonObject task = QJsonDocument::fromJson(reports.first().body).object();
        QCOMPARE(task.value("name").toString(), QStringLiteral("No tienes roles asignado."));
        QCOMPARE(task.value("description").toString(), QStringLiteral("El usuario no tienes USER_ROLES."));
        QVERIFY(fixture.state->currentCompany().userRole().userRoleId().isEmpty());
        // The action ends at the report: without a role it never gets as far as the
        // synchronisation, whose cache status request would be counted here.
        QCOMPARE(fixture.backend.count("CACHE_MANAGER_STATUS"), 0);
    }

    void unknownBranchLeavesCompanyAndBranchUnset()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        selectFirstRole(*fixture.state);
        // The synchronisation fills the lists in which updateCurrentCompany looks up role and
        // branch. Without it the role name would be missing too, and the test could not tell an
        // unknown branch from an empty cache.
        velmora::test::runSync(cacheManager(fixture.session));

        velmora::test::runSync(
            updateCurrentCompany(fixture.session, UserRolesStruct({.userRoleId = QStringLiteral("ur5"),
                                                                   .roleId = QStringLiteral("r2"),
                                                                   .branchId = QStringLiteral("b-x")})));

        const CurrentCompanyStruct &selection = fixture.state->currentCompany();
        QCOMPARE(selection.userRole().userRoleId(), QStringLiteral("ur5"));
        QCOMPARE(selection.role().roleName(), QStringLiteral("Mozo"));
        // No branch has the id b-x, and the company is reached through the branch, so both stay
        // unset. The role is looked up by its own id, so r2 still gives Mozo.
        QVERIFY(!selection.hasBranch());
        QVERIFY(!selection.hasCompany());
    }

    void rebuildRedrawsWithoutChanges()
    {
        ActionsFixture fixture;
        selectFirstRole(*fixture.state);
        // This has to be a copy. A reference would follow the state, and the comparison at the end
        // would then hold whatever the rebuild had changed.
        const CurrentCompanyStruct before = fixture.state->currentCompany();
        // Made after selectFirstRole, whose own change signals would otherwise be added to the
        // single one expected from the rebuild.
        QSignalSpy redraws(fixture.state, &CvAppState::changed);
        velmora::test::runSync(rebuild(fixture.session));
        QCOMPARE(redraws.size(), 1);
        QCOMPARE(fixture.state->currentCompany(), before);
    }

    // An expired token is renewed once for every call that needs it at that moment.
    void expiredTokenIsRenewedOnce()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        selectFirstRole(*fixture.state);
        // The expiry lies 60 seconds in the past, so the first call that needs the token has to
        // renew it.
        velmora::test::runSync(fixture.auth->signIn(kUid, kToken, QStringLiteral("refresh-1"),
                                                    QDateTime::currentDateTime().addSecs(-60), std::nullopt));
        // The new token is good for an hour, so a call that asks after the renewal finds it valid
        // and has no reason to renew again.
        const qint64 expiresAt = QDateTime::currentSecsSinceEpoch() + 3600;
        fixture.backend.refreshBody = QJsonDocument(QJsonObject{{"access_token", "tok-2"},
                                                                {"refresh_token", "refresh-2"},
                                                                {"expires_at", expiresAt},
                                                                {"user", QJsonObject{{"id", kUid}}}})
                                          .toJson(QJsonDocument::Compact);

        velmora::test::runSync(twoSynchronisations(fixture.session));

        QCOMPARE(fixture.backend.refreshCount, 1);
        // The single entry shows that both synchronisations waited for the renewal: a table
        // request sent early with the old token would be listed first.
        QCOMPARE(authorizations(fixture.backend), QStringList{"Bearer tok-2"});
        QCOMPARE(fixture.auth->authenticationToken().value_or(QString()), QStringLiteral("tok-2"));
        QCOMPARE(fixture.auth->refreshToken().value_or(QString()), QStringLiteral("refresh-2"));
        QVERIFY(fixture.auth->loggedIn());
    }

    void refusedRenewalSignsOut_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("token");
        // A refusal from the server ends the session, and the caller is given an empty token.
        QTest::newRow("refresh token refused") << 400 << false << "";
        // The status -1 stands for a connection that closes without an answer. That says nothing
        // about the refresh token, so the user stays signed in and gets the old token back,
        // although it has expired.
        QTest::newRow("no answer") << -1 << true << "tok-1";
    }

    void refusedRenewalSignsOut()
    {
        QFETCH(int, status);
        QFETCH(bool, signedIn);
        QFETCH(QString, token);

        ActionsFixture fixture;
        velmora::test::runSync(fixture.auth->signIn(kUid, kToken, QStringLiteral("refresh-1"),
                                                    QDateTime::currentDateTime().addSecs(-60), std::nullopt));
        fixture.backend.refreshStatus = status;
        fixture.backend.refreshBody = "{\"error_code\":\"refresh_token_not_found\"}";

        const QString given = velmora::test::runSync(fixture.auth->validAccessToken());

        QCOMPARE(given, token);
        QCOMPARE(fixture.auth->loggedIn(), signedIn);
        // Qt's network stack sends a request once more when its connection closes unanswered;
        // what counts is that the renewal was not started again.
        QCOMPARE(fixture.backend.refreshCount, status < 0 ? 2 : 1);
    }
};

VELMORA_TEST(TestRoleActions)
#include "tst_role_actions.moc"
