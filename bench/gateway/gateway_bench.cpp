// Throughput and latency of an indexed read through the gateway, next to the same database work
// done by a client of PostgreSQL itself: statement by statement (four round trips), and all four
// statements in one round trip (pipelined, as the gateway sends them). At 1, 8 and 64 concurrent
// clients, each keeping its connection (to the gateway from an address of its own); the last
// columns are the gateway's figures as ratios of each libpq side's. Before the levels, the first
// burst: 64 clients' first requests to a gateway that has just started, while its database
// connections and catalogue may still be on the way.
//
//   scripts/local-backend start
//   build/bench/gateway/gateway_bench [status-file] [seconds-per-level] [gateway-executable]
//
// The status file is the one `scripts/local-backend start` writes (default
// /tmp/velmora-local-backend-<uid>/status.env); the bench reads the folder's secrets, so run it as
// the folder's owner. It starts a gateway of its own on the stand-in's database (the build's
// executable unless another is named) and stops it at the end. A scratch table is created and
// dropped again.
//
// Goals: at 8 clients at least 0.8 of libpq's throughput (statement by statement) and at most
// 1.5 times its p99; at 64 clients a p99 under 50 ms and at least half of libpq's throughput; a
// first burst whose p99 stays under 50 ms.

#include "direct_session.h"
#include "gateway_process.h"
#include "http_connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 10000;
constexpr int kBurstClients = 64;
constexpr int kBurstRequests = 20;

std::map<std::string, std::string> readStatus(const std::string &path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

std::string readFirstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool exec(PGconn *conn, const char *sql)
{
    PGresult *r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", PQerrorMessage(conn));
    PQclear(r);
    return ok;
}

// The claims inside a token (its middle part), as the gateway sets them for the request.
std::string tokenClaims(const std::string &token)
{
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    std::string text = token.substr(first + 1, second - first - 1);
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        const char *alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        const char *at = std::char_traits<char>::find(alphabet, 64, c);
        if (!at)
            break;
        value = (value << 6) | static_cast<unsigned>(at - alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

// A process's CPU time in clock ticks: its own (utime + stime) and that of its children it
// has waited for (cutime + cstime); and its parent.
struct ProcessTimes {
    long own = 0;
    long children = 0;
    long parent = 0;
};

ProcessTimes processTimes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    ProcessTimes times;
    if (close == std::string::npos)
        return times;
    // After the name: state, ppid, ... utime, stime, cutime, cstime are the 12th to 15th.
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < line.size()) {
        const auto space = line.find(' ', at);
        fields.push_back(line.substr(at, space - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    if (fields.size() > 14) {
        times.parent = std::atol(fields[1].c_str());
        times.own = std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
        times.children = std::atol(fields[13].c_str()) + std::atol(fields[14].c_str());
    }
    return times;
}

// All the CPU time the database has used so far: the server's processes that run, and those that
// have ended (their time is added to the server's own once it has collected them).
long databaseTicks(pid_t server)
{
    const ProcessTimes main = processTimes(server);
    long ticks = main.own + main.children;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const ProcessTimes child = processTimes(static_cast<pid_t>(std::atol(name.c_str())));
        if (child.parent == server)
            ticks += child.own;
    }
    return ticks;
}

double microsPerRequest(long ticks, long requests)
{
    return requests > 0
               ? ticks * 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK)) / static_cast<double>(requests)
               : 0;
}

struct Figures {
    double perSecond = 0;
    double p50Ms = 0;
    double p95Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
    long requests = 0;
    long failures = 0;
    double clientCpuMicros = 0; // CPU time of the client threads, per request
};

Figures summarise(std::vector<double> all, double seconds, long failures, double clientCpuSeconds)
{
    std::sort(all.begin(), all.end());
    Figures f;
    if (all.empty())
        return f;
    f.requests = static_cast<long>(all.size());
    f.perSecond = seconds > 0 ? static_cast<double>(all.size()) / seconds : 0;
    f.p50Ms = all[all.size() / 2];
    f.p95Ms = all[std::min(all.size() - 1, all.size() * 95 / 100)];
    f.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    f.maxMs = all.back();
    f.failures = failures;
    f.clientCpuMicros = clientCpuSeconds * 1e6 / static_cast<double>(all.size());
    return f;
}

double threadCpuSeconds()
{
    // User and system time of the calling thread only: the other threads are the ones measured.
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs one request function per thread, all starting together, for the given time or number of
// requests per thread, and gathers every latency.
Figures measure(int threads, double seconds, int requestsEach,
                const std::function<std::function<bool(long)>()> &makeWorker)
{
    std::vector<std::vector<double>> latencies(threads);
    std::vector<double> cpu(threads);
    std::atomic<long> failures{0};
    std::barrier start(threads + 1);
    std::vector<std::thread> pool;
    Clock::time_point end;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            auto work = makeWorker();
            std::mt19937 random(static_cast<unsigned>(t + 1));
            std::uniform_int_distribution<long> id(1, kRows);
            start.arrive_and_wait();
            const double cpuBefore = threadCpuSeconds();
            for (int n = 0; requestsEach > 0 ? n < requestsEach : Clock::now() < end; ++n) {
                const auto begin = Clock::now();
                if (!work(id(random)))
                    ++failures;
                latencies[t].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            }
            cpu[t] = threadCpuSeconds() - cpuBefore;
        });
    }
    const auto began = Clock::now();
    end = began + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    start.arrive_and_wait();
    for (auto &th : pool)
        th.join();
    const double took = std::chrono::duration<double>(Clock::now() - began).count();
    std::vector<double> all;
    for (auto &l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    double clientCpu = 0;
    for (const double c : cpu)
        clientCpu += c;
    return summarise(std::move(all), requestsEach > 0 ? took : seconds, failures, clientCpu);
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string statusPath =
        argc > 1 ? argv[1] : "/tmp/velmora-local-backend-" + std::to_string(getuid()) + "/status.env";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    const std::string binary = argc > 3 ? argv[3] : VELMORA_GATEWAY_BIN;
    auto status = readStatus(statusPath);
    const std::string anonKey = status["ANON_KEY"];
    const std::string conninfo = status["DB_CONNINFO"];
    if (anonKey.empty() || conninfo.empty() || status["DATA_DIR"].empty()) {
        std::fprintf(stderr, "no running stand-in described in %s (scripts/local-backend start)\n",
                     statusPath.c_str());
        return 2;
    }

    PGconn *admin = PQconnectdb(conninfo.c_str());
    if (PQstatus(admin) != CONNECTION_OK) {
        std::fprintf(stderr, "%s\n", PQerrorMessage(admin));
        return 1;
    }
    PQsetNoticeProcessor(
        admin, [](void *, const char *) {}, nullptr);
    const bool ready =
        exec(admin, "DROP TABLE IF EXISTS public.bench_items") &&
        exec(admin, "CREATE TABLE public.bench_items (id bigint PRIMARY KEY, name text NOT NULL, "
                    "price numeric(12,2) NOT NULL, active boolean NOT NULL)") &&
        exec(admin, "INSERT INTO public.bench_items SELECT g, 'item ' || g, g * 1.25, g % 2 = 0 "
                    "FROM generate_series(1, 10000) g") &&
        exec(admin, "GRANT SELECT ON public.bench_items TO anon, authenticated") &&
        exec(admin, "ANALYZE public.bench_items");
    if (!ready)
        return 1;

    int exitCode = 0;
    {
        const GatewayProcess gateway(binary, status);
        if (gateway.port() == 0) {
            std::fprintf(stderr, "%s\n", gateway.error().c_str());
            exec(admin, "DROP TABLE public.bench_items");
            PQfinish(admin);
            return 1;
        }
        const std::string host = "127.0.0.1";
        const int port = gateway.port();
        const std::string head = " HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) +
                                 "\r\napikey: " + anonKey + "\r\nAuthorization: Bearer " + anonKey +
                                 "\r\n\r\n";
        // Each client from a loopback address of its own, as a gateway's clients come from
        // addresses of their own: from one address they would be one client, with one client's
        // share of the gateway's workers.
        std::atomic<int> clients{0};
        auto gatewayWorker = [&]() -> std::function<bool(long)> {
            const int n = ++clients;
            auto connection = std::make_shared<HttpConnection>(
                host, port, "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250));
            auto body = std::make_shared<std::string>();
            return [connection, body, head](long id) {
                return connection->exchange("GET /rest/v1/bench_items?id=eq." + std::to_string(id) + head,
                                            *body) == 200 &&
                       body->size() > 2;
            };
        };
        // What the gateway sets for such a request: the token's claims, the headers it came with.
        const std::string claims = tokenClaims(anonKey);
        const std::string headers = "{\"apikey\":\"" + anonKey + "\",\"authorization\":\"Bearer " + anonKey +
                                    "\",\"host\":\"" + host + ":" + std::to_string(port) + "\"}";
        std::string gatewayConninfo = conninfo;
        gatewayConninfo = gatewayConninfo.substr(0, gatewayConninfo.find("user=")) + "user=authenticator";
        auto directWorker = [&](bool pipelined) {
            return [&, pipelined]() -> std::function<bool(long)> {
                auto session = std::make_shared<DirectSession>(gatewayConninfo, claims, headers, pipelined);
                return [session](long id) { return session->read(id); };
            };
        };

        const Figures burst = measure(kBurstClients, 0, kBurstRequests, gatewayWorker);
        const Figures again = measure(kBurstClients, 0, kBurstRequests, gatewayWorker);
        std::printf(
            "first burst after the start: %d clients x %d requests: p50 %.2f ms, p99 %.2f ms, max %.2f ms, "
            "failures %ld\n",
            kBurstClients, kBurstRequests, burst.p50Ms, burst.p99Ms, burst.maxMs, burst.failures);
        std::printf("the same burst again, all warm:        p50 %.2f ms, p99 %.2f ms, max %.2f ms\n\n",
                    again.p50Ms, again.p99Ms, again.maxMs);

        const pid_t server =
            static_cast<pid_t>(std::atol(readFirstLine(status["DATA_DIR"] + "/pg/postmaster.pid").c_str()));
        std::printf("indexed GET by primary key, %d rows, %.1f s per level and side; CPU in microseconds per "
                    "request\n",
                    kRows, seconds);
        std::printf("%-7s %-18s %9s %8s %8s %8s | %8s %8s %8s\n", "clients", "side", "r/s", "p50 ms",
                    "p95 ms", "p99 ms", "client", "gateway", "database");
        bool goalsMet = burst.p99Ms < 50 && burst.failures == 0;
        for (const int threads : {1, 8, 64}) {
            struct Side {
                const char *name;
                std::function<std::function<bool(long)>()> worker;
                Figures figures{};
            };
            Side sides[] = {{"gateway", gatewayWorker},
                            {"libpq one by one", directWorker(false)},
                            {"libpq pipelined", directWorker(true)}};
            for (Side &side : sides) {
                const long gatewayBefore = processTimes(gateway.pid()).own;
                const long databaseBefore = server > 0 ? databaseTicks(server) : 0;
                side.figures = measure(threads, seconds, 0, side.worker);
                // The server collects the ended connections' processes shortly after they end.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const Figures &f = side.figures;
                const double gatewayCpu =
                    microsPerRequest(processTimes(gateway.pid()).own - gatewayBefore, f.requests);
                const double databaseCpu =
                    server > 0 ? microsPerRequest(databaseTicks(server) - databaseBefore, f.requests) : 0;
                std::printf("%-7d %-18s %9.0f %8.2f %8.2f %8.2f | %8.0f %8.0f %8.0f\n", threads, side.name,
                            f.perSecond, f.p50Ms, f.p95Ms, f.p99Ms, f.clientCpuMicros, gatewayCpu,
                            databaseCpu);
                if (f.failures)
                    std::printf("  failures: %ld\n", f.failures);
            }
            const Figures &gw = sides[0].figures;
            const Figures &one = sides[1].figures;
            const Figures &piped = sides[2].figures;
            std::printf(
                "%-7s gateway / libpq: one by one r/s %.2fx p99 %.2fx; pipelined r/s %.2fx p99 %.2fx\n", "",
                ratio(gw.perSecond, one.perSecond), ratio(gw.p99Ms, one.p99Ms),
                ratio(gw.perSecond, piped.perSecond), ratio(gw.p99Ms, piped.p99Ms));
            goalsMet = goalsMet && gw.failures == 0;
            if (threads == 8)
                goalsMet = goalsMet && ratio(gw.perSecond, one.perSecond) >= 0.8 &&
                           ratio(gw.p99Ms, one.p99Ms) <= 1.5;
            if (threads == 64)
                goalsMet = goalsMet && gw.p99Ms < 50 && ratio(gw.perSecond, one.perSecond) >= 0.5;
        }
        std::printf(
            "\ngoals (8 clients: >= 0.8x libpq's throughput, <= 1.5x its p99; 64 clients: p99 < 50 ms, "
            ">= 0.5x; first burst: p99 < 50 ms): %s\n",
            goalsMet ? "met" : "NOT met");
        exitCode = 0;
    }
    exec(admin, "DROP TABLE public.bench_items");
    PQfinish(admin);
    return exitCode;
}
