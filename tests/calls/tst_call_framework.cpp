#include "backend/api_requests/api_calls.h"
#include "recording_server.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace calls_test;

namespace {
// The arguments of a call that acts under a role, and of one whose `userRoleId` is a row's
// identifier and so names no acting role.
struct ActingArgs {
    QString supabaseAccessToken;
    ActingRole userRoleId{};
};
struct RowIdArgs {
    QString supabaseAccessToken;
    QString userRoleId;
};
} // namespace

// The request framework below the calls: base addresses, header forms that do not survive the
// wire unchanged, the first-row accessors, and a backend that is not configured.
class TestCallFramework final : public QObject
{
    Q_OBJECT

private slots:
    void baseAddressesAreAppendedAsConfigured_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::newRow("plain") << "http://127.0.0.1:54321";
        QTest::newRow("trailing slash kept") << "https://backend.example/";
        QTest::newRow("no scheme") << "backend.example";
        QTest::newRow("empty") << "";
    }
    void baseAddressesAreAppendedAsConfigured()
    {
        QFETCH(QString, configured);
        ApiManager api;
        api.setBackend(configured, kApiKey);
        QCOMPARE(UserAndClientsGroup::getBaseUrl(api), configured + "/rest/v1");
        QCOMPARE(BranchSettingsGroup::getBaseUrl(api), configured + "/rest/v1");
        QCOMPARE(AuthenticationGroup::getBaseUrl(api), configured + "/auth/v1");
        const ApiRequest rest(QStringLiteral("probe"), ApiCallType::GET, QStringLiteral("/T?a=eq.1"),
                              ApiRequest::Root::Rest);
        const ApiRequest auth(QStringLiteral("probe"), ApiCallType::POST, QStringLiteral("/token"),
                              ApiRequest::Root::Auth);
        const ApiRequest store(QStringLiteral("probe"), ApiCallType::POST, QStringLiteral("/object/A/b.png"),
                               ApiRequest::Root::Storage);
        const ApiRequest absolute(QStringLiteral("probe"), ApiCallType::GET,
                                  QStringLiteral("https://elsewhere.example/x"));
        QCOMPARE(rest.resolvedAddress(api), configured + "/rest/v1/T?a=eq.1");
        QCOMPARE(auth.resolvedAddress(api), configured + "/auth/v1/token");
        QCOMPARE(store.resolvedAddress(api), configured + "/storage/v1/object/A/b.png");
        QCOMPARE(absolute.resolvedAddress(api), QStringLiteral("https://elsewhere.example/x"));
    }

    // The address is resolved when the request is sent, so a backend set after the request was
    // described is the one it reaches.
    void backendIsReadAtSendTime()
    {
        RecordingServer server;
        ApiManager &api = server.api();
        api.setBackend(QStringLiteral("http://127.0.0.1:1"), kApiKey);
        const ApiRequest request = restRequest(QStringLiteral("probe"), ApiCallType::GET,
                                               QStringLiteral("/CLIENTS?client_id=eq.cl-1"), kToken);
        pointAt(api, server.baseUrl());
        const auto sent = server.send(request.send(api));
        QCOMPARE(server.lastResponse().statusCode, 200);
        QCOMPARE(sent.target, QByteArray("/rest/v1/CLIENTS?client_id=eq.cl-1"));
        QCOMPARE(sent.header("apikey"), kApiKey.toUtf8());
        QCOMPARE(sent.header("Authorization"), "Bearer " + kToken.toUtf8());
    }

    // "Bearer " keeps its blank when there is no token (HTTP drops it on the wire), and an
    // empty role header is present, not left out.
    void headerForms()
    {
        ApiManager api;
        api.setBackend(QString(), kApiKey);
        ApiRequest request(QStringLiteral("probe"), ApiCallType::GET, QStringLiteral("/x"));
        request.standardHeaders(QString()).roleHeader(QString()).range(QString(), QString());
        const QList<QPair<QString, QString>> expected{
            {"apikey", kApiKey}, {"Authorization", "Bearer "}, {"user_role_id", ""}, {"Range", "-"}};
        const QList<QPair<QString, QString>> resolved = request.resolvedHeaders(api, QString());
        QCOMPARE(resolved, expected);
        QVERIFY(!resolved.at(2).second.isNull());
        QVERIFY(!request.bodyText());
        // With a token, the same request carries it; a header that is only for a signed-in user
        // is left out when there is none.
        QCOMPARE(request.resolvedHeaders(api, kToken).at(1),
                 (QPair<QString, QString>("Authorization", "Bearer " + kToken)));
        ApiRequest optional(QStringLiteral("probe"), ApiCallType::GET, QStringLiteral("/x"));
        optional.apiKey().bearerIfSignedIn();
        QCOMPARE(optional.resolvedHeaders(api, QString()),
                 (QList<QPair<QString, QString>>{{"apikey", kApiKey}}));
        QCOMPARE(
            optional.resolvedHeaders(api, kToken),
            (QList<QPair<QString, QString>>{{"apikey", kApiKey}, {"Authorization", "Bearer " + kToken}}));
    }

    // A request built from a call's arguments carries the acting role on its own: the role the
    // arguments name, else the session's current one; arguments without an acting role send no
    // role header at all.
    void actingRoleComesWithTheArguments_data()
    {
        QTest::addColumn<bool>("actsUnderRole");
        QTest::addColumn<QVariant>("named"); // a QString, or invalid for none
        QTest::addColumn<QString>("sessionRole");
        QTest::addColumn<QVariant>("sent"); // the header's value, or invalid for no header
        QTest::newRow("none named: the session's")
            << true << QVariant() << "ur-session" << QVariant("ur-session");
        QTest::newRow("named wins") << true << QVariant("ur-7") << "ur-session" << QVariant("ur-7");
        QTest::newRow("named empty: present and empty")
            << true << QVariant("") << "ur-session" << QVariant("");
        QTest::newRow("no session role: present and empty")
            << true << QVariant() << QString() << QVariant("");
        QTest::newRow("a row's identifier is no role")
            << false << QVariant("ur-row") << "ur-session" << QVariant();
    }
    void actingRoleComesWithTheArguments()
    {
        QFETCH(bool, actsUnderRole);
        QFETCH(QVariant, named);
        QFETCH(QString, sessionRole);
        QFETCH(QVariant, sent);
        ApiManager api;
        api.setBackend(QString(), kApiKey);
        if (!sessionRole.isNull())
            api.setRoleSource([sessionRole] { return sessionRole; });
        const QString path = QStringLiteral("/ORDERS?order_id=eq.o-1");
        ApiRequest request =
            actsUnderRole
                ? restRequest(
                      QStringLiteral("probe"), ApiCallType::GET, path,
                      ActingArgs{.supabaseAccessToken = kToken,
                                 .userRoleId = named.isValid() ? ActingRole(named.toString()) : std::nullopt})
                : restRequest(QStringLiteral("probe"), ApiCallType::GET, path,
                              RowIdArgs{.supabaseAccessToken = kToken, .userRoleId = named.toString()});
        QList<QPair<QString, QString>> expected{{"apikey", kApiKey}, {"Authorization", "Bearer " + kToken}};
        if (sent.isValid())
            expected.append({"user_role_id", sent.toString()});
        QCOMPARE(request.resolvedHeaders(api, kToken), expected);
        // Fixed for sending, the headers stay the same.
        request.settleActingRole(api);
        QCOMPARE(request.resolvedHeaders(api, kToken), expected);
    }

    // The role is the one in effect when the call is made: a role change while the access token
    // is renewed does not reach a request already on its way.
    void actingRoleIsTakenBeforeTheTokenWait()
    {
        RecordingServer server;
        ApiManager &api = server.api();
        QString current = QStringLiteral("ur-before");
        api.setRoleSource([&current] { return current; });
        api.setTokenSource([&current](QString requested) -> QCoro::Task<QString> {
            current = QStringLiteral("ur-after");
            co_return requested;
        });
        const GetOrderCall::Args args{.supabaseAccessToken = kToken, .orderId = QStringLiteral("o-1")};
        const auto sent = server.send(GetOrderCall().call(api, args));
        QCOMPARE(sent.header("user_role_id"), QByteArray("ur-before"));
        QCOMPARE(current, QStringLiteral("ur-after"));
    }

    void firstRow_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("found");
        QTest::newRow("row") << QByteArray("[{\"client_id\":\"cl-1\"},{\"client_id\":\"cl-2\"}]") << true;
        QTest::newRow("empty list") << QByteArray("[]") << false;
        QTest::newRow("not a list") << QByteArray("{\"client_id\":\"cl-1\"}") << false;
        QTest::newRow("first element not an object") << QByteArray("[1,{\"client_id\":\"cl-1\"}]") << false;
        QTest::newRow("no body") << QByteArray() << false;
        QTest::newRow("row of the wrong kinds") << QByteArray("[{\"client_id\":7,\"user_id\":7}]") << false;
    }
    void firstRow()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, found);
        const QJsonValue value = body.isEmpty() ? QJsonValue(QJsonValue::Undefined)
                                 : QJsonDocument::fromJson(body).isArray()
                                     ? QJsonValue(QJsonDocument::fromJson(body).array())
                                     : QJsonValue(QJsonDocument::fromJson(body).object());
        const auto client = GetClientCall::firstElement(value);
        const auto user = GetUserCall::firstElement(value);
        QCOMPARE(bool(client), found);
        QCOMPARE(bool(user), found);
        if (found)
            QCOMPARE(client->clientId(), QStringLiteral("cl-1"));
    }

    // The answer comes back unchanged, error statuses included.
    void answerIsReturnedUnchanged()
    {
        velmora::test::LoopbackServer server;
        velmora::test::ScriptedReply refusal;
        refusal.status = 409;
        refusal.body = "{\"message\":\"duplicate key\",\"code\":\"23505\"}";
        server.enqueue(refusal);
        ApiManager api;
        pointAt(api, server.baseUrl());
        const PostPaymentMethodCall::Args args{.supabaseAccessToken = kToken,
                                               .paymentMethodName = "Efectivo"};
        const ApiCallResponse response =
            velmora::test::runSync(CompanySettingsGroup::postPaymentMethodCall.call(api, args));
        QCOMPARE(response.statusCode, 409);
        QCOMPARE(response.jsonBody.toObject().value("code").toString(), QStringLiteral("23505"));
        QCOMPARE(response.orderedBody()->toCompactJson(), refusal.body);
    }

    // Without a backend address the request has no host: it fails before an answer.
    void unconfiguredBackendFails()
    {
        ApiManager api;
        const GetClientCall::Args args{.supabaseAccessToken = kToken, .clientId = "cl-1"};
        const ApiCallResponse response =
            velmora::test::runSync(UserAndClientsGroup::getClientCall.call(api, args));
        QCOMPARE(response.statusCode, -1);
        QVERIFY(!response.hasJsonBody());
        QCOMPARE(QString::fromLatin1(apiFailureName(response.failure)), QStringLiteral("bad-request"));
    }
};

VELMORA_TEST(TestCallFramework)
#include "tst_call_framework.moc"
