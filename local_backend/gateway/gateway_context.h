#pragma once

#include "catalogue.h"
#include "http_message.h"
#include "jwt.h"
#include "pg_pool.h"
#include "verified_tokens.h"

#include <cstddef>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace gateway {

struct GatewayConfig {
    std::string host = "127.0.0.1";
    int port = 54321;
    std::string connInfo;
    std::string anonKey;
    std::string jwtSecret;
    std::string storageDir;
    std::string taskTrackerToken;
    std::string notificationKey;
    std::string statementLog; // when set, every REST statement's text is appended
    // Each worker thread works on one request at a time: with a database connection for each,
    // no worker ever waits for another's.
    std::size_t workers = 32;
    std::size_t poolSize = 32;
    std::size_t maxJsonBody = 10 * 1024 * 1024;   // REST and auth bodies
    std::size_t maxUploadBody = 50 * 1024 * 1024; // file-store uploads
    long long accessTokenSeconds = 3600;
    // Statement time limits of the request roles, as the hosted project sets them.
    std::string anonStatementTimeout = "3s";
    std::string userStatementTimeout = "8s";

    // The address clients reach the gateway by, as the status lines give it: the base of every
    // public address of a stored file. The SQL compares picture addresses with it.
    std::string publicUrl() const { return "http://" + host + ":" + std::to_string(port); }
};

// Who is calling: the database role the request runs as and the token's claims.
struct Caller {
    std::string role;       // "anon" or "authenticated"
    std::string subject;    // the account a user's token names ("sub"); empty for the anonymous role
    std::string claimsText; // the claims as JSON text, at least {"role": ...}
};

// Shared by the services; everything in it is safe to use from several threads.
class GatewayContext final
{
public:
    GatewayContext(const GatewayConfig &config, PgPool &pool, Catalogue &catalogue, const Jwt &jwt)
        : config(config), pool(pool), catalogue(catalogue), jwt(jwt), m_tokens(jwt)
    {
    }

    const GatewayConfig &config;
    PgPool &pool;
    Catalogue &catalogue;
    const Jwt &jwt;

    // Reads "Authorization: Bearer <token>"; no token (or "Bearer" alone) is the anonymous caller.
    // nullopt with a reason for a token that does not verify or names another role.
    std::optional<Caller> caller(const HttpRequest &req, std::string &reason);

    enum class Outcome { Committed, Unavailable, Failed };
    // Runs work in one transaction as the caller's database role, with its claims, the request
    // headers (lower-cased names), method and path available to SQL and the role's statement time
    // limit. Failed: a statement failed (error filled) or work answered false (error may be
    // empty); the transaction is rolled back. Unavailable: no database connection.
    Outcome inTransaction(const HttpRequest &req, const Caller &caller,
                          const std::function<bool(PgConnection &, PgError &)> &work, PgError &error);

    // The same for statements that need nothing from each other's results: they go out with
    // BEGIN, the settings and COMMIT in a single round trip. results: one per statement. The
    // statements are taken over rather than copied (a parameter may be a body of megabytes).
    Outcome runStatements(const HttpRequest &req, const Caller &caller,
                          std::vector<std::pair<std::string, PgParams>> statements,
                          std::vector<PgResult> &results, PgError &error);

    // Readies a new database connection before requests use it: the server reads ahead the
    // catalogue entries of the exposed relations and of the request settings, and the connection
    // prepares the statements every request sends.
    void warmUp(PgConnection &conn) const;

    void logStatement(const std::string &sql);

    static nlohmann::json headersJson(const HttpRequest &req);
    // The headers as SQL reads them (request.headers): the request's own, with the client's
    // address added at the end of X-Forwarded-For as the hosted platform's proxy does. When the
    // gateway does not know that address, the client's X-Forwarded-For is left out rather than
    // passed on alone: its last entry would be an address the client chose.
    static nlohmann::json sqlHeaders(const HttpRequest &req);
    static long long now();

private:
    std::pair<std::string, PgParams> settingsStatement(const HttpRequest &req, const Caller &caller) const;

    VerifiedTokens m_tokens;
    std::mutex m_logMutex;
    std::ofstream m_log; // opened at the first statement
};

} // namespace gateway
