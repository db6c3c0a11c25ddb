#pragma once

#include "http_message.h"
#include "rest_query.h"

namespace gateway {

class GatewayContext;
struct Caller;

// The REST interface over the public schema: table and view reads and writes, and function calls.
class RestService final
{
public:
    explicit RestService(GatewayContext &context) : m_context(context) {}

    void handleTable(const std::string &name, const HttpRequest &req, HttpResponse &res);
    void handleCall(const std::string &name, const HttpRequest &req, HttpResponse &res);

    static void sendError(HttpResponse &res, const RestError &error);
    static RestError fromPgError(const PgError &error, bool withUserToken);

private:
    GatewayContext &m_context;
};

} // namespace gateway
