// The gateway's HTTP server in this process, with a handler of the test's own or the gateway's own
// with a handler that holds requests, as the database holds a sale whose commit waits behind a
// lock: a held request keeps no other connection waiting while a worker is free, whichever serving
// thread that connection was given; one client's held requests keep no other client waiting, and
// the clients take turns for the workers; a client with little under way has a worker while other
// clients hold every other one; what needs no database is answered while every worker is held; the
// bodies in memory of all clients share one budget, past which a body waits or is refused, and
// whose room a body gives back however its request ends; one address gets only so many
// connections.
#include "support/patience.h"
#include "support/test_main.h"

#include "catalogue.h"
#include "gateway.h"
#include "gateway_context.h"
#include "http_server.h"
#include "jwt.h"
#include "pg_pool.h"
#include "raw_socket.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace {

// Holds the requests `holds` names until released, and tells what it took up and held: each by
// its "x-tag" header.
class Holding final
{
public:
    void hold(const std::string &tag)
    {
        std::unique_lock lock(m_mutex);
        m_held.push_back(tag);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    void started(const std::string &tag)
    {
        std::lock_guard lock(m_mutex);
        m_started.push_back(tag);
    }
    void triaged()
    {
        std::lock_guard lock(m_mutex);
        ++m_triaged;
        m_changed.notify_all();
    }

    bool waitUntilHolding(std::size_t requests)
    {
        return waitFor([&] { return m_held.size() >= requests; });
    }
    bool waitUntilTriaged(int requests)
    {
        return waitFor([&] { return m_triaged >= requests; });
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    QStringList held() const { return copy(m_held); }
    QStringList started() const { return copy(m_started); }

private:
    template <class Done> bool waitFor(Done done)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(velmora::test::kPatience), done);
    }
    QStringList copy(const std::vector<std::string> &tags) const
    {
        std::lock_guard lock(m_mutex);
        QStringList out;
        for (const auto &tag : tags)
            out << QString::fromStdString(tag);
        return out;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_held;
    std::vector<std::string> m_started;
    int m_triaged = 0;
    bool m_released = false;
};

// Answers every request at once, except "/hold", which it keeps until released; "/health" it
// answers from the head. The client of a request is its "x-client" header.
class HoldingHandler final : public gateway::RequestHandler
{
public:
    explicit HoldingHandler(std::uint64_t bodyLimit = 1024) : m_bodyLimit(bodyLimit) {}

    gateway::Triage triage(const gateway::HttpRequest &req, gateway::HttpResponse &res) override
    {
        if (req.path == "/health") {
            res.json(200, R"({"status":"ok"})");
            return {gateway::Triage::Kind::Answered, {}};
        }
        holding.triaged();
        const std::string client = req.header("x-client");
        return {gateway::Triage::Kind::Work, client.empty() ? std::string("anybody") : client};
    }
    gateway::BodyPlan admit(const gateway::HttpRequest &, gateway::HttpResponse &) override
    {
        gateway::BodyPlan plan;
        plan.limit = m_bodyLimit;
        return plan;
    }
    void refuseTooLarge(const gateway::HttpRequest &, gateway::HttpResponse &res) override
    {
        res.json(413, R"({"message":"too large"})");
    }
    void refuseBusy(const gateway::HttpRequest &, gateway::HttpResponse &res, gateway::Busy why) override
    {
        res.json(503, why == gateway::Busy::Memory ? R"({"message":"no room"})" : R"({"message":"busy"})");
    }
    void handle(gateway::HttpRequest &req, gateway::HttpResponse &res) override
    {
        holding.started(req.header("x-tag"));
        if (req.path == "/hold")
            holding.hold(req.header("x-tag"));
        res.json(200, "{\"path\":\"" + req.path + "\",\"body\":\"" + req.body + "\"}");
    }

    Holding holding;

private:
    const std::uint64_t m_bodyLimit;
};

// The gateway's own handler on a database that cannot be reached, except that it holds the
// requests with an "x-hold" header until released, as a database holds requests behind a lock.
class HeldGateway final : public gateway::RequestHandler
{
public:
    static constexpr const char *kApiKey = "the-api-key";
    static constexpr const char *kSecret = "a-secret-of-thirty-two-characters-or-more";

    explicit HeldGateway(const std::string &storage)
        : m_config(configIn(storage)), m_pool("host=/nonexistent connect_timeout=1", 1), m_catalogue(m_pool),
          m_jwt(m_config.jwtSecret), m_context(m_config, m_pool, m_catalogue, m_jwt), m_gateway(m_context)
    {
    }

    gateway::Triage triage(const gateway::HttpRequest &req, gateway::HttpResponse &res) override
    {
        const gateway::Triage decision = m_gateway.triage(req, res);
        holding.triaged();
        return decision;
    }
    gateway::BodyPlan admit(const gateway::HttpRequest &req, gateway::HttpResponse &res) override
    {
        return m_gateway.admit(req, res);
    }
    void refuseTooLarge(const gateway::HttpRequest &req, gateway::HttpResponse &res) override
    {
        m_gateway.refuseTooLarge(req, res);
    }
    void refuseBusy(const gateway::HttpRequest &req, gateway::HttpResponse &res, gateway::Busy why) override
    {
        m_gateway.refuseBusy(req, res, why);
    }
    void handle(gateway::HttpRequest &req, gateway::HttpResponse &res) override
    {
        if (!req.hasHeader("x-hold"))
            return m_gateway.handle(req, res);
        holding.hold(req.header("x-tag"));
        res.json(200, "{}");
    }

    // An access token of a session of the account `subject`, signed with `secret`.
    static std::string token(const std::string &subject, const std::string &session,
                             const std::string &secret = kSecret)
    {
        const long long now = std::time(nullptr);
        return gateway::Jwt(secret).sign({{"sub", subject},
                                          {"role", "authenticated"},
                                          {"session_id", session},
                                          {"iat", now},
                                          {"exp", now + 3600}});
    }

    Holding holding;

private:
    static gateway::GatewayConfig configIn(const std::string &storage)
    {
        gateway::GatewayConfig config;
        config.anonKey = kApiKey;
        config.jwtSecret = kSecret;
        config.storageDir = storage;
        return config;
    }

    gateway::GatewayConfig m_config;
    gateway::PgPool m_pool;
    gateway::Catalogue m_catalogue;
    gateway::Jwt m_jwt;
    gateway::GatewayContext m_context;
    gateway::Gateway m_gateway;
};

// No worker is kept for clients with little under way unless a case asks for some.
gateway::HttpServerLimits limitsOf(std::size_t ioThreads, std::size_t workers, std::size_t share = 8,
                                   std::size_t waiting = 64, std::size_t kept = 0)
{
    gateway::HttpServerLimits limits;
    limits.ioThreads = ioThreads;
    limits.threads = workers;
    limits.sharePerClient = share;
    limits.waitingPerClient = waiting;
    limits.keptWorkers = kept;
    return limits;
}

// The server on a free port with its handler, served by a thread of its own until the fixture
// goes.
template <class Handler> struct RunningServer {
    template <class... Args>
    explicit RunningServer(const gateway::HttpServerLimits &limits, Args &&...handlerArgs)
        : handler(std::forward<Args>(handlerArgs)...)
    {
        server = std::make_unique<gateway::HttpServer>(limits, handler);
        std::string error;
        if (!server->bind("127.0.0.1", 0, error))
            return;
        thread = std::thread([this] { server->run(stop, [this] { ready = true; }); });
        port = QTest::qWaitFor([&] { return ready.load(); }, velmora::test::kPatience) ? server->port() : 0;
    }
    ~RunningServer()
    {
        handler.holding.release();
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    Handler handler;
    std::unique_ptr<gateway::HttpServer> server;
    std::atomic<bool> stop{false};
    std::atomic<bool> ready{false};
    std::thread thread;
    int port = 0;
};

// A connection to the test's server whose reads give up after the patience: an answer held
// behind another request shows as none.
int connectWithTimeout(int port, const char *from = nullptr)
{
    const int fd = connectTo(port, from);
    timeval timeout{velmora::test::kPatience / 1000, 0};
    if (fd >= 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

// Whether the server has stopped taking connections (it does once told to stop).
bool refusesConnections(int port)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

// One answer read from a kept-alive connection (its head and a body of the length it gives);
// empty when none came in time, or the server closed the connection without one.
QByteArray readAnswer(int fd)
{
    QByteArray in;
    char chunk[4096];
    for (;;) {
        const int headEnd = in.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const int at = in.toLower().indexOf("content-length:");
            const int lineEnd = in.indexOf("\r\n", at);
            const int length = at >= 0 ? in.mid(at + 15, lineEnd - at - 15).trimmed().toInt() : 0;
            if (in.size() >= headEnd + 4 + length)
                return in.left(headEnd + 4 + length);
        }
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return {};
        in.append(chunk, static_cast<int>(n));
    }
}

QByteArray get(const char *path, const QByteArray &headers = {})
{
    return QByteArray("GET ") + path + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n";
}

QByteArray post(const char *path, const QByteArray &body)
{
    return QByteArray("POST ") + path +
           " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// A request of `client` to the holding handler, known by `tag`.
QByteArray of(const char *client, const char *path, const char *tag)
{
    return get(path, QByteArray("x-client: ") + client + "\r\nx-tag: " + tag + "\r\n");
}

constexpr std::uint64_t kMiB = 1024 * 1024;

// A request to the gateway's own handler that it holds until released, known by `tag`, with a
// body of `bodyBytes` bytes; of the account `account` when given (else of its address).
QByteArray heldCall(const char *tag, int bodyBytes, const char *account = nullptr)
{
    QByteArray head =
        QByteArray("POST /rest/v1/rpc/gw_echo HTTP/1.1\r\nHost: x\r\napikey: ") + HeldGateway::kApiKey +
        "\r\nx-hold: yes\r\nx-tag: " + tag +
        "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(bodyBytes) + "\r\n";
    if (account)
        head +=
            "Authorization: Bearer " + QByteArray::fromStdString(HeldGateway::token(account, "one")) + "\r\n";
    QByteArray body = "{\"p_text\":\"";
    body += QByteArray(bodyBytes - body.size() - 2, 'x') + "\"}";
    return head + "\r\n" + body;
}

// Sends the request on a connection of its own (from the address, when given); the connection.
int sent(int port, const QByteArray &request, const char *from = nullptr)
{
    const int fd = connectWithTimeout(port, from);
    if (fd >= 0 && !sendAll(fd, request)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class TestGatewayServer final : public QObject
{
    Q_OBJECT

private slots:
    // Requests held by the handler (each on a connection of its own), then other connections,
    // new and kept alive, with and without a body: these are answered while the held ones wait,
    // also on a serving thread a held request arrived on; the held ones are answered once
    // released.
    void heldRequestsHoldUpNoOtherConnection_data()
    {
        QTest::addColumn<int>("ioThreads");
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("held");
        QTest::newRow("one serving thread, one request held") << 1 << 4 << 1;
        QTest::newRow("two serving threads, each with a request held") << 2 << 4 << 2;
        QTest::newRow("all workers but one held") << 2 << 4 << 3;
    }

    void heldRequestsHoldUpNoOtherConnection()
    {
        QFETCH(int, ioThreads);
        QFETCH(int, workers);
        QFETCH(int, held);
        RunningServer<HoldingHandler> running(
            limitsOf(static_cast<std::size_t>(ioThreads), static_cast<std::size_t>(workers)));
        QVERIFY(running.port > 0);

        std::vector<int> holding;
        for (int i = 0; i < held; ++i) {
            const int fd = sent(running.port, get("/hold"));
            QVERIFY(fd >= 0);
            holding.push_back(fd);
            QVERIFY(running.handler.holding.waitUntilHolding(static_cast<std::size_t>(i + 1)));
        }

        const int keptAlive = connectWithTimeout(running.port);
        QVERIFY(keptAlive >= 0);
        for (int round = 0; round < 2 * ioThreads + 2; ++round) {
            const bool withBody = round % 2 == 1;
            const int fresh = sent(running.port, withBody ? post("/quick", "abc") : get("/quick"));
            QVERIFY(fresh >= 0);
            const QByteArray answer = readAnswer(fresh);
            ::close(fresh);
            QVERIFY2(answer.startsWith("HTTP/1.1 200"),
                     qPrintable(QStringLiteral("round %1: no answer").arg(round)));
            QVERIFY(answer.endsWith(withBody ? "\"body\":\"abc\"}" : "\"body\":\"\"}"));
            QVERIFY(sendAll(keptAlive, get("/again")));
            QVERIFY2(readAnswer(keptAlive).startsWith("HTTP/1.1 200"),
                     qPrintable(QStringLiteral("round %1: no answer on the kept connection").arg(round)));
        }
        ::close(keptAlive);

        running.handler.holding.release();
        for (const int fd : holding) {
            QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
            ::close(fd);
        }
    }

    // The server is told to stop while a request is held: the request is still answered once
    // released, and the server then ends.
    void answersAHeldRequestWhileStopping()
    {
        auto running = std::make_unique<RunningServer<HoldingHandler>>(limitsOf(1, 2));
        QVERIFY(running->port > 0);
        const int fd = sent(running->port, get("/hold"));
        QVERIFY(fd >= 0);
        QVERIFY(running->handler.holding.waitUntilHolding(1));
        running->stop = true;
        QVERIFY(QTest::qWaitFor([&] { return refusesConnections(running->port); }, velmora::test::kPatience));
        running->handler.holding.release();
        QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
        running.reset();
        ::close(fd);
    }

    // One client sends more held requests than its share, the rest of them waiting for its turn:
    // another client's requests are taken up by the worker left free (its quick one answered, its
    // held one held), which a waiting request of the first client would have taken. Once released,
    // every request is answered.
    void aClientsHeldRequestsHoldNoOtherClient_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("share");
        QTest::addColumn<int>("requests");
        QTest::newRow("a share of two of three workers, four held requests sent") << 3 << 2 << 4;
        QTest::newRow("a share of one of two workers, three held requests sent") << 2 << 1 << 3;
    }
    void aClientsHeldRequestsHoldNoOtherClient()
    {
        QFETCH(int, workers);
        QFETCH(int, share);
        QFETCH(int, requests);
        // One serving thread: the requests go to the workers' queue in the order they were sent.
        RunningServer<HoldingHandler> running(
            limitsOf(1, static_cast<std::size_t>(workers), static_cast<std::size_t>(share)));
        QVERIFY(running.port > 0);
        Holding &holding = running.handler.holding;
        std::vector<int> first;
        for (int i = 0; i < requests; ++i) {
            first.push_back(sent(running.port, of("first", "/hold", "first")));
            QVERIFY(first.back() >= 0);
        }
        QVERIFY(holding.waitUntilTriaged(requests));
        QVERIFY(holding.waitUntilHolding(static_cast<std::size_t>(share)));

        const int quick = sent(running.port, of("other", "/quick", "other quick"));
        QVERIFY(readAnswer(quick).startsWith("HTTP/1.1 200"));
        ::close(quick);
        const int held = sent(running.port, of("other", "/hold", "other held"));
        QVERIFY(holding.waitUntilHolding(static_cast<std::size_t>(share + 1)));
        QCOMPARE(holding.held().count(QStringLiteral("first")), share);
        QVERIFY(holding.held().contains(QStringLiteral("other held")));

        holding.release();
        for (const int fd : first) {
            QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
            ::close(fd);
        }
        QVERIFY(readAnswer(held).startsWith("HTTP/1.1 200"));
        ::close(held);
    }

    // One worker held by a client that has more requests waiting; another client's request comes
    // after them, and is taken up next, before the first client's waiting ones, which then follow
    // in their order.
    void clientsTakeTurns()
    {
        RunningServer<HoldingHandler> running(limitsOf(1, 1, 1));
        QVERIFY(running.port > 0);
        Holding &holding = running.handler.holding;
        std::vector<int> fds;
        for (const char *tag : {"first 1", "first 2", "first 3", "first 4"}) {
            fds.push_back(sent(running.port, of("first", "/hold", tag)));
            QVERIFY(fds.back() >= 0);
            if (fds.size() == 1)
                QVERIFY(holding.waitUntilHolding(1));
        }
        QVERIFY(holding.waitUntilTriaged(4));
        fds.push_back(sent(running.port, of("second", "/quick", "second")));
        QVERIFY(fds.back() >= 0);
        QVERIFY(holding.waitUntilTriaged(5));
        // The serving thread answers the health request only once it has queued the one before.
        const int health = sent(running.port, get("/health"));
        QVERIFY(readAnswer(health).startsWith("HTTP/1.1 200"));
        ::close(health);

        holding.release();
        for (const int fd : fds) {
            QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
            ::close(fd);
        }
        QCOMPARE(holding.started(),
                 QStringList({QStringLiteral("first 1"), QStringLiteral("second"), QStringLiteral("first 2"),
                              QStringLiteral("first 3"), QStringLiteral("first 4")}));
    }

    // A request whose body is still coming holds its turn, as one being worked on does: its
    // client's next request waits while another client's is taken up, and follows once the body
    // is in and answered. So a client has no more bodies in memory than its share.
    void aBodyBeingReadHoldsItsTurn()
    {
        RunningServer<HoldingHandler> running(limitsOf(1, 2, 1));
        QVERIFY(running.port > 0);
        Holding &holding = running.handler.holding;
        const int slow = sent(running.port, "POST /quick HTTP/1.1\r\nHost: x\r\nx-client: first\r\nx-tag: "
                                            "slow\r\nContent-Length: 3\r\n\r\na");
        QVERIFY(slow >= 0);
        QVERIFY(holding.waitUntilTriaged(1));
        const int health = sent(running.port, get("/health"));
        QVERIFY(readAnswer(health).startsWith("HTTP/1.1 200"));
        ::close(health);
        const int next = sent(running.port, of("first", "/hold", "first"));
        QVERIFY(holding.waitUntilTriaged(2));
        const int other = sent(running.port, of("other", "/hold", "other"));
        QVERIFY(holding.waitUntilHolding(1));
        QCOMPARE(holding.held(), QStringList{QStringLiteral("other")});

        QVERIFY(sendAll(slow, "bc"));
        QVERIFY(readAnswer(slow).endsWith("\"body\":\"abc\"}"));
        QVERIFY(holding.waitUntilHolding(2));
        QCOMPARE(holding.held().last(), QStringLiteral("first"));
        holding.release();
        QVERIFY(readAnswer(next).startsWith("HTTP/1.1 200"));
        QVERIFY(readAnswer(other).startsWith("HTTP/1.1 200"));
        for (const int fd : {slow, next, other})
            ::close(fd);
    }

    // A client with its share under way and as many requests waiting as it may is told at once to
    // try again later (in the handler's words, with Retry-After), with and without a body; another
    // client's request still waits its turn, and every waiting request is answered once the held
    // one is released.
    void aClientPastItsWaitingIsToldToRetry()
    {
        RunningServer<HoldingHandler> running(limitsOf(1, 1, 1, 2));
        QVERIFY(running.port > 0);
        Holding &holding = running.handler.holding;
        std::vector<int> answered;
        answered.push_back(sent(running.port, of("first", "/hold", "held")));
        QVERIFY(holding.waitUntilHolding(1));
        answered.push_back(sent(running.port, of("first", "/quick", "waiting 1")));
        answered.push_back(sent(running.port, of("first", "/quick", "waiting 2")));
        QVERIFY(holding.waitUntilTriaged(3));
        answered.push_back(sent(running.port, of("second", "/quick", "second")));
        QVERIFY(holding.waitUntilTriaged(4));

        const QByteArray bodied =
            "POST /quick HTTP/1.1\r\nHost: x\r\nx-client: first\r\nContent-Length: 3\r\n\r\nabc";
        for (const QByteArray &request : {of("first", "/quick", "refused"), bodied}) {
            const int fd = sent(running.port, request);
            const QByteArray answer = readAnswer(fd);
            ::close(fd);
            QVERIFY2(answer.startsWith("HTTP/1.1 503"), answer.constData());
            QVERIFY(answer.contains("\r\nRetry-After: 2\r\n"));
            QVERIFY(answer.endsWith(R"({"message":"busy"})"));
        }

        holding.release();
        for (const int fd : answered) {
            QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
            ::close(fd);
        }
    }

    // With every worker held, what the gateway answers from the head alone is answered: the health
    // answer and the refusals that need no database. Once released, the held requests are answered.
    void answersWhatNeedsNoDatabaseWhileEveryWorkerIsHeld_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        const QByteArray key = QByteArray("apikey: ") + HeldGateway::kApiKey + "\r\n";
        QTest::newRow("health") << get("/__stand_in/health") << QByteArray("200");
        QTest::newRow("no API key") << get("/rest/v1/ORDERS") << QByteArray("401");
        QTest::newRow("another API key") << get("/rest/v1/ORDERS", "apikey: other\r\n") << QByteArray("401");
        QTest::newRow("no such route") << get("/nowhere", key) << QByteArray("404");
        QTest::newRow("NUL in the query") << get("/rest/v1/ORDERS?a=eq.%00", key) << QByteArray("400");
    }
    void answersWhatNeedsNoDatabaseWhileEveryWorkerIsHeld()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        QTemporaryDir storage;
        QVERIFY(storage.isValid());
        RunningServer<HeldGateway> running(limitsOf(2, 2, 2), storage.path().toStdString());
        QVERIFY(running.port > 0);
        std::vector<int> held;
        for (int i = 0; i < 2; ++i) {
            held.push_back(
                sent(running.port, get("/rest/v1/ORDERS", QByteArray("apikey: ") + HeldGateway::kApiKey +
                                                              "\r\nx-hold: yes\r\nx-tag: held\r\n")));
            QVERIFY(held.back() >= 0);
        }
        QVERIFY(running.handler.holding.waitUntilHolding(2));

        const int fd = sent(running.port, request);
        const QByteArray answer = readAnswer(fd);
        ::close(fd);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status), answer.constData());

        running.handler.holding.release();
        for (const int h : held) {
            QVERIFY(readAnswer(h).startsWith("HTTP/1.1 200"));
            ::close(h);
        }
    }

    // Whose share a request takes: the account a user's token names, from any address and with
    // any of its tokens; anybody else (no token, or one that does not verify) by the address.
    // Two requests of one client are held (its share), then a third of the case's client and one
    // of an unrelated client: the worker left is taken up by the third when its client is another,
    // and by the unrelated one when the third must wait for its own client's turn.
    void requestsAreSharedByAccountOrAddress_data()
    {
        QTest::addColumn<QByteArray>("heldAuthorization");
        QTest::addColumn<QByteArray>("heldFrom");
        QTest::addColumn<QByteArray>("thirdAuthorization");
        QTest::addColumn<QByteArray>("thirdFrom");
        QTest::addColumn<bool>("sameClient");
        const QByteArray a = QByteArray::fromStdString(HeldGateway::token("account-a", "one"));
        const QByteArray another = QByteArray::fromStdString(HeldGateway::token("account-a", "two"));
        const QByteArray b = QByteArray::fromStdString(HeldGateway::token("account-b", "one"));
        const QByteArray forged =
            QByteArray::fromStdString(HeldGateway::token("account-a", "one", std::string(40, 'f')));
        QTest::newRow("one account, another session and address")
            << a << QByteArray("127.0.0.2") << another << QByteArray("127.0.0.3") << true;
        QTest::newRow("another account, the same address")
            << a << QByteArray("127.0.0.2") << b << QByteArray("127.0.0.2") << false;
        QTest::newRow("no token, the same address")
            << QByteArray() << QByteArray("127.0.0.2") << QByteArray() << QByteArray("127.0.0.2") << true;
        QTest::newRow("no token, another address")
            << QByteArray() << QByteArray("127.0.0.2") << QByteArray() << QByteArray("127.0.0.3") << false;
        QTest::newRow("a token that does not verify, the same address")
            << QByteArray() << QByteArray("127.0.0.2") << forged << QByteArray("127.0.0.2") << true;
        QTest::newRow("an account's token, then no token from its address")
            << a << QByteArray("127.0.0.2") << QByteArray() << QByteArray("127.0.0.2") << false;
    }
    void requestsAreSharedByAccountOrAddress()
    {
        QFETCH(QByteArray, heldAuthorization);
        QFETCH(QByteArray, heldFrom);
        QFETCH(QByteArray, thirdAuthorization);
        QFETCH(QByteArray, thirdFrom);
        QFETCH(bool, sameClient);
        QTemporaryDir storage;
        QVERIFY(storage.isValid());
        // One serving thread: the requests go to the workers' queue in the order they were sent.
        RunningServer<HeldGateway> running(limitsOf(1, 3, 2), storage.path().toStdString());
        QVERIFY(running.port > 0);
        Holding &holding = running.handler.holding;
        const auto request = [](const QByteArray &authorization, const char *tag) {
            QByteArray headers =
                QByteArray("apikey: ") + HeldGateway::kApiKey + "\r\nx-hold: yes\r\nx-tag: " + tag + "\r\n";
            if (!authorization.isEmpty())
                headers += "Authorization: Bearer " + authorization + "\r\n";
            return get("/rest/v1/ORDERS", headers);
        };
        std::vector<int> fds;
        for (const char *tag : {"held 1", "held 2"})
            fds.push_back(sent(running.port, request(heldAuthorization, tag), heldFrom.constData()));
        QVERIFY(holding.waitUntilHolding(2));
        fds.push_back(sent(running.port, request(thirdAuthorization, "third"), thirdFrom.constData()));
        QVERIFY(holding.waitUntilTriaged(3));
        fds.push_back(sent(running.port, request({}, "unrelated"), "127.0.0.9"));
        for (const int fd : fds)
            QVERIFY(fd >= 0);
        QVERIFY(holding.waitUntilHolding(3));
        QCOMPARE(holding.held().last(), sameClient ? QStringLiteral("unrelated") : QStringLiteral("third"));

        holding.release();
        for (const int fd : fds) {
            QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
            ::close(fd);
        }
    }

    // Six workers, two kept for clients with little being worked on (fewer than two of their
    // requests), and a share of three: two clients send three long requests each. The first holds
    // three of the four open workers, the second the fourth and one kept worker; its third request
    // waits, since it has two being worked on, and leaves the other kept worker free. A third
    // client's request, with or without a body, is answered meanwhile, and its long one takes that
    // worker; once released, all are answered.
    void aClientWithLittleUnderWayHasAKeptWorker_data()
    {
        QTest::addColumn<bool>("withBody");
        QTest::newRow("a read") << false;
        QTest::newRow("a write with a body") << true;
    }
    void aClientWithLittleUnderWayHasAKeptWorker()
    {
        QFETCH(bool, withBody);
        // One serving thread: the requests go to the workers' queue in the order they were sent.
        RunningServer<HoldingHandler> running(limitsOf(1, 6, 3, 64, 2));
        QVERIFY(running.port > 0);
        Holding &holding = running.handler.holding;
        std::vector<int> fds;
        // The first client's requests are held before the second sends: the open workers go in
        // the order requests come.
        for (int i = 0; i < 3; ++i)
            fds.push_back(sent(running.port, of("first", "/hold", "first")));
        QVERIFY(holding.waitUntilHolding(3));
        for (int i = 0; i < 3; ++i)
            fds.push_back(sent(running.port, of("second", "/hold", "second")));
        QVERIFY(holding.waitUntilTriaged(6));
        QVERIFY(holding.waitUntilHolding(5));

        const QByteArray quick =
            withBody ? "POST /quick HTTP/1.1\r\nHost: x\r\nx-client: third\r\nContent-Length: 3\r\n\r\nabc"
                     : of("third", "/quick", "third quick");
        const int third = sent(running.port, quick);
        const QByteArray answer = readAnswer(third);
        ::close(third);
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), "the client with little under way was not answered");
        QVERIFY(answer.endsWith(withBody ? "\"body\":\"abc\"}" : "\"body\":\"\"}"));
        fds.push_back(sent(running.port, of("third", "/hold", "third")));
        QVERIFY(holding.waitUntilHolding(6));
        QStringList held = holding.held();
        held.sort();
        QCOMPARE(held,
                 QStringList({QStringLiteral("first"), QStringLiteral("first"), QStringLiteral("first"),
                              QStringLiteral("second"), QStringLiteral("second"), QStringLiteral("third")}));

        holding.release();
        for (const int fd : fds) {
            QVERIFY(fd >= 0);
            QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
            ::close(fd);
        }
    }

    // The bodies in memory have room for two bodies of 1 MiB. Two clients (accounts) send one each,
    // which are held; a third client's (an address) waits unread, each client well within its
    // share, while a small body of a fourth client passes it. Its wait ends in room once the held
    // ones are answered, or, when room does not come within the wait, in 503 with Retry-After and
    // the words in the service's shape.
    void bodiesPastTheBudgetWaitForRoom_data()
    {
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("refused");
        QTest::newRow("room comes within the wait") << velmora::test::kPatience << false;
        QTest::newRow("no room within the wait") << 300 << true;
    }
    void bodiesPastTheBudgetWaitForRoom()
    {
        QFETCH(int, waitMs);
        QFETCH(bool, refused);
        QTemporaryDir storage;
        QVERIFY(storage.isValid());
        gateway::HttpServerLimits limits = limitsOf(2, 8);
        const gateway::BodyBudget probe(0, 0, limits.smallBody);
        limits.bodyMemoryKeptForSmall = kMiB;
        limits.bodyMemory = 2 * probe.chargeOf(kMiB) + limits.bodyMemoryKeptForSmall;
        limits.bodyWait = std::chrono::milliseconds(waitMs);
        RunningServer<HeldGateway> running(limits, storage.path().toStdString());
        QVERIFY(running.port > 0);
        Holding &holding = running.handler.holding;
        std::vector<int> fds;
        fds.push_back(sent(running.port, heldCall("first", kMiB, "account-a"), "127.0.0.2"));
        fds.push_back(sent(running.port, heldCall("second", kMiB, "account-b"), "127.0.0.2"));
        QVERIFY(holding.waitUntilHolding(2));
        const int third = sent(running.port, heldCall("third", kMiB), "127.0.0.3");
        QVERIFY(holding.waitUntilTriaged(3));
        fds.push_back(sent(running.port, heldCall("small", 300), "127.0.0.4"));
        QVERIFY(holding.waitUntilHolding(3));
        QCOMPARE(holding.held().last(), QStringLiteral("small"));
        QCOMPARE(running.server->bodyMemoryHeld(), 2 * probe.chargeOf(kMiB) + 300);

        if (refused) {
            const QByteArray answer = readAnswer(third);
            QVERIFY2(answer.startsWith("HTTP/1.1 503"), answer.left(300).constData());
            QVERIFY(answer.contains("\r\nRetry-After: 2\r\n"));
            QVERIFY(answer.contains("\"code\":\"PGRST003\""));
            QVERIFY(answer.contains(
                "El servidor está recibiendo demasiados datos en este momento. Probá de nuevo en "
                "unos segundos."));
        }
        holding.release();
        if (!refused) {
            const QByteArray answer = readAnswer(third);
            QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.left(300).constData());
        }
        ::close(third);
        for (const int fd : fds) {
            QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
            ::close(fd);
        }
        QVERIFY(
            QTest::qWaitFor([&] { return running.server->bodyMemoryHeld() == 0; }, velmora::test::kPatience));
    }

    // A body's room is taken before its bytes are read (a chunked body's as its chunks come) and
    // goes back however its request ends: answered, its connection cut or too slow halfway, a
    // chunk past the body's limit or ill-formed, or room for its next chunk not there.
    void aBodysRoomGoesBackHoweverItEnds_data()
    {
        QTest::addColumn<QByteArray>("begun");
        QTest::addColumn<QByteArray>("rest");   // sent after the room is seen held; empty: none
        QTest::addColumn<bool>("cut");          // the client closes the connection then
        QTest::addColumn<QByteArray>("status"); // the answer's, or empty for none
        QTest::addColumn<qulonglong>("memory");
        const QByteArray head =
            "POST /quick HTTP/1.1\r\nHost: x\r\nx-client: c\r\nContent-Length: " + QByteArray::number(kMiB) +
            "\r\n\r\n";
        const QByteArray half(kMiB / 2, 'h');
        const QByteArray chunked = "POST /quick HTTP/1.1\r\nHost: x\r\nx-client: c\r\nTransfer-Encoding: "
                                   "chunked\r\n\r\n";
        const auto chunk = [](int bytes) {
            return QByteArray::number(bytes, 16) + "\r\n" + QByteArray(bytes, 'c') + "\r\n";
        };
        const qulonglong plenty = 320 * kMiB;
        QTest::newRow("answered") << head + half << half << false << QByteArray("200") << plenty;
        QTest::newRow("connection cut halfway")
            << head + half << QByteArray() << true << QByteArray() << plenty;
        QTest::newRow("too slow halfway") << head + half << QByteArray() << false << QByteArray() << plenty;
        QTest::newRow("chunked, answered") << chunked + chunk(512 * 1024) << chunk(256 * 1024) + "0\r\n\r\n"
                                           << false << QByteArray("200") << plenty;
        QTest::newRow("chunked, past the body's limit")
            << chunked + chunk(512 * 1024) << chunk(768 * 1024) << false << QByteArray("413") << plenty;
        QTest::newRow("chunked, ill-formed")
            << chunked + chunk(512 * 1024) << QByteArray("zz\r\n") << false << QByteArray("400") << plenty;
        QTest::newRow("chunked, no room for the next chunk")
            << chunked + chunk(32 * 1024) << chunk(512 * 1024) << false << QByteArray("503")
            << qulonglong(8 * kMiB);
    }
    void aBodysRoomGoesBackHoweverItEnds()
    {
        QFETCH(QByteArray, begun);
        QFETCH(QByteArray, rest);
        QFETCH(bool, cut);
        QFETCH(QByteArray, status);
        QFETCH(qulonglong, memory);
        gateway::HttpServerLimits limits = limitsOf(1, 2);
        limits.bodyMemory = memory;
        limits.bodyMemoryKeptForSmall = kMiB;
        // A body that stops halfway is given up after 300 ms (one of 1 MiB after 1.3 s); every
        // other body comes whole, however slowly the machine sends it, within the patience.
        const bool stopsHalfway = status.isEmpty() && !cut;
        limits.transferTimeout = std::chrono::milliseconds(stopsHalfway ? 300 : velmora::test::kPatience);
        RunningServer<HoldingHandler> running(limits, kMiB);
        QVERIFY(running.port > 0);
        const int fd = sent(running.port, begun);
        QVERIFY(fd >= 0);
        QVERIFY2(
            QTest::qWaitFor([&] { return running.server->bodyMemoryHeld() > 0; }, velmora::test::kPatience),
            "the body took no room");
        if (!rest.isEmpty())
            QVERIFY(sendAll(fd, rest));
        if (cut)
            ::close(fd);
        else {
            const QByteArray answer = readAnswer(fd);
            ::close(fd);
            QVERIFY2(status.isEmpty() ? answer.isEmpty() : answer.startsWith("HTTP/1.1 " + status),
                     answer.left(200).constData());
        }
        QVERIFY2(
            QTest::qWaitFor([&] { return running.server->bodyMemoryHeld() == 0; }, velmora::test::kPatience),
            qPrintable(QStringLiteral("%1 bytes still held").arg(running.server->bodyMemoryHeld())));
    }

    // One address holds as many connections as it may: its next connection is closed without an
    // answer, while another address is served; once one of its connections ends, the address is
    // served again.
    void connectionsPerAddressAreCapped()
    {
        gateway::HttpServerLimits limits = limitsOf(2, 2);
        limits.connectionsPerAddress = 3;
        RunningServer<HoldingHandler> running(limits);
        QVERIFY(running.port > 0);
        std::vector<int> kept;
        for (int i = 0; i < 3; ++i) {
            kept.push_back(sent(running.port, get("/quick"), "127.0.0.2"));
            QVERIFY(readAnswer(kept.back()).startsWith("HTTP/1.1 200"));
        }
        const auto answeredFrom = [&](const char *address) {
            const int fd = sent(running.port, get("/quick"), address);
            const bool answered = readAnswer(fd).startsWith("HTTP/1.1 200");
            ::close(fd);
            return answered;
        };
        QVERIFY(!answeredFrom("127.0.0.2"));
        QVERIFY(answeredFrom("127.0.0.3"));
        for (const int fd : kept)
            QVERIFY(sendAll(fd, get("/again")) && readAnswer(fd).startsWith("HTTP/1.1 200"));

        ::close(kept.back());
        kept.pop_back();
        QVERIFY(QTest::qWaitFor([&] { return answeredFrom("127.0.0.2"); }, velmora::test::kPatience));
        for (const int fd : kept)
            ::close(fd);
    }
};

VELMORA_TEST(TestGatewayServer)
#include "tst_gateway_server.moc"
