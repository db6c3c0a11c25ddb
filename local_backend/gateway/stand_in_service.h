#pragma once

#include "http_message.h"

#include <string>

namespace gateway {

class GatewayContext;

// Stand-ins of the task tracker and the notification service: each checks its credential,
// answers like the service does for what the client reads, and records every request.
class StandInService final
{
public:
    explicit StandInService(GatewayContext &context) : m_context(context) {}

    void handleTask(const std::string &listId, const HttpRequest &req, HttpResponse &res);
    void handleNotification(const HttpRequest &req, HttpResponse &res);
    // The recorded requests of one service, oldest first (needs the API key).
    void handleRecorded(const HttpRequest &req, HttpResponse &res);

private:
    bool record(const std::string &service, const HttpRequest &req, bool authorized);

    GatewayContext &m_context;
};

} // namespace gateway
