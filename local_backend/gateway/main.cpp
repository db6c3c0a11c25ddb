// The local stand-in of the hosted backend: REST over the database, accounts, file store and the
// outside-service stand-ins on one loopback port.
//
//   velmora_gateway [--port N] [--port-file FILE] [--db CONNINFO] [--storage DIR] [--pool N] [--workers N]
//   velmora_gateway make-key ROLE      prints a long-lived token for ROLE signed with the secret
//
// --port 0 lets the kernel choose a free port; --port-file receives the port once it is bound.
// SIGTERM and SIGINT stop the gateway gracefully: requests under way are answered first.
//
// Secrets come from the environment so that they never show in a process list:
//   VELMORA_JWT_SECRET, VELMORA_ANON_KEY, VELMORA_TASK_TRACKER_TOKEN, VELMORA_NOTIFICATION_KEY.
// VELMORA_STATEMENT_LOG names a file that receives the text of every REST statement.

#include "gateway.h"
#include "http_server.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <malloc.h>

namespace {

// All a signal handler may safely do: set a lock-free flag that the server watches.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onSignal(int)
{
    g_stopRequested = true;
}

std::string env(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

int main(int argc, char **argv)
{
    // What a request took goes back to the system once it is answered, so that the gateway's
    // memory follows the requests under way rather than the largest it ever had: blocks of a MiB
    // or more (bodies, their copies for the database, large answers) are mapped on their own and
    // returned when freed, where the allocator would raise that bound after the first such block
    // and keep them in its heaps; and the threads share 8 heaps rather than each worker keeping
    // one, with whatever its largest request left in it (HttpSession gives back what a large
    // request left free in them).
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_ARENA_MAX, 8);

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

    std::string portFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--port")
            config.port = std::atoi(value.c_str());
        else if (flag == "--port-file")
            portFile = value;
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
    // Ready before the first request: the database connections, warmed up, and the catalogue. A
    // database that is not up yet delays neither; they are then made when requests need them.
    pool.openAhead([&context](gateway::PgConnection &conn) { context.warmUp(conn); });
    catalogue.refreshed();
    // The API key comes with nearly every request: its signature is checked once, now.
    {
        gateway::HttpRequest keyed;
        keyed.headers.emplace_back("authorization", "Bearer " + config.anonKey);
        std::string reason;
        context.caller(keyed, reason);
    }
    gateway::Gateway router(context);

    gateway::HttpServerLimits limits;
    limits.threads = config.workers;
    // One worker in eight is kept for clients with little being worked on: 4 of the 32.
    limits.keptWorkers = config.workers / 8;
    gateway::HttpServer server(limits, router);
    router.reportBodyMemory([&server] { return server.bodyMemoryHeld(); });
    std::string error;
    if (!server.bind(config.host, config.port, error)) {
        std::cerr << "cannot listen on " << config.host << ":" << config.port << ": " << error << '\n';
        return 1;
    }
    // Tokens name the address they were issued at, and the addresses of stored pictures are
    // checked against it (GatewayConfig::publicUrl).
    config.port = server.port();
    struct sigaction action {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    server.run(g_stopRequested, [&] {
        // The port is told once requests are taken.
        if (!portFile.empty()) {
            const std::string partial = portFile + ".partial";
            std::ofstream(partial) << server.port() << '\n';
            std::rename(partial.c_str(), portFile.c_str());
        }
        std::cout << "listening on http://" << config.host << ":" << server.port() << std::endl;
    });
    std::cout << "stopped" << std::endl;
    return 0;
}
