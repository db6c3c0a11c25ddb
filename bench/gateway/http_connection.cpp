/*
 * Sends prepared requests over one blocking TCP socket and cuts each answer out of a byte buffer.
 * exchange() opens the socket when m_fd is -1, and a failure closes it, which makes the next call
 * reconnect. m_buffer outlives a call, because a read may bring bytes beyond the current answer.
 */
#include "http_connection.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

HttpConnection::HttpConnection(const std::string &host, int port, const std::string &from)
    : m_host(host), m_port(port), m_from(from)
{
}

HttpConnection::~HttpConnection()
{
    close();
}

bool HttpConnection::open()
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // inet_pton resolves no names, so m_host has to be a numeric IPv4 address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    ::inet_pton(AF_INET, m_host.c_str(), &address.sin_addr);
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The local port stays 0, which lets the kernel choose one.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (!m_from.empty() && (::inet_pton(AF_INET, m_from.c_str(), &local.sin_addr) != 1 ||
                            ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0)) {
        close();
        return false;
    }
    if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close();
        return false;
    }
    // Bytes left from an earlier connection would be read as the next answer's head.
    m_buffer.clear();
    return true;
}

void HttpConnection::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int HttpConnection::exchange(const std::string &request, std::string &body)
{
    if (m_fd < 0 && !open())
        return -1;
    std::size_t sent = 0;
    // send may take only part of the request; MSG_NOSIGNAL turns a closed peer into an error
    // instead of SIGPIPE.
    while (sent < request.size()) {
        const ssize_t n = ::send(m_fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            close();
            return -1;
        }
        sent += static_cast<std::size_t>(n);
    }
    char chunk[16384];
    std::size_t headEnd = std::string::npos;
    while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            close();
            return -1;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
    // In "HTTP/1.1 200 OK" the number starts after the first space, and atoi stops at the second.
    const int status = std::atoi(m_buffer.c_str() + m_buffer.find(' ') + 1);
    std::size_t length = 0;
    // Only these two spellings count, and only before headEnd, so body text cannot match. Without
    // either, the body is taken as empty.
    for (const char *name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
        const auto at = m_buffer.find(name);
        if (at != std::string::npos && at < headEnd)
            length = std::strtoul(m_buffer.c_str() + at + std::strlen(name), nullptr, 10);
    }
    while (m_buffer.size() < headEnd + 4 + length) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            close();
            return -1;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
    body.assign(m_buffer, headEnd + 4, length);
    // With headEnd 80 and length 20, the answer takes 104 bytes; later ones stay for the next
    // call.
    m_buffer.erase(0, headEnd + 4 + length);
    return status;
}
