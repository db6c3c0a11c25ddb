#pragma once

#include "http_message.h"

#include <nlohmann/json.hpp>
#include <string>

namespace gateway {

class GatewayContext;
class PgConnection;

// Accounts: password sign-in, refresh with single-use rotating tokens, and sign-up.
class AuthService final
{
public:
    explicit AuthService(GatewayContext &context) : m_context(context) {}

    void handleToken(const HttpRequest &req, HttpResponse &res);
    void handleSignup(const HttpRequest &req, HttpResponse &res);

    // An error answer in the account service's shape, with its code also in x-sb-error-code.
    static void sendError(HttpResponse &res, int status, const std::string &code, const std::string &message);

private:
    void passwordGrant(const nlohmann::json &body, HttpResponse &res);
    void refreshGrant(const nlohmann::json &body, HttpResponse &res);
    // Issues an access token and a refresh token for the session and answers with both.
    bool answerSession(PgConnection &conn, const std::string &userId, const std::string &sessionId,
                       const std::string &parent, HttpResponse &res);

    GatewayContext &m_context;
};

} // namespace gateway
