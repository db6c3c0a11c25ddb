// The task-tracker and notification-service stand-ins: they check their credential, answer with an
// id, and record every request where tests can read it.
#include "support/test_main.h"
#include "test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

using velmora::test::TestBackend;

namespace {

const TestBackend &backend()
{
    return TestBackend::instance();
}

QJsonArray recorded(const QString &service)
{
    return backend().send("GET", QStringLiteral("/__stand_in/requests?service=") + service).json().array();
}

} // namespace

class TestGatewayStandIns final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the test functions if it fails, so a missing fixture shows
    // up as one clear message.
    void initTestCase()
    {
        QVERIFY2(backend().isValid(), "the local_backend fixture did not leave a status file");
    }

    void services_data()
    {
        // Column names and types must match the QFETCH calls in services(). A bare string literal
        // is stored as a QString, so the authorization cells are built as QByteArray.
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        const QByteArray token = backend().taskTrackerToken.toUtf8();
        const QByteArray key = backend().notificationKey.toUtf8();
        QTest::newRow("task with token") << "task_tracker"
                                         << "/api/v2/list/901/task" << token << 200;
        QTest::newRow("task with wrong token") << "task_tracker"
                                               << "/api/v2/list/901/task" << QByteArray("pk_wrong") << 401;
        QTest::newRow("task without token") << "task_tracker"
                                            << "/api/v2/list/902/task" << QByteArray() << 401;
        QTest::newRow("notification with key") << "notifications"
                                               << "/api/v1/notifications"
                                               << "Basic " + key << 200;
        // A refusal differs by service: 403 here, 401 for the task rows.
        QTest::newRow("notification with wrong key")
            << "notifications"
            << "/api/v1/notifications" << QByteArray("Basic wrong") << 403;
    }
    void services()
    {
        QFETCH(QString, service);
        QFETCH(QString, path);
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        // Other tests share this stand-in and write to the same services at the same time (the
        // flow tests' activity log, for one), so the request is found by a name of its own.
        const QString marker = QString::fromLatin1(QTest::currentDataTag()) + QLatin1Char(' ') +
                               QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("name"), marker},
                                      {QStringLiteral("description"), QStringLiteral("d\u00f1")}})
                .toJson(QJsonDocument::Compact);
        velmora::test::HeaderPairs headers;
        // An empty cell sends no Authorization header at all, which differs from sending an empty
        // one.
        if (!authorization.isEmpty())
            headers.append({"Authorization", authorization});
        // The last argument, false, leaves out the gateway key, so the row's own credential alone
        // decides the status.
        const auto reply = backend().send("POST", path, body, headers, false);
        QCOMPARE(reply.status, status);
        if (status == 200)
            QVERIFY(!reply.json().object().value(QStringLiteral("id")).toString().isEmpty());

        QList<QJsonObject> ours;
        for (const QJsonValue &request : recorded(service)) {
            const QJsonObject object = request.toObject();
            if (object.value(QStringLiteral("body")).toObject().value(QStringLiteral("name")).toString() ==
                marker)
                ours.append(object);
        }
        // One match exactly: none means the request was not logged, two that it was logged twice.
        // Stopping here also keeps constFirst() off an empty list.
        QCOMPARE(ours.size(), 1);
        const QJsonObject mine = ours.constFirst();
        QCOMPARE(mine.value(QStringLiteral("path")).toString(), path);
        // For the 403 row this expects an entry with authorized set to false.
        QCOMPARE(mine.value(QStringLiteral("authorized")).toBool(), status == 200);
        // The log may show headers, but not the credential that came with them.
        QVERIFY(!mine.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("authorization")));
    }

    // Without the key the log itself answers 401, while recorded() sends it by default.
    void recordsNeedTheKey()
    {
        const auto reply = backend().send("GET", QStringLiteral("/__stand_in/requests"), {}, {}, false);
        QCOMPARE(reply.status, 401);
    }
};

VELMORA_TEST(TestGatewayStandIns)
#include "tst_gateway_stand_ins.moc"
