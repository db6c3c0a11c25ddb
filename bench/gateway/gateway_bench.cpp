// Throughput and latency of a simple indexed read through the gateway, next to the same work
// (transaction, role and request settings, the JSON-producing query) sent through libpq directly,
// at 1, 8 and 64 concurrent clients, each keeping its connection. The last columns are the
// gateway's figures as ratios of libpq's; the goal at 64 clients is a p99 under 50 ms and at least
// half of libpq's throughput.
//
//   scripts/local-backend start
//   build/bench/gateway/gateway_bench [status-file] [seconds-per-level]
//
// The status file is the one `scripts/local-backend start` writes (default
// /tmp/velmora-local-backend-<uid>/status.env). A scratch table is created and dropped again.

#include <httplib.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 10000;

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

bool exec(PGconn *conn, const char *sql)
{
    PGresult *r = PQexec(conn, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s\n", PQerrorMessage(conn));
    PQclear(r);
    return ok;
}

struct Figures {
    double perSecond = 0;
    double p50Ms = 0;
    double p95Ms = 0;
    double p99Ms = 0;
    long failures = 0;
};

// Runs one request function per thread for the given time and gathers every latency.
Figures measure(int threads, double seconds, const std::function<std::function<bool(long)>()> &makeWorker)
{
    std::vector<std::vector<double>> latencies(threads);
    std::atomic<long> failures{0};
    std::vector<std::thread> pool;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            auto work = makeWorker();
            std::mt19937 random(static_cast<unsigned>(t + 1));
            std::uniform_int_distribution<long> id(1, kRows);
            while (Clock::now() < end) {
                const auto start = Clock::now();
                if (!work(id(random)))
                    ++failures;
                latencies[t].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    for (auto &th : pool)
        th.join();
    std::vector<double> all;
    for (auto &l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    Figures f;
    if (all.empty())
        return f;
    f.perSecond = static_cast<double>(all.size()) / seconds;
    f.p50Ms = all[all.size() / 2];
    f.p95Ms = all[std::min(all.size() - 1, all.size() * 95 / 100)];
    f.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    f.failures = failures;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string statusPath =
        argc > 1 ? argv[1] : "/tmp/velmora-local-backend-" + std::to_string(getuid()) + "/status.env";
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    auto status = readStatus(statusPath);
    const std::string apiUrl = status["API_URL"];
    const std::string anonKey = status["ANON_KEY"];
    const std::string conninfo = status["DB_CONNINFO"];
    if (apiUrl.empty() || anonKey.empty() || conninfo.empty()) {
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

    const auto hostStart = apiUrl.find("//") + 2;
    const auto colon = apiUrl.rfind(':');
    const std::string host = apiUrl.substr(hostStart, colon - hostStart);
    const int port = std::atoi(apiUrl.c_str() + colon + 1);

    auto gatewayWorker = [&]() -> std::function<bool(long)> {
        auto client = std::make_shared<httplib::Client>(host, port);
        client->set_keep_alive(true);
        const httplib::Headers headers = {{"apikey", anonKey}, {"Authorization", "Bearer " + anonKey}};
        return [client, headers](long id) {
            auto res = client->Get("/rest/v1/bench_items?id=eq." + std::to_string(id), headers);
            return res && res->status == 200 && res->body.size() > 2;
        };
    };
    // The same work a request does in the database, without HTTP: transaction, role and settings,
    // and the JSON-producing read.
    const std::string directConninfo = conninfo;
    auto directWorker = [&]() -> std::function<bool(long)> {
        std::shared_ptr<PGconn> conn(PQconnectdb(directConninfo.c_str()), PQfinish);
        return [conn](long id) {
            const std::string idText = std::to_string(id);
            const char *values[] = {idText.c_str()};
            PGresult *begin = PQexec(conn.get(), "BEGIN");
            PQclear(begin);
            PGresult *setup =
                PQexec(conn.get(), "SELECT set_config('role', 'anon', true), "
                                   "set_config('request.jwt.claims', '{\"role\":\"anon\"}', true)");
            PQclear(setup);
            PGresult *r = PQexecParams(conn.get(),
                                       "SELECT coalesce(json_agg(_r), '[]')::text, count(*) FROM "
                                       "(SELECT _t.* FROM public.bench_items AS _t WHERE _t.id = $1) AS _r",
                                       1, nullptr, values, nullptr, nullptr, 0);
            const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
            PQclear(r);
            PGresult *commit = PQexec(conn.get(), "COMMIT");
            PQclear(commit);
            return ok;
        };
    };

    std::printf("indexed GET by primary key, %d rows, %.1f s per level and side\n", kRows, seconds);
    std::printf("%-7s | %9s %7s %7s %7s | %9s %7s %7s %7s | %9s %9s\n", "clients", "gw r/s", "p50 ms",
                "p95 ms", "p99 ms", "libpq r/s", "p50 ms", "p95 ms", "p99 ms", "r/s ratio", "p99 ratio");
    bool goalMet = true;
    for (const int threads : {1, 8, 64}) {
        const Figures gw = measure(threads, seconds, gatewayWorker);
        const Figures pq = measure(threads, seconds, directWorker);
        const double rate = pq.perSecond > 0 ? gw.perSecond / pq.perSecond : 0.0;
        const double tail = pq.p99Ms > 0 ? gw.p99Ms / pq.p99Ms : 0.0;
        std::printf("%-7d | %9.0f %7.2f %7.2f %7.2f | %9.0f %7.2f %7.2f %7.2f | %8.2fx %8.2fx\n", threads,
                    gw.perSecond, gw.p50Ms, gw.p95Ms, gw.p99Ms, pq.perSecond, pq.p50Ms, pq.p95Ms, pq.p99Ms,
                    rate, tail);
        if (gw.failures || pq.failures)
            std::printf("  failures: gateway %ld, libpq %ld\n", gw.failures, pq.failures);
        if (threads == 64)
            goalMet = gw.p99Ms < 50 && rate >= 0.5 && gw.failures == 0;
    }
    std::printf("goal at 64 clients (p99 < 50 ms, throughput >= 0.5x libpq): %s\n",
                goalMet ? "met" : "NOT met");
    exec(admin, "DROP TABLE public.bench_items");
    PQfinish(admin);
    return 0;
}
