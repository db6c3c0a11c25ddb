#include "http_session.h"

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <cctype>
#include <filesystem>
#include <functional>
#include <limits>
#include <malloc.h>
#include <string_view>
#include <vector>

namespace gateway {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
// A body of this length can parse into a MiB or more of small pieces (some 25 bytes of parse per
// byte of many small values).
constexpr std::uint64_t kParsesLarge = 64 * 1024;
// After the last answer of a connection, unread request bytes are taken in for this long (and
// up to this much) before the socket closes, so that the close does not reset the connection
// under the answer.
constexpr std::chrono::milliseconds kLingerTime{2000};
constexpr std::uint64_t kLingerBytes = 64 * kMiB;

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Header values come from the services; a line break would end the header early.
std::string headerValue(const std::string &value)
{
    std::string out = value;
    out.erase(std::remove_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }),
              out.end());
    return out;
}

// A body comes with a length, or chunked and nothing else: the gateway decodes no other transfer
// coding, and a body compressed for the transfer (gzip, deflate, ...) would be taken as it came.
// Whether the request's transfer codings, if it names any, are chunked alone.
bool onlyChunked(const HttpRequest &req)
{
    std::vector<std::string> codings;
    for (const auto &[name, value] : req.headers) {
        if (name != "transfer-encoding")
            continue;
        std::size_t start = 0;
        while (start <= value.size()) {
            auto end = value.find(',', start);
            if (end == std::string::npos)
                end = value.size();
            std::string coding = lower(std::string_view(value).substr(start, end - start));
            coding.erase(0, coding.find_first_not_of(" \t"));
            coding.erase(coding.find_last_not_of(" \t") + 1);
            if (!coding.empty())
                codings.push_back(std::move(coding));
            start = end + 1;
        }
    }
    return codings.empty() || (codings.size() == 1 && codings.front() == "chunked");
}

bool isParseError(const beast::error_code &ec)
{
    return &ec.category() == &http::make_error_code(http::error::bad_target).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

// Runs one of the handler's decisions from a request's head: true when the request goes on. A
// decision that throws refuses the request with 500. A refused request's body, if any, stays
// unread: the connection cannot carry another request.
template <class Decide> bool goesOn(Decide decide, HttpResponse &res, bool hasBody)
{
    bool on = false;
    try {
        on = decide();
    } catch (...) {
        res = HttpResponse();
        res.json(500, R"({"message":"Internal error"})");
    }
    if (!on)
        res.closeConnection = res.closeConnection || hasBody;
    return on;
}

template <class Body> void copyHeaders(http::response<Body> &message, const HttpResponse &res, bool withBody)
{
    for (const auto &[name, value] : res.headers) {
        if (!withBody && (lower(name) == "content-type" || lower(name) == "content-length"))
            continue;
        message.insert(name, headerValue(value));
    }
}

} // namespace

HttpSession::HttpSession(tcp::socket &&socket, std::string peerAddress, SessionContext &context,
                         std::atomic<std::size_t> &sessions)
    : m_stream(std::move(socket)), m_peerAddress(std::move(peerAddress)), m_context(context),
      m_sessions(sessions), m_roomWait(m_stream.get_executor())
{
    ++m_context.open;
    ++m_sessions;
}

HttpSession::~HttpSession()
{
    m_context.forget(this);
    --m_sessions;
    --m_context.open;
}

void HttpSession::start()
{
    net::dispatch(m_stream.get_executor(),
                  beast::bind_front_handler(&HttpSession::readHead, shared_from_this()));
}

void HttpSession::shutdown()
{
    net::post(m_stream.get_executor(), [self = shared_from_this()] {
        if (self->m_readingHead)
            self->close();
    });
}

std::chrono::milliseconds HttpSession::transferTime(std::uint64_t bytes) const
{
    return m_context.limits.transferTimeout + std::chrono::milliseconds(1000 * (bytes / kMiB));
}

void HttpSession::readHead()
{
    if (m_closed)
        return;
    if (m_context.stopping)
        return close();
    m_stringParser.reset();
    m_fileParser.reset();
    m_headParser.emplace();
    m_headParser->header_limit(m_context.limits.maxHeadBytes);
    // The handler chooses the body's limit once it has seen the head.
    m_headParser->body_limit((std::numeric_limits<std::uint64_t>::max)());
    m_readingHead = true;
    m_stream.expires_after(m_context.limits.headTimeout);
    http::async_read_header(
        m_stream, m_buffer, *m_headParser,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHead(ec); });
}

void HttpSession::onHead(beast::error_code ec)
{
    m_readingHead = false;
    if (ec == http::error::header_limit)
        return failHead(431, "Request header fields too large");
    if (ec && isParseError(ec))
        return failHead(400, "Malformed request");
    if (ec)
        return close();
    m_stream.expires_never();

    const auto &head = m_headParser->get();
    auto req = std::make_shared<HttpRequest>();
    req->method = std::string(head.method_string());
    req->target = std::string(head.target());
    const auto q = req->target.find('?');
    req->path = percentDecode(req->target.substr(0, q), false);
    if (q != std::string::npos)
        req->query = splitQuery(req->target.substr(q + 1));
    for (const auto &field : head)
        req->headers.emplace_back(lower(field.name_string()), std::string(field.value()));
    req->peerAddress = m_peerAddress;
    if (!onlyChunked(*req))
        return failHead(501, "Transfer codings other than chunked are not supported");
    m_keepAlive = head.keep_alive();
    m_headOnly = head.method() == http::verb::head;
    std::optional<std::uint64_t> length;
    if (const auto declared = m_headParser->content_length())
        length = *declared;
    const bool hasBody = m_headParser->chunked() || (length && *length > 0);
    triage(req, hasBody, length);
}

void HttpSession::triage(std::shared_ptr<HttpRequest> req, bool hasBody, std::optional<std::uint64_t> length)
{
    auto res = std::make_shared<HttpResponse>();
    Triage decision;
    const auto work = [&] {
        decision = m_context.handler.triage(*req, *res);
        return decision.kind == Triage::Kind::Work;
    };
    if (!goesOn(work, *res, hasBody))
        return write(res);
    const bool queued =
        m_context.workers.enter(decision.client, [self = shared_from_this(), req, hasBody,
                                                  length](std::shared_ptr<FairQueue::Turn> turn) {
            self->admit(req, hasBody, length, std::move(turn));
        });
    if (!queued)
        refuseBusy(req, hasBody, Busy::Client);
}

template <class Step> void HttpSession::handBack(Step step)
{
    net::post(m_stream.get_executor(), std::move(step));
}

void HttpSession::admit(std::shared_ptr<HttpRequest> req, bool hasBody, std::optional<std::uint64_t> length,
                        std::shared_ptr<FairQueue::Turn> turn)
{
    // Admitting may ask the database (may this caller upload here?), so it runs on a worker; a
    // request without a body is answered by the same worker straight away.
    auto self = shared_from_this();
    auto res = std::make_shared<HttpResponse>();
    BodyPlan plan;
    const auto admitted = [&] {
        plan = m_context.handler.admit(*req, *res);
        return plan.kind != BodyPlan::Kind::Refuse;
    };
    if (!goesOn(admitted, *res, hasBody))
        return handBack([self, res] { self->write(res); });
    if (!hasBody) {
        res = handled(*req);
        turn.reset();
        return handBack([self, res] { self->write(res); });
    }
    if (length && *length > plan.limit)
        return handBack([self, req] { self->refuseTooLarge(req); });
    // The body is read with the turn held: the client's bodies in memory are as many as its share.
    handBack([self, req, plan, length, turn] {
        self->m_turn = turn;
        self->readBody(req, plan, length);
    });
}

void HttpSession::readBody(std::shared_ptr<HttpRequest> req, BodyPlan plan,
                           std::optional<std::uint64_t> length)
{
    // A body streamed to a file holds no memory. One read into memory takes its room first: the
    // length it declares, or nothing yet when it comes in chunks (it takes room as they come).
    if (plan.kind != BodyPlan::Kind::Memory)
        return expectBody(req, plan, length);
    auto taken = m_context.bodies.take(length.value_or(0), [self = shared_from_this(), req, plan,
                                                            length](std::shared_ptr<BodyBudget::Room> room) {
        net::post(self->m_stream.get_executor(), [self, room = std::move(room), req, plan, length]() mutable {
            self->onRoom(std::move(room), req, plan, length);
        });
    });
    if (taken.room) {
        m_bodyRoom = std::move(taken.room);
        return expectBody(req, plan, length);
    }
    if (taken.ticket == 0)
        return refuseBusy(req, true, Busy::Memory); // it would not fit even alone
    // Nothing of the body is read meanwhile, and no worker is held: its bytes wait in the
    // connection, and its client's turn waits with them.
    m_roomTicket = taken.ticket;
    m_roomWait.expires_after(m_context.limits.bodyWait);
    m_roomWait.async_wait([self = shared_from_this(), req](beast::error_code ec) {
        if (!ec)
            self->onRoomWaitEnd(req);
    });
}

void HttpSession::onRoom(std::shared_ptr<BodyBudget::Room> room, std::shared_ptr<HttpRequest> req,
                         BodyPlan plan, std::optional<std::uint64_t> length)
{
    // The connection ended while the room was on its way: the room goes back as it goes.
    if (m_roomTicket == 0 || m_closed)
        return;
    m_roomTicket = 0;
    m_roomWait.cancel();
    m_bodyRoom = std::move(room);
    expectBody(req, plan, length);
}

void HttpSession::onRoomWaitEnd(std::shared_ptr<HttpRequest> req)
{
    // The room may have been given meanwhile, and be on its way: the body is then read.
    if (m_roomTicket == 0 || !m_context.bodies.withdraw(m_roomTicket))
        return;
    m_roomTicket = 0;
    refuseBusy(req, true, Busy::Memory);
}

void HttpSession::expectBody(std::shared_ptr<HttpRequest> req, BodyPlan plan,
                             std::optional<std::uint64_t> length)
{
    if (lower(req->header("expect")) != "100-continue")
        return startBodyRead(req, plan, length);
    auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    m_stream.expires_after(m_context.limits.transferTimeout);
    http::async_write(m_stream, *go,
                      [self = shared_from_this(), go, req, plan, length](beast::error_code ec, std::size_t) {
                          if (ec)
                              return self->close();
                          self->startBodyRead(req, plan, length);
                      });
}

void HttpSession::startBodyRead(std::shared_ptr<HttpRequest> req, BodyPlan plan,
                                std::optional<std::uint64_t> length)
{
    m_stream.expires_after(transferTime(length.value_or(plan.limit)));
    auto done = [self = shared_from_this(), req](beast::error_code ec, std::size_t) {
        self->onBody(ec, req);
    };
    if (plan.kind == BodyPlan::Kind::Memory) {
        m_stringParser.emplace(std::move(*m_headParser));
        m_headParser.reset();
        m_stringParser->body_limit(plan.limit);
        // A body of a declared length is given room for all of it, which the parser reserves at
        // once. A chunked one grows: before a chunk's bytes are read, its room grows to the
        // string's next size, which the string is then given, so that it never grows past its
        // room (the parser refuses a chunk past the body's limit before this is asked).
        if (!length) {
            m_onChunk = [this, limit = plan.limit](std::uint64_t size, std::string_view,
                                                   beast::error_code &ec) {
                std::string &body = m_stringParser->get().body();
                const std::uint64_t needed = body.size() + size;
                if (needed <= body.capacity())
                    return;
                const std::uint64_t next =
                    std::min<std::uint64_t>(std::max<std::uint64_t>(needed, 2 * body.capacity()), limit);
                if (!m_bodyRoom || !m_context.bodies.grow(*m_bodyRoom, next)) {
                    m_noRoom = true;
                    ec = net::error::no_buffer_space;
                    return;
                }
                body.reserve(next);
            };
            m_stringParser->on_chunk_header(m_onChunk);
        }
        http::async_read(m_stream, m_buffer, *m_stringParser, std::move(done));
        return;
    }
    m_fileParser.emplace(std::move(*m_headParser));
    m_headParser.reset();
    m_fileParser->body_limit(plan.limit);
    beast::error_code ec;
    m_fileParser->get().body().open(plan.file.c_str(), beast::file_mode::write_new, ec);
    if (ec) {
        auto res = std::make_shared<HttpResponse>();
        res->json(500, R"({"message":"Could not store the body"})");
        res->closeConnection = true;
        return write(res);
    }
    req->bodyFile = plan.file;
    http::async_read(m_stream, m_buffer, *m_fileParser, std::move(done));
}

void HttpSession::onBody(beast::error_code ec, std::shared_ptr<HttpRequest> req)
{
    m_stream.expires_never();
    std::error_code removed;
    if (m_fileParser) {
        beast::error_code closing;
        m_fileParser->get().body().file().close(closing);
        if ((ec || closing) && !req->bodyFile.empty())
            std::filesystem::remove(req->bodyFile, removed);
        ec = ec ? ec : closing;
    }
    if (m_noRoom) {
        m_noRoom = false;
        return refuseBusy(req, true, Busy::Memory);
    }
    if (ec == http::error::body_limit) {
        req->bodyFile.clear();
        return refuseTooLarge(req);
    }
    if (ec && isParseError(ec))
        return failHead(400, "Malformed request body");
    if (ec)
        return close();
    if (m_stringParser) {
        req->body = std::move(m_stringParser->get().body());
        req->bodySize = req->body.size();
        m_stringParser.reset();
    } else if (m_fileParser) {
        std::error_code sized;
        req->bodySize = std::filesystem::file_size(req->bodyFile, sized);
        m_fileParser.reset();
    }
    answer(req);
}

void HttpSession::answer(std::shared_ptr<HttpRequest> req)
{
    auto turn = std::move(m_turn);
    const FairQueue::Turn &place = *turn;
    m_context.workers.resume(place, [self = shared_from_this(), req, turn = std::move(turn),
                                     room = std::move(m_bodyRoom)]() mutable {
        auto res = self->handled(*req);
        // The body, and its room with it, goes before the answer is written.
        std::string().swap(req->body);
        room.reset();
        turn.reset();
        self->handBack([self, res] { self->write(res); });
    });
}

std::shared_ptr<HttpResponse> HttpSession::handled(HttpRequest &req)
{
    auto res = std::make_shared<HttpResponse>();
    try {
        m_context.handler.handle(req, *res);
    } catch (...) {
        *res = HttpResponse();
        res->json(500, R"({"message":"Internal error"})");
    }
    // A request that brought a body that parses into a MiB or more, or takes away a MiB or more,
    // leaves as much freed in the heap of the worker that handled it, in pieces (its parsed body,
    // its rows): that goes back to the system now, so that the gateway's memory follows the
    // requests under way.
    if (req.body.size() >= kParsesLarge || res->body.size() >= kMiB)
        malloc_trim(0);
    if (!req.bodyFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(req.bodyFile, ec);
    }
    return res;
}

void HttpSession::refuseTooLarge(std::shared_ptr<HttpRequest> req)
{
    auto res = std::make_shared<HttpResponse>();
    try {
        m_context.handler.refuseTooLarge(*req, *res);
    } catch (...) {
        *res = HttpResponse();
        res->json(413, R"({"message":"Payload too large"})");
    }
    res->closeConnection = true;
    write(res);
}

void HttpSession::refuseBusy(std::shared_ptr<HttpRequest> req, bool hasBody, Busy why)
{
    auto res = std::make_shared<HttpResponse>();
    try {
        m_context.handler.refuseBusy(*req, *res, why);
    } catch (...) {
        *res = HttpResponse();
        res->json(503, R"({"message":"Too many requests under way"})");
    }
    res->setHeader("Retry-After", std::to_string(m_context.limits.retryAfter.count()));
    res->closeConnection = res->closeConnection || hasBody;
    write(res);
}

void HttpSession::dropBody()
{
    m_bodyRoom.reset();
    m_stringParser.reset();
}

void HttpSession::write(std::shared_ptr<HttpResponse> res)
{
    m_turn.reset();
    dropBody();
    if (m_closed)
        return;
    const bool keepAlive = m_keepAlive && !res->closeConnection && !m_context.stopping;
    const bool bodyAllowed = res->status >= 200 && res->status != 204 && res->status != 304;
    auto done = [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
        self->afterWrite(ec, keepAlive);
    };
    const auto status = static_cast<unsigned>(res->status);

    if (res->file && bodyAllowed && !m_headOnly) {
        auto message = std::make_shared<http::response<http::file_body>>();
        message->result(status);
        message->version(11);
        copyHeaders(*message, *res, true);
        beast::file file;
        file.native_handle(res->file->release());
        beast::error_code ec;
        message->body().reset(std::move(file), ec);
        message->keep_alive(keepAlive);
        message->prepare_payload();
        m_stream.expires_after(transferTime(message->body().size()));
        http::async_write(m_stream, *message,
                          [message, done](beast::error_code e, std::size_t n) mutable { done(e, n); });
        return;
    }
    if (!bodyAllowed || m_headOnly) {
        // No body on the wire; a HEAD answer still tells the length the body would have.
        auto message = std::make_shared<http::response<http::empty_body>>();
        message->result(status);
        message->version(11);
        copyHeaders(*message, *res, bodyAllowed);
        message->keep_alive(keepAlive);
        if (bodyAllowed)
            message->content_length(res->file ? res->file->size() : res->body.size());
        m_stream.expires_after(m_context.limits.transferTimeout);
        http::async_write(m_stream, *message,
                          [message, done](beast::error_code e, std::size_t n) mutable { done(e, n); });
        return;
    }
    auto message = std::make_shared<http::response<http::string_body>>();
    message->result(status);
    message->version(11);
    copyHeaders(*message, *res, true);
    message->body() = std::move(res->body);
    message->keep_alive(keepAlive);
    message->prepare_payload();
    m_stream.expires_after(transferTime(message->body().size()));
    http::async_write(m_stream, *message,
                      [message, done](beast::error_code e, std::size_t n) mutable { done(e, n); });
}

void HttpSession::afterWrite(beast::error_code ec, bool keepAlive)
{
    if (ec)
        return close();
    if (!keepAlive)
        return lingerAndClose();
    readHead();
}

void HttpSession::failHead(int status, const char *message)
{
    auto res = std::make_shared<HttpResponse>();
    res->json(status, std::string(R"({"message":")") + message + "\"}");
    res->closeConnection = true;
    m_keepAlive = false;
    m_headOnly = false;
    write(res);
}

void HttpSession::lingerAndClose()
{
    beast::error_code ec;
    m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec)
        return close();
    m_stream.expires_after(kLingerTime); // one deadline for all of the draining
    drain();
}

void HttpSession::drain()
{
    m_stream.async_read_some(net::buffer(m_drain),
                             [self = shared_from_this()](beast::error_code e, std::size_t n) {
                                 self->m_drained += n;
                                 if (e || self->m_drained > kLingerBytes)
                                     return self->close();
                                 self->drain();
                             });
}

void HttpSession::close()
{
    m_turn.reset();
    dropBody();
    if (m_roomTicket != 0) {
        m_context.bodies.withdraw(m_roomTicket);
        m_roomTicket = 0;
        m_roomWait.cancel();
    }
    if (m_closed)
        return;
    m_closed = true;
    beast::error_code ec;
    m_stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    m_stream.close();
}

} // namespace gateway
