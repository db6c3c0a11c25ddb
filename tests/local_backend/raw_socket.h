#pragma once

// A plain TCP connection to a server on 127.0.0.1, for the tests that speak HTTP byte by byte
// (slow clients, held requests) where a network library would buffer or retry.

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A connected socket to the port, or -1 (nothing listens there). from: the local address to
// connect from (any 127.x.y.z reaches the server, as another client would), when given.
inline int connectTo(int port, const char *from = nullptr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (from && fd >= 0 &&
        (::inet_pton(AF_INET, from, &local.sin_addr) != 1 ||
         ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0)) {
        ::close(fd);
        return -1;
    }
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

inline bool sendAll(int fd, const QByteArray &bytes)
{
    return ::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}
