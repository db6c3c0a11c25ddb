// The file store client against a scripted server: where uploads go and with which credentials,
// the order of the addresses, failures, and which removals are sent at all.
#include "support/loopback_server.h"
#include "support/run_sync.h"
#include "support/test_main.h"

#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_manager.h"
#include "backend/supabase/storage.h"
#include "support/test_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

#include <memory>

using velmora::test::LoopbackServer;
using velmora::test::RecordedRequest;
using velmora::test::reply;
using velmora::test::runSync;
using velmora::test::ScriptedReply;

// Drives the upload and removal functions through a session's ApiManager against a loopback server
// that records each request. init() builds a new server and session for every test, so request
// counts start at nought, and cleanup() takes both down again. The tests run each asynchronous
// call to its end with runSync, then check the StorageResult together with what the server
// recorded. pathFromPublicUrl is plain text work and sends nothing.
class TestFileStore final : public QObject
{
    Q_OBJECT

    LoopbackServer *m_server = nullptr;
    std::unique_ptr<velmora::test::TestSession> m_session;

    // Asked of the server each time, because every test and every data row has a new one.
    QString store() const { return m_server->baseUrl() + QStringLiteral("/storage/v1"); }
    // The first star opens the unique_ptr, the second is TestSession's own operator. Both need
    // init() to have run.
    CvSession &session() const { return **m_session; }
    ApiManager &api() const { return session().api(); }

private slots:
    // A session on the scripted server with a signed-in user whose token is "user-token".
    void init()
    {
        m_server = new LoopbackServer(this);
        m_server->setDefaultReply(reply(200, QByteArray("{\"Key\":\"AppData/x\"}")));
        m_session = std::make_unique<velmora::test::TestSession>();
        session().setBackend(m_server->baseUrl(), QStringLiteral("project-key"));
        session().auth().updateAuthUserData(QStringLiteral("user-1"), QStringLiteral("user-token"),
                                            std::nullopt, std::nullopt);
    }
    void cleanup()
    {
        // The session goes first, while the server it talks to still exists.
        m_session.reset();
        delete m_server;
        m_server = nullptr;
    }

    void uploadGoesToTheBucketWithTheUsersToken()
    {
        // The hex escape ends at P, which is no hex digit, so the body is ten bytes: 0x89 and then
        // "PNG-bytes". 0x89 alone is not valid UTF-8, so a body passed through text on its way
        // would not compare equal.
        const SelectedFile file{
            QStringLiteral("c1/b1/menu/1700000000000000.png"), QByteArray("\x89PNG-bytes"), {}, {}};
        const StorageResult result = runSync(uploadSupabaseStorageFile(api(), file));
        QVERIFY2(result.ok(), qPrintable(result.error));
        // The scripted answer names the key AppData/x, yet the address carries the file's own
        // path: it is built from what was sent, not from the answer.
        QCOMPARE(
            result.publicUrls,
            QStringList{store() + QStringLiteral("/object/public/AppData/c1/b1/menu/1700000000000000.png")});

        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest sent = m_server->lastRequest();
        QCOMPARE(sent.method, QByteArray("POST"));
        // Writes go to /object/AppData, while the address handed out for reading has
        // /object/public/AppData.
        QCOMPARE(sent.path(), QByteArray("/storage/v1/object/AppData/c1/b1/menu/1700000000000000.png"));
        QCOMPARE(sent.body, QByteArray("\x89PNG-bytes"));
        QCOMPARE(sent.header("apikey"), QByteArray("project-key"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer user-token"));
        // Asks the store to refuse a path that is already taken instead of replacing the object
        // there.
        QCOMPARE(sent.header("x-upsert"), QByteArray("false"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("image/png"));
    }

    void writesCarryTheSignedInUsersToken()
    {
        CustomAuthManager &auth = session().auth();
        // Replaces the token that init() set, so the header checks below show that the current
        // token is read at each request.
        auth.updateAuthUserData(QStringLiteral("user-9"), QStringLiteral("session-token"), std::nullopt,
                                std::nullopt);
        const SelectedFile file{QStringLiteral("c1/1.png"), "a", {}, {}};
        const StorageResult stored = runSync(uploadSupabaseStorageFile(api(), file));
        // value(0) gives an empty text if the upload failed, instead of reading past the end of
        // the list. An empty address sends no removal, so the request count below would then fall
        // short.
        const StorageResult removed =
            runSync(deleteSupabaseFileFromPublicUrl(api(), stored.publicUrls.value(0)));
        runSync(auth.signOut());
        runSync(uploadSupabaseStorageFile(api(), file));
        runSync(m_session->store->whenIdle());

        QVERIFY(stored.ok());
        QVERIFY(removed.ok());
        // Upload, removal and the signed-out upload. Signing out adds no request of its own here.
        QCOMPARE(m_server->requests().size(), 3);
        QCOMPARE(m_server->requests().at(0).header("Authorization"), QByteArray("Bearer session-token"));
        QCOMPARE(m_server->requests().at(1).method, QByteArray("DELETE"));
        QCOMPARE(m_server->requests().at(1).header("Authorization"), QByteArray("Bearer session-token"));
        // Signed out: nothing to send, and the store refuses the write.
        QVERIFY(!m_server->requests().at(2).hasHeader("Authorization"));
    }

    void severalUploadsRunTogetherAndKeepTheirOrder()
    {
        // The first answer is the slowest, so the addresses cannot simply follow the answers.
        m_server->setHandler([](const RecordedRequest &request) {
            // The variable hides the function of the same name already in its own initialiser, so
            // the helper has to be called as ::reply.
            ScriptedReply reply = ::reply(200, QByteArray("{}"));
            // The second file is answered at once and the first 300 ms later, so the answers
            // arrive in the opposite order to the files.
            reply.delayMs = request.path().endsWith("first.jpg") ? 300 : 0;
            return reply;
        });
        const QList<SelectedFile> files{{QStringLiteral("c1/first.jpg"), "a", {}, {}},
                                        {QStringLiteral("c1/second.gif"), "b", {}, {}}};
        const StorageResult result = runSync(uploadSupabaseStorageFiles(api(), files));
        QVERIFY(result.ok());
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(result.publicUrls,
                 (QStringList{store() + QStringLiteral("/object/public/AppData/c1/first.jpg"),
                              store() + QStringLiteral("/object/public/AppData/c1/second.gif")}));
        // Uploads sent one after the other would give 1 here.
        QCOMPARE(m_server->maxConcurrent(), 2);
    }

    void emptyListContactsNobody()
    {
        const StorageResult result = runSync(uploadSupabaseStorageFiles(api(), {}));
        // Having nothing to upload counts as success, not as an error.
        QVERIFY(result.ok());
        QVERIFY(result.publicUrls.isEmpty());
        QVERIFY(m_server->requests().isEmpty());
    }

    void refusedUploadIsAFailure()
    {
        m_server->setDefaultReply(reply(400, QByteArray("{\"statusCode\":\"409\",\"error\":\"Duplicate\","
                                                        "\"message\":\"The resource already exists\"}")));
        const QList<SelectedFile> files{{QStringLiteral("c1/a.png"), "a", {}, {}}};
        const StorageResult result = runSync(uploadSupabaseStorageFiles(api(), files));
        QVERIFY(!result.ok());
        // The body claims 409 but the HTTP status line says 400, and the latter is reported. The
        // error text is the body's "message", not its shorter "error".
        QCOMPARE(result.status, 400);
        QCOMPARE(result.error, QStringLiteral("The resource already exists"));
        QVERIFY(result.publicUrls.isEmpty());
    }

    void unreachableStoreIsAFailure()
    {
        // Port 0 lets the system pick a free port. Once the probe is closed nobody listens there,
        // so the connection is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // Read before close(), since serverPort() gives 0 when the probe is not listening.
        const QString closed = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        session().setBackend(closed, QStringLiteral("project-key"));
        const SelectedFile file{QStringLiteral("c1/a.png"), "a", {}, {}};
        const StorageResult result = runSync(uploadSupabaseStorageFile(api(), file));
        QVERIFY(!result.ok());
        // No HTTP answer came, so there is no real status; -1 stands for that.
        QCOMPARE(result.status, -1);
        QVERIFY(result.publicUrls.isEmpty());
    }

    void removal_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("removedPath"); // empty: nothing may be sent
        // Qt Test calls the data function before init(), when m_server is still null, so store()
        // cannot be used here. removal() fills in the placeholder.
        const QString ours = QStringLiteral("%STORE%/object/public/");
        QTest::newRow("menu picture")
            << ours + QStringLiteral("AppData/c1/b1/menu/17.png") << QStringLiteral("c1/b1/menu/17.png");
        QTest::newRow("company logo")
            << ours + QStringLiteral("AppData/c1/17.jpg") << QStringLiteral("c1/17.jpg");
        QTest::newRow("other bucket") << ours + QStringLiteral("Private/c1/17.png") << QString();
        QTest::newRow("bucket alone") << ours + QStringLiteral("AppData/") << QString();
        QTest::newRow("empty text") << QString() << QString();
        QTest::newRow("other host") << QStringLiteral(
                                           "https://elsewhere.example/storage/v1/object/public/AppData/a.png")
                                    << QString();
        // What follows the bucket is itself a whole address rather than a path in the bucket, so
        // no removal may go out.
        QTest::newRow("address twice")
            << ours + QStringLiteral("AppData/") + ours + QStringLiteral("AppData/a.png") << QString();
    }
    void removal()
    {
        QFETCH(QString, address);
        QFETCH(QString, removedPath);
        // Replaces every occurrence, which the row with the address twice relies on.
        address.replace(QStringLiteral("%STORE%"), store());
        const StorageResult result = runSync(deleteSupabaseFileFromPublicUrl(api(), address));
        // An address that is not ours is skipped quietly: the result is still a success, and only
        // the request list tells the cases apart.
        QVERIFY(result.ok());
        if (removedPath.isEmpty()) {
            QVERIFY(m_server->requests().isEmpty());
            return;
        }
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest sent = m_server->lastRequest();
        QCOMPARE(sent.method, QByteArray("DELETE"));
        QCOMPARE(sent.path(), QByteArray("/storage/v1/object/AppData"));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer user-token"));
        // The request path names just the bucket; the object to remove travels in the body,
        // without the bucket's name.
        QCOMPARE(QJsonDocument::fromJson(sent.body).object().value(QStringLiteral("prefixes")).toArray(),
                 QJsonArray{removedPath});
    }

    void pathFromPublicUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("path"); // "-" for none
        // Hides the member function store(). It must stay the same text as the base passed in
        // pathFromPublicUrl().
        const QString store = QStringLiteral("http://h/storage/v1");
        // The bucket stays at the front of the path found, unlike the paths in removal_data().
        QTest::newRow("menu") << store + QStringLiteral("/object/public/AppData/c1/b1/menu/9.png")
                              << QStringLiteral("AppData/c1/b1/menu/9.png");
        QTest::newRow("no path after bucket")
            << store + QStringLiteral("/object/public/AppData") << QStringLiteral("-");
        QTest::newRow("not public") << store + QStringLiteral("/object/AppData/a.png") << QStringLiteral("-");
        QTest::newRow("empty") << QString() << QStringLiteral("-");
    }
    void pathFromPublicUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, path);
        const auto found = storage::pathFromPublicUrl(QStringLiteral("http://h/storage/v1"), address);
        // The dash keeps "no path" apart from an empty path, which would fail every row.
        QCOMPARE(found.value_or(QStringLiteral("-")), path);
    }
};

// The include after this brings in the moc code that a Q_OBJECT class defined in a .cpp needs.
VELMORA_TEST(TestFileStore)
#include "tst_file_store.moc"
