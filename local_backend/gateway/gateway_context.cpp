#include "gateway_context.h"

#include <chrono>

namespace gateway {

std::optional<Caller> GatewayContext::caller(const HttpRequest &req, std::string &reason)
{
    const std::string auth = req.header("authorization");
    std::string token;
    if (auth.rfind("Bearer", 0) == 0 || auth.rfind("bearer", 0) == 0) {
        token = auth.substr(6);
        const auto start = token.find_first_not_of(' ');
        token = start == std::string::npos ? std::string() : token.substr(start);
    } else if (!auth.empty()) {
        reason = "Authorization header is not a bearer token";
        return std::nullopt;
    }
    if (token.empty())
        return Caller{"anon", std::string(), R"({"role":"anon"})"};
    const auto verified = m_tokens.verify(token, reason);
    if (!verified)
        return std::nullopt;
    const auto &claims = verified->claims;
    const auto roleClaim = claims.find("role");
    const std::string role = roleClaim != claims.end() && roleClaim->is_string()
                                 ? roleClaim->get<std::string>()
                                 : std::string("anon");
    if (role != "anon" && role != "authenticated") {
        reason = "JWT role is not allowed";
        return std::nullopt;
    }
    const auto subject = claims.find("sub");
    if (role == "authenticated" && (subject == claims.end() || !subject->is_string())) {
        reason = "JWT has no subject";
        return std::nullopt;
    }
    return Caller{
        role, subject != claims.end() && subject->is_string() ? subject->get<std::string>() : std::string(),
        verified->claimsText};
}
std::pair<std::string, PgParams> GatewayContext::settingsStatement(const HttpRequest &req,
                                                                   const Caller &caller) const
{
    const auto dump = [](const nlohmann::json &j) {
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    const std::string &timeout =
        caller.role == "authenticated" ? config.userStatementTimeout : config.anonStatementTimeout;
    const nlohmann::json requestHeaders = sqlHeaders(req);
    // Lists are written as JSON from their rows' text (row_json.h), which takes dates and times in
    // the ISO output style; only the output style is set, the order in which dates are read stays.
    return {"SELECT set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
            "set_config('request.headers', $3, true), set_config('request.method', $4, true), "
            "set_config('request.path', $5, true), set_config('statement_timeout', $6, true), "
            "set_config('datestyle', 'ISO', true), set_config('app.public_url', $7, true)",
            {caller.role, caller.claimsText, dump(requestHeaders), req.method, req.path, timeout,
             config.publicUrl()}};
}

GatewayContext::Outcome
GatewayContext::inTransaction(const HttpRequest &req, const Caller &caller,
                              const std::function<bool(PgConnection &, PgError &)> &work, PgError &error)
{
    auto lease = pool.acquire();
    if (!lease)
        return Outcome::Unavailable;
    const auto settings = settingsStatement(req, caller);
    bool ok = lease->beginWith(settings.first, settings.second, error);
    if (ok)
        ok = work(*lease, error);
    if (ok && lease->exec("COMMIT", {}, error))
        return Outcome::Committed;
    lease->execSimple("ROLLBACK");
    return Outcome::Failed;
}

GatewayContext::Outcome
GatewayContext::runStatements(const HttpRequest &req, const Caller &caller,
                              std::vector<std::pair<std::string, PgParams>> statements,
                              std::vector<PgResult> &results, PgError &error)
{
    auto lease = pool.acquire();
    if (!lease)
        return Outcome::Unavailable;
    std::vector<std::pair<std::string, PgParams>> batch;
    batch.reserve(statements.size() + 3);
    batch.push_back({PgConnection::kBegin, {}});
    batch.push_back(settingsStatement(req, caller));
    batch.insert(batch.end(), std::make_move_iterator(statements.begin()),
                 std::make_move_iterator(statements.end()));
    batch.push_back({"COMMIT", {}});
    std::vector<PgResult> all;
    // A statement the connection prepared before a table or view it reads changed its columns
    // fails without having done anything; the connection then prepares it anew, and the batch is
    // run again.
    if (!lease->pipeline(batch, all, error) &&
        !(error.resultShapeChanged() && lease->pipeline(batch, all, error)))
        return Outcome::Failed;
    results.clear();
    for (std::size_t i = 2; i + 1 < all.size(); ++i)
        results.push_back(std::move(all[i]));
    return Outcome::Committed;
}

void GatewayContext::warmUp(PgConnection &conn) const
{
    // A new server process reads the catalogue entries of every relation its statements touch the
    // first time it meets them, which costs the first requests on it several milliseconds.
    // Planning a trivial read of each relation of the exposed schema (a refused one included: the
    // entries are read before the rights are checked) does that reading ahead.
    conn.execSimple(R"(DO $$
DECLARE r record;
BEGIN
    FOR r IN SELECT c.oid::regclass AS rel FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
              WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'p', 'f') LOOP
        BEGIN
            EXECUTE 'EXPLAIN SELECT coalesce(json_agg(t), ''[]'')::text, count(*) FROM ' || r.rel || ' AS t';
        EXCEPTION WHEN OTHERS THEN
            NULL;
        END;
    END LOOP;
END $$)");
    // The transaction and settings of a request, once for each role.
    for (const char *role : {"anon", "authenticated"}) {
        HttpRequest req;
        req.method = "GET";
        req.path = "/";
        const Caller caller{role, std::string(), std::string(R"({"role":")") + role + R"("})"};
        std::vector<PgResult> results;
        PgError error;
        conn.pipeline({{PgConnection::kBegin, {}}, settingsStatement(req, caller), {"COMMIT", {}}}, results,
                      error);
    }
}

void GatewayContext::logStatement(const std::string &sql)
{
    if (config.statementLog.empty())
        return;
    std::string line = sql;
    for (auto &c : line)
        if (c == '\n')
            c = ' ';
    std::lock_guard lock(m_logMutex);
    if (!m_log.is_open())
        m_log.open(config.statementLog, std::ios::app);
    // Flushed line by line: tests read the file while the gateway runs.
    m_log << line << '\n' << std::flush;
}

nlohmann::json GatewayContext::headersJson(const HttpRequest &req)
{
    nlohmann::json headers = nlohmann::json::object();
    for (const auto &[name, value] : req.headers)
        headers[name] = value;
    return headers;
}

nlohmann::json GatewayContext::sqlHeaders(const HttpRequest &req)
{
    // As the hosted platform's proxy does, the client's address goes at the end of
    // X-Forwarded-For, where a client cannot put it itself: the database limits look-ups by it.
    nlohmann::json headers = headersJson(req);
    const auto sent = headers.find("x-forwarded-for");
    if (req.peerAddress.empty()) {
        if (sent != headers.end())
            headers.erase(sent);
        return headers;
    }
    headers["x-forwarded-for"] = sent != headers.end() && sent->is_string()
                                     ? sent->get<std::string>() + ", " + req.peerAddress
                                     : req.peerAddress;
    return headers;
}

long long GatewayContext::now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace gateway
