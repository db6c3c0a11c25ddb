// The file store of the stand-in: upload without overwrite, public read, delete, the signed-in
// user's token for every change, paths that cannot leave the bucket, and the folder rights: a
// company's logo needs the right to change the company, its menu pictures the menu rights in
// that branch, for uploads, replacements and removals alike.
#include "fire_at_once.h"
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

const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QString kCentral = QStringLiteral("b0000000-0000-4000-8000-000000000001");
const QString kNorth = QStringLiteral("b0000000-0000-4000-8000-000000000002");

// The demo accounts of the seed, signed in once.
QByteArray bearerOf(const QString &email, const QString &password)
{
    static QMap<QString, QByteArray> tokens;
    if (!tokens.contains(email))
        tokens.insert(email, "Bearer " + backend().signIn(email, password).toUtf8());
    return tokens.value(email);
}
QByteArray owner()
{
    return bearerOf(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"));
}
QByteArray waiter()
{
    return bearerOf(QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024"));
}
// Cashier in Casa central, manager (menu rights, no company rights) in Sucursal Norte.
QByteArray manager()
{
    return bearerOf(QStringLiteral("cajera@velmora.test"), QStringLiteral("Cajera-2024"));
}
QByteArray otherOwner()
{
    return bearerOf(QStringLiteral("otra.duena@velmora.test"), QStringLiteral("Otra-2024"));
}
QByteArray newcomer()
{
    static const QByteArray token = "Bearer " + backend()
                                                    .signUp(QStringLiteral("files"))
                                                    .object()
                                                    .value(QStringLiteral("access_token"))
                                                    .toString()
                                                    .toUtf8();
    return token;
}

QString uniqueName(const QString &name)
{
    static int counter = 0;
    return QStringLiteral("%1-%2-%3").arg(QDateTime::currentMSecsSinceEpoch()).arg(++counter).arg(name);
}

QString menuPath(const QString &branch, const QString &name)
{
    return kCompany + QLatin1Char('/') + branch + QStringLiteral("/menu/") + uniqueName(name);
}

QString objectUrl(const QString &path)
{
    return QStringLiteral("/storage/v1/object/AppData/") + path;
}

QString publicUrl(const QString &path)
{
    return QStringLiteral("/storage/v1/object/public/AppData/") + path;
}

// A PNG file as far as the store looks (its signature), with the given bytes after it.
QByteArray png(const QByteArray &bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return bytes.startsWith(signature) ? bytes : signature + bytes;
}

// Uploads the bytes as a PNG file (signed as one when they are not).
velmora::test::BackendReply upload(const QString &path, const QByteArray &bytes, const QByteArray &bearer,
                                   const QByteArray &method = "POST", bool upsert = false)
{
    velmora::test::HeaderPairs headers{{"Authorization", bearer}, {"Content-Type", "image/png"}};
    if (upsert)
        headers.append(qMakePair(QByteArray("x-upsert"), QByteArray("true")));
    return backend().send(method, objectUrl(path), png(bytes), headers);
}

QString statusCodeOf(const velmora::test::BackendReply &reply)
{
    return reply.json().object().value(QStringLiteral("statusCode")).toString();
}

} // namespace

class TestGatewayStorage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(backend().isValid(), "the local_backend fixture did not leave a status file");
        QVERIFY(owner().size() > 20 && waiter().size() > 20 && manager().size() > 20 &&
                otherOwner().size() > 20);
    }

    void uploadReadDelete()
    {
        const QString path = menuPath(kCentral, QStringLiteral("photo.png"));
        const QByteArray bytes("\x89PNG\r\n\x1a\n-first", 14);

        auto reply = upload(path, bytes, owner());
        QVERIFY2(reply.status == 200, reply.body.constData());
        QCOMPARE(reply.json().object().value(QStringLiteral("Key")).toString(),
                 QStringLiteral("AppData/") + path);
        QVERIFY(!reply.json().object().value(QStringLiteral("Id")).toString().isEmpty());

        // Public addresses are read without any key, as image views load them.
        reply = backend().send("GET", publicUrl(path), {}, {}, false);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, bytes);
        QCOMPARE(reply.headers.value("content-type"), QByteArray("image/png"));
        // The network access manager takes HEAD for a custom verb and would wait for a body.
        reply = backend().sendRaw("HEAD", publicUrl(path).toUtf8());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.headers.value("content-length"), QByteArray::number(bytes.size()));

        // No overwrite without x-upsert.
        reply = upload(path, "second", owner());
        QCOMPARE(reply.status, 400);
        QCOMPARE(statusCodeOf(reply), QStringLiteral("409"));
        QCOMPARE(reply.json().object().value(QStringLiteral("error")).toString(),
                 QStringLiteral("Duplicate"));
        QCOMPARE(backend().send("GET", publicUrl(path), {}, {}, false).body, bytes);

        reply = upload(path, "second", owner(), "POST", true);
        QCOMPARE(reply.status, 200);
        QCOMPARE(backend().send("GET", publicUrl(path), {}, {}, false).body, png("second"));

        reply = backend().send("DELETE", objectUrl(path), {}, {{"Authorization", owner()}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("{\"message\":\"Successfully deleted\"}"));
        reply = backend().send("GET", publicUrl(path), {}, {}, false);
        QVERIFY(reply.status >= 400);
        QCOMPARE(statusCodeOf(reply), QStringLiteral("404"));
    }

    void removeListOfPaths()
    {
        // Named as what upload() sends, a PNG picture: a name of another type is refused.
        const QString a = menuPath(kCentral, QStringLiteral("a.png"));
        const QString b = menuPath(kCentral, QStringLiteral("b.png"));
        for (const QString &p : {a, b})
            QCOMPARE(upload(p, "png", owner()).status, 200);
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("prefixes"), QJsonArray{a, b}}})
                                    .toJson(QJsonDocument::Compact);
        const auto reply = backend().send("DELETE", QStringLiteral("/storage/v1/object/AppData"), body,
                                          {{"Authorization", owner()}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().array().size(), 2);
        QVERIFY(backend().send("GET", publicUrl(a), {}, {}, false).status >= 400);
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
        const QString path = menuPath(kCentral, QStringLiteral("guarded.png"));
        if (method == "DELETE")
            QCOMPARE(upload(path, "keep", owner()).status, 200);
        velmora::test::HeaderPairs headers;
        if (authorization == "anon")
            headers.append({"Authorization", "Bearer " + backend().anonKey.toUtf8()});
        else if (!authorization.isEmpty())
            headers.append({"Authorization", authorization});
        const auto reply = backend().send(method, objectUrl(path), QByteArray("x"), headers);
        QCOMPARE(reply.status, 400);
        QCOMPARE(statusCodeOf(reply), QStringLiteral("403"));
        const auto read = backend().send("GET", publicUrl(path), {}, {}, false);
        QCOMPARE(read.body, method == "DELETE" ? png("keep") : read.body);
        if (method == "POST")
            QVERIFY(read.status >= 400);
    }

    // Who may write where: the logo folder needs the company right, a branch's menu folder the menu
    // rights in that branch; nothing else in the bucket is writable.
    void uploadsFollowTheFolderRights_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("allowed");
        const QString logo = kCompany;
        const QString central = kCompany + QLatin1Char('/') + kCentral + QStringLiteral("/menu");
        const QString north = kCompany + QLatin1Char('/') + kNorth + QStringLiteral("/menu");
        QTest::newRow("owner, logo") << logo << "owner" << true;
        QTest::newRow("owner, menu") << central << "owner" << true;
        QTest::newRow("menu manager, own branch's menu") << north << "manager" << true;
        QTest::newRow("menu manager, branch where she is cashier") << central << "manager" << false;
        QTest::newRow("menu manager, logo") << logo << "manager" << false;
        QTest::newRow("waiter, menu") << central << "waiter" << false;
        QTest::newRow("waiter, logo") << logo << "waiter" << false;
        QTest::newRow("another company's owner, logo") << logo << "other" << false;
        QTest::newRow("another company's owner, menu") << central << "other" << false;
        QTest::newRow("new account, menu") << central << "newcomer" << false;
        QTest::newRow("owner, branch of another company")
            << kCompany + QStringLiteral("/b0000000-0000-4000-8000-000000000003/menu") << "owner" << false;
        QTest::newRow("owner, a folder of no use")
            << kCompany + QStringLiteral("/photos") << "owner" << false;
        QTest::newRow("owner, no company folder") << QStringLiteral("c1/b1/menu") << "owner" << false;
        QTest::newRow("owner, company id in capitals")
            << kCompany.toUpper() + QStringLiteral("/") + kCentral + QStringLiteral("/menu") << "owner"
            << false;
    }
    void uploadsFollowTheFolderRights()
    {
        QFETCH(QString, folder);
        QFETCH(QString, who);
        QFETCH(bool, allowed);
        const QByteArray bearer = who == "owner"     ? owner()
                                  : who == "manager" ? manager()
                                  : who == "waiter"  ? waiter()
                                  : who == "other"   ? otherOwner()
                                                     : newcomer();
        const QString path = folder + QLatin1Char('/') + uniqueName(QStringLiteral("pic.png"));
        const auto reply = upload(path, "picture", bearer);
        if (allowed) {
            QVERIFY2(reply.status == 200, reply.body.constData());
            QCOMPARE(backend().send("DELETE", objectUrl(path), {}, {{"Authorization", bearer}}).status, 200);
            return;
        }
        QCOMPARE(reply.status, 400);
        QCOMPARE(statusCodeOf(reply), QStringLiteral("403"));
        QVERIFY(backend().send("GET", publicUrl(path), {}, {}, false).status >= 400);
    }

    // Another company's user can neither replace (upsert or PUT) nor remove (one path or a list) a
    // stored picture; the picture stays as it was.
    void foreignChangesLeaveThePictureAlone_data()
    {
        QTest::addColumn<QByteArray>("who");
        QTest::addColumn<QByteArray>("change");
        for (const char *who : {"other", "waiter"}) {
            for (const char *change : {"upsert", "put", "delete", "prefixes"})
                QTest::newRow(QByteArray(who + QByteArray(", ") + change).constData())
                    << QByteArray(who) << QByteArray(change);
        }
    }
    void foreignChangesLeaveThePictureAlone()
    {
        QFETCH(QByteArray, who);
        QFETCH(QByteArray, change);
        const QByteArray bearer = who == "other" ? otherOwner() : waiter();
        const QString path = menuPath(kCentral, QStringLiteral("kept.png"));
        QCOMPARE(upload(path, "original", owner()).status, 200);
        velmora::test::BackendReply reply;
        if (change == "upsert")
            reply = upload(path, "replaced", bearer, "POST", true);
        else if (change == "put")
            reply = upload(path, "replaced", bearer, "PUT");
        else if (change == "delete")
            reply = backend().send("DELETE", objectUrl(path), {}, {{"Authorization", bearer}});
        else
            reply = backend().send("DELETE", QStringLiteral("/storage/v1/object/AppData"),
                                   QJsonDocument(QJsonObject{{QStringLiteral("prefixes"), QJsonArray{path}}})
                                       .toJson(QJsonDocument::Compact),
                                   {{"Authorization", bearer}});
        if (change == "prefixes") {
            QCOMPARE(reply.status, 200);
            QCOMPARE(reply.json().array().size(), 0);
        } else {
            QCOMPARE(reply.status, 400);
            QVERIFY(statusCodeOf(reply) == QStringLiteral("403") ||
                    statusCodeOf(reply) == QStringLiteral("404"));
        }
        QCOMPARE(backend().send("GET", publicUrl(path), {}, {}, false).body, png("original"));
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
                                             QByteArray("x"), {{"Authorization", owner()}});
        QCOMPARE(reply.status, 400);
        QCOMPARE(statusCodeOf(reply), QStringLiteral("400"));
        QVERIFY(!QFileInfo::exists(backend().dataDir + QStringLiteral("/storage/escaped.png")));
        QVERIFY(!QFileInfo::exists(backend().dataDir + QStringLiteral("/escaped.png")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/escaped.png")));
    }

    // Only the store's media types are stored, and each is served as stored, never to be sniffed
    // into something else: a page or script under a picture's name would run on the gateway's own
    // origin.
    void storedAndServedOnlyAsMedia_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("declared"); // empty: no Content-Type
        QTest::addColumn<QByteArray>("served");   // empty: refused
        QTest::newRow("a page under a picture's name")
            << "photo.png" << QByteArray("text/html") << QByteArray();
        QTest::newRow("a page") << "page.html" << QByteArray("text/html") << QByteArray();
        QTest::newRow("a vector drawing") << "logo.svg" << QByteArray("image/svg+xml") << QByteArray();
        QTest::newRow("a script named as nothing") << "script" << QByteArray() << QByteArray();
        QTest::newRow("a picture") << "photo.png" << QByteArray("image/png") << QByteArray("image/png");
        QTest::newRow("a picture, type by its name")
            << "photo.JPG" << QByteArray() << QByteArray("image/jpeg");
        QTest::newRow("a picture sent as bytes")
            << "photo.gif" << QByteArray("application/octet-stream") << QByteArray("image/gif");
        QTest::newRow("a short video") << "clip.mp4" << QByteArray("video/mp4") << QByteArray("video/mp4");
    }
    void storedAndServedOnlyAsMedia()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, declared);
        QFETCH(QByteArray, served);
        const QString path = menuPath(kCentral, name);
        velmora::test::HeaderPairs headers{{"Authorization", owner()}};
        if (!declared.isEmpty())
            headers.append(qMakePair(QByteArray("Content-Type"), declared));
        // A raw request: the network layer would add a type of its own to a body without one.
        // A file of the type that is served begins as one, so that only the type decides here.
        const QByteArray page("<html><script>alert(1)</script></html>");
        const QByteArray head = served == "image/png"    ? QByteArray("\x89PNG\r\n\x1a\n", 8)
                                : served == "image/jpeg" ? QByteArray("\xff\xd8\xff\xe0", 4)
                                : served == "image/gif"  ? QByteArray("GIF89a")
                                : served == "video/mp4"  ? QByteArray("\0\0\0\x18"
                                                                       "ftypmp42",
                                                                      12)
                                                         : QByteArray();
        const auto reply = backend().sendRaw("POST", objectUrl(path).toUtf8(), head + page, headers);
        const auto read = backend().send("GET", publicUrl(path), {}, {}, false);
        if (served.isEmpty()) {
            QCOMPARE(reply.status, 400);
            QCOMPARE(statusCodeOf(reply), QStringLiteral("415"));
            QVERIFY(read.status >= 400);
            return;
        }
        QVERIFY2(reply.status == 200, reply.body.constData());
        QCOMPARE(read.status, 200);
        QCOMPARE(read.headers.value("content-type"), served);
        QCOMPARE(read.headers.value("x-content-type-options"), QByteArray("nosniff"));
    }

    // What a folder keeps: a company's logo is a PNG, JPEG or GIF picture of at most 5 MiB, a menu
    // picture a picture or a short video; and the bytes must begin as the declared type's and the
    // name's type's do, so that what other clients load from the store is the picture it claims to
    // be.
    void foldersKeepTheirFiles_data()
    {
        QTest::addColumn<bool>("logo"); // the company's folder, else a menu folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // the store's status, empty: stored

        const QByteArray pngHead("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        const QByteArray jpegHead("\xff\xd8\xff\xe0\0\x10JFIF", 10);
        const QByteArray mp4Head("\0\0\0\x18"
                                 "ftypmp42",
                                 12);
        const QByteArray text("Esto no es una imagen, es un texto cualquiera.");
        constexpr int kMiB = 1024 * 1024;
        QTest::newRow("logo, a PNG picture")
            << true << "logo.png" << QByteArray("image/png") << pngHead + text << "";
        QTest::newRow("logo, a GIF picture")
            << true << "logo.gif" << QByteArray("image/gif") << QByteArray("GIF89a") + text << "";
        QTest::newRow("logo, 5 MiB exactly") << true << "logo.jpg" << QByteArray("image/jpeg")
                                             << jpegHead + QByteArray(5 * kMiB - 10, 'j') << "";
        QTest::newRow("logo, plain text declared as a PNG picture")
            << true << "logo.png" << QByteArray("image/png") << text << "415";
        QTest::newRow("logo, a JPEG picture declared as PNG")
            << true << "logo.png" << QByteArray("image/png") << jpegHead + text << "415";
        QTest::newRow("logo, a GIF name with PNG bytes")
            << true << "logo.gif" << QByteArray() << pngHead + text << "415";
        // The type a file is stored and served with is what its bytes are, and its name and its
        // declared type must both say so.
        QTest::newRow("logo, a GIF name with PNG bytes declared as PNG")
            << true << "logo.gif" << QByteArray("image/png") << pngHead + text << "415";
        QTest::newRow("menu, a PNG name with GIF bytes declared as GIF")
            << false << "dish.png" << QByteArray("image/gif") << QByteArray("GIF89a") + text << "415";
        QTest::newRow("menu, a JPEG name with PNG bytes sent as bytes")
            << false << "dish.jpg" << QByteArray("application/octet-stream") << pngHead + text << "415";
        QTest::newRow("logo, a short video")
            << true << "clip.mp4" << QByteArray("video/mp4") << mp4Head + text << "415";
        QTest::newRow("logo, 20 MB") << true << "logo.png" << QByteArray("image/png")
                                     << pngHead + QByteArray(20 * 1000 * 1000, 'p') << "413";
        QTest::newRow("logo, 5 MiB and a byte") << true << "logo.png" << QByteArray("image/png")
                                                << pngHead + QByteArray(5 * kMiB - 15, 'p') << "413";
        QTest::newRow("menu, a picture of 6 MiB")
            << false << "dish.png" << QByteArray("image/png") << pngHead + QByteArray(6 * kMiB, 'p') << "";
        QTest::newRow("menu, a short video")
            << false << "clip.mp4" << QByteArray("video/mp4") << mp4Head + text << "";
        QTest::newRow("menu, plain text declared as a GIF picture")
            << false << "dish.gif" << QByteArray("image/gif") << text << "415";
        QTest::newRow("menu, an empty file")
            << false << "dish.png" << QByteArray("image/png") << QByteArray() << "415";
    }
    void foldersKeepTheirFiles()
    {
        QFETCH(bool, logo);
        QFETCH(QString, name);
        QFETCH(QByteArray, declared);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        const QString path = logo ? kCompany + QLatin1Char('/') + uniqueName(name) : menuPath(kCentral, name);
        velmora::test::HeaderPairs headers{{"Authorization", owner()}};
        if (!declared.isEmpty())
            headers.append(qMakePair(QByteArray("Content-Type"), declared));
        const auto reply = backend().sendRaw("POST", objectUrl(path).toUtf8(), bytes, headers);
        const auto read = backend().send("GET", publicUrl(path), {}, {}, false);
        if (refusal.isEmpty()) {
            QVERIFY2(reply.status == 200, reply.body.constData());
            QCOMPARE(read.status, 200);
            QCOMPARE(read.body.size(), bytes.size());
            QCOMPARE(backend().send("DELETE", objectUrl(path), {}, {{"Authorization", owner()}}).status, 200);
            return;
        }
        QVERIFY2(reply.status == 400 && statusCodeOf(reply) == refusal, reply.body.left(300).constData());
        QVERIFY(!reply.json().object().value(QStringLiteral("message")).toString().isEmpty());
        QVERIFY(read.status >= 400);
        QVERIFY(!QFileInfo::exists(backend().dataDir + QStringLiteral("/storage/AppData/") + path));
    }

    // A logo is named as a picture, so it can never take the name of a branch's folder and block
    // that branch's menu pictures.
    void logoCannotTakeABranchFolder()
    {
        const QString branchFolder = kCompany + QLatin1Char('/') + kNorth;
        const auto logo = upload(branchFolder, "logo", owner());
        QCOMPARE(logo.status, 400);
        QCOMPARE(statusCodeOf(logo), QStringLiteral("415"));
        const QString picture =
            branchFolder + QStringLiteral("/menu/") + uniqueName(QStringLiteral("dish.png"));
        const auto menu = upload(picture, "dish", owner());
        QVERIFY2(menu.status == 200, menu.body.constData());
        QCOMPARE(backend().send("DELETE", objectUrl(picture), {}, {{"Authorization", owner()}}).status, 200);
    }

    // A replacement and a removal of the same picture arriving at the same moment, for many
    // pictures at once, round after round: a picture whose record remains is always served with
    // the new bytes, never a record without its file.
    void replaceAndRemoveTakeTurns()
    {
        constexpr int kRounds = 10;
        constexpr int kPictures = 16;
        for (int round = 0; round < kRounds; ++round) {
            QStringList paths;
            QList<RawRequest> requests;
            for (int i = 0; i < kPictures; ++i) {
                const QString path = menuPath(kCentral, QStringLiteral("turns.png"));
                QCOMPARE(upload(path, "original", owner()).status, 200);
                paths << path;
                requests.append({"PUT",
                                 objectUrl(path).toUtf8(),
                                 png("replaced"),
                                 {{"Authorization", owner()}, {"Content-Type", "image/png"}}});
                requests.append({"DELETE", objectUrl(path).toUtf8(), {}, {{"Authorization", owner()}}});
            }
            for (const auto &reply : fireAtOnce(requests))
                QVERIFY2(reply.status == 200 || statusCodeOf(reply) == QStringLiteral("404"),
                         reply.body.constData());
            for (const QString &path : paths) {
                const auto read = backend().send("GET", publicUrl(path), {}, {}, false);
                if (read.status == 200) {
                    QCOMPARE(read.body, png("replaced"));
                    continue;
                }
                // Not served: then no record is left either, and the name can be used again.
                const auto again = upload(path, "again", owner());
                QVERIFY2(again.status == 200,
                         qPrintable(QStringLiteral("round %1: a record without its file: %2")
                                        .arg(round)
                                        .arg(QString::fromUtf8(again.body))));
            }
        }
    }

    void unknownBucket()
    {
        const auto reply = backend().send("POST", QStringLiteral("/storage/v1/object/Other/x.png"),
                                          QByteArray("x"), {{"Authorization", owner()}});
        QCOMPARE(reply.status, 400);
        QCOMPARE(statusCodeOf(reply), QStringLiteral("404"));
    }
};

VELMORA_TEST(TestGatewayStorage)
#include "tst_gateway_storage.moc"
