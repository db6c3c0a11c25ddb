#include "http_server.h"

#include "http_session.h"

#include <latch>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/address.hpp>

namespace gateway {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::chrono::milliseconds kStopPoll{50};

} // namespace

HttpServer::HttpServer(const HttpServerLimits &limits, RequestHandler &handler)
    : m_limits(limits), m_handler(handler),
      m_workers(std::make_unique<FairQueue>(m_limits.threads, m_limits.sharePerClient,
                                            m_limits.waitingPerClient, m_limits.keptWorkers)),
      m_bodies(std::make_unique<BodyBudget>(m_limits.bodyMemory, m_limits.bodyMemoryKeptForSmall,
                                            m_limits.smallBody)),
      m_context{m_handler,
                *m_workers,
                *m_bodies,
                m_limits,
                m_stopping,
                m_open,
                [this](HttpSession *s) { forget(s); }},
      m_io(std::make_unique<net::io_context>(1)), m_acceptor(std::make_unique<tcp::acceptor>(*m_io)),
      m_timer(std::make_unique<net::steady_timer>(*m_io))
{
    for (std::size_t i = 0; i < std::max<std::size_t>(1, m_limits.ioThreads); ++i)
        m_serving.push_back(std::make_unique<ServingThread>());
}

HttpServer::~HttpServer()
{
    m_io->stop();
    stopServing();
    // A request still being worked on hands its answer to a stopped context, which drops it;
    // requests still waiting for a worker, or for room for their bodies, are dropped with their
    // connections.
    m_workers->stop();
    m_bodies->stop();
    // The contexts' pending handlers, and the sessions they hold, go first.
    m_serving.clear();
    m_timer.reset();
    m_acceptor.reset();
    m_io.reset();
}

void HttpServer::stopServing()
{
    for (auto &serving : m_serving)
        serving->io.stop();
    for (auto &serving : m_serving)
        if (serving->thread.joinable())
            serving->thread.join();
}

bool HttpServer::bind(const std::string &host, int port, std::string &error)
{
    boost::system::error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (ec) {
        error = "invalid address " + host;
        return false;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    // Address reuse lets a restarted gateway take its port back at once; port sharing is not
    // asked for, so a port another socket holds is refused rather than shared.
    m_acceptor->open(endpoint.protocol(), ec);
    if (!ec)
        m_acceptor->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        m_acceptor->bind(endpoint, ec);
    if (!ec)
        m_acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (!ec)
        m_acceptor->non_blocking(true, ec);
    if (ec) {
        error = ec.message();
        boost::system::error_code ignored;
        m_acceptor->close(ignored);
        return false;
    }
    m_port = m_acceptor->local_endpoint().port();
    return true;
}

void HttpServer::run(const std::atomic<bool> &stopFlag, const std::function<void()> &ready)
{
    // Each serving thread starts with a first allocation, so that the memory it will work in is
    // set up before a client waits for it; the port is told once all have.
    std::latch started(static_cast<std::ptrdiff_t>(m_serving.size()));
    for (auto &serving : m_serving) {
        serving->thread = std::thread([&io = serving->io, &started] {
            std::vector<char> first(256 * 1024, 1);
            started.count_down();
            // Runs until stopped, also while it has no connection.
            auto busy = net::make_work_guard(io);
            io.run();
        });
    }
    started.wait();
    accept();
    watch(stopFlag);
    // Everything is in place before anybody is told the port: the first clients find serving
    // threads waiting for them.
    if (ready)
        net::post(*m_io, ready);
    m_io->run();
    stopServing();
}

void HttpServer::accept()
{
    // Woken when connections wait, it takes all of them at once: a burst of new clients is taken
    // in one turn of this thread rather than one turn per client.
    m_acceptor->async_wait(tcp::acceptor::wait_read, [this](boost::system::error_code ec) {
        if (m_stopping || !m_acceptor->is_open())
            return;
        for (int taken = 0; !ec && taken < 256; ++taken) {
            // The serving thread with the fewest connections takes the next one.
            ServingThread *least = m_serving.front().get();
            for (auto &serving : m_serving)
                if (serving->sessions < least->sessions)
                    least = serving.get();
            tcp::socket socket(least->io);
            // The peer's address as the connection was taken: the socket itself may no longer
            // tell it later, once the client has reset the connection.
            tcp::endpoint peer;
            m_acceptor->accept(socket, peer, ec);
            if (ec == net::error::would_block || ec == net::error::try_again)
                return accept();
            if (!ec)
                serve(std::move(socket), peer.address().to_string(), *least);
        }
        if (ec) {
            // Out of descriptors and the like: try again shortly instead of spinning.
            auto pause = std::make_shared<net::steady_timer>(*m_io, std::chrono::milliseconds(20));
            pause->async_wait([this, pause](boost::system::error_code) { accept(); });
            return;
        }
        accept();
    });
}

void HttpServer::serve(tcp::socket socket, std::string peerAddress, ServingThread &serving)
{
    boost::system::error_code ignored;
    if (m_open >= m_limits.maxConnections) {
        socket.close(ignored);
        return;
    }
    {
        std::lock_guard lock(m_sessionsMutex);
        std::size_t &fromAddress = m_perAddress[peerAddress];
        if (fromAddress >= m_limits.connectionsPerAddress) {
            socket.close(ignored);
            return;
        }
        ++fromAddress;
    }
    socket.set_option(tcp::no_delay(true), ignored);
    auto session =
        std::make_shared<HttpSession>(std::move(socket), std::move(peerAddress), m_context, serving.sessions);
    {
        std::lock_guard lock(m_sessionsMutex);
        m_sessions.emplace(session.get(), session);
    }
    session->start();
}

void HttpServer::watch(const std::atomic<bool> &stopFlag)
{
    m_timer->expires_after(kStopPoll);
    m_timer->async_wait([this, &stopFlag](boost::system::error_code ec) {
        if (ec)
            return;
        if (stopFlag)
            return beginStop();
        watch(stopFlag);
    });
}

void HttpServer::beginStop()
{
    m_stopping = true;
    boost::system::error_code ignored;
    m_acceptor->close(ignored);
    std::vector<std::shared_ptr<HttpSession>> live;
    {
        std::lock_guard lock(m_sessionsMutex);
        for (auto &[key, weak] : m_sessions)
            if (auto session = weak.lock())
                live.push_back(std::move(session));
    }
    for (auto &session : live)
        session->shutdown();
    awaitSessionsEnd(std::chrono::steady_clock::now() + m_limits.stopGrace);
}

void HttpServer::awaitSessionsEnd(std::chrono::steady_clock::time_point deadline)
{
    if (m_open == 0 || std::chrono::steady_clock::now() >= deadline) {
        m_io->stop(); // run() then stops the serving threads
        return;
    }
    m_timer->expires_after(kStopPoll);
    m_timer->async_wait([this, deadline](boost::system::error_code ec) {
        if (!ec)
            awaitSessionsEnd(deadline);
    });
}

void HttpServer::forget(HttpSession *session)
{
    std::lock_guard lock(m_sessionsMutex);
    m_sessions.erase(session);
    const auto fromAddress = m_perAddress.find(session->peerAddress());
    if (fromAddress != m_perAddress.end() && --fromAddress->second == 0)
        m_perAddress.erase(fromAddress);
}

} // namespace gateway
