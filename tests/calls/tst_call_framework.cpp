#include "backend/api_requests/api_calls.h"
#include "recording_server.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace calls_test;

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
        BackendEnvironment::setSource([configured] {
            return BackendEnvironment::Values{configured, kApiKey};
        });
        QCOMPARE(UserAndClientsGroup::getBaseUrl(), configured + "/rest/v1");
        QCOMPARE(BranchSettingsGroup::getBaseUrl(), configured + "/rest/v1");
        QCOMPARE(AuthenticationGroup::getBaseUrl(), configured + "/auth/v1");
    }

    // "Bearer " keeps its blank when there is no token (HTTP drops it on the wire), and an
    // empty role header is present, not left out.
    void headerForms()
    {
        BackendEnvironment::setSource([] { return BackendEnvironment::Values{QString(), kApiKey}; });
        ApiRequest request(QStringLiteral("probe"), ApiCallType::GET, QStringLiteral("/x"));
        request.standardHeaders(QString()).roleHeader(QString()).range(QString(), QString());
        const QList<ApiRequest::Header> expected{
            {"apikey", kApiKey}, {"Authorization", "Bearer "}, {"user_role_id", ""}, {"Range", "-"}};
        QCOMPARE(request.headers(), expected);
        QVERIFY(!request.headers().at(2).second.isNull());
        QVERIFY(!request.bodyText());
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
        refusal.body = "{\"code\":\"23505\",\"message\":\"duplicate key\"}";
        server.enqueue(refusal);
        pointAt(server.baseUrl());
        const ApiCallResponse response =
            velmora::test::runSync(CompanySettingsGroup::postPaymentMethodCall.call(
                {.supabaseAccessToken = kToken, .paymentMethodName = "Efectivo"}));
        QCOMPARE(response.statusCode, 409);
        QCOMPARE(response.jsonBody.toObject().value("code").toString(), QStringLiteral("23505"));
    }

    // Without environment values the address has no host: the request fails before an answer.
    void unconfiguredBackendFails()
    {
        BackendEnvironment::setSource({});
        const ApiCallResponse response = velmora::test::runSync(
            UserAndClientsGroup::getClientCall.call({.supabaseAccessToken = kToken, .clientId = "cl-1"}));
        QCOMPARE(response.statusCode, -1);
        QVERIFY(!response.hasJsonBody());
    }
};

VELMORA_TEST(TestCallFramework)
#include "tst_call_framework.moc"
