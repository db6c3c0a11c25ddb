#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gateway {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string target;                                     // as sent: path and query
    std::string path;                                       // percent-decoded
    std::vector<std::pair<std::string, std::string>> query; // decoded, in the order sent
    HeaderList headers;                                     // names lower-cased
    std::string body;

    // Value of the first header with this (lower-case) name; empty when absent.
    std::string header(const std::string &name) const;
    bool hasHeader(const std::string &name) const;
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;
    std::string body;
    bool hasBody = true; // false: no Content-Type is sent (204 and the like)

    void setHeader(const std::string &name, const std::string &value);
    void json(int statusCode, std::string text);
};

// Decodes %XX escapes; with plusIsSpace a '+' becomes a blank (query components).
std::string percentDecode(const std::string &text, bool plusIsSpace);

// A small HTTP/1.1 server: one accepting thread and a fixed pool of workers, each serving one
// connection at a time (keep-alive with an idle timeout). Bodies need a Content-Length.
// Headers reach the handler untouched, so paging headers such as "Range: 0-14" keep their meaning.
class HttpServer final
{
public:
    using Handler = std::function<void(const HttpRequest &, HttpResponse &)>;

    HttpServer(std::size_t workers, std::size_t maxBodyBytes, Handler handler);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Binds host:port (port 0 picks a free one); false with errno set on failure.
    bool bind(const std::string &host, int port);
    int port() const { return m_port; }
    void run(); // blocks until stop()
    void stop();

private:
    void workerLoop();
    void serveConnection(int fd);

    std::size_t m_workerCount;
    std::size_t m_maxBodyBytes;
    Handler m_handler;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<int> m_pending;
    std::vector<std::thread> m_workers;
};

} // namespace gateway
