#include "http_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gateway {

namespace {

constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr int kIdleTimeoutMs = 5000;
constexpr int kMaxRequestsPerConnection = 1000;

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trim(const std::string &text)
{
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

const char *reason(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 300:
        return "Multiple Choices";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 416:
        return "Range Not Satisfiable";
    case 422:
        return "Unprocessable Entity";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

bool writeAll(int fd, const std::string &data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads more bytes into buffer; false on close, error, idle timeout or server stop.
bool readMore(int fd, std::string &buffer, const std::atomic<bool> &stopping)
{
    constexpr int kSliceMs = 200;
    int waited = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kSliceMs);
        if (ready > 0)
            break;
        if (ready < 0 && errno != EINTR)
            return false;
        waited += kSliceMs;
        if (stopping || waited >= kIdleTimeoutMs)
            return false;
    }
    char chunk[16384];
    ssize_t n;
    do {
        n = ::recv(fd, chunk, sizeof chunk, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

void sendResponse(int fd, const HttpResponse &res, bool keepAlive, bool headOnly = false)
{
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
    for (const auto &[name, value] : res.headers)
        out += name + ": " + value + "\r\n";
    const bool bodyAllowed = res.status != 204 && res.status != 304 && res.status >= 200;
    out += "Content-Length: " + std::to_string(bodyAllowed ? res.body.size() : 0) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    if (bodyAllowed && !headOnly)
        out += res.body;
    writeAll(fd, out);
}

void splitQuery(const std::string &query, HttpRequest &req)
{
    std::size_t start = 0;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string part = query.substr(start, end - start);
        if (!part.empty()) {
            const auto eq = part.find('=');
            if (eq == std::string::npos)
                req.query.emplace_back(percentDecode(part, true), std::string());
            else
                req.query.emplace_back(percentDecode(part.substr(0, eq), true),
                                       percentDecode(part.substr(eq + 1), true));
        }
        start = end + 1;
    }
}

} // namespace

std::string HttpRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers)
        if (key == name)
            return value;
    return {};
}

bool HttpRequest::hasHeader(const std::string &name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto &h) { return h.first == name; });
}

void HttpResponse::setHeader(const std::string &name, const std::string &value)
{
    for (auto &[key, existing] : headers) {
        if (lower(key) == lower(name)) {
            existing = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

void HttpResponse::json(int statusCode, std::string text)
{
    status = statusCode;
    body = std::move(text);
    hasBody = true;
    setHeader("Content-Type", "application/json; charset=utf-8");
}

std::string percentDecode(const std::string &text, bool plusIsSpace)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int hi = hex(text[i + 1]);
            const int lo = hex(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

HttpServer::HttpServer(std::size_t workers, std::size_t maxBodyBytes, Handler handler)
    : m_workerCount(std::max<std::size_t>(1, workers)), m_maxBodyBytes(maxBodyBytes),
      m_handler(std::move(handler))
{
}

HttpServer::~HttpServer()
{
    stop();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

bool HttpServer::bind(const std::string &host, int port)
{
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        return false;
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        errno = EINVAL;
        return false;
    }
    if (::bind(m_listenFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
        return false;
    if (::listen(m_listenFd, 256) != 0)
        return false;
    socklen_t len = sizeof addr;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    return true;
}

void HttpServer::run()
{
    for (std::size_t i = 0; i < m_workerCount; ++i)
        m_workers.emplace_back([this] { workerLoop(); });
    while (!m_stopping) {
        pollfd p{m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            std::lock_guard lock(m_mutex);
            m_pending.push_back(fd);
        }
        m_ready.notify_one();
    }
    m_ready.notify_all();
    for (auto &t : m_workers)
        t.join();
    m_workers.clear();
}

void HttpServer::stop()
{
    m_stopping = true;
    m_ready.notify_all();
}

void HttpServer::workerLoop()
{
    for (;;) {
        int fd = -1;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_pending.empty())
                return;
            fd = m_pending.front();
            m_pending.pop_front();
        }
        serveConnection(fd);
        ::close(fd);
    }
}

void HttpServer::serveConnection(int fd)
{
    std::string buffer;
    for (int served = 0; served < kMaxRequestsPerConnection && !m_stopping; ++served) {
        const bool lastAllowed = served + 1 == kMaxRequestsPerConnection;
        std::size_t headEnd;
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > kMaxHeadBytes) {
                HttpResponse res;
                res.json(431, R"({"message":"Request header fields too large"})");
                sendResponse(fd, res, false);
                return;
            }
            if (!readMore(fd, buffer, m_stopping))
                return;
        }
        HttpRequest req;
        HttpResponse res;
        const std::string head = buffer.substr(0, headEnd);
        buffer.erase(0, headEnd + 4);

        std::size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const auto sp1 = requestLine.find(' ');
        const auto sp2 = requestLine.rfind(' ');
        if (sp1 == std::string::npos || sp2 == sp1) {
            res.json(400, R"({"message":"Malformed request line"})");
            sendResponse(fd, res, false);
            return;
        }
        req.method = requestLine.substr(0, sp1);
        req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string version = requestLine.substr(sp2 + 1);

        while (lineEnd != std::string::npos) {
            const auto next = head.find("\r\n", lineEnd + 2);
            const std::string line =
                head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
            lineEnd = next;
            const auto colon = line.find(':');
            if (colon == std::string::npos || colon == 0)
                continue;
            req.headers.emplace_back(lower(trim(line.substr(0, colon))), trim(line.substr(colon + 1)));
        }

        const auto q = req.target.find('?');
        req.path = percentDecode(req.target.substr(0, q), false);
        if (q != std::string::npos)
            splitQuery(req.target.substr(q + 1), req);

        const std::string connection = lower(req.header("connection"));
        bool keepAlive =
            !lastAllowed && (version == "HTTP/1.1" ? connection != "close" : connection == "keep-alive");

        if (!req.header("transfer-encoding").empty()) {
            res.json(411, R"({"message":"A Content-Length is required"})");
            sendResponse(fd, res, false);
            return;
        }
        std::size_t length = 0;
        const std::string lengthText = req.header("content-length");
        if (!lengthText.empty()) {
            char *end = nullptr;
            errno = 0;
            const unsigned long long parsed = std::strtoull(lengthText.c_str(), &end, 10);
            if (errno != 0 || *end != '\0' || lengthText[0] == '-') {
                res.json(400, R"({"message":"Malformed Content-Length"})");
                sendResponse(fd, res, false);
                return;
            }
            if (parsed > m_maxBodyBytes) {
                res.json(413, R"({"message":"Payload too large"})");
                sendResponse(fd, res, false);
                return;
            }
            length = static_cast<std::size_t>(parsed);
        }
        if (length > 0 && lower(req.header("expect")) == "100-continue" && buffer.size() < length)
            writeAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
        while (buffer.size() < length)
            if (!readMore(fd, buffer, m_stopping))
                return;
        req.body = buffer.substr(0, length);
        buffer.erase(0, length);

        try {
            m_handler(req, res);
        } catch (...) {
            res = HttpResponse();
            res.json(500, R"({"message":"Internal error"})");
        }
        sendResponse(fd, res, keepAlive, req.method == "HEAD");
        if (!keepAlive)
            return;
    }
}

} // namespace gateway
