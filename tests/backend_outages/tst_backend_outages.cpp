// The stand-in as the run command runs it, through outages and crashes of its database: requests
// during an outage answer 503 in the shape of their service (also before the gateway has ever
// read its catalogue, and for a statement the shutting-down server ends), the start command
// revives a database that was killed, even while its process lingers as a zombie, and no write
// that was acknowledged is ever lost, however the database is killed during a stream of writes.
#include "private_backend.h"
#include "support/patience.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

namespace {

// The demo company's owner, acting in "Casa central".
const QString kOwnerRole = QStringLiteral("e0000000-0000-4000-8000-000000000001");
const QString kCentral = QStringLiteral("b0000000-0000-4000-8000-000000000001");

// One request on a connection of its own, without an event loop (for writer threads).
PrivateBackend::Reply post(const QString &apiUrl, const QByteArray &target, const QByteArray &body,
                           const PrivateBackend::Headers &headers)
{
    const QUrl base(apiUrl);
    QTcpSocket socket;
    socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
    PrivateBackend::Reply reply;
    if (!socket.waitForConnected(velmora::test::kPatience))
        return reply;
    QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: " + base.host().toUtf8() +
                         "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    socket.write(request + "\r\n" + body);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState &&
           socket.waitForReadyRead(velmora::test::kPatience))
        answer += socket.readAll();
    answer += socket.readAll();
    const int headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return reply;
    reply.status = answer.left(headEnd).split(' ').value(1).toInt();
    reply.body = answer.mid(headEnd + 4);
    return reply;
}

// Collects the processes that ended under this one (see initTestCase); never while a QProcess
// runs, whose own child it could take.
void collectEnded()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && close + 2 < line.size() ? line.at(close + 2) : 0;
}

bool isOutageAnswer(const PrivateBackend::Reply &reply)
{
    const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
    return reply.status == 503 && body.contains(QStringLiteral("code")) &&
           body.contains(QStringLiteral("message"));
}

} // namespace

class TestBackendOutages final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The server is started by a process that ends at once; it then belongs to the nearest
        // collector of orphans. This test takes that part and collects late, as a container's
        // first process may, so that a killed server lingers as a zombie meanwhile.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        QString output;
        QVERIFY2(m_backend.script(QStringLiteral("start"), &output, true), qPrintable(output));
        m_token = m_backend.signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"));
        QVERIFY(!m_token.isEmpty());
    }

    void cleanupTestCase()
    {
        m_backend.script(QStringLiteral("stop"));
        collectEnded();
    }

    // A statement under way when the server shuts down, requests while it is down (to each
    // service), and a gateway that starts while it is down: 503, in each service's shape.
    void outagesAnswerUnavailable()
    {
        const QString apiUrl = m_backend.status(QStringLiteral("API_URL"));
        const QByteArray apiKey = m_backend.status(QStringLiteral("ANON_KEY")).toUtf8();
        PrivateBackend::Reply sleeping;
        std::thread sleeper([&] {
            sleeping = post(apiUrl, "/rest/v1/rpc/gw_sleep", R"({"p_seconds":2})", {{"apikey", apiKey}});
        });
        // The statement under way on the database when it goes.
        const bool running = QTest::qWaitFor([&] { return m_backend.running(QStringLiteral("gw_sleep")); },
                                             velmora::test::kPatience);
        const bool stopped = m_backend.stopDatabase();
        sleeper.join();
        QVERIFY2(running, "the statement was never seen running");
        QVERIFY(stopped);
        QVERIFY2(isOutageAnswer(sleeping), qPrintable(QString::number(sleeping.status) + sleeping.body));
        QCOMPARE(QJsonDocument::fromJson(sleeping.body).object().value(QStringLiteral("code")).toString(),
                 QStringLiteral("57P01"));

        const auto rest = m_backend.send("GET", QStringLiteral("/rest/v1/gw_items?select=id"));
        QVERIFY2(isOutageAnswer(rest), qPrintable(QString::number(rest.status) + rest.body));
        const auto auth = m_backend.send("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                         R"({"email":"dueno@velmora.test","password":"Dueno-2024"})");
        QCOMPARE(auth.status, 503);
        QCOMPARE(QJsonDocument::fromJson(auth.body).object().value(QStringLiteral("code")).toInt(), 503);
        const auto file =
            m_backend.send("GET", QStringLiteral("/storage/v1/object/public/AppData/c/logo.png"));
        QCOMPARE(file.status, 503);
        QCOMPARE(QJsonDocument::fromJson(file.body).object().value(QStringLiteral("statusCode")).toString(),
                 QStringLiteral("503"));

        // A gateway that has never read the catalogue cannot tell a table from nothing: it says the
        // service is unavailable rather than that the table does not exist.
        QTemporaryDir storage;
        QProcess fresh;
        const auto secrets = [this](const QString &key) {
            QFile file(m_backend.folder() + QStringLiteral("/secrets.env"));
            file.open(QIODevice::ReadOnly);
            for (const QByteArray &line : file.readAll().split('\n'))
                if (line.startsWith(key.toUtf8() + '='))
                    return QString::fromUtf8(line.mid(key.size() + 1));
            return QString();
        };
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_JWT_SECRET"), secrets(QStringLiteral("JWT_SECRET")));
        env.insert(QStringLiteral("VELMORA_ANON_KEY"), QString::fromUtf8(apiKey));
        env.insert(QStringLiteral("VELMORA_DB_CONNINFO"),
                   m_backend.status(QStringLiteral("DB_CONNINFO"))
                       .replace(QStringLiteral("user=postgres"), QStringLiteral("user=authenticator")));
        env.insert(QStringLiteral("VELMORA_STORAGE_DIR"), storage.path());
        fresh.setProcessEnvironment(env);
        const QString portFile = storage.path() + QStringLiteral("/port");
        fresh.start(qEnvironmentVariable("VELMORA_GATEWAY_BIN"),
                    {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--port-file"), portFile});
        QTRY_VERIFY(QFile::exists(portFile));
        QFile port(portFile);
        QVERIFY(port.open(QIODevice::ReadOnly));
        const QString freshUrl =
            QStringLiteral("http://127.0.0.1:") + QString::fromUtf8(port.readAll().trimmed());
        const auto unknownYet = post(freshUrl, "/rest/v1/rpc/gw_add", R"({"p_a":1})", {{"apikey", apiKey}});
        QVERIFY2(isOutageAnswer(unknownYet),
                 qPrintable(QString::number(unknownYet.status) + unknownYet.body));

        QString output;
        QVERIFY2(m_backend.script(QStringLiteral("start"), &output), qPrintable(output));
        const auto known = post(freshUrl, "/rest/v1/rpc/gw_add", R"({"p_a":1})", {{"apikey", apiKey}});
        QCOMPARE(known.status, 200);
        QCOMPARE(known.body, QByteArray("2"));
        fresh.terminate();
        QVERIFY(fresh.waitForFinished(velmora::test::kPatience));
        collectEnded();
    }

    // Simple sales written without pause by several clients while the database is killed three times
    // and started again: every sale the gateway acknowledged is in the database afterwards, and
    // the ones it could not make were answered 503.
    void acknowledgedWritesSurviveKills()
    {
        const QJsonObject place =
            m_backend
                .rows(QStringLiteral(
                          "SELECT s.sector_id, r.cash_register_id, m.payment_method_id "
                          "FROM \"SECTORS\" s JOIN \"CASH_REGISTERS\" r USING (sector_id) "
                          "JOIN \"PAYMENT_METHODS\" m ON m.company_id = app.branch_company(s.branch_id) "
                          "WHERE s.branch_id = '%1' AND s.is_simple AND m.payment_method_name = 'Efectivo'")
                          .arg(kCentral))
                .at(0)
                .toObject();
        QVERIFY(!place.isEmpty());
        const QString apiUrl = m_backend.status(QStringLiteral("API_URL"));
        const PrivateBackend::Headers headers{
            {"apikey", m_backend.status(QStringLiteral("ANON_KEY")).toUtf8()},
            {"Authorization", "Bearer " + m_token.toUtf8()},
            {"user_role_id", kOwnerRole.toUtf8()}};
        std::atomic<bool> writing{true};
        std::mutex mutex;
        QStringList acknowledged;
        QList<PrivateBackend::Reply> refused;
        std::vector<std::thread> writers;
        // The writers end with the test, also when a check ends it early.
        const auto stopWriters = [&] {
            writing = false;
            for (auto &writer : writers)
                if (writer.joinable())
                    writer.join();
        };
        struct Ending {
            std::function<void()> run;
            ~Ending() { run(); }
        } ending{stopWriters};
        for (int w = 0; w < 6; ++w) {
            writers.emplace_back([&, w] {
                for (int n = 0; writing; ++n) {
                    const int total = 1000 + w * 100 + n % 100;
                    const QJsonObject body{
                        {QStringLiteral("p_order_payment_methods"),
                         QJsonArray{QJsonObject{{QStringLiteral("payment_method_id"),
                                                 place.value(QStringLiteral("payment_method_id"))},
                                                {QStringLiteral("order_payment_method_amount"), total}}}},
                        {QStringLiteral("p_cash_register_id"),
                         place.value(QStringLiteral("cash_register_id"))},
                        {QStringLiteral("p_sector_id"), place.value(QStringLiteral("sector_id"))},
                        {QStringLiteral("p_client_id"), QStringLiteral("null")},
                        {QStringLiteral("p_discount_to_apply"), 0},
                        {QStringLiteral("p_total"), total}};
                    const auto reply = post(apiUrl, "/rest/v1/rpc/fn_create_order_simple",
                                            QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
                    const QString order = QJsonDocument::fromJson(reply.body)
                                              .array()
                                              .at(0)
                                              .toObject()
                                              .value(QStringLiteral("order_id"))
                                              .toString();
                    const bool done = reply.status == 200 && !order.isEmpty();
                    {
                        std::lock_guard lock(mutex);
                        if (done)
                            acknowledged << order;
                        else
                            refused << reply;
                    }
                    // While the database is down, as a client would: a moment before trying again.
                    if (!done)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        }
        int beforeLastKill = 0;
        for (int kill = 0; kill < 3; ++kill) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(400 + QRandomGenerator::global()->bounded(400)));
            // The database just started takes its time on a busy machine: what counts is that the
            // writes go through again, not how soon.
            const auto acknowledgedCount = [&] {
                std::lock_guard lock(mutex);
                return acknowledged.size();
            };
            QTRY_VERIFY2(acknowledgedCount() > beforeLastKill, "no write went through since the last start");
            beforeLastKill = acknowledgedCount();
            // Killed and not collected yet, the server lingers as a zombie whose id is still
            // taken: the script must see that it is dead, and start the database.
            const qint64 server = m_backend.killDatabase();
            QVERIFY(server > 0);
            QTRY_COMPARE(processState(server), 'Z');
            QString output;
            m_backend.script(QStringLiteral("status"), &output);
            QVERIFY2(output.contains(QStringLiteral("STATE=stopped")), qPrintable(output));
            QVERIFY2(m_backend.script(QStringLiteral("start"), &output), qPrintable(output));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stopWriters();
        collectEnded();

        QVERIFY(acknowledged.size() > beforeLastKill);
        QVERIFY2(!refused.isEmpty(), "the kills met no write");
        for (const auto &reply : refused)
            QVERIFY2(isOutageAnswer(reply), qPrintable(QString::number(reply.status) + reply.body));
        const QJsonArray found = m_backend.rows(
            QStringLiteral("SELECT count(*) AS n FROM \"ORDERS\" WHERE order_id = ANY('{%1}'::uuid[])")
                .arg(acknowledged.join(u',')));
        const qint64 kept = found.at(0).toObject().value(QStringLiteral("n")).toInteger(-1);
        QVERIFY2(kept == acknowledged.size(),
                 qPrintable(QStringLiteral("%1 of %2 acknowledged sales were lost")
                                .arg(acknowledged.size() - kept)
                                .arg(acknowledged.size())));
    }

private:
    PrivateBackend m_backend;
    QString m_token;
};

VELMORA_TEST(TestBackendOutages)
#include "tst_backend_outages.moc"
