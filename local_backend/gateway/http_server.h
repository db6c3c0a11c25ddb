#pragma once

#include "body_budget.h"
#include "fair_queue.h"
#include "request_handler.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace gateway {

class HttpSession;

struct HttpServerLimits {
    // Worker threads: the handler's work on a request (the database) holds one, so this is how
    // many requests are worked on at once.
    std::size_t threads = 32;
    // One client's share (see FairQueue): at most this many of its requests are under way at
    // once, from the start of their work to their answer, and at most this many more wait their
    // turn; past that a request is refused (503) and told when to try again.
    std::size_t sharePerClient = 8;
    std::size_t waitingPerClient = 128;
    std::chrono::seconds retryAfter{2};
    // Workers kept for clients with fewer than two requests being worked on at the moment (see
    // FairQueue): the clients that each hold more already hold at most the others.
    std::size_t keptWorkers = 4;
    // Memory for the bodies read into memory, one budget for the whole gateway (see BodyBudget):
    // a body takes its room before its first byte is read and gives it back with its answer.
    // Bodies of at most `smallBody` bytes have `bodyMemoryKeptForSmall` of it for themselves. A
    // body that finds no room waits for it at most `bodyWait` (without its connection being read,
    // and holding no worker) and is then refused (503) and told when to try again.
    std::uint64_t bodyMemory = 320ull * 1024 * 1024;
    std::uint64_t bodyMemoryKeptForSmall = 64ull * 1024 * 1024;
    std::uint64_t smallBody = 64 * 1024;
    std::chrono::milliseconds bodyWait{10000};
    // Serving threads, each with the connections it was given: they only read and write, which
    // never waits, and hand the requests to the workers.
    std::size_t ioThreads = 4;
    std::size_t maxConnections = 1000;
    // Connections from one address: past this a new one is closed as soon as it is taken, so
    // that one address cannot take the places of everybody else.
    std::size_t connectionsPerAddress = 512;
    std::uint32_t maxHeadBytes = 64 * 1024;
    // A request's head must be in within this time of the connection starting to wait for it,
    // idle keep-alive time included; a client sending a byte now and then is cut off all the same.
    std::chrono::milliseconds headTimeout{15000};
    // Reading a body and writing an answer: this much, plus a second per MiB.
    std::chrono::milliseconds transferTimeout{30000};
    std::chrono::milliseconds stopGrace{10000};
};

// Everything a connection needs from the server it belongs to.
struct SessionContext {
    RequestHandler &handler;
    FairQueue &workers;
    BodyBudget &bodies;
    const HttpServerLimits &limits;
    const std::atomic<bool> &stopping;
    std::atomic<std::size_t> &open;
    std::function<void(HttpSession *)> forget; // a session ends
};

// A serving thread and its connections.
struct ServingThread {
    boost::asio::io_context io{1};
    std::atomic<std::size_t> sessions{0};
    std::thread thread;
};

// The gateway's HTTP/1.1 server on Boost.Beast. One thread accepts connections and hands each to
// the serving thread with the fewest; a serving thread reads and writes its connections
// asynchronously, so neither idle keep-alive clients nor clients that send slowly hold it. It
// answers what the head alone decides (the handler's triage) itself, and hands every other
// request to the workers in its client's share: the clients take turns for a free worker, none
// has more than its share of requests under way, and the last few free workers go to clients
// that have none being worked on. A request that waits in the database holds its worker alone: the other
// connections of its serving thread, and the other clients, go on being answered. Heads are
// limited in size and time, bodies in size and time (the limit chosen per request by the
// handler), the bodies in memory all together by one budget, answers in time, and the
// connections of one address in number.
class HttpServer final
{
public:
    HttpServer(const HttpServerLimits &limits, RequestHandler &handler);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Binds host:port (port 0: the kernel chooses a free one); false with a reason on failure.
    bool bind(const std::string &host, int port, std::string &error);
    int port() const { return m_port; }
    // The memory the bodies being read or worked on hold now (their charges; see BodyBudget).
    std::uint64_t bodyMemoryHeld() const { return m_bodies->held(); }

    // Serves until stopFlag turns true (a signal handler may set it), then stops: no new
    // connections, idle ones are closed, requests under way are answered (for at most the stop
    // grace time). Returns when everything has ended. ready is called (on the accepting thread)
    // once the serving threads run and connections are being taken.
    void run(const std::atomic<bool> &stopFlag, const std::function<void()> &ready = {});

private:
    void accept();
    void serve(boost::asio::ip::tcp::socket socket, std::string peerAddress, ServingThread &serving);
    void watch(const std::atomic<bool> &stopFlag);
    void beginStop();
    void awaitSessionsEnd(std::chrono::steady_clock::time_point deadline);
    void forget(HttpSession *session);
    void stopServing();

    HttpServerLimits m_limits;
    RequestHandler &m_handler;
    // Before the session context, which refers to it; joined before the serving threads' contexts
    // go, since a worker hands its answer back to one of them.
    std::unique_ptr<FairQueue> m_workers;
    // Before the session context, which refers to it; sessions give their room back as they go,
    // so it outlives the serving threads' contexts.
    std::unique_ptr<BodyBudget> m_bodies;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::size_t> m_open{0};
    SessionContext m_context;
    int m_port = 0;
    std::mutex m_sessionsMutex;
    std::unordered_map<HttpSession *, std::weak_ptr<HttpSession>> m_sessions;
    std::unordered_map<std::string, std::size_t> m_perAddress; // open connections by address
    // Sessions live in the I/O contexts' handlers and use the members above when they end, so
    // the contexts go first (see the destructor).
    std::vector<std::unique_ptr<ServingThread>> m_serving;
    std::unique_ptr<boost::asio::io_context> m_io;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> m_acceptor;
    std::unique_ptr<boost::asio::steady_timer> m_timer;
};

} // namespace gateway
