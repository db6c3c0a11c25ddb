#pragma once

#include "auth_service.h"
#include "gateway_context.h"
#include "request_handler.h"
#include "rest_service.h"
#include "stand_in_service.h"
#include "storage_service.h"

#include <cstdint>
#include <functional>

namespace gateway {

// Routes each request to its service after the API key check, and refuses, in the shape of the
// service it was meant for, what no service may see: text that is not clean UTF-8 in the path,
// the query or a header, bodies over the service's size limit, requests of a client that has
// too many waiting, and bodies the gateway has no memory left for. What needs no database (those
// refusals, the health answer) is answered from the head; everything else is worked on in the
// share of its client: the account a user's token names, or else the address the request comes
// from.
class Gateway final : public RequestHandler
{
public:
    explicit Gateway(GatewayContext &context);

    Triage triage(const HttpRequest &req, HttpResponse &res) override;
    BodyPlan admit(const HttpRequest &req, HttpResponse &res) override;
    void refuseTooLarge(const HttpRequest &req, HttpResponse &res) override;
    void refuseBusy(const HttpRequest &req, HttpResponse &res, Busy why) override;
    void handle(HttpRequest &req, HttpResponse &res) override;

    // What the health answer tells of the memory the request bodies hold now (the server's body
    // budget), so that a test can wait until a body's room is back rather than for a time.
    void reportBodyMemory(std::function<std::uint64_t()> held) { m_bodyMemoryHeld = std::move(held); }

private:
    enum class Service {
        Health,
        TaskTracker,
        Notifications,
        PublicFile,
        Recorded,
        Rest,
        Auth,
        Storage,
        None
    };

    static Service serviceOf(const std::string &path);
    static bool needsApiKey(Service service);
    bool apiKeyAccepted(const HttpRequest &req, HttpResponse &res) const;
    void refuseText(Service service, HttpResponse &res) const;
    std::string clientOf(const HttpRequest &req);
    void healthy(HttpResponse &res) const;

    GatewayContext &m_context;
    RestService m_rest;
    AuthService m_auth;
    StorageService m_storage;
    StandInService m_standIn;
    std::function<std::uint64_t()> m_bodyMemoryHeld;
};

} // namespace gateway
