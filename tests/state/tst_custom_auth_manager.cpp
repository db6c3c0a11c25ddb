/*
 * Checks how the authentication manager signs in, restores a stored sign-in, renews tokens and
 * signs out. AuthSession ties a manager to a store on a temporary folder and to a clock that the
 * test sets, so expiry never depends on the real time. Coroutines are driven to their end with
 * runSync; changes show in memory first and reach the store through a queue, so whenIdle comes
 * before any look at stored values. Listeners follow the signed-in user through the manager's
 * subject.
 */
#include "auth/custom_auth/custom_auth_manager.h"
#include "auth/custom_auth/velmora_auth_user_subject.h"
#include "state/secure_store.h"
#include "support/run_sync.h"
#include "support/temp_dir.h"
#include "support/test_main.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using velmora::test::runSync;
using velmora::test::TempDir;

namespace {

// All expirations are offsets from this one value, which makes limits such as "expires this very
// moment" exact to the millisecond.
const QDateTime fixedNow = QDateTime::fromMSecsSinceEpoch(1'717'243'200'000); // a fixed present moment

// The store is declared before the manager, which receives it on construction. The clock's lambda
// captures this, so a session must stay where it was built.
struct AuthSession {
    explicit AuthSession(const QString &folder) : store(folder, SecureStore::KeySource::KeyFile), auth(store)
    {
        // Reads the member on each call, so assigning now moves the manager's time. This runs in
        // the constructor's body, when now already has its value.
        auth.setClock([this] { return now; });
    }
    SecureStore store;
    CustomAuthManager auth;
    QDateTime now = fixedNow;
};

// Builds an equal record on each call, so tests can compare against a fresh one. The accented
// names also have to survive storing.
UsersStruct sampleUser()
{
    UsersStruct user;
    user.setUserName("Luc\u00eda");
    user.setUserSurname("P\u00e9rez");
    user.setEmail("lucia@example.com");
    user.setPhotoUrl("https://files.example/p.png");
    user.setPhotoBlurHash("LEHV6nWB2yk8");
    return user;
}

// The key is taken by value because the coroutine may suspend, and a reference could outlive the
// caller's string. The store is only pointed to and must live until the task ends. An absent key
// gives nullopt.
QCoro::Task<std::optional<QString>> storedValue(SecureStore *store, QString key)
{
    co_return co_await store->getString(key);
}

// A QCoro task starts running when it is called, not when it is awaited. All three calls are
// therefore under way before the first co_await, which is what lets them meet in one renewal.
QCoro::Task<QStringList> threeCallsAtOnce(CustomAuthManager *auth)
{
    auto first = auth->validAccessToken();
    auto second = auth->validAccessToken();
    auto third = auth->validAccessToken();
    QStringList tokens;
    tokens.append(co_await first);
    tokens.append(co_await second);
    tokens.append(co_await third);
    co_return tokens;
}

// signOutForgetsEverything checks each of these, so a newly stored key has to be added here to be
// covered.
const QStringList allKeys = {CustomAuthManager::authenticationTokenKey, CustomAuthManager::refreshTokenKey,
                             CustomAuthManager::tokenExpirationKey, CustomAuthManager::uidKey,
                             CustomAuthManager::userDataKey};

} // namespace

class TestCustomAuthManager final : public QObject
{
    Q_OBJECT

private slots:
    void storedTokenDecidesTheSignIn_data()
    {
        QTest::addColumn<bool>("hasToken");
        QTest::addColumn<QString>("expiration"); // ms since the epoch, "" when none is stored
        QTest::addColumn<bool>("signedIn");
        // Gives the stored form of an expiration: at(60) is fixedNow plus 60,000 milliseconds,
        // written as decimal text.
        const auto at = [](qint64 seconds) {
            return QString::number(fixedNow.addSecs(seconds).toMSecsSinceEpoch());
        };
        QTest::newRow("expires in a minute") << true << at(60) << true;
        QTest::newRow("expired a minute ago, refresh token kept") << true << at(-60) << false;
        // On restoring, only an expiration before the present moment counts as over; an equal one
        // still signs in.
        QTest::newRow("expires this very moment") << true << at(0) << true;
        // A missing expiration counts as not expired.
        QTest::newRow("no expiration stored") << true << "" << true;
        QTest::newRow("no token") << false << at(60) << false;
    }
    void storedTokenDecidesTheSignIn()
    {
        QFETCH(bool, hasToken);
        QFETCH(QString, expiration);
        QFETCH(bool, signedIn);
        TempDir dir;
        AuthSession session(dir.path());
        if (hasToken)
            session.store.setString(CustomAuthManager::authenticationTokenKey, "access-1");
        session.store.setString(CustomAuthManager::refreshTokenKey, "refresh-1");
        // An empty value means that the key is not written at all, which differs from storing an
        // empty text.
        if (!expiration.isEmpty())
            session.store.setString(CustomAuthManager::tokenExpirationKey, expiration);
        session.store.setString(CustomAuthManager::uidKey, "user-1");
        session.store.setString(CustomAuthManager::userDataKey, sampleUser().serialize());
        runSync(session.store.whenIdle());

        // The spy is attached after construction, so the single publication counted below comes
        // from initialize.
        QSignalSpy published(&session.auth.subject(), &VelmoraAuthUserSubject::published);
        runSync(session.auth.initialize());
        QCOMPARE(published.count(), 1);
        QCOMPARE(session.auth.loggedIn(), signedIn);
        // From here on the expectations are the same in each row. Even with an expired or missing
        // access token, the user's id, record and refresh token are restored; only loggedIn
        // differs.
        QCOMPARE(session.auth.currentUserUid(), QStringLiteral("user-1"));
        QCOMPARE(session.auth.currentUserData(), std::optional<UsersStruct>(sampleUser()));
        QCOMPARE(session.auth.refreshToken(), std::optional<QString>("refresh-1"));
        if (!expiration.isEmpty())
            QCOMPARE(session.auth.tokenExpiration()->toMSecsSinceEpoch(), expiration.toLongLong());
    }

    void unreadableStoredStateLeavesTheUserSignedOut_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("user data not JSON") << CustomAuthManager::userDataKey << "user_name=Luc\u00eda";
        QTest::newRow("user data a list") << CustomAuthManager::userDataKey << "[\"a\"]";
        // This parses as an object, but the e-mail has to be text.
        QTest::newRow("user data field of another kind") << CustomAuthManager::userDataKey << "{\"email\":5}";
        QTest::newRow("expiration not a number") << CustomAuthManager::tokenExpirationKey << "ma\u00f1ana";
    }
    void unreadableStoredStateLeavesTheUserSignedOut()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        TempDir dir;
        AuthSession session(dir.path());
        session.store.setString(CustomAuthManager::authenticationTokenKey, "access-1");
        session.store.setString(CustomAuthManager::uidKey, "user-1");
        // Neither of the tested keys has been written yet, so this is the only value under it.
        // Token and id are good, and the sign-in fails because of this one record.
        session.store.setString(key, stored);
        runSync(session.store.whenIdle());

        QSignalSpy published(&session.auth.subject(), &VelmoraAuthUserSubject::published);
        // Has to be announced before initialize runs; the test also fails if the warning does not
        // come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stored sign-in could not be restored"));
        runSync(session.auth.initialize());
        // Listeners hear nothing of a failed restore.
        QCOMPARE(published.count(), 0);
        // Signed out although an access token is still held, as the last check shows. Whether
        // somebody is signed in must be asked of loggedIn, not judged by the token.
        QCOMPARE(session.auth.loggedIn(), false);
        QCOMPARE(session.auth.currentUserUid(), QString());
        // What was read before the fault stays held.
        QCOMPARE(session.auth.authenticationToken(), std::optional<QString>("access-1"));
    }

    // A renewal passes new tokens but no user record. The record given at sign-in must stay, both
    // in memory and in the store.
    void renewedTokensKeepTheUserRecord()
    {
        TempDir dir;
        {
            AuthSession session(dir.path());
            const VelmoraAuthUser user = runSync(
                session.auth.signIn("user-1", "access-1", "refresh-1", fixedNow.addSecs(3600), sampleUser()));
            QVERIFY(user.loggedIn());
            // The new values are visible at once, as the next two checks show; the stored ones are
            // read only after the queue is empty.
            session.auth.updateAuthUserData("user-1", "access-2", "refresh-2", fixedNow.addSecs(7200));
            QCOMPARE(session.auth.currentUserData(), std::optional<UsersStruct>(sampleUser()));
            QCOMPARE(session.auth.authenticationToken(), std::optional<QString>("access-2"));
            runSync(session.store.whenIdle());
            QCOMPARE(runSync(storedValue(&session.store, CustomAuthManager::userDataKey)),
                     std::optional<QString>(sampleUser().serialize()));
            QCOMPARE(runSync(storedValue(&session.store, CustomAuthManager::tokenExpirationKey)),
                     std::optional<QString>(QString::number(fixedNow.addSecs(7200).toMSecsSinceEpoch())));
        }
        // The earlier session is gone, so what this one knows comes from the folder. The renewed
        // expiration lies two hours after fixedNow, hence the sign-in is still valid.
        AuthSession session(dir.path());
        runSync(session.auth.initialize());
        QVERIFY(session.auth.loggedIn());
        QCOMPARE(session.auth.authenticationToken(), std::optional<QString>("access-2"));
        QCOMPARE(session.auth.refreshToken(), std::optional<QString>("refresh-2"));
        QCOMPARE(session.auth.currentUserData(), std::optional<UsersStruct>(sampleUser()));
    }

    void signOutForgetsEverything()
    {
        TempDir dir;
        AuthSession session(dir.path());
        runSync(session.auth.signIn("user-1", "access-1", "refresh-1", fixedNow.addSecs(3600), sampleUser()));
        // Makes sure the sign-in is stored first, so that signing out has records to remove.
        runSync(session.store.whenIdle());
        QList<bool> seen;
        // A subscriber gets the current value on subscribing. That is the true in the expected
        // list; the false comes from signing out.
        session.auth.subject().subscribe(this,
                                         [&seen](const VelmoraAuthUser &u) { seen.append(u.loggedIn()); });

        runSync(session.auth.signOut());
        runSync(session.store.whenIdle());
        QCOMPARE(seen, QList<bool>({true, false}));
        QCOMPARE(session.auth.loggedIn(), false);
        QCOMPARE(session.auth.currentUserUid(), QString());
        QCOMPARE(session.auth.currentUserData(), std::nullopt);
        QCOMPARE(session.auth.authenticationToken(), std::nullopt);

        // A second store on the same folder, so the answers don't come from anything the first one
        // holds in memory.
        SecureStore reopened(dir.path(), SecureStore::KeySource::KeyFile);
        for (const QString &key : allKeys)
            QVERIFY2(!runSync(storedValue(&reopened, key)), qPrintable(key));
        // Deleted records must leave no sealed file behind. Other files in the folder are not
        // looked at.
        QVERIFY(QDir(dir.path()).entryList({"*.sealed"}, QDir::Files).isEmpty());
    }

    void aLateListenerGetsTheLatestValue()
    {
        TempDir dir;
        AuthSession session(dir.path());
        QList<VelmoraAuthUser> early;
        session.auth.subject().subscribe(this, [&early](const VelmoraAuthUser &u) { early.append(u); });
        runSync(session.auth.signIn("user-1", "access-1", "refresh-1", fixedNow.addSecs(3600), sampleUser()));
        session.auth.updateAuthUserData("user-1", "access-2", "refresh-2", fixedNow.addSecs(7200));

        QList<VelmoraAuthUser> late;
        session.auth.subject().subscribe(this, [&late](const VelmoraAuthUser &u) { late.append(u); });
        const VelmoraAuthUser signedIn(true, QStringLiteral("user-1"), sampleUser());
        // One value on subscribing, one from signIn and one from updateAuthUserData.
        QCOMPARE(early.size(), 3);
        QCOMPARE(early.first(), VelmoraAuthUser());
        // The late listener gets only the latest value and no replay. It equals the one from
        // signIn, since a published user is compared by state, id and record, not by tokens.
        QCOMPARE(late, QList<VelmoraAuthUser>({signedIn}));

        runSync(session.auth.signOut());
        QCOMPARE(late.last(), VelmoraAuthUser());
        runSync(session.store.whenIdle());
    }

    void validAccessTokenRenewsAnExpiredOne_data()
    {
        QTest::addColumn<qint64>("expiresIn"); // seconds from now
        QTest::addColumn<bool>("refreshSucceeds");
        QTest::addColumn<int>("expectedRefreshes");
        QTest::addColumn<QString>("expectedToken");
        QTest::newRow("still valid") << qint64(3600) << true << 0 << "access-1";
        QTest::newRow("expired") << qint64(-10) << true << 1 << "access-2";
        // Five seconds are left, yet the token is renewed: the manager renews somewhat ahead of
        // the expiration.
        QTest::newRow("about to expire") << qint64(5) << true << 1 << "access-2";
        // When the renewal fails, callers get the old token back, and the user stays signed in.
        QTest::newRow("renewal fails") << qint64(-10) << false << 1 << "access-1";
    }
    void validAccessTokenRenewsAnExpiredOne()
    {
        QFETCH(qint64, expiresIn);
        QFETCH(bool, refreshSucceeds);
        QFETCH(int, expectedRefreshes);
        QFETCH(QString, expectedToken);
        TempDir dir;
        AuthSession session(dir.path());
        runSync(session.auth.signIn("user-1", "access-1", "refresh-1", fixedNow.addSecs(expiresIn),
                                    sampleUser()));

        QStringList usedRefreshTokens;
        // The captured references live in the lambda and not in the coroutine's frame, so the
        // function must stay set while a renewal runs. The locals it refers to outlive the runSync
        // call below.
        session.auth.setRefreshFunction(
            [&](QString refreshToken) -> QCoro::Task<std::optional<CustomAuthManager::RefreshedSession>> {
                // Noted before the coroutine suspends, so a renewal that fails is counted too.
                usedRefreshTokens.append(refreshToken);
                co_await QCoro::sleepFor(50ms); // the exchange takes a while; callers pile up meanwhile
                if (!refreshSucceeds)
                    co_return std::nullopt;
                co_return CustomAuthManager::RefreshedSession{"user-1", "access-2", "refresh-2",
                                                              fixedNow.addSecs(3600)};
            });

        // Several calls start together; they share one renewal.
        const QStringList tokens = runSync(threeCallsAtOnce(&session.auth));
        // All three callers must get the same token, whether it was renewed or not.
        QCOMPARE(tokens, QStringList(3, expectedToken));
        // At most one exchange for three calls. A refresh token may be good for a single use, so
        // it must not be sent twice.
        QCOMPARE(usedRefreshTokens.size(), expectedRefreshes);
        if (expectedRefreshes)
            QCOMPARE(usedRefreshTokens.first(), QStringLiteral("refresh-1"));
        QCOMPARE(session.auth.currentUserData(), std::optional<UsersStruct>(sampleUser()));
        QVERIFY(session.auth.loggedIn());
        runSync(session.store.whenIdle());
        // Only a renewal that took place replaces the stored refresh token; the next start depends
        // on the new one.
        if (refreshSucceeds && expectedRefreshes) {
            QCOMPARE(runSync(storedValue(&session.store, CustomAuthManager::refreshTokenKey)),
                     std::optional<QString>("refresh-2"));
        }
    }

    void aSignOutDuringRenewalWins()
    {
        TempDir dir;
        AuthSession session(dir.path());
        // Already expired by ten seconds, so asking for a token starts the renewal.
        runSync(session.auth.signIn("user-1", "access-1", "refresh-1", fixedNow.addSecs(-10), sampleUser()));
        session.auth.setRefreshFunction(
            [&](QString) -> QCoro::Task<std::optional<CustomAuthManager::RefreshedSession>> {
                // The sign-out is finished before the exchange returns its new tokens. The manager
                // has to notice this and drop them, or the user would be signed in again.
                co_await session.auth.signOut();
                co_return CustomAuthManager::RefreshedSession{"user-1", "access-2", "refresh-2",
                                                              fixedNow.addSecs(3600)};
            });
        // Neither the renewed token nor the old one is handed out, only an empty text.
        QCOMPARE(runSync(session.auth.validAccessToken()), QString());
        QCOMPARE(session.auth.loggedIn(), false);
        QCOMPARE(session.auth.authenticationToken(), std::nullopt);
        runSync(session.store.whenIdle());
    }

    void tokenExpiredFollowsTheClock()
    {
        TempDir dir;
        AuthSession session(dir.path());
        // Before any sign-in there is no expiration, and that does not count as expired.
        QVERIFY(!session.auth.tokenExpired());
        runSync(session.auth.signIn("user-1", "access-1", "refresh-1", fixedNow.addSecs(60), sampleUser()));
        QVERIFY(!session.auth.tokenExpired());
        // Moves the clock exactly onto the expiration. Here an equal time already counts as
        // expired, whereas restoring a stored sign-in at that same moment still succeeds.
        session.now = fixedNow.addSecs(60);
        QVERIFY(session.auth.tokenExpired());
        runSync(session.store.whenIdle());
    }
};

VELMORA_TEST(TestCustomAuthManager)
#include "tst_custom_auth_manager.moc"
