// The stand-in as the run command runs it, through outages and crashes of its database: requests
// during an outage answer 503 in the shape of their service (also before the gateway has ever
// read its catalogue, and for a statement the shutting-down server ends), the start command
// revives a database that was killed, even while its process lingers as a zombie, and no write
// that was acknowledged is ever lost, however the database is killed during a stream of writes.
#include "private_backend.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "write_tally.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <algorithm>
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
// from: the local address to send from (any 127.x.y.z reaches the gateway, which takes each address
// for a client of its own), when not null.
PrivateBackend::Reply request(const QByteArray &method, const QString &apiUrl, const QByteArray &target,
                              const QByteArray &body, const PrivateBackend::Headers &headers,
                              const QHostAddress &from = QHostAddress())
{
    const QUrl base(apiUrl);
    QTcpSocket socket;
    if (!from.isNull())
        socket.bind(from);
    socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
    PrivateBackend::Reply reply;
    if (!socket.waitForConnected(velmora::test::kPatience))
        return reply;
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: " + base.host().toUtf8() +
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

PrivateBackend::Reply post(const QString &apiUrl, const QByteArray &target, const QByteArray &body,
                           const PrivateBackend::Headers &headers)
{
    return request("POST", apiUrl, target, body, headers);
}

// Where the demo company's owner sells in "Casa central": the simple-sales sector, its register
// and the cash method; empty when the database cannot say.
QJsonObject salePlace(const PrivateBackend &backend)
{
    return backend
        .rows(
            QStringLiteral("SELECT s.sector_id, r.cash_register_id, m.payment_method_id "
                           "FROM \"SECTORS\" s JOIN \"CASH_REGISTERS\" r USING (sector_id) "
                           "JOIN \"PAYMENT_METHODS\" m ON m.company_id = app.branch_company(s.branch_id) "
                           "WHERE s.branch_id = '%1' AND s.is_simple AND m.payment_method_name = 'Efectivo'")
                .arg(kCentral))
        .at(0)
        .toObject();
}

// A simple sale of `total` paid in cash at that place, as the client sends it.
QByteArray saleBody(const QJsonObject &place, int total)
{
    const QJsonObject body{
        {QStringLiteral("p_order_payment_methods"),
         QJsonArray{QJsonObject{
             {QStringLiteral("payment_method_id"), place.value(QStringLiteral("payment_method_id"))},
             {QStringLiteral("order_payment_method_amount"), total}}}},
        {QStringLiteral("p_cash_register_id"), place.value(QStringLiteral("cash_register_id"))},
        {QStringLiteral("p_sector_id"), place.value(QStringLiteral("sector_id"))},
        {QStringLiteral("p_client_id"), QStringLiteral("null")},
        {QStringLiteral("p_discount_to_apply"), 0},
        {QStringLiteral("p_total"), total}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The order a sale's answer made; empty when it made none.
QString orderOf(const PrivateBackend::Reply &reply)
{
    if (reply.status != 200)
        return QString();
    return QJsonDocument::fromJson(reply.body)
        .array()
        .at(0)
        .toObject()
        .value(QStringLiteral("order_id"))
        .toString();
}

bool answered(const PrivateBackend::Reply &reply)
{
    return reply.status >= 200 && reply.status < 300;
}

// The words of an error answer, in whichever shape its service gives them: the interface's and the
// file store's "message", the accounts' "msg".
QString wordsOf(const PrivateBackend::Reply &reply)
{
    const QJsonObject body = QJsonDocument::fromJson(reply.body).object();
    return body.contains(QStringLiteral("msg")) ? body.value(QStringLiteral("msg")).toString()
                                                : body.value(QStringLiteral("message")).toString();
}

// How many of the acknowledged sales the database holds.
qint64 keptOf(const PrivateBackend &backend, const QStringList &orders)
{
    return backend
        .rows(QStringLiteral("SELECT count(*) AS n FROM \"ORDERS\" WHERE order_id = ANY('{%1}'::uuid[])")
                  .arg(orders.join(u',')))
        .at(0)
        .toObject()
        .value(QStringLiteral("n"))
        .toInteger(-1);
}

// Clients that each send requests one after another until they are stopped, also when a check
// ends the test early. After a request that was not answered a client waits a moment before the
// next, as one does while the database is away.
class Clients final
{
public:
    Clients() = default;
    Clients(const Clients &) = delete;
    Clients &operator=(const Clients &) = delete;
    ~Clients() { stop(); }

    // ask(n) sends the client's n-th request and says whether it was answered.
    void start(std::function<bool(int)> ask)
    {
        m_threads.emplace_back([this, ask = std::move(ask)] {
            for (int n = 0; m_going; ++n)
                if (!ask(n))
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
    }

    void stop()
    {
        m_going = false;
        for (auto &thread : m_threads)
            if (thread.joinable())
                thread.join();
    }

private:
    std::atomic<bool> m_going{true};
    std::vector<std::thread> m_threads;
};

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
        const QJsonObject place = salePlace(m_backend);
        QVERIFY(!place.isEmpty());
        const QString apiUrl = m_backend.status(QStringLiteral("API_URL"));
        const PrivateBackend::Headers headers{
            {"apikey", m_backend.status(QStringLiteral("ANON_KEY")).toUtf8()},
            {"Authorization", "Bearer " + m_token.toUtf8()},
            {"user_role_id", kOwnerRole.toUtf8()}};
        std::mutex mutex;
        QStringList acknowledged;
        QList<PrivateBackend::Reply> refused;
        Clients writers;
        for (int w = 0; w < 6; ++w) {
            writers.start([&, w](int n) {
                const auto reply = post(apiUrl, "/rest/v1/rpc/fn_create_order_simple",
                                        saleBody(place, 1000 + w * 100 + n % 100), headers);
                const QString order = orderOf(reply);
                std::lock_guard lock(mutex);
                if (order.isEmpty())
                    refused << reply;
                else
                    acknowledged << order;
                return !order.isEmpty();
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
        writers.stop();
        collectEnded();

        QVERIFY(acknowledged.size() > beforeLastKill);
        QVERIFY2(!refused.isEmpty(), "the kills met no write");
        for (const auto &reply : refused)
            QVERIFY2(isOutageAnswer(reply), qPrintable(QString::number(reply.status) + reply.body));
        const qint64 kept = keptOf(m_backend, acknowledged);
        QVERIFY2(kept == acknowledged.size(),
                 qPrintable(QStringLiteral("%1 of %2 acknowledged sales were lost")
                                .arg(acknowledged.size() - kept)
                                .arg(acknowledged.size())));
    }

    // The database restarts, shut down or killed, while clients sell, read and sign in; once it is
    // back, every connection the gateway had pooled has died with it. No answer is in English:
    // what could not be answered while the database was away is refused with 503 in Spanish
    // words, in its service's shape. No request sent after the restart is lost to a dead
    // connection: a burst of more requests at once than the pool holds, each from a client of
    // its own and each holding its connection a moment, takes every pooled connection, and each
    // is answered. Every sale acknowledged is kept.
    void aRestartCostsNoRequest_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("shut down and started again") << false;
        QTest::newRow("killed and started again") << true;
    }

    void aRestartCostsNoRequest()
    {
        QFETCH(bool, killed);
        const QJsonObject place = salePlace(m_backend);
        QVERIFY(!place.isEmpty());
        const QString apiUrl = m_backend.status(QStringLiteral("API_URL"));
        const QByteArray apiKey = m_backend.status(QStringLiteral("ANON_KEY")).toUtf8();
        const PrivateBackend::Headers owner{{"apikey", apiKey},
                                            {"Authorization", "Bearer " + m_token.toUtf8()},
                                            {"user_role_id", kOwnerRole.toUtf8()}};
        enum Phase { Before, Away, After };
        std::atomic<int> phase{Before};
        struct Answer {
            int sentIn;
            int answeredIn;
            QByteArray kind;
            PrivateBackend::Reply reply;
        };
        std::mutex mutex;
        QList<Answer> answers;
        const auto ask = [&](const QByteArray &kind, int n, const QHostAddress &from = QHostAddress()) {
            const int sentIn = phase;
            PrivateBackend::Reply reply;
            if (kind == "sale")
                reply = post(apiUrl, "/rest/v1/rpc/fn_create_order_simple", saleBody(place, 2000 + n % 100),
                             owner);
            else if (kind == "read")
                reply = request("GET", apiUrl,
                                "/rest/v1/BRANCHES?select=branch_id&branch_id=eq." + kCentral.toUtf8(), {},
                                owner);
            else if (kind == "sign-in")
                reply =
                    post(apiUrl, "/auth/v1/token?grant_type=password",
                         R"({"email":"dueno@velmora.test","password":"Dueno-2024"})", {{"apikey", apiKey}});
            else
                reply = request("POST", apiUrl, "/rest/v1/rpc/gw_sleep", R"({"p_seconds":0.3})",
                                {{"apikey", apiKey}}, from);
            std::lock_guard lock(mutex);
            answers.append({sentIn, phase, kind, reply});
            return answered(reply);
        };
        const auto answeredAfter = [&](const QByteArray &kind) {
            std::lock_guard lock(mutex);
            return std::count_if(answers.begin(), answers.end(), [&](const Answer &a) {
                return a.kind == kind && a.sentIn == After && answered(a.reply);
            });
        };
        const auto answeredBefore = [&] {
            std::lock_guard lock(mutex);
            return std::count_if(answers.begin(), answers.end(),
                                 [](const Answer &a) { return a.answeredIn == Before && answered(a.reply); });
        };
        Clients clients;
        for (const QByteArray kind : {"sale", "sale", "sale", "sale", "read", "read", "sign-in", "sign-in"})
            clients.start([&, kind](int n) { return ask(kind, n); });
        QTRY_VERIFY(answeredBefore() >= 20);

        phase = Away;
        if (killed)
            QVERIFY(m_backend.killDatabase() > 0);
        else
            QVERIFY(m_backend.stopDatabase());
        QString output;
        QVERIFY2(m_backend.script(QStringLiteral("start"), &output), qPrintable(output));
        phase = After;
        std::vector<std::thread> burst;
        for (int i = 0; i < 48; ++i)
            burst.emplace_back([&, i] {
                ask("burst", i,
                    QHostAddress(QStringLiteral("127.0.%1.%2").arg(1 + i / 200).arg(1 + i % 200)));
            });
        for (auto &request : burst)
            request.join();
        for (const QByteArray &kind : {QByteArray("sale"), QByteArray("read"), QByteArray("sign-in")})
            QTRY_VERIFY2(answeredAfter(kind) >= 5, qPrintable("no " + kind + " answered since the start"));
        clients.stop();
        collectEnded();

        // The answers by when they were sent and what they said.
        QMap<QString, int> figures;
        QStringList english;
        QStringList lostAfter;
        QStringList acknowledged;
        for (const Answer &a : std::as_const(answers)) {
            const QString when = a.sentIn == After                              ? QStringLiteral("after")
                                 : a.sentIn == Before && a.answeredIn == Before ? QStringLiteral("before")
                                                                                : QStringLiteral("during");
            const QString words = answered(a.reply) ? QString() : wordsOf(a.reply);
            const QString said = QStringLiteral("%1 %2 %3").arg(when).arg(a.reply.status).arg(words);
            ++figures[said];
            if (!answered(a.reply) && !isSpanishSentence(words))
                english
                    << QStringLiteral("%1 %2 %3").arg(when, QString::fromUtf8(a.kind)).arg(a.reply.status) +
                           u' ' + QString::fromUtf8(a.reply.body.left(300));
            if (a.sentIn == After && !answered(a.reply))
                lostAfter << QString::fromUtf8(a.kind) + u' ' + QString::number(a.reply.status) + u' ' +
                                 words;
            if (a.kind == "sale" && !orderOf(a.reply).isEmpty())
                acknowledged << orderOf(a.reply);
        }
        for (auto it = figures.cbegin(); it != figures.cend(); ++it)
            qInfo().noquote() << it.value() << it.key();
        QVERIFY2(english.isEmpty(), qPrintable(english.mid(0, 10).join(u'\n')));
        QVERIFY2(lostAfter.isEmpty(), qPrintable(lostAfter.mid(0, 10).join(u'\n')));
        for (const Answer &a : std::as_const(answers))
            QVERIFY2(answered(a.reply) || a.reply.status == 503,
                     qPrintable(QString::number(a.reply.status) + u' ' +
                                QString::fromUtf8(a.reply.body.left(300))));
        const qint64 kept = keptOf(m_backend, acknowledged);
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
