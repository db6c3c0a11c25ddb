#include "actions/cache_actions.h"
#include "actions_fixture.h"
#include "backend/api_requests/api_manager.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/access_blocked_widget.h"
#include "ui/initial_config_widget.h"

#include <QNetworkReply>
#include <QTest>

using namespace actions_test;

namespace {

// A signed-in business whose first category read (the older synchronisation's) answers 400 ms
// late with the category "older", and every later one at once with "newer"; `reads` counts them.
// Starts the older synchronisation and gives it back once its category read is waiting.
QCoro::Task<> startOlderSynchronisation(ActionsFixture &fixture, int &reads)
{
    seedBusiness(fixture.backend);
    selectFirstRole(*fixture.state);
    fixture.backend.intercept =
        [&reads](
            const velmora::test::RecordedRequest &request) -> std::optional<velmora::test::ScriptedReply> {
        if (FakeBackend::tableOf(request) != QStringLiteral("CATEGORIES"))
            return std::nullopt;
        velmora::test::ScriptedReply reply;
        const bool first = ++reads == 1;
        reply.body = rows({QJsonObject{{"category_id", first ? "older" : "newer"}}});
        reply.delayMs = first ? 400 : 0;
        return reply;
    };
    QCoro::Task<> older = cacheManager(fixture.session);
    (void)QTest::qWaitFor([&reads] { return reads == 1; }, velmora::test::kPatience);
    return older;
}

} // namespace

class TestCacheActions final : public QObject
{
    Q_OBJECT

private slots:
    // After joining another company the lists of the person's roles, companies and branches are
    // read again although the branch's stamps have not changed (they follow its own company
    // only); the menu and the sectors, which are the branch's, are not. Without a role in use
    // yet, the roles are loaded as after a sign-in.
    void joiningReadsTheRolesCompaniesAndBranchesAgain()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        selectFirstRole(*fixture.state);
        velmora::test::runSync(cacheManager(fixture.session));
        fixture.backend.server.clear();
        fixture.backend.tables["COMPANIES"] =
            rows({QJsonObject{{"company_id", "c1"}, {"company_name", "Café Sur"}},
                  QJsonObject{{"company_id", "c2"}, {"company_name", "Puerto"}}});
        velmora::test::runSync(cacheManagerAfterJoining(fixture.session));
        QCOMPARE(fixture.backend.listTables(),
                 (QSet<QString>{"ROLES", "ROLE_PERMISSIONS", "COMPANIES", "PAYMENT_METHODS", "BRANCHES",
                                "SHIFTS", "CASH_REGISTERS", "USER_ROLES?mine", "USER_ROLES", "USERS"}));
        QCOMPARE(fixture.state->cacheManager().companies().size(), 2);
        QCOMPARE(fixture.state->currentCompany().userRole().userRoleId(), QStringLiteral("ur1"));
        QCOMPARE(fixture.state->currentCompany().cacheManagerStatus().companyAndCompanyRelatedUpdatedAt(),
                 QStringLiteral("2026-01-01T00:00:00+00:00"));
        QVERIFY(fixture.dialogs.errors.isEmpty());

        // No role in use: the roles are loaded, and the only one is chosen.
        fixture.state->setCurrentCompany(CurrentCompanyStruct());
        fixture.backend.server.clear();
        velmora::test::runSync(cacheManagerAfterJoining(fixture.session));
        QVERIFY(fixture.backend.count(QStringLiteral("USER_ROLES")) > 0);
        QCOMPARE(fixture.state->currentCompany().userRole().userRoleId(), QStringLiteral("ur1"));
    }

    // A synchronisation started before the joining one (a page's arrival) and answered around
    // it, in either order, keeps none of the lists from being read again: the new company is in
    // them whichever status answer comes first.
    void joiningRereadsWhateverAnOlderSynchronisationStores_data()
    {
        QTest::addColumn<bool>("olderFirst");
        QTest::newRow("the older status answered first") << true;
        QTest::newRow("the joining status answered first") << false;
    }
    void joiningRereadsWhateverAnOlderSynchronisationStores()
    {
        QFETCH(bool, olderFirst);
        for (int round = 0; round < 5; ++round) {
            ActionsFixture fixture;
            seedBusiness(fixture.backend);
            selectFirstRole(*fixture.state);
            velmora::test::runSync(cacheManager(fixture.session));
            fixture.backend.server.clear();
            fixture.backend.tables["COMPANIES"] =
                rows({QJsonObject{{"company_id", "c1"}, {"company_name", "Café Sur"}},
                      QJsonObject{{"company_id", "c2"}, {"company_name", "Puerto"}}});
            fixture.backend.intercept = [&fixture](const velmora::test::RecordedRequest &request)
                -> std::optional<velmora::test::ScriptedReply> {
                if (FakeBackend::tableOf(request) != QStringLiteral("CACHE_MANAGER_STATUS"))
                    return std::nullopt;
                velmora::test::ScriptedReply reply;
                reply.body = fixture.backend.statusBody;
                reply.held = true;
                return reply;
            };
            QCoro::Task<> older = cacheManager(fixture.session);
            QVERIFY(QTest::qWaitFor([&] { return fixture.backend.server.heldCount() == 1; },
                                    velmora::test::kPatience));
            QCoro::Task<> joining = cacheManagerAfterJoining(fixture.session);
            QVERIFY(QTest::qWaitFor([&] { return fixture.backend.server.heldCount() == 2; },
                                    velmora::test::kPatience));
            fixture.backend.server.releaseHeld(olderFirst ? 0 : 1);
            // The one let go is taken in (and what it sets off is sent) while the other waits.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    int waiting = 0;
                    for (const QNetworkReply *reply :
                         fixture.session.api().network()->findChildren<QNetworkReply *>())
                        waiting += !reply->isFinished();
                    return waiting == 1;
                },
                velmora::test::kPatience));
            velmora::test::settle();
            fixture.backend.server.releaseHeld();
            velmora::test::runSync(std::move(older));
            velmora::test::runSync(std::move(joining));
            QVERIFY(fixture.backend.listTables().contains(QStringLiteral("COMPANIES")));
            QCOMPARE(fixture.state->cacheManager().companies().size(), 2);
        }
    }

    void refetchesOnlyGroupsWhoseStampChanged()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        selectFirstRole(*fixture.state);

        // Nothing stored yet: every list is read once.
        velmora::test::runSync(cacheManager(fixture.session));
        QCOMPARE(fixture.backend.listTables(), kAllLists);
        QCOMPARE(fixture.backend.listReads().size(), kAllLists.size());
        QCOMPARE(fixture.dialogs.errors.size(), 0);
        const CvAppState &state = *fixture.state;
        QCOMPARE(state.cacheManager().categories().first().categoryName(), QStringLiteral("Bebidas"));
        QCOMPARE(state.cacheManager().myUserRoles().size(), 1);
        QCOMPARE(state.cacheManager().allUserRoles().size(), 2);
        QCOMPARE(state.currentCompany().cacheManagerStatus().menuManagementUpdatedAt(),
                 QStringLiteral("2026-01-01T00:00:00+00:00"));
        QCOMPARE(state.currentCompany().company().companyName(), QStringLiteral("Café Sur"));
        QCOMPARE(state.currentCompany().branch().branchName(), QStringLiteral("Centro"));
        QCOMPARE(state.currentCompany().role().roleName(), QStringLiteral("Dueño"));
        QCOMPARE(state.appValues().databaseMessage(), QStringLiteral("Mantenimiento el domingo"));

        // Same stamps: nothing but the two status reads.
        fixture.backend.server.clear();
        velmora::test::runSync(cacheManager(fixture.session));
        QCOMPARE(fixture.backend.listReads().size(), 0);
        QCOMPARE(fixture.backend.count("CACHE_MANAGER_STATUS"), 1);
        QCOMPARE(fixture.backend.count("rpc/fn_database_status"), 1);

        // A write to the menu: its four lists, in order, and nothing else.
        QJsonObject row = statusRow("b1", "2026-01-01T00:00:00+00:00");
        row["menu_management_updated_at"] = "2026-01-02T10:00:00+00:00";
        fixture.backend.statusBody = rows({row});
        fixture.backend.server.clear();
        velmora::test::runSync(cacheManager(fixture.session));
        QStringList read;
        for (const auto &request : fixture.backend.listReads())
            read << FakeBackend::tableOf(request);
        QCOMPARE(read, (QStringList{"CATEGORIES", "SUBCATEGORIES", "PRODUCTS", "PRODUCT_VARIANTS"}));
        QCOMPARE(fixture.state->currentCompany().cacheManagerStatus().menuManagementUpdatedAt(),
                 QStringLiteral("2026-01-02T10:00:00+00:00"));
    }

    void groupsRunSideBySideAndReadsInAGroupInTurn()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        selectFirstRole(*fixture.state);
        fixture.backend.listDelayMs = 120;

        velmora::test::runSync(cacheManager(fixture.session));

        const auto reads = fixture.backend.listReads();
        QCOMPARE(reads.size(), kAllLists.size());
        // One read of each of the five groups waits at the same time.
        QCOMPARE(mostAtOnce(reads), 5);
        // Within a group the next read starts once the previous one was answered.
        QHash<QString, velmora::test::RecordedRequest> byTable;
        for (const auto &request : reads)
            byTable.insert(FakeBackend::tableOf(request), request);
        const QStringList menu{"CATEGORIES", "SUBCATEGORIES", "PRODUCTS", "PRODUCT_VARIANTS"};
        for (int i = 1; i < menu.size(); ++i)
            QVERIFY(byTable[menu[i - 1]].answeredAtMs <= byTable[menu[i]].receivedAtMs);
    }

    // Two synchronisations overlap and the older one's answer arrives last: the newer list stays.
    void lateAnswerOfAnOlderSynchronisationIsDropped()
    {
        ActionsFixture fixture;
        int categoryReads = 0;
        QCoro::Task<> older = startOlderSynchronisation(fixture, categoryReads);
        QCOMPARE(categoryReads, 1);
        auto newer = cacheManager(fixture.session);
        velmora::test::runSync(std::move(newer));
        velmora::test::runSync(std::move(older));

        QCOMPARE(categoryReads, 2);
        QCOMPARE(fixture.state->cacheManager().categories().size(), 1);
        QCOMPARE(fixture.state->cacheManager().categories().first().categoryId(), QStringLiteral("newer"));
    }

    // A synchronisation that a later one overtook leaves the selection check to the later one:
    // the selection it would find may be half-made by whatever started the later one (a company
    // reset clears it before the new branch is chosen), and the user would be asked for a role
    // in the middle of it, once per overtaken synchronisation.
    void anOvertakenSynchronisationDoesNotAskForARole()
    {
        ActionsFixture fixture;
        int categoryReads = 0;
        QCoro::Task<> older = startOlderSynchronisation(fixture, categoryReads);
        QCOMPARE(categoryReads, 1);
        auto newer = cacheManager(fixture.session);
        velmora::test::runSync(std::move(newer));
        QCOMPARE(fixture.dialogs.roleChoices, 0);
        // The branch goes (a company reset) before the older one comes to its check: the role
        // still names it, so the selection made again from the lists has no branch.
        fixture.state->updateCacheManagerStruct(
            [](CacheManagerStruct &cache) { cache.setBranches(QList<BranchesStruct>()); });
        velmora::test::runSync(std::move(older));
        QCOMPARE(fixture.dialogs.roleChoices, 0);
    }

    void failedListKeepsItsContentsAndTheRestGoesOn()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        selectFirstRole(*fixture.state);
        fixture.state->updateCacheManagerStruct([](CacheManagerStruct &cache) {
            cache.setProducts(QList<ProductsStruct>{ProductsStruct({.productId = QStringLiteral("old")})});
        });
        fixture.backend.failures.insert("PRODUCTS", 500);

        velmora::test::runSync(cacheManager(fixture.session));

        QCOMPARE(fixture.dialogs.titles(), QStringList{"500"});
        QCOMPARE(fixture.backend.trackerRequests(kErrorListId).size(), 1);
        const CacheManagerStruct &cache = fixture.state->cacheManager();
        QCOMPARE(cache.products().size(), 1);
        QCOMPARE(cache.products().first().productId(), QStringLiteral("old"));
        QCOMPARE(cache.categories().size(), 1);
        QCOMPARE(cache.productVariants().size(), 1);
        QVERIFY(fixture.state->currentCompany().hasCacheManagerStatus());
    }

    void anotherVersionBlocksTheApplication_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("older") << "1.2.9";
        QTest::newRow("newer") << "1.3.1";
        QTest::newRow("none") << "";
    }

    void anotherVersionBlocksTheApplication()
    {
        QFETCH(QString, version);
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        // Without roles the final check would file a report: it must not run.
        fixture.backend.tables["USER_ROLES?mine"] = "[]";
        fixture.backend.version = version;
        selectFirstRole(*fixture.state);
        auto window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        WindowViews views(window.get(), fixture);

        auto running = cacheManager(fixture.session);
        AccessBlockedWidget *view = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                view = window->findChild<AccessBlockedWidget *>();
                return view && view->isVisible();
            },
            velmora::test::kPatience));
        QCOMPARE(view->newVersion(), version);
        QVERIFY(view->newUpdate());
        QVERIFY(QTest::qWaitFor([&] { return fixture.state->currentCompany().hasCacheManagerStatus(); },
                                velmora::test::kPatience));
        velmora::test::settle();
        QVERIFY(!running.isReady());
        QCOMPARE(fixture.backend.trackerRequests(kErrorListId).size(), 0);
        QCOMPARE(fixture.state->appValues().databaseMessage(), QStringLiteral("Mantenimiento el domingo"));

        // Only tearing the window down ends it, and nothing runs after it.
        window.reset();
        velmora::test::runSync(std::move(running));
        QCOMPARE(fixture.backend.trackerRequests(kErrorListId).size(), 0);
        QCOMPARE(fixture.dialogs.errors.size(), 0);
    }

    // The same through the session's prompts: the view is asked for once with the required
    // version, and when it goes nothing runs after it.
    void anotherVersionAsksForTheUpdateView()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        fixture.backend.tables["USER_ROLES?mine"] = "[]";
        fixture.backend.version = QStringLiteral("1.3.1");
        selectFirstRole(*fixture.state);

        velmora::test::runSync(cacheManager(fixture.session));

        QCOMPARE(fixture.dialogs.blockedVersions, QStringList{"1.3.1"});
        QVERIFY(fixture.state->currentCompany().hasCacheManagerStatus());
        QCOMPARE(fixture.state->appValues().databaseMessage(), QStringLiteral("Mantenimiento el domingo"));
        QCOMPARE(fixture.backend.trackerRequests(kErrorListId).size(), 0);
        QCOMPARE(fixture.dialogs.errors.size(), 0);
        QCOMPARE(fixture.dialogs.roleChoices, 0);
    }

    void sameVersionGoesOn()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        selectFirstRole(*fixture.state);
        velmora::test::runSync(cacheManager(fixture.session));
        QVERIFY(fixture.dialogs.blockedVersions.isEmpty());
        QCOMPARE(fixture.dialogs.errors.size(), 0);
    }

    void vanishedBranchReloadsTheRolesOnce()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        fixture.backend.statusBody = "[]";
        selectFirstRole(*fixture.state);

        // Every branch is gone: the reload picks the same role, its synchronisation finds no
        // status row again, and the chain ends there.
        velmora::test::runSync(cacheManager(fixture.session));

        const QString gone = QStringLiteral("La sucursal ya no existe o ya no tienes acceso a esa sucursal. "
                                            "Por favor, elige un nuevo rol y sucursal.");
        int told = 0;
        for (const auto &error : fixture.dialogs.errors)
            told += error.title == QStringLiteral("Error") && error.text == gone;
        QCOMPARE(told, 2);
        QCOMPARE(fixture.backend.listTables(), QSet<QString>{"USER_ROLES?mine"});
        QCOMPARE(fixture.backend.listReads().size(), 1);
        QCOMPARE(fixture.backend.count("CACHE_MANAGER_STATUS"), 2);
        QVERIFY(!fixture.state->currentCompany().hasCacheManagerStatus());
    }

    // The branch this device is deleting: its status is gone before the deletion's own answer
    // comes, and that sequence chooses again; the branch's end is not told and the roles are not
    // read.
    void theBranchBeingDeletedIsNotReported()
    {
        ActionsFixture fixture;
        seedBusiness(fixture.backend);
        fixture.backend.statusBody = "[]";
        selectFirstRole(*fixture.state);
        fixture.session.syncBook().deletingBranch = fixture.state->currentCompany().branch().branchId();

        velmora::test::runSync(cacheManager(fixture.session));

        for (const auto &error : fixture.dialogs.errors)
            QVERIFY2(!error.text.startsWith(QStringLiteral("La sucursal ya no existe")),
                     qPrintable(error.text));
        QCOMPARE(fixture.dialogs.roleChoices, 0);
        QCOMPARE(fixture.backend.count("CACHE_MANAGER_STATUS"), 1);
        QCOMPARE(fixture.backend.listTables(), QSet<QString>());
    }

    void integrityCheck_data()
    {
        QTest::addColumn<bool>("hasRoles");
        QTest::addColumn<bool>("branchSelected");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("selectorOpened");
        QTest::newRow("complete selection") << true << true << QStringList() << false;
        QTest::newRow("no branch") << true << false << QStringList() << true;
        QTest::newRow("no roles") << false << true << QStringList{"Error Crítico"} << false;
    }

    void integrityCheck()
    {
        QFETCH(bool, hasRoles);
        QFETCH(bool, branchSelected);
        QFETCH(QStringList, titles);
        QFETCH(bool, selectorOpened);

        ActionsFixture fixture;
        CvAppState &state = *fixture.state;
        if (hasRoles)
            state.updateCacheManagerStruct([](CacheManagerStruct &cache) {
                cache.setMyUserRoles(
                    QList<UserRolesStruct>{UserRolesStruct({.userRoleId = QStringLiteral("ur1")})});
            });
        CurrentCompanyStruct selection;
        selection.setUserRole(UserRolesStruct({.userRoleId = QStringLiteral("ur1")}));
        selection.setCompany(CompaniesStruct({.companyId = QStringLiteral("c1")}));
        if (branchSelected)
            selection.setBranch(BranchesStruct({.branchId = QStringLiteral("b1")}));
        state.setCurrentCompany(selection);

        auto window = std::make_unique<QWidget>();
        window->show();
        WindowViews views(window.get(), fixture);
        auto running = checkAppIntegrity(fixture.session);
        if (selectorOpened) {
            QVERIFY(QTest::qWaitFor([&] { return window->findChild<InitialConfigWidget *>() != nullptr; },
                                    velmora::test::kPatience));
            window.reset();
        }
        velmora::test::runSync(std::move(running));
        QCOMPARE(fixture.dialogs.titles(), titles);
        if (!hasRoles) {
            const auto reports = fixture.backend.trackerRequests(kErrorListId);
            QCOMPARE(reports.size(), 1);
            const QJsonObject task = QJsonDocument::fromJson(reports.first().body).object();
            QCOMPARE(task.value("name").toString(), QStringLiteral("No tienes roles disponibles."));
            QCOMPARE(task.value("description").toString(), QStringLiteral("El usuario no tiene roles"));
        }
    }
};

VELMORA_TEST(TestCacheActions)
#include "tst_cache_actions.moc"
