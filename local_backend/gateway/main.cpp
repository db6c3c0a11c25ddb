// The local stand-in of the hosted backend: REST over the database, accounts, file store and the
// outside-service stand-ins on one loopback port.
//
//   velmora_gateway [--port N] [--db CONNINFO] [--storage DIR] [--pool N] [--workers N]
//   velmora_gateway make-key ROLE      prints a long-lived token for ROLE signed with the secret
//
// Secrets come from the environment so that they never show in a process list:
//   VELMORA_JWT_SECRET, VELMORA_ANON_KEY, VELMORA_TASK_TRACKER_TOKEN, VELMORA_NOTIFICATION_KEY.
// VELMORA_STATEMENT_LOG names a file that receives the text of every REST statement.

#include "gateway.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

gateway::HttpServer *g_server = nullptr;

void onSignal(int)
{
    if (g_server)
        g_server->stop();
}

std::string env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

int main(int argc, char **argv)
{
    gateway::GatewayConfig config;
    config.connInfo = env("VELMORA_DB_CONNINFO");
    config.jwtSecret = env("VELMORA_JWT_SECRET");
    config.anonKey = env("VELMORA_ANON_KEY");
    config.taskTrackerToken = env("VELMORA_TASK_TRACKER_TOKEN");
    config.notificationKey = env("VELMORA_NOTIFICATION_KEY");
    config.statementLog = env("VELMORA_STATEMENT_LOG");
    config.storageDir = env("VELMORA_STORAGE_DIR");

    if (argc == 3 && std::strcmp(argv[1], "make-key") == 0) {
        if (config.jwtSecret.size() < 32) {
            std::cerr << "VELMORA_JWT_SECRET must hold at least 32 characters\n";
            return 2;
        }
        const long long now = gateway::GatewayContext::now();
        nlohmann::ordered_json claims = {
            {"iss", "velmora-local"}, {"role", argv[2]}, {"iat", now}, {"exp", now + 10LL * 365 * 24 * 3600}};
        std::cout << gateway::Jwt(config.jwtSecret).sign(claims) << '\n';
        return 0;
    }

    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--port")
            config.port = std::atoi(value.c_str());
        else if (flag == "--db")
            config.connInfo = value;
        else if (flag == "--storage")
            config.storageDir = value;
        else if (flag == "--pool")
            config.poolSize = static_cast<std::size_t>(std::atoi(value.c_str()));
        else if (flag == "--workers")
            config.workers = static_cast<std::size_t>(std::atoi(value.c_str()));
        else {
            std::cerr << "unknown option " << flag << '\n';
            return 2;
        }
    }
    if ((argc - 1) % 2 != 0) {
        std::cerr << "options take a value\n";
        return 2;
    }
    if (config.jwtSecret.size() < 32 || config.anonKey.empty() || config.storageDir.empty()) {
        std::cerr
            << "VELMORA_JWT_SECRET (32+ characters), VELMORA_ANON_KEY and a storage folder are required\n";
        return 2;
    }

    gateway::PgPool pool(config.connInfo, config.poolSize);
    gateway::Catalogue catalogue(pool);
    const gateway::Jwt jwt(config.jwtSecret);
    gateway::GatewayContext context(config, pool, catalogue, jwt);
    gateway::Gateway router(context);

    gateway::HttpServer server(
        config.workers, config.maxUploadBody,
        [&](const gateway::HttpRequest &req, gateway::HttpResponse &res) { router.handle(req, res); });
    if (!server.bind(config.host, config.port)) {
        std::cerr << "cannot listen on " << config.host << ":" << config.port << ": " << std::strerror(errno)
                  << '\n';
        return 1;
    }
    g_server = &server;
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << "listening on http://" << config.host << ":" << server.port() << std::endl;
    server.run();
    return 0;
}
