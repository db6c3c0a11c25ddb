#include "gateway.h"

#include <openssl/crypto.h>

namespace gateway {

namespace {

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.rfind(prefix, 0) == 0;
}

void notFound(HttpResponse &res)
{
    res.json(404, R"({"message":"no Route matched with those values"})");
}

} // namespace

Gateway::Gateway(GatewayContext &context)
    : m_context(context), m_rest(context), m_auth(context), m_storage(context), m_standIn(context)
{
}

bool Gateway::apiKeyAccepted(const HttpRequest &req, HttpResponse &res) const
{
    const std::string key = req.header("apikey");
    if (key.empty()) {
        res.json(401, R"({"message":"No API key found in request"})");
        return false;
    }
    const std::string &expected = m_context.config.anonKey;
    if (key.size() != expected.size() || CRYPTO_memcmp(key.data(), expected.data(), key.size()) != 0) {
        res.json(401, R"({"message":"Invalid API key"})");
        return false;
    }
    return true;
}

void Gateway::handle(const HttpRequest &req, HttpResponse &res)
{
    const std::string &path = req.path;
    if (path == "/__stand_in/health")
        return res.json(200, R"({"status":"ok"})");

    // Outside services: each checks its own credential.
    if (startsWith(path, "/api/v2/list/") && req.method == "POST") {
        const std::string rest = path.substr(13);
        const auto slash = rest.find('/');
        if (slash != std::string::npos && slash > 0 && rest.substr(slash) == "/task")
            return m_standIn.handleTask(rest.substr(0, slash), req, res);
        return notFound(res);
    }
    if (path == "/api/v1/notifications" && req.method == "POST")
        return m_standIn.handleNotification(req, res);

    // Public files are read by image views that send no key.
    if (startsWith(path, "/storage/v1/object/public/"))
        return m_storage.handle(path.substr(19), req, res);

    if (!startsWith(path, "/rest/v1/") && !startsWith(path, "/auth/v1/") &&
        !startsWith(path, "/storage/v1/") && path != "/__stand_in/requests")
        return notFound(res);
    if (!apiKeyAccepted(req, res))
        return;

    if (path == "/__stand_in/requests" && req.method == "GET")
        return m_standIn.handleRecorded(req, res);
    if (startsWith(path, "/rest/v1/rpc/")) {
        const std::string name = path.substr(13);
        if (name.empty() || name.find('/') != std::string::npos)
            return notFound(res);
        return m_rest.handleCall(name, req, res);
    }
    if (startsWith(path, "/rest/v1/")) {
        const std::string name = path.substr(9);
        if (name.empty() || name.find('/') != std::string::npos)
            return notFound(res);
        return m_rest.handleTable(name, req, res);
    }
    if (path == "/auth/v1/token" && req.method == "POST")
        return m_auth.handleToken(req, res);
    if (path == "/auth/v1/signup" && req.method == "POST")
        return m_auth.handleSignup(req, res);
    if (startsWith(path, "/storage/v1/object/"))
        return m_storage.handle(path.substr(19), req, res);
    notFound(res);
}

} // namespace gateway
