// The gateway's HTTP server with a handler of the test's own, in this process: a request the
// handler holds, as the database holds a sale whose commit waits behind a lock, keeps no other
// connection waiting while a worker is free, whichever serving thread that connection was given.
#include "support/test_main.h"

#include "http_server.h"
#include "raw_socket.h"

#include <QByteArray>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace {

// Answers every request at once, except "/hold", which it keeps until released.
class HoldingHandler final : public gateway::RequestHandler
{
public:
    gateway::BodyPlan admit(const gateway::HttpRequest &, gateway::HttpResponse &) override
    {
        gateway::BodyPlan plan;
        plan.limit = 1024;
        return plan;
    }
    void refuseTooLarge(const gateway::HttpRequest &, gateway::HttpResponse &res) override
    {
        res.json(413, R"({"message":"too large"})");
    }
    void handle(gateway::HttpRequest &req, gateway::HttpResponse &res) override
    {
        if (req.path == "/hold") {
            std::unique_lock lock(m_mutex);
            ++m_holding;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        }
        res.json(200, "{\"path\":\"" + req.path + "\",\"body\":\"" + req.body + "\"}");
    }

    bool waitUntilHolding(int requests)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_holding >= requests; });
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_holding = 0;
    bool m_released = false;
};

// The server on a free port, served by a thread of its own until the fixture goes.
struct RunningServer {
    RunningServer(std::size_t ioThreads, std::size_t workers)
    {
        gateway::HttpServerLimits limits;
        limits.ioThreads = ioThreads;
        limits.threads = workers;
        server = std::make_unique<gateway::HttpServer>(limits, handler);
        std::string error;
        if (!server->bind("127.0.0.1", 0, error))
            return;
        thread = std::thread([this] { server->run(stop, [this] { ready = true; }); });
        port = QTest::qWaitFor([&] { return ready.load(); }, 10000) ? server->port() : 0;
    }
    ~RunningServer()
    {
        handler.release();
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    HoldingHandler handler;
    std::unique_ptr<gateway::HttpServer> server;
    std::atomic<bool> stop{false};
    std::atomic<bool> ready{false};
    std::thread thread;
    int port = 0;
};

// A connection to the test's server whose reads give up after ten seconds: an answer held
// behind another request shows as none.
int connectWithTimeout(int port)
{
    const int fd = connectTo(port);
    timeval timeout{10, 0};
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
// empty when none came in time.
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

QByteArray get(const char *path)
{
    return QByteArray("GET ") + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
}

QByteArray post(const char *path, const QByteArray &body)
{
    return QByteArray("POST ") + path +
           " HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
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
        RunningServer running(static_cast<std::size_t>(ioThreads), static_cast<std::size_t>(workers));
        QVERIFY(running.port > 0);

        std::vector<int> holding;
        for (int i = 0; i < held; ++i) {
            const int fd = connectWithTimeout(running.port);
            QVERIFY(fd >= 0);
            QVERIFY(sendAll(fd, get("/hold")));
            holding.push_back(fd);
            QVERIFY(running.handler.waitUntilHolding(i + 1));
        }

        const int keptAlive = connectWithTimeout(running.port);
        QVERIFY(keptAlive >= 0);
        for (int round = 0; round < 2 * ioThreads + 2; ++round) {
            const int fresh = connectWithTimeout(running.port);
            QVERIFY(fresh >= 0);
            const bool withBody = round % 2 == 1;
            QVERIFY(sendAll(fresh, withBody ? post("/quick", "abc") : get("/quick")));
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

        running.handler.release();
        for (const int fd : holding) {
            QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
            ::close(fd);
        }
    }

    // The server is told to stop while a request is held: the request is still answered once
    // released, and the server then ends.
    void answersAHeldRequestWhileStopping()
    {
        auto running = std::make_unique<RunningServer>(1, 2);
        QVERIFY(running->port > 0);
        const int fd = connectWithTimeout(running->port);
        QVERIFY(fd >= 0);
        QVERIFY(sendAll(fd, get("/hold")));
        QVERIFY(running->handler.waitUntilHolding(1));
        running->stop = true;
        QVERIFY(QTest::qWaitFor([&] { return refusesConnections(running->port); }, 10000));
        running->handler.release();
        QVERIFY(readAnswer(fd).startsWith("HTTP/1.1 200"));
        running.reset();
        ::close(fd);
    }
};

VELMORA_TEST(TestGatewayServer)
#include "tst_gateway_server.moc"
