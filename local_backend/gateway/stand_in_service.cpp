/*
 * Answers requests in place of a task tracker and a notification service, and keeps what was sent
 * so that it can be read back. Both POST-style handlers compare the caller's credential with the
 * configured one, store the request through record, and only then refuse it or check its body. The
 * rows in stand_in.requests are the state shared between them and handleRecorded, which returns
 * them as JSON.
 */
#include "stand_in_service.h"

#include "gateway_context.h"
#include "json_body.h"
#include "refusal_words.h"
#include "text_check.h"

#include <libpq-fe.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace gateway {

namespace {

using json = nlohmann::json;

// An empty expected secret matches nothing, so a service without a configured secret refuses every
// request. The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from
// both; its running time does not depend on where they differ.
bool sameSecret(const std::string &given, const std::string &expected)
{
    return !expected.empty() && given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

} // namespace

bool StandInService::record(const std::string &service, const HttpRequest &req, bool authorized)
{
    json headers = GatewayContext::headersJson(req);
    headers.erase("authorization"); // the credential is checked, never stored
    // A body that is not JSON is kept as a text when it is clean text, and left out otherwise.
    const JsonBody body = parseJsonBody(req.body);
    // With the replace handler, bytes that are not UTF-8 become U+FFFD; the default handler would
    // throw from dump.
    const auto dump = [](const json &j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
    std::optional<std::string> stored;
    if (body.ok())
        stored = dump(body.value);
    else if (isCleanText(req.body))
        stored = dump(json(req.body));
    auto lease = m_context.pool.acquire();
    if (!lease)
        return false;
    PgError error;
    return lease->exec("INSERT INTO stand_in.requests (service, method, path, authorized, headers, body) "
                       "VALUES ($1, $2, $3, $4, $5::jsonb, $6::jsonb)",
                       {service, req.method, req.path, authorized ? "true" : "false", dump(headers), stored},
                       error) != nullptr;
}

void StandInService::handleTask(const std::string &listId, const HttpRequest &req, HttpResponse &res)
{
    const bool authorized = sameSecret(req.header("authorization"), m_context.config.taskTrackerToken);
    // Recorded before the refusal, so requests with a wrong token are also submitted for storage,
    // marked "false".
    record("task_tracker", req, authorized);
    if (!authorized)
        return res.json(401, R"({"err":"Token invalid"})");
    const JsonBody body = parseJsonBody(req.body);
    // The order matters: the value is looked into only after parsing succeeded, and "name" only
    // once the value is known to be an object.
    if (!body.ok() || !body.value.is_object() || !body.value.contains("name") ||
        !body.value["name"].is_string())
        return res.json(400, R"({"err":"Task name invalid"})");
    json answer = {{"id", Jwt::randomToken(6)},
                   {"name", body.value["name"]},
                   {"list", {{"id", listId}}},
                   {"date_created", std::to_string(GatewayContext::now() * 1000)}};
    res.json(200, answer.dump(-1, ' ', false, json::error_handler_t::replace));
}

void StandInService::handleNotification(const HttpRequest &req, HttpResponse &res)
{
    const std::string auth = req.header("authorization");
    // The scheme must stand at the very start, in this case, and the rest is compared undecoded:
    // "Key abc" gives "abc". Any other scheme gives an empty key, which sameSecret never accepts.
    const std::string key = auth.rfind("Basic ", 0) == 0 ? auth.substr(6)
                            : auth.rfind("Key ", 0) == 0 ? auth.substr(4)
                                                         : std::string();
    const bool authorized = sameSecret(key, m_context.config.notificationKey);
    record("notifications", req, authorized);
    if (!authorized)
        return res.json(403, R"({"errors":["Access denied: a valid API key is required."]})");
    const JsonBody body = parseJsonBody(req.body);
    if (!body.ok() || !body.value.is_object())
        return res.json(400, R"({"errors":["Request body is not valid JSON"]})");
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    // Sets the version 4 and variant bits of a random UUID: a byte 6 of 0xff becomes 0x4f, and a
    // byte 8 of 0xff becomes 0xbf.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    std::string id;
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += '-';
        id += digits[bytes[i] >> 4];
        id += digits[bytes[i] & 15];
    }
    res.json(200, json({{"id", id}, {"external_id", nullptr}}).dump());
}

void StandInService::handleRecorded(const HttpRequest &req, HttpResponse &res)
{
    std::optional<std::string> service;
    for (const auto &[key, value] : req.query)
        if (key == "service")
            service = value;
    auto lease = m_context.pool.acquire();
    if (!lease)
        return res.json(503, nlohmann::json{{"message", kUnreachableWords}}.dump());
    PgError error;
    // A null $1 turns the filter off and selects the requests of all services. The aggregate
    // yields one row even when nothing matches, with '[]' from coalesce, so row 0 can be read
    // below without counting rows.
    auto rows = lease->exec("SELECT coalesce(json_agg(r ORDER BY r.id), '[]')::text FROM stand_in.requests r "
                            "WHERE $1::text IS NULL OR r.service = $1",
                            {service}, error);
    if (!rows)
        return res.json(500, R"({"message":"Could not read the requests"})");
    res.json(200, PQgetvalue(rows.get(), 0, 0));
}

} // namespace gateway
