#pragma once

#include "http_server.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace gateway {

// One client connection: reads a head, lets the handler triage it (answered at once, or queued in
// its client's share of the workers), lets the handler admit it, reads the body as the handler
// planned, has it answered and writes the answer; then the next request of a kept-alive
// connection. Only one of these steps is under way at any time. Reading and writing run on the
// connection's serving thread and never block it; the handler's calls that may wait for the
// database run on a worker thread, which hands the next step back to the serving thread. From its
// admission to its answer a request holds its turn among its client's requests under way, body
// reading included. A body read into memory first takes its room in the gateway's budget for
// bodies (waiting for it on the serving thread, within a bound, when there is none), and holds it
// until its answer, or until it fails or the connection ends.
class HttpSession final : public std::enable_shared_from_this<HttpSession>
{
public:
    // peerAddress: the client's address as the connection was accepted (empty when unknown);
    // sessions: the count of the serving thread the connection belongs to.
    HttpSession(boost::asio::ip::tcp::socket &&socket, std::string peerAddress, SessionContext &context,
                std::atomic<std::size_t> &sessions);
    ~HttpSession();
    HttpSession(const HttpSession &) = delete;
    HttpSession &operator=(const HttpSession &) = delete;

    void start();
    // The client's address as the connection was accepted.
    const std::string &peerAddress() const { return m_peerAddress; }
    // The server stops: an idle connection ends now, a busy one after its answer.
    void shutdown();

private:
    using HeadParser = boost::beast::http::request_parser<boost::beast::http::empty_body>;
    using StringParser = boost::beast::http::request_parser<boost::beast::http::string_body>;
    using FileParser = boost::beast::http::request_parser<boost::beast::http::file_body>;

    void readHead();
    void onHead(boost::beast::error_code ec);
    void triage(std::shared_ptr<HttpRequest> req, bool hasBody, std::optional<std::uint64_t> length);
    // On a worker, with the request's turn.
    void admit(std::shared_ptr<HttpRequest> req, bool hasBody, std::optional<std::uint64_t> length,
               std::shared_ptr<FairQueue::Turn> turn);
    // Takes the body's room (or waits for it), then expects the body.
    void readBody(std::shared_ptr<HttpRequest> req, BodyPlan plan, std::optional<std::uint64_t> length);
    void onRoom(std::shared_ptr<BodyBudget::Room> room, std::shared_ptr<HttpRequest> req, BodyPlan plan,
                std::optional<std::uint64_t> length);
    void onRoomWaitEnd(std::shared_ptr<HttpRequest> req);
    // Tells a client that waits for it to send its body, then reads it.
    void expectBody(std::shared_ptr<HttpRequest> req, BodyPlan plan, std::optional<std::uint64_t> length);
    void startBodyRead(std::shared_ptr<HttpRequest> req, BodyPlan plan, std::optional<std::uint64_t> length);
    void onBody(boost::beast::error_code ec, std::shared_ptr<HttpRequest> req);
    void answer(std::shared_ptr<HttpRequest> req);
    // The handler's answer to a complete request; its body file, if any, removed.
    std::shared_ptr<HttpResponse> handled(HttpRequest &req);
    // Runs step on this connection's serving thread (from a worker).
    template <class Step> void handBack(Step step);
    void refuseTooLarge(std::shared_ptr<HttpRequest> req);
    void refuseBusy(std::shared_ptr<HttpRequest> req, bool hasBody, Busy why);
    // What a body being read holds goes: its room, and what of it was read.
    void dropBody();
    void write(std::shared_ptr<HttpResponse> res);
    void afterWrite(boost::beast::error_code ec, bool keepAlive);
    // A bare answer for a head that could not be read, then the end of the connection.
    void failHead(int status, const char *message);
    // Ends the connection once the client has had time to read the last answer.
    void lingerAndClose();
    void drain();
    void close();
    std::chrono::milliseconds transferTime(std::uint64_t bytes) const;

    boost::beast::tcp_stream m_stream;
    std::string m_peerAddress;
    boost::beast::flat_buffer m_buffer;
    SessionContext &m_context;
    std::atomic<std::size_t> &m_sessions;
    std::optional<HeadParser> m_headParser;
    std::optional<StringParser> m_stringParser;
    std::optional<FileParser> m_fileParser;
    // The turn of the request whose body is being read; given up with its answer.
    std::shared_ptr<FairQueue::Turn> m_turn;
    // The room of the body being read into memory; it goes with the request to its answer.
    std::shared_ptr<BodyBudget::Room> m_bodyRoom;
    // While the body waits for room: its place in the budget's queue, and the end of its wait.
    std::uint64_t m_roomTicket = 0;
    boost::asio::steady_timer m_roomWait;
    // A chunked body's room grows as each chunk is announced, before its bytes are read (the
    // parser calls it by reference); when it cannot, the body is refused for now.
    std::function<void(std::uint64_t, std::string_view, boost::beast::error_code &)> m_onChunk;
    bool m_noRoom = false;
    bool m_readingHead = false;
    bool m_keepAlive = false;
    bool m_headOnly = false;
    bool m_closed = false;
    std::uint64_t m_drained = 0;
    char m_drain[16384];
};

} // namespace gateway
