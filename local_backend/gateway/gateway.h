#pragma once

#include "auth_service.h"
#include "gateway_context.h"
#include "http_server.h"
#include "rest_service.h"
#include "stand_in_service.h"
#include "storage_service.h"

namespace gateway {

// Routes each request to its service after the API key check.
class Gateway final
{
public:
    explicit Gateway(GatewayContext &context);

    void handle(const HttpRequest &req, HttpResponse &res);

private:
    bool apiKeyAccepted(const HttpRequest &req, HttpResponse &res) const;

    GatewayContext &m_context;
    RestService m_rest;
    AuthService m_auth;
    StorageService m_storage;
    StandInService m_standIn;
};

} // namespace gateway
