/*
 * Signs a user out while an action of hers still waits for an answer, and checks that the late
 * answer leaves no trace. The backend holds back one chosen answer, so the test decides whether it
 * arrives before or after the sign-out. Each round starts the action, waits until only that answer
 * is outstanding, and then signs out through the account menu. Records, requests and prompts are
 * compared with what they were right after the sign-out, in both orders.
 */
#include "actions/cache_actions.h"
#include "actions/role_actions.h"
#include "actions/write_actions.h"
#include "actions_fixture.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "support/answer_waits.h"
#include "support/patience.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "ui/account/dropdown_account_widget.h"

#include <QNetworkReply>
#include <QTest>

using namespace actions_test;

namespace {

// What the signed-in user had going when she signed out.
enum class Work { Synchronisation, RoleLoading, WriteThenSynchronisation };

// Two kinds of work hand back the action's own task, while the write needs a small coroutine to
// build its arguments and drop the result. The lambda takes the fixture as a parameter and
// captures nothing: a capture would die with the temporary lambda at the return, while parameters
// live in the coroutine's frame. The fixture itself is only referenced, so it must outlive the
// task.
QCoro::Task<> start(ActionsFixture &fixture, Work work)
{
    switch (work) {
    case Work::Synchronisation:
        return cacheManager(fixture.session);
    case Work::RoleLoading:
        return getUserRoles(fixture.session, kToken, kUid);
    case Work::WriteThenSynchronisation:
        break;
    }
    return [](ActionsFixture &on) -> QCoro::Task<> {
        PatchCancelOrderCall::Args args;
        args.orderId = QStringLiteral("o-1");
        (void)co_await runWrite(on.session, OrdersGroup::patchCancelOrderCall, args, AfterWrite::SyncCache);
    }(fixture);
}

// Whether the client waits for nothing but the one answer the server keeps back.
bool waitsOnlyForTheHeldAnswer(const ActionsFixture &fixture)
{
    // With nothing held, the action has not yet reached the chosen request, and any reply still
    // open is an earlier one.
    if (fixture.backend.server.heldCount() != 1)
        return false;
    int waiting = 0;
    // Replies are found as children of the network manager, and each unfinished one adds 1. If a
    // list is still loading beside the held answer, the sum is 2 and the wait goes on.
    for (const QNetworkReply *reply : fixture.session.api().network()->findChildren<QNetworkReply *>())
        waiting += !reply->isFinished();
    return waiting == 1;
}

// The four records as they stand in memory and in the store, each as its stored text.
QStringList recordsOf(ActionsFixture &fixture)
{
    const CvAppState &state = *fixture.state;
    QStringList records{state.cacheManager().serialize(), state.currentCompany().serialize(),
                        state.userPreferences().serialize(), state.appValues().serialize()};
    SecureStore &store = *fixture.testSession.store;
    // Writes still queued would make the store look older than the memory, so they are let through
    // before the keys are read.
    velmora::test::runSync(store.whenIdle());
    // The keys follow the order of the records in memory, giving eight entries: four from memory,
    // then four from the store. A key that is not stored reads "(none)", which keeps it apart from
    // a stored empty text.
    for (const QString &key : {CvAppState::cacheManagerKey, CvAppState::currentCompanyKey,
                               CvAppState::userPreferencesKey, CvAppState::appValuesKey})
        records << velmora::test::runSync(store.getString(key)).value_or(QStringLiteral("(none)"));
    return records;
}

// The same four texts twice, matching the memory and store halves of recordsOf. After a sign-out
// the store must therefore hold the initial records themselves; a removed key would read "(none)"
// and differ.
QStringList initialRecords()
{
    const QStringList inMemory{CacheManagerStruct().serialize(), CurrentCompanyStruct().serialize(),
                               CvAppState::initialUserPreferences().serialize(),
                               AppValuesStruct().serialize()};
    return inMemory + inMemory;
}

// What the person was shown or asked so far.
int promptsShown(const velmora::test::RecordingPrompts &prompts)
{
    // Only the total matters, because the test compares two totals and any further prompt, of
    // whichever kind, raises the second one.
    return int(prompts.errors.size() + prompts.questions.size() + prompts.snackBars.size() +
               prompts.blockedVersions.size()) +
           prompts.permissionNotices + prompts.roleChoices;
}

} // namespace

// QTest keeps column values by their meta type, so addColumn and QFETCH need Work declared. The
// macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Work)

// Signing out supersedes what the sign-in still has on its way: whichever answer comes after the
// sign-out, nothing of it is stored, shown or followed by another request, and the records stay
// as the sign-out left them (in memory and in the store). The answer is kept back on the loopback
// server until the test lets it go, before or after the sign-out.
class TestSignOutRace final : public QObject
{
    Q_OBJECT

private slots:
    void signOutSupersedesWhatIsOnItsWay_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<QString>("held");
        QTest::addColumn<int>("failing");
        QTest::addColumn<bool>("signOutFirst");

        const struct {
            const char *name;
            Work work;
            const char *held;
            // Zero means that the held request succeeds; any other value is the status it fails
            // with.
            int failing;
        } cases[] = {
            {"synchronisation, database status", Work::Synchronisation, "rpc/fn_database_status", 0},
            {"synchronisation, cache status", Work::Synchronisation, "CACHE_MANAGER_STATUS", 0},
            {"synchronisation, a list", Work::Synchronisation, "ROLES", 0},
            {"synchronisation, a list that fails", Work::Synchronisation, "ROLES", 500},
            {"role loading, the user's roles", Work::RoleLoading, "USER_ROLES?mine", 0},
            {"role loading, its synchronisation", Work::RoleLoading, "CACHE_MANAGER_STATUS", 0},
            {"a write, then its synchronisation", Work::WriteThenSynchronisation, "ORDERS", 0},
        };
        // Each case gives two rows that differ only in signOutFirst, so the seven cases make
        // fourteen rows.
        for (const auto &one : cases) {
            QTest::addRow("%s, signed out before the answer", one.name)
                << one.work << QString::fromLatin1(one.held) << one.failing << true;
            QTest::addRow("%s, answered before the sign-out", one.name)
                << one.work << QString::fromLatin1(one.held) << one.failing << false;
        }
    }
    void signOutSupersedesWhatIsOnItsWay()
    {
        QFETCH(Work, work);
        QFETCH(QString, held);
        QFETCH(int, failing);
        QFETCH(bool, signOutFirst);

        // Every round builds a new fixture, so no record, request count or prompt carries over to
        // the next.
        for (int round = 0; round < 5; ++round) {
            ActionsFixture fixture;
            seedBusiness(fixture.backend);
            selectFirstRole(*fixture.state);
            fixture.backend.tables.insert(QStringLiteral("ORDERS"), rows({QJsonObject{{"order_id", "o-1"}}}));
            if (failing != 0)
                fixture.backend.failures.insert(held, failing);
            // Has to be set before the action starts, or the request to be held could already have
            // been answered.
            fixture.backend.holdTable = held;
            fixture.dialogs.confirmAnswer = true;

            QCoro::Task<> running = start(fixture, work);
            QVERIFY2(
                QTest::qWaitFor([&] { return waitsOnlyForTheHeldAnswer(fixture); }, velmora::test::kPatience),
                qPrintable(held));
            velmora::test::settle();

            DropdownAccountWidget menu(fixture.session);
            if (!signOutFirst) {
                // The answer is let go first and the action runs to its end, so its changes are in
                // the records before the sign-out has to clear them.
                fixture.backend.server.releaseHeld();
                velmora::test::runSync(std::move(running));
                QVERIFY(velmora::test::quiet(*fixture.session.api().network()));
                // What came in before the sign-out was taken in.
                QVERIFY(recordsOf(fixture) != initialRecords());
            }
            velmora::test::runSync(menu.signOut());
            QCOMPARE(menu.signOutAnswer(), std::optional<bool>(true));
            // Taken after the sign-out, so the requests and the prompts that belong to the
            // sign-out itself are already in both counts.
            const qsizetype sentAtSignOut = fixture.backend.server.requests().size();
            const int shownAtSignOut = promptsShown(fixture.dialogs);

            // The held answer now reaches an action whose user is gone. The action still has to
            // end, because runSync waits for it, and the network has to fall quiet before the
            // counts are compared, so that a late request would be seen.
            if (signOutFirst) {
                fixture.backend.server.releaseHeld();
                velmora::test::runSync(std::move(running));
                QVERIFY(velmora::test::quiet(*fixture.session.api().network()));
            }
            QCOMPARE(recordsOf(fixture), initialRecords());
            QCOMPARE(fixture.backend.server.requests().size(), sentAtSignOut);
            QCOMPARE(promptsShown(fixture.dialogs), shownAtSignOut);
            QVERIFY(!fixture.session.auth().loggedIn());
        }
    }
};

VELMORA_TEST(TestSignOutRace)
#include "tst_sign_out_race.moc"
