#pragma once

#include <string>

// A kept-alive HTTP/1.1 connection to the gateway that sends a ready-made request and reads
// its answer by its length: as little client work as possible, so that the figures are the
// gateway's and not the client's.
class HttpConnection final
{
public:
    // from: the local address to connect from (any 127.x.y.z reaches a gateway on 127.0.0.1); the
    // system's choice when empty.
    HttpConnection(const std::string &host, int port, const std::string &from = {});
    ~HttpConnection();
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    // Sends the request text and reads the answer; its status, or -1 when the connection failed
    // (it is opened again for the next request).
    int exchange(const std::string &request, std::string &body);

private:
    bool open();
    void close();

    std::string m_host;
    int m_port;
    std::string m_from;
    int m_fd = -1;
    std::string m_buffer;
};
