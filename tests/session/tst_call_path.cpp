/*
 * Drives API calls of the client against a loopback server and checks what goes over the wire and
 * what comes back. Most tests start from a session whose access token has already expired, so a
 * call first has to fetch a new token and then carry it. The server records its requests in order,
 * and the assertions read that record: how many arrived, their paths and their headers. The
 * remaining tests cover what the call layer logs, how failures without an HTTP answer are
 * reported, and how an answer's JSON keeps its order.
 */
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls.h"
#include "backend/api_requests/api_manager.h"
#include "backend/supabase/storage.h"
#include "session/cv_session.h"
#include "support/loopback_server.h"
#include "support/patience.h"
#include "support/run_sync.h"
#include "support/test_main.h"
#include "support/test_session.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMutex>
#include <QTcpServer>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using velmora::test::LoopbackServer;
using velmora::test::RecordedRequest;
using velmora::test::runSync;
using velmora::test::ScriptedReply;
using velmora::test::TestSession;

namespace {

// Plain strings that carry no expiry of their own: a test makes a token expired or valid through
// the time it passes to signIn.
const QString kKey = QStringLiteral("anon-key");
const QString kOldToken = QStringLiteral("expired-token");
const QString kNewToken = QStringLiteral("renewed-token");

// A session signed in with an access token that expired an hour ago, on a backend whose
// authentication service renews it once.
struct ExpiredSession {
    ExpiredSession()
    {
        // Two kinds of answer: the token path returns a renewed token valid for another hour, and
        // every other path returns an empty JSON array with the reply's default status.
        server.setHandler([this](const RecordedRequest &request) {
            ScriptedReply reply;
            if (request.path() == "/auth/v1/token") {
                reply.body = "{\"access_token\":\"" + kNewToken.toUtf8() +
                             "\",\"refresh_token\":\"refresh-2\",\"expires_at\":" +
                             QByteArray::number(QDateTime::currentSecsSinceEpoch() + 3600) +
                             ",\"user\":{\"id\":\"user-1\"}}";
                // Keeps the renewal open for a moment, so calls started back to back find it still
                // under way instead of already finished.
                reply.delayMs = 30;
                return reply;
            }
            reply.body = "[]";
            return reply;
        });
        session->setBackend(server.baseUrl(), kKey);
        // The expiry lies 3600 seconds in the past, so the next call that uses the session's own
        // token must renew it first.
        runSync(session->auth().signIn(QStringLiteral("user-1"), kOldToken, QStringLiteral("refresh-1"),
                                       QDateTime::currentDateTime().addSecs(-3600), std::nullopt));
    }

    // Counts by path and query together, because Supabase's password sign-in posts to the same
    // path with another grant type. Each comparison adds 0 or 1 to the sum.
    int renewals() const
    {
        int count = 0;
        for (const RecordedRequest &request : server.requests())
            count += request.path() == "/auth/v1/token" && request.query().contains("refresh_token");
        return count;
    }

    // Declared before the session so that it is destroyed after it: the session never outlives the
    // server it talks to.
    LoopbackServer server;
    TestSession session;
};

using CallOnSession = std::function<QCoro::Task<ApiCallResponse>(ApiManager &)>;

// Captures what the call layer logs.
struct LogCapture {
    // Turns on the category's info messages and takes over Qt's message handler. Until the
    // destructor runs, messages go into `lines` and are not passed on to the previous handler.
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.api.info=true"));
        current() = this;
        // Qt takes a plain function pointer here, so the lambda can capture nothing and finds its
        // object through current(). Each stored line is the category, a space and the text, which
        // lets a test filter by category.
        previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
                if (LogCapture *capture = current())
                    capture->lines.append(QString::fromLatin1(context.category) + QLatin1Char(' ') + text);
            });
    }
    // Puts the earlier handler back before clearing current(), and leaves the category's info
    // messages switched off.
    ~LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.api.info=false"));
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    // The one capture that receives messages, or null when there is none. A new capture takes the
    // place of the one before, so tests keep a single one alive at a time.
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    QStringList lines;
    QtMessageHandler previous;
};

} // namespace

// Lets a column of the test table hold a callable, since addColumn and QFETCH store their values
// as meta types.
Q_DECLARE_METATYPE(CallOnSession)

class TestCallPath final : public QObject
{
    Q_OBJECT

private slots:
    // One row per API group, plus the file store. Calls run with their default arguments, as only
    // the path and the headers matter; the path given is compared as a prefix, so whatever follows
    // it is free.
    void everyGroupRenewsAnExpiredTokenOnceBeforeSending_data()
    {
        QTest::addColumn<CallOnSession>("call");
        QTest::addColumn<QByteArray>("path");
        const auto row = [](const char *name, CallOnSession call, const char *path) {
            QTest::newRow(name) << call << QByteArray(path);
        };
        row(
            "cache", [](ApiManager &api) { return CacheManagerGroup::getCacheManagerStatusCall.call(api); },
            "/rest/v1/CACHE_MANAGER_STATUS");
        row(
            "orders", [](ApiManager &api) { return OrdersGroup::getOrderCall.call(api); }, "/rest/v1/ORDERS");
        row(
            "menu", [](ApiManager &api) { return MenuManagmentGroup::deleteCategoryCall.call(api); },
            "/rest/v1/CATEGORIES");
        row(
            "cash", [](ApiManager &api) { return CashRegistersGroup::getCashCountDetailsCall.call(api); },
            "/rest/v1/vw_cash_count_details");
        row(
            "company",
            [](ApiManager &api) { return CompanySettingsGroup::getBranchesByCompanyCall.call(api); },
            "/rest/v1/BRANCHES");
        row(
            "roles", [](ApiManager &api) { return CompanySettingsGroup::deleteRoleCall.call(api); },
            "/rest/v1/ROLES");
        row(
            "branch", [](ApiManager &api) { return BranchSettingsGroup::deleteSectorCall.call(api); },
            "/rest/v1/SECTORS");
        row(
            "users", [](ApiManager &api) { return UserAndClientsGroup::getUserCall.call(api); },
            "/rest/v1/USERS");
        row(
            "invoices", [](ApiManager &api) { return InvoicesGroup::getOrderInvoiceByIDCall.call(api); },
            "/rest/v1/ORDER_INVOICES");
        row(
            "metrics",
            [](ApiManager &api) { return MetricsGroup::getClientsQuantityByCompanyCall.call(api); },
            "/rest/v1/vw_clients_quantity_by_company");
        // An upload returns a StorageResult, so this coroutine wraps its status in an
        // ApiCallResponse to fit the column's type. The file is a local of the coroutine and
        // therefore lives until the upload has finished.
        row(
            "file store",
            [](ApiManager &api) -> QCoro::Task<ApiCallResponse> {
                SelectedFile file;
                file.storagePath = QStringLiteral("c1/logo.png");
                file.bytes = "png";
                const StorageResult stored = co_await uploadSupabaseStorageFile(api, file);
                co_return ApiCallResponse(QJsonValue(), stored.status);
            },
            "/storage/v1/object/AppData/c1/logo.png");
    }
    void everyGroupRenewsAnExpiredTokenOnceBeforeSending()
    {
        QFETCH(CallOnSession, call);
        QFETCH(QByteArray, path);
        ExpiredSession backend;
        runSync(call(backend.session->api()));

        // Exactly two requests in this order: the renewal, then the call itself with the new
        // token. A call sent first with the old token would show up as an extra request or a wrong
        // first path.
        const QList<RecordedRequest> &requests = backend.server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path(), QByteArray("/auth/v1/token"));
        QVERIFY2(requests.at(1).path().startsWith(path), requests.at(1).path());
        QCOMPARE(requests.at(1).header("Authorization"), "Bearer " + kNewToken.toUtf8());
        QCOMPARE(requests.at(1).header("apikey"), kKey.toUtf8());
        QCOMPARE(backend.session->auth().authenticationToken().value_or(QString()), kNewToken);
    }

    void callsWaitingTogetherShareOneRenewal()
    {
        ExpiredSession backend;
        ApiManager &api = backend.session->api();
        // A QCoro task starts running when it is created, so all three calls are under way before
        // the first runSync waits for any of them.
        auto first = OrdersGroup::getOrderCall.call(api);
        auto second = UserAndClientsGroup::getUserCall.call(api);
        auto third = CacheManagerGroup::getCacheManagerStatusCall.call(api);
        runSync(std::move(first));
        runSync(std::move(second));
        runSync(std::move(third));
        QCOMPARE(backend.renewals(), 1);
        // One renewal and three calls make four. The renewal is always first, so mid(1) leaves the
        // three calls, whose order among themselves is not checked.
        QCOMPARE(backend.server.requests().size(), 4);
        for (const RecordedRequest &request : backend.server.requests().mid(1))
            QCOMPARE(request.header("Authorization"), "Bearer " + kNewToken.toUtf8());
    }

    // The session goes (the module stops) while calls wait for the renewal of its token: a call
    // that waited for another's renewal ends without an answer and touches nothing of what went.
    void aCallWaitingForARenewalEndsWhenTheSessionGoes()
    {
        LoopbackServer server;
        // The token request is held without an answer, so the renewal cannot finish and the calls
        // depending on it stay suspended.
        server.setHandler([](const RecordedRequest &request) {
            ScriptedReply reply;
            reply.held = request.path() == "/auth/v1/token";
            reply.body = "[]";
            return reply;
        });
        // Held by pointer so that the test can destroy the session midway, while the server lives
        // on to be asked what it received.
        auto session = std::make_unique<TestSession>();
        (*session)->setBackend(server.baseUrl(), kKey);
        runSync((*session)->auth().signIn(QStringLiteral("user-1"), kOldToken, QStringLiteral("refresh-1"),
                                          QDateTime::currentDateTime().addSecs(-3600), std::nullopt));
        ApiManager &api = (*session)->api();
        auto renewing = OrdersGroup::getOrderCall.call(api);
        const auto answer = std::make_shared<std::optional<ApiCallResponse>>();
        // The lambda object is gone once this statement ends, but its coroutine is still
        // suspended. The task and the result holder are therefore passed by value, which keeps
        // them in the coroutine's frame; captures would be left dangling.
        auto waiting = [](QCoro::Task<ApiCallResponse> call,
                          std::shared_ptr<std::optional<ApiCallResponse>> into) -> QCoro::Task<> {
            *into = co_await std::move(call);
        }(UserAndClientsGroup::getUserCall.call(api), answer);
        // Waits until the renewal has reached the server, so the session is destroyed while the
        // second call is really waiting for it.
        QTRY_COMPARE(server.heldCount(), 1);

        // `api` was obtained from this session, so nothing below may use it.
        session.reset();
        QTRY_VERIFY(answer->has_value());
        QCOMPARE((*answer)->statusCode, -1);
        // Only the renewal was ever sent: neither the orders call nor the user call went out with
        // the old token.
        QCOMPARE(server.requests().size(), 1);
    }

    void aValidTokenIsSentWithoutRenewal()
    {
        ExpiredSession backend;
        // Signing in again replaces the expired token with one that is good for another 3600
        // seconds.
        runSync(backend.session->auth().signIn(QStringLiteral("user-1"), QStringLiteral("fresh"),
                                               QStringLiteral("refresh-1"),
                                               QDateTime::currentDateTime().addSecs(3600), std::nullopt));
        runSync(OrdersGroup::getOrderCall.call(backend.session->api()));
        QCOMPARE(backend.renewals(), 0);
        QCOMPARE(backend.server.lastRequest().header("Authorization"), QByteArray("Bearer fresh"));
    }

    // The order of the cases matters: the renewal count must still be 0 after the first two, and
    // the last one raises it to 1 and replaces the session's token.
    void anonymousAndForeignTokensAreSentAsGiven()
    {
        ExpiredSession backend;
        ApiManager &api = backend.session->api();
        // Signing in is anonymous by nature: the key only.
        const LogInCall::Args credentials{.email = QStringLiteral("a@b.test"),
                                          .password = QStringLiteral("x")};
        runSync(AuthenticationGroup::logInCall.call(api, credentials));
        QVERIFY(!backend.server.lastRequest().hasHeader("Authorization"));
        // A new account's token right after sign-up belongs to no signed-in session yet.
        const GetUserCall::Args query{.supabaseAccessToken = QStringLiteral("sign-up-token"),
                                      .userId = QStringLiteral("u2")};
        // The session's own token is expired here too, yet no renewal follows, because the token
        // given is not the session's.
        runSync(UserAndClientsGroup::getUserCall.call(api, query));
        QCOMPARE(backend.server.lastRequest().header("Authorization"), QByteArray("Bearer sign-up-token"));
        QCOMPARE(backend.renewals(), 0);
        // The session's own expired token named by a caller is still renewed.
        const GetUserCall::Args own{.supabaseAccessToken = kOldToken, .userId = QStringLiteral("user-1")};
        runSync(UserAndClientsGroup::getUserCall.call(api, own));
        QCOMPARE(backend.renewals(), 1);
        QCOMPARE(backend.server.lastRequest().header("Authorization"), "Bearer " + kNewToken.toUtf8());
    }

    void logsNameStatusAndTimeButNoSecret()
    {
        ExpiredSession backend;
        LogCapture log;
        const GetUserCall::Args query{.supabaseAccessToken = QString(),
                                      .userId = QStringLiteral("secret-user")};
        runSync(UserAndClientsGroup::getUserCall.call(backend.session->api(), query));
        // The trailing space keeps the match to this exact category: a line of a subcategory would
        // have a dot there. The renewal is logged first, then the call that needed it.
        const QStringList api = log.lines.filter(QStringLiteral("velmora.api "));
        QCOMPARE(api.size(), 2);
        QVERIFY2(api.at(0).contains(QStringLiteral("RefreshToken POST: 200 in ")), qPrintable(api.at(0)));
        QVERIFY2(api.at(1).contains(QStringLiteral("getUser GET: 200 in ")), qPrintable(api.at(1)));
        // Goes through every captured line, whatever its category, not just the two filtered
        // above.
        for (const QString &line : log.lines) {
            QVERIFY(!line.contains(kOldToken));
            QVERIFY(!line.contains(kNewToken));
            QVERIFY(!line.contains(QStringLiteral("refresh-1")));
            QVERIFY(!line.contains(kKey));
        }
    }

    void transportFailuresKeepStatusMinusOneAndSayWhy()
    {
        // Nobody signs in on this session, so no renewal comes before the calls and each failure
        // belongs to the call itself.
        TestSession session;
        ApiManager &api = session->api();
        LogCapture log;

        // Nothing listens on a port that was just freed.
        quint16 closedPort = 0;
        {
            // Listening without naming a port lets the system pick a free one; the probe closes at
            // the end of the block.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            closedPort = probe.serverPort();
        }
        session->setBackend(QStringLiteral("http://127.0.0.1:%1").arg(closedPort), kKey);
        ApiCallResponse refused = runSync(OrdersGroup::getOrderCall.call(api));
        QCOMPARE(refused.statusCode, -1);
        QCOMPARE(refused.failure, ApiFailure::ConnectionRefused);

        // The bracket of the host is never closed, so no valid URL can be made and the failure is
        // BadRequest instead of a connection error.
        session->setBackend(QStringLiteral("http://[bad address"), kKey);
        ApiCallResponse malformed = runSync(OrdersGroup::getOrderCall.call(api));
        QCOMPARE(malformed.statusCode, -1);
        QCOMPARE(malformed.failure, ApiFailure::BadRequest);

        LoopbackServer slow;
        ScriptedReply late;
        late.delayMs = 2000;
        slow.setDefaultReply(late);
        session->setBackend(slow.baseUrl(), kKey);
        // The server answers after 2000 ms and the call gives up after 200 ms, so the timeout
        // comes first by a wide margin. It is set only now, leaving the two cases above on the
        // default.
        api.setTransferTimeout(std::chrono::milliseconds(200));
        ApiCallResponse timedOut = runSync(OrdersGroup::getOrderCall.call(api));
        QCOMPARE(timedOut.statusCode, -1);
        QCOMPARE(timedOut.failure, ApiFailure::Timeout);

        QVERIFY(!log.lines.filter(QStringLiteral("connection-refused")).isEmpty());
        QVERIFY(!log.lines.filter(QStringLiteral("timeout")).isEmpty());
    }

    void answersKeepTheBackendsOrderOfKeys()
    {
        LoopbackServer server;
        ScriptedReply conflict;
        conflict.status = 409;
        // The keys are deliberately out of alphabetical order: a QJsonObject would give amount,
        // code, details, hint, message. The null and 1500.0 check that values keep their form as
        // well, as the compact text must equal these bytes.
        conflict.body =
            R"({"message":"duplicate key","details":null,"hint":7,"code":"23505","amount":1500.0})";
        server.setDefaultReply(conflict);
        TestSession session;
        session->setBackend(server.baseUrl(), kKey);
        const ApiCallResponse answer = runSync(OrdersGroup::getOrderCall.call(session->api()));
        QCOMPARE(answer.statusCode, 409);
        // A 409 is still an answer from the server, so `failure` stays None; the status code alone
        // tells that the request was refused.
        QCOMPARE(answer.failure, ApiFailure::None);
        const std::optional<OrderedJson> body = answer.orderedBody();
        QVERIFY(body);
        QCOMPARE(body->keys(), QStringList({"message", "details", "hint", "code", "amount"}));
        QCOMPARE(body->toCompactJson(), conflict.body);
    }
};

VELMORA_TEST(TestCallPath)
#include "tst_call_path.moc"
