// The file store of the stand-in: upload without overwrite, public read, delete, the signed-in
// user's token for every change, and paths that cannot leave the bucket.
#include "support/test_main.h"
#include "test_backend.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using velmora::test::TestBackend;

namespace {

const TestBackend &backend()
{
    return TestBackend::instance();
}

QByteArray userBearer()
{
    static const QByteArray token = "Bearer " + backend()
                                                    .signUp(QStringLiteral("files"))
                                                    .object()
                                                    .value(QStringLiteral("access_token"))
                                                    .toString()
                                                    .toUtf8();
    return token;
}

QString uniquePath(const QString &name)
{
    return QStringLiteral("c1/b1/menu/%1-%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(name);
}

} // namespace

class TestGatewayStorage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(backend().isValid(), "the local_backend fixture did not leave a status file");
    }

    void uploadReadDelete()
    {
        const QString path = uniquePath(QStringLiteral("photo.png"));
        const QString object = QStringLiteral("/storage/v1/object/AppData/") + path;
        const QString publicUrl = QStringLiteral("/storage/v1/object/public/AppData/") + path;
        const QByteArray bytes("\x89PNG\r\n\x1a\n-first", 14);

        auto reply = backend().send("POST", object, bytes,
                                    {{"Authorization", userBearer()}, {"Content-Type", "image/png"}});
        QVERIFY2(reply.status == 200, reply.body.constData());
        QCOMPARE(reply.json().object().value(QStringLiteral("Key")).toString(),
                 QStringLiteral("AppData/") + path);
        QVERIFY(!reply.json().object().value(QStringLiteral("Id")).toString().isEmpty());

        // Public addresses are read without any key, as image views load them.
        reply = backend().send("GET", publicUrl, {}, {}, false);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, bytes);
        QCOMPARE(reply.headers.value("content-type"), QByteArray("image/png"));

        // No overwrite without x-upsert.
        reply = backend().send("POST", object, QByteArray("second"),
                               {{"Authorization", userBearer()}, {"Content-Type", "image/png"}});
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().object().value(QStringLiteral("statusCode")).toString(), QStringLiteral("409"));
        QCOMPARE(reply.json().object().value(QStringLiteral("error")).toString(),
                 QStringLiteral("Duplicate"));
        QCOMPARE(backend().send("GET", publicUrl, {}, {}, false).body, bytes);

        reply = backend().send(
            "POST", object, QByteArray("second"),
            {{"Authorization", userBearer()}, {"Content-Type", "image/png"}, {"x-upsert", "true"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(backend().send("GET", publicUrl, {}, {}, false).body, QByteArray("second"));

        reply = backend().send("DELETE", object, {}, {{"Authorization", userBearer()}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("{\"message\":\"Successfully deleted\"}"));
        reply = backend().send("GET", publicUrl, {}, {}, false);
        QVERIFY(reply.status >= 400);
        QCOMPARE(reply.json().object().value(QStringLiteral("statusCode")).toString(), QStringLiteral("404"));
    }

    void removeListOfPaths()
    {
        const QString a = uniquePath(QStringLiteral("a.jpg"));
        const QString b = uniquePath(QStringLiteral("b.jpg"));
        for (const QString &p : {a, b})
            QCOMPARE(backend()
                         .send("POST", QStringLiteral("/storage/v1/object/AppData/") + p, QByteArray("jpg"),
                               {{"Authorization", userBearer()}, {"Content-Type", "image/jpeg"}})
                         .status,
                     200);
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("prefixes"), QJsonArray{a, b}}})
                                    .toJson(QJsonDocument::Compact);
        const auto reply = backend().send("DELETE", QStringLiteral("/storage/v1/object/AppData"), body,
                                          {{"Authorization", userBearer()}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().array().size(), 2);
        QVERIFY(backend()
                    .send("GET", QStringLiteral("/storage/v1/object/public/AppData/") + a, {}, {}, false)
                    .status >= 400);
    }

    void changesNeedAUserToken_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("upload with the key alone") << QByteArray("POST") << QByteArray();
        QTest::newRow("upload with the anonymous key as token") << QByteArray("POST") << QByteArray("anon");
        QTest::newRow("upload with a forged token") << QByteArray("POST") << QByteArray("Bearer a.b.c");
        QTest::newRow("delete with the key alone") << QByteArray("DELETE") << QByteArray();
    }
    void changesNeedAUserToken()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, authorization);
        // A stored object to attempt the delete on; the upload attempts use a new path.
        const QString path = uniquePath(QStringLiteral("guarded.png"));
        if (method == "DELETE")
            QCOMPARE(backend()
                         .send("POST", QStringLiteral("/storage/v1/object/AppData/") + path,
                               QByteArray("keep"), {{"Authorization", userBearer()}})
                         .status,
                     200);
        velmora::test::HeaderPairs headers;
        if (authorization == "anon")
            headers.append({"Authorization", "Bearer " + backend().anonKey.toUtf8()});
        else if (!authorization.isEmpty())
            headers.append({"Authorization", authorization});
        const auto reply = backend().send(method, QStringLiteral("/storage/v1/object/AppData/") + path,
                                          QByteArray("x"), headers);
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().object().value(QStringLiteral("statusCode")).toString(), QStringLiteral("403"));
        const auto read =
            backend().send("GET", QStringLiteral("/storage/v1/object/public/AppData/") + path, {}, {}, false);
        QCOMPARE(read.body, method == "DELETE" ? QByteArray("keep") : read.body);
        if (method == "POST")
            QVERIFY(read.status >= 400);
    }

    void pathsStayInTheBucket_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << "../escaped.png";
        QTest::newRow("encoded parent") << "%2e%2e/escaped.png";
        QTest::newRow("deeper parent") << "c1/../../escaped.png";
        QTest::newRow("backslash") << "c1%5C..%5C..%5Cescaped.png";
        QTest::newRow("absolute") << "/tmp/escaped.png";
        QTest::newRow("nul") << "c1/escaped.png%00.txt";
    }
    void pathsStayInTheBucket()
    {
        QFETCH(QString, path);
        const auto reply = backend().sendRaw("POST", "/storage/v1/object/AppData/" + path.toUtf8(),
                                             QByteArray("x"), {{"Authorization", userBearer()}});
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().object().value(QStringLiteral("statusCode")).toString(), QStringLiteral("400"));
        QVERIFY(!QFileInfo::exists(backend().dataDir + QStringLiteral("/storage/escaped.png")));
        QVERIFY(!QFileInfo::exists(backend().dataDir + QStringLiteral("/escaped.png")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/escaped.png")));
    }

    void unknownBucket()
    {
        const auto reply = backend().send("POST", QStringLiteral("/storage/v1/object/Other/x.png"),
                                          QByteArray("x"), {{"Authorization", userBearer()}});
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().object().value(QStringLiteral("statusCode")).toString(), QStringLiteral("404"));
    }
};

VELMORA_TEST(TestGatewayStorage)
#include "tst_gateway_storage.moc"
