/*
 * Maps a request path to one of a fixed set of services and steers the request through triage, a
 * body plan and the final dispatch. triage settles from the head alone what can be refused or
 * answered there, and names the client that the remaining work is counted under. The later steps
 * work out the service again from the path, so no routing state is kept between calls. They do not
 * repeat the text and key checks, so triage has to come before admit and handle.
 */
#include "gateway.h"

#include "text_check.h"

#include <openssl/crypto.h>

namespace gateway {

namespace {

bool startsWith(const std::string &text, const std::string &prefix)
{
    // A search starting at 0 tries only the beginning, so a long path is not scanned; text shorter
    // than the prefix does not match.
    return text.rfind(prefix, 0) == 0;
}

void notFound(HttpResponse &res)
{
    res.json(404, R"({"message":"no Route matched with those values"})");
}

// Stand-in requests carry small JSON documents; the REST interface and the accounts take up to
// their own limit.
constexpr std::uint64_t kSmallBody = 1024 * 1024;

} // namespace

// Only a reference to the context is kept here, so the context must outlive the gateway.
Gateway::Gateway(GatewayContext &context)
    : m_context(context), m_rest(context), m_auth(context), m_storage(context), m_standIn(context)
{
}

// The first match wins, so order matters: public files also match the general storage prefix,
// which asks for an API key, and must be tested before it. The prefixes end in a slash, so
// "/rest/v1" alone is None.
Gateway::Service Gateway::serviceOf(const std::string &path)
{
    if (path == "/__stand_in/health")
        return Service::Health;
    if (startsWith(path, "/api/v2/list/"))
        return Service::TaskTracker;
    if (path == "/api/v1/notifications")
        return Service::Notifications;
    // Public files are read by image views that send no key.
    if (startsWith(path, "/storage/v1/object/public/"))
        return Service::PublicFile;
    if (path == "/__stand_in/requests")
        return Service::Recorded;
    if (startsWith(path, "/rest/v1/"))
        return Service::Rest;
    if (startsWith(path, "/auth/v1/"))
        return Service::Auth;
    if (startsWith(path, "/storage/v1/"))
        return Service::Storage;
    return Service::None;
}

// A service missing from this list is reached without a key, so a new one that needs it must be
// added here as well as in serviceOf.
bool Gateway::needsApiKey(Service service)
{
    return service == Service::Recorded || service == Service::Rest || service == Service::Auth ||
           service == Service::Storage;
}

bool Gateway::apiKeyAccepted(const HttpRequest &req, HttpResponse &res) const
{
    const std::string key = req.header("apikey");
    // header() answers empty for an absent header too, so a missing key and a blank one get the
    // same answer.
    if (key.empty()) {
        res.json(401, R"({"message":"No API key found in request"})");
        return false;
    }
    const std::string &expected = m_context.config.anonKey;
    // The sizes are compared first because CRYPTO_memcmp reads key.size() bytes from both buffers.
    // Its running time does not depend on where the bytes differ, so it does not tell how much of
    // a guessed key was right.
    if (key.size() != expected.size() || CRYPTO_memcmp(key.data(), expected.data(), key.size()) != 0) {
        res.json(401, R"({"message":"Invalid API key"})");
        return false;
    }
    return true;
}

// The error takes the shape of the service the path points to. A path that matches none gets the
// plain message with a 400, not a 404, because triage checks the text before the route.
void Gateway::refuseText(Service service, HttpResponse &res) const
{
    switch (service) {
    case Service::Rest:
        return RestService::sendError(
            res,
            {400, "22021", "invalid byte sequence for encoding \"UTF8\"",
             "The path, the query and the headers must be UTF-8 text without NUL characters.", std::nullopt});
    case Service::Auth:
        return AuthService::sendError(res, 400, "validation_failed",
                                      "The request holds text that is not valid UTF-8 or a NUL character");
    case Service::Storage:
    case Service::PublicFile:
        return StorageService::sendError(res, "400", "Invalid Input",
                                         "The request holds text that is not valid UTF-8 or a NUL character");
    default:
        return res.json(400,
                        R"({"message":"The request holds text that is not valid UTF-8 or a NUL character"})");
    }
}

Triage Gateway::triage(const HttpRequest &req, HttpResponse &res)
{
    const Service service = serviceOf(req.path);
    const Triage answered{Triage::Kind::Answered, std::string()};
    // Path and query arrive decoded, so an escape such as %00 is judged as the byte it stands for.
    bool clean = isCleanText(req.path);
    for (const auto &[key, value] : req.query)
        clean = clean && isCleanText(key) && isCleanText(value);
    for (const auto &[name, value] : req.headers)
        clean = clean && isCleanText(value);
    if (!clean) {
        refuseText(service, res);
        return answered;
    }
    if (service == Service::None) {
        notFound(res);
        return answered;
    }
    // apiKeyAccepted has already written the 401 when it answers false. An unknown path was
    // answered above, so it gets its 404 with or without a key.
    if (needsApiKey(service) && !apiKeyAccepted(req, res))
        return answered;
    if (service == Service::Health) {
        healthy(res);
        return answered;
    }
    // The client is worked out last, so that a token is verified only for requests that passed the
    // checks above.
    return {Triage::Kind::Work, clientOf(req)};
}

void Gateway::healthy(HttpResponse &res) const
{
    // Calling an empty std::function throws, so 0 is reported until reportBodyMemory has set a
    // source.
    const std::uint64_t held = m_bodyMemoryHeld ? m_bodyMemoryHeld() : 0;
    res.json(200, R"({"status":"ok","body_memory_held":)" + std::to_string(held) + "}");
}

std::string Gateway::clientOf(const HttpRequest &req)
{
    // A user's token names the account, from whatever address it comes (its signature is checked
    // once, and then known); anybody else, and a token that does not verify, is its address.
    std::string reason;
    const auto caller = m_context.caller(req, reason);
    if (caller && !caller->subject.empty())
        return "account " + caller->subject;
    return "address " + req.peerAddress;
}

BodyPlan Gateway::admit(const HttpRequest &req, HttpResponse &res)
{
    // The head's text, route and API key were checked by the triage.
    const Service service = serviceOf(req.path);
    // Kept apart from plan, which admitUpload may have partly filled in before it answers false.
    BodyPlan refuse;
    refuse.kind = BodyPlan::Kind::Refuse;
    BodyPlan plan;
    plan.kind = BodyPlan::Kind::Memory;
    switch (service) {
    case Service::Rest:
    case Service::Auth:
        plan.limit = m_context.config.maxJsonBody;
        return plan;
    case Service::Storage:
        // Cutting 19 characters removes "/storage/v1/object/", so "/storage/v1/object/pics/a.png"
        // is passed on as "pics/a.png". Any other storage path is passed on as an empty name.
        if (m_storage.admitUpload(startsWith(req.path, "/storage/v1/object/") ? req.path.substr(19)
                                                                              : std::string(),
                                  req, res, plan))
            return plan;
        return refuse;
    default:
        plan.limit = kSmallBody;
        return plan;
    }
}

void Gateway::refuseTooLarge(const HttpRequest &req, HttpResponse &res)
{
    switch (serviceOf(req.path)) {
    case Service::Rest:
        return RestService::sendError(res,
                                      {413, "PGRST413", "Payload too large", std::nullopt, std::nullopt});
    case Service::Auth:
        return AuthService::sendError(res, 413, "request_too_large", "Request body too large");
    case Service::Storage:
        return StorageService::sendError(res, "413", "Payload too large",
                                         "The object exceeded the maximum allowed size");
    default:
        return res.json(413, R"({"message":"Payload too large"})");
    }
}

void Gateway::refuseBusy(const HttpRequest &req, HttpResponse &res, Busy why)
{
    static const std::string kClient =
        "Hay demasiadas solicitudes tuyas en curso. Probá de nuevo en unos segundos.";
    static const std::string kMemory =
        "El servidor está recibiendo demasiados datos en este momento. Probá de nuevo en unos segundos.";
    const std::string &words = why == Busy::Memory ? kMemory : kClient;
    switch (serviceOf(req.path)) {
    case Service::Rest:
        return RestService::sendError(res, {503, "PGRST003", words, std::nullopt, std::nullopt});
    case Service::Auth:
        return AuthService::sendError(res, 503, "over_request_rate_limit", words);
    case Service::Storage:
    case Service::PublicFile:
        return StorageService::sendError(res, "503", "Service Unavailable", words, 503);
    default:
        return res.json(503, nlohmann::json{{"message", words}}.dump());
    }
}

void Gateway::handle(HttpRequest &req, HttpResponse &res)
{
    const std::string &path = req.path;
    switch (serviceOf(path)) {
    case Service::Health:
        return healthy(res);
    case Service::TaskTracker: {
        // Outside services: each checks its own credential.
        const std::string rest = path.substr(13);
        const auto slash = rest.find('/');
        // For "/api/v2/list/42/task" rest is "42/task", the slash is at 2 and "42" is handed on.
        // "42/x/task" fails because everything from the first slash must equal "/task", and
        // "/task" alone fails because nothing stands before the slash.
        if (req.method == "POST" && slash != std::string::npos && slash > 0 && rest.substr(slash) == "/task")
            return m_standIn.handleTask(rest.substr(0, slash), req, res);
        return notFound(res);
    }
    case Service::Notifications:
        if (req.method == "POST")
            return m_standIn.handleNotification(req, res);
        return notFound(res);
    case Service::PublicFile:
        // The cut leaves "public/" in front, so "/storage/v1/object/public/a.png" arrives as
        // "public/a.png", cut at the same place as the other object paths below.
        return m_storage.handle(path.substr(19), req, res);
    case Service::Recorded:
        if (req.method == "GET")
            return m_standIn.handleRecorded(req, res);
        return notFound(res);
    case Service::Rest:
        // Calls are tested before tables: read as a table name, "rpc/sum" holds a slash and would
        // end in a 404. As the path is already decoded, a slash sent as %2F inside a name is
        // refused too.
        if (startsWith(path, "/rest/v1/rpc/")) {
            const std::string name = path.substr(13);
            if (name.empty() || name.find('/') != std::string::npos)
                return notFound(res);
            return m_rest.handleCall(name, req, res);
        } else {
            const std::string name = path.substr(9);
            if (name.empty() || name.find('/') != std::string::npos)
                return notFound(res);
            return m_rest.handleTable(name, req, res);
        }
    // A known path with another method gets the same 404 as an unknown path.
    case Service::Auth:
        if (path == "/auth/v1/token" && req.method == "POST")
            return m_auth.handleToken(req, res);
        if (path == "/auth/v1/signup" && req.method == "POST")
            return m_auth.handleSignup(req, res);
        return notFound(res);
    case Service::Storage:
        if (startsWith(path, "/storage/v1/object/"))
            return m_storage.handle(path.substr(19), req, res);
        return notFound(res);
    case Service::None:
        return notFound(res);
    }
}

} // namespace gateway
