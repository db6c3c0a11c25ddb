// The views the screens read take no writes, and say so as a request's mistake, in the error
// shape the client reads (code, details, hint, message) with a 4xx status: never a server error.
// A write that would match no row is refused the same way.
#include "support/test_main.h"
#include "test_backend.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using velmora::test::BackendReply;
using velmora::test::TestBackend;

namespace {

// Runs a table of POST, PATCH and DELETE requests against the vw_ targets of the REST interface
// and holds each reply to one and the same refusal. initTestCase checks the fixture and signs the
// owner in once; the token it keeps in m_owner is what the signed-in rows send later. Each data
// row gives a method, a target, a sign-in flag and a body, which the test function turns into one
// request before checking status, error keys, code and message in that order.
const TestBackend &backend()
{
    return TestBackend::instance();
}

const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QString kOwnerRole = QStringLiteral("e0000000-0000-4000-8000-000000000001");

} // namespace

class TestReadOnlyViews final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(backend().isValid(), "the local_backend fixture is not running");
        m_owner = backend().signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"));
        // With an empty token the signed-in rows would go out with a bare "Bearer "; failing here
        // makes Qt Test run none of them.
        QVERIFY(!m_owner.isEmpty());
    }

    void writesAreRefusedInWords_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("body");
        const QString users = QStringLiteral("/rest/v1/vw_users_by_company");
        const QString ofCompany = users + QStringLiteral("?company_id=eq.") + kCompany;
        const QByteArray name("{\"user_name\":\"Cambiado\"}");
        QTest::newRow("users by company, insert") << QByteArray("POST") << users << true << name;
        QTest::newRow("users by company, change") << QByteArray("PATCH") << ofCompany << true << name;
        QTest::newRow("users by company, change of no row")
            << QByteArray("PATCH")
            << users + QStringLiteral("?user_id=eq.00000000-0000-4000-8000-000000000000") << true << name;
        QTest::newRow("users by company, removal")
            << QByteArray("DELETE") << ofCompany << true << QByteArray();
        QTest::newRow("roles by branch, change")
            << QByteArray("PATCH")
            << QStringLiteral("/rest/v1/vw_user_roles_by_branch?company_id=eq.") + kCompany << true
            << QByteArray("{\"branch_name\":\"Otra\"}");
        QTest::newRow("cash count details, removal")
            << QByteArray("DELETE") << QStringLiteral("/rest/v1/vw_cash_count_details?amount=gt.0") << true
            << QByteArray();
        QTest::newRow("clients of the company, insert")
            << QByteArray("POST") << QStringLiteral("/rest/v1/vw_clients_info_for_company") << true
            << QByteArray("{\"client_name\":\"Nadie\"}");
        // The one row with signedIn false. It is sent with its content type alone and still has to
        // get the same code and message as the owner's requests.
        QTest::newRow("user search, insert, anonymous")
            << QByteArray("POST") << QStringLiteral("/rest/v1/vw_user_search") << false << name;
    }
    void writesAreRefusedInWords()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, body);
        velmora::test::HeaderPairs headers{{"Content-Type", "application/json"}};
        if (signedIn)
            headers +=
                {{"Authorization", "Bearer " + m_owner.toUtf8()}, {"user_role_id", kOwnerRole.toUtf8()}};
        const BackendReply reply = backend().send(method, target, body, headers);
        // Both bounds count: 399 and 500 fail alike, so neither a success nor a server error
        // passes. The failure text carries the status and the body received.
        QVERIFY2(
            reply.status >= 400 && reply.status < 500,
            qPrintable(QString::number(reply.status) + QLatin1Char(' ') + QString::fromUtf8(reply.body)));
        const QJsonObject error = reply.json().object();
        // contains() looks at the key alone, so a null details or hint passes; only code and
        // message have their values compared below.
        for (const char *key : {"code", "details", "hint", "message"})
            QVERIFY2(error.contains(QLatin1String(key)), key);
        QCOMPARE(error.value(QStringLiteral("code")).toString(), QStringLiteral("P0001"));
        QCOMPARE(error.value(QStringLiteral("message")).toString(),
                 QStringLiteral("Estos datos son de solo lectura y no se pueden cambiar."));
    }

private:
    QString m_owner;
};

VELMORA_TEST(TestReadOnlyViews)
#include "tst_read_only_views.moc"
