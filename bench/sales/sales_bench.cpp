// A branch's sales under the loads that meet on its numbers, its counts, its day's totals and its
// company's loyalty ledger, each phase printing per kind of request how many were answered, how
// many failed and how many of those were server errors (5xx), and the p50, p99 and slowest time:
//
//  - alone: simple cash sales into the register the largest sales go to and into another register
//    of the branch, new counter orders, and a cash sale in Sucursal Norte, each sent back to back by
//    one client;
//  - largest: the same while one client sends the largest sales the stand-in takes in three
//    overlapping loops. The largest sale is found, not assumed: the sale of 1,000 with 30,000 lines
//    of 0 that a person never enters is tried first; if the stand-in refuses it, the largest sale
//    its rules allow (a line on every payment method of the company, the change among them, each
//    with the longest description) is sent instead;
//  - kinds: every kind of sale at once, one client each: simple sales without and with a client,
//    payments of open orders without and with a client, new counter orders and cash movements;
//  - client: 8 clients selling with a client (simple sales, each its own client of the company) and
//    4 paying open orders with a client, then the same 8 and 4 without a client; the pace with a
//    client as a share of the pace without (both in the same run, so the machine's load counts
//    alike);
//  - flag: 16 clients selling back to back with cash, first alone and then while the owner changes
//    whether cash is cash, a change every second or so (each one and back again): how long each
//    change took to commit, how many did not within the phase, and the sales' pace beside the
//    changes as a share of their pace beside none;
//  - orders, movements: one client sending the largest list of new orders (or of cash movements)
//    the stand-in takes in one request: first alone, with a single order (or a movement into
//    another register) sent 0.3, 1 and 2 s after the list; then three overlapping loops of lists
//    of one row, and of the largest list, each beside the same request sent singly, the branch's
//    cash sales and a cash sale in Sucursal Norte (the lists of one row show what any three
//    clients writing the table back to back cost the others on the machine at hand). The list
//    tried first is one that held a branch's numbering for seconds (16,000 orders, 8,000
//    movements); when it is refused, the bound the database states is sent.
//
//   build/bench/sales/sales_bench [seconds of each loaded phase (each half of "flag")] [seconds alone]
//                                 [seconds of each half of "client"] [phases, comma-separated]
//
// It starts a private seeded stand-in of its own (the demo data: the sales go to Casa central,
// the other branch is Sucursal Norte) and stops it at the end; VELMORA_BENCH_TREE and
// VELMORA_BENCH_GATEWAY measure another version's (PrivateStandIn). Goals: the other sales' p99 in
// the branch under 100 ms beside the largest sales and lists; no sale with a client answered 5xx;
// a change of the flags of the method 16 clients sell with committed within 2 s.

#include "database.h"
#include "private_stand_in.h"
#include "test_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using velmora::test::BackendReply;
using velmora::test::HeaderPairs;
using velmora::test::TestBackend;

namespace {

const QString kCasaCentral = QStringLiteral("b0000000-0000-4000-8000-000000000001");
const QString kNorte = QStringLiteral("b0000000-0000-4000-8000-000000000002");
const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QByteArray kOwnerCentral = "e0000000-0000-4000-8000-000000000001";
const QByteArray kOwnerNorte = "e0000000-0000-4000-8000-000000000002";
constexpr int kHeavyLoops = 3;
constexpr int kSellersWithClient = 8;
constexpr int kPayersWithClient = 4;
constexpr int kFlagSellers = 16;
// A change of a flag that takes longer than this is reported as not met.
constexpr double kFlagGoalMs = 2000;
constexpr double kPrice = 1000;

// What a branch sells with: its simple-sales sector and register, its counter sector and the
// registers of its counter, its hall (which has an open count) and its deliveries.
struct Branch {
    QString simpleSector;
    QString simpleRegister;
    QString counterSector;
    QString counterRegister;
    QString hallRegister;
    QString deliveryRegister;
    QByteArray role;
};

struct Method {
    QString id;
    bool isChange = false;
};

QString one(const QString &query, const QStringList &params)
{
    return Database::instance().value(query, params).toString();
}

Branch branchOf(const QString &branchId, const QByteArray &role)
{
    // The branch's sector of that kind, and the first register of a sector by name.
    const auto sector = [&](const char *kind) {
        return one(QStringLiteral("select sector_id::text from \"SECTORS\" where branch_id = $1::uuid and ") +
                       QLatin1String(kind),
                   {branchId});
    };
    const auto firstRegister = [](const QString &sectorId) {
        return one(QStringLiteral("select cash_register_id::text from \"CASH_REGISTERS\" "
                                  "where sector_id = $1::uuid order by cash_register_name limit 1"),
                   {sectorId});
    };
    const auto named = [&](const char *name) {
        return one(QStringLiteral("select cash_register_id::text from \"CASH_REGISTERS\" "
                                  "where branch_id = $1::uuid and cash_register_name = $2"),
                   {branchId, QString::fromUtf8(name)});
    };
    Branch b;
    b.simpleSector = sector("is_simple");
    b.simpleRegister = firstRegister(b.simpleSector);
    b.counterSector = sector("is_counter");
    b.counterRegister = firstRegister(b.counterSector);
    b.hallRegister = named("Caja salón");
    b.deliveryRegister = named("Caja delivery");
    b.role = role;
    return b;
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A simple sale into a register of the branch (its simple-sales register when none is named), for a
// client of the company when one is given.
QByteArray simpleSale(const Branch &b, const QJsonArray &lines, double total, const QString &registerId = {},
                      const QString &clientId = {})
{
    return compact(
        {{QStringLiteral("p_order_payment_methods"), lines},
         {QStringLiteral("p_cash_register_id"), registerId.isEmpty() ? b.simpleRegister : registerId},
         {QStringLiteral("p_sector_id"), b.simpleSector},
         {QStringLiteral("p_client_id"), clientId.isEmpty() ? QStringLiteral("null") : clientId},
         {QStringLiteral("p_discount_to_apply"), QJsonValue()},
         {QStringLiteral("p_total"), total}});
}

QJsonObject line(const QString &method, double amount, const QString &description = QString())
{
    QJsonObject l{{QStringLiteral("payment_method_id"), method},
                  {QStringLiteral("order_payment_method_amount"), amount}};
    if (!description.isEmpty())
        l.insert(QStringLiteral("description"), description);
    return l;
}

QJsonObject counterOrder(const Branch &b)
{
    return {{QStringLiteral("cutlery"), 1},
            {QStringLiteral("sector_id"), b.counterSector},
            {QStringLiteral("branch_id"), kCasaCentral}};
}

QJsonObject movement(const QString &registerId, const QString &method, const QByteArray &role)
{
    return {{QStringLiteral("cash_register_id"), registerId},
            {QStringLiteral("payment_method_id"), method},
            {QStringLiteral("cash_register_movement_amount"), -100},
            {QStringLiteral("cash_register_movement_comment"), QStringLiteral("Compra de hielo")},
            {QStringLiteral("created_by"), QString::fromLatin1(role)},
            {QStringLiteral("branch_id"), kCasaCentral}};
}

// A request the way a client sends it: its own connection, answered in full.
struct Request {
    QByteArray method;
    QByteArray target;
    QByteArray body;
    HeaderPairs headers;

    BackendReply send() const { return TestBackend::instance().sendRaw(method, target, body, headers); }
};

// Open orders of Casa central's counter made beforehand by the owner, handed out one to each
// payment: a payment needs an order nobody has paid.
class OrderPool final
{
public:
    bool fill(const Branch &b, const QString &clientId, int count)
    {
        const QJsonArray made = Database::instance().rows(
            QStringLiteral(
                "insert into \"ORDERS\" (created_by, sector_id, branch_id, client_id, cutlery, "
                "order_subtotal) select $1::uuid, $2::uuid, $3::uuid, nullif($4, '')::uuid, 1, $5::numeric "
                "from generate_series(1, $6::int) returning order_id::text as id"),
            {QString::fromLatin1(b.role), b.counterSector, kCasaCentral, clientId, QString::number(kPrice),
             QString::number(count)});
        for (const QJsonValue &row : made)
            m_ids.push_back(row[QStringLiteral("id")].toString());
        return !m_ids.empty();
    }

    std::optional<QString> take()
    {
        const std::size_t at = m_next++;
        if (at >= m_ids.size()) {
            m_ranOut = true;
            return std::nullopt;
        }
        return m_ids[at];
    }

    bool ranOut() const { return m_ranOut; }

private:
    std::vector<QString> m_ids;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_ranOut{false};
};

struct Sample {
    double ms = 0;
    int status = -1;
};

// The figures of one kind of request: how many were answered, failed and failed as server errors
// (5xx, or no answer at all), and their times.
struct Figures {
    std::size_t requests = 0;
    int failed = 0;
    int serverErrors = 0;
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

// The next request of a loop's thread (its index given); none ends that thread.
using NextRequest = std::function<std::optional<Request>(int)>;

// The requests of one kind, sent back to back by each of its threads until told to stop.
class Loop final
{
public:
    Loop(QString name, int threads, NextRequest next) : m_name(std::move(name)), m_next(std::move(next))
    {
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back([this, t] { run(t); });
    }
    Loop(QString name, int threads, const Request &request)
        : Loop(std::move(name), threads, [request](int) { return std::optional<Request>(request); })
    {
    }
    ~Loop() { stop(); }

    void stop()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            if (t.joinable())
                t.join();
    }

    Figures figures() const
    {
        std::lock_guard lock(m_mutex);
        Figures f;
        std::vector<double> times;
        for (const Sample &s : m_samples) {
            times.push_back(s.ms);
            const bool ok = s.status >= 200 && s.status < 300;
            f.failed += ok ? 0 : 1;
            f.serverErrors += s.status >= 500 || s.status < 0 ? 1 : 0;
        }
        std::sort(times.begin(), times.end());
        const auto at = [&](double share) {
            return times.empty() ? 0.0
                                 : times.at(std::min(times.size() - 1, std::size_t(share * times.size())));
        };
        f.requests = times.size();
        f.p50 = at(0.5);
        f.p99 = at(0.99);
        f.max = times.empty() ? 0.0 : times.back();
        return f;
    }

    void print() const
    {
        const Figures f = figures();
        std::printf("  %-44s %8zu %7d %5d %9.1f %9.1f %9.1f\n", qPrintable(m_name), f.requests, f.failed,
                    f.serverErrors, f.p50, f.p99, f.max);
        std::lock_guard lock(m_mutex);
        if (!m_firstFailure.isEmpty())
            std::printf("      first failure: %s\n", qPrintable(m_firstFailure.left(160)));
    }

private:
    void run(int thread)
    {
        while (!m_stop) {
            const std::optional<Request> request = m_next(thread);
            if (!request)
                return;
            QElapsedTimer clock;
            clock.start();
            const BackendReply reply = request->send();
            const Sample sample{double(clock.nsecsElapsed()) / 1e6, reply.status};
            std::lock_guard lock(m_mutex);
            m_samples.push_back(sample);
            if ((sample.status < 200 || sample.status >= 300) && m_firstFailure.isEmpty())
                m_firstFailure =
                    QString::number(reply.status) + QLatin1Char(' ') + QString::fromUtf8(reply.body);
        }
    }

    QString m_name;
    NextRequest m_next;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
    mutable std::mutex m_mutex;
    std::vector<Sample> m_samples;
    QString m_firstFailure;
};

void header()
{
    std::printf("  %-44s %8s %7s %5s %9s %9s %9s\n", "", "answered", "failed", "5xx", "p50 ms", "p99 ms",
                "max ms");
}

// Runs the loops for some seconds, stops them all and prints them in the order given.
void runFor(int seconds, const std::vector<Loop *> &loops)
{
    header();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    for (Loop *loop : loops)
        loop->stop();
    for (const Loop *loop : loops)
        loop->print();
    std::printf("\n");
}

void goal(const char *name, double p99)
{
    std::printf("  %-44s %8.1f ms  %s\n", name, p99, p99 < 100 ? "met" : "NOT met");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto argument = [&](int i, int fallback) {
        return argc > i ? std::max(1, QString::fromLocal8Bit(argv[i]).toInt()) : fallback;
    };
    const int loadedSeconds = argument(1, 24);
    const int aloneSeconds = argument(2, 10);
    const int clientSeconds = argument(3, 30);
    const QStringList phases =
        QString::fromLocal8Bit(argc > 4 ? argv[4] : "alone,largest,kinds,client,flag,orders,movements")
            .split(QLatin1Char(','));

    PrivateStandIn standIn;
    if (!standIn.start())
        return 1;
    const QString token =
        TestBackend::instance().signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"));
    if (token.isEmpty() || !Database::instance().isOpen()) {
        std::fprintf(stderr, "the demo owner could not sign in, or the database is not open: %s\n",
                     qPrintable(Database::instance().error()));
        return 1;
    }
    const Branch central = branchOf(kCasaCentral, kOwnerCentral);
    const Branch norte = branchOf(kNorte, kOwnerNorte);
    std::vector<Method> methods;
    for (const QJsonValue &row :
         Database::instance().rows(QStringLiteral("select payment_method_id::text as id, is_change from "
                                                  "\"PAYMENT_METHODS\" where company_id = $1::uuid "
                                                  "order by payment_method_name"),
                                   {kCompany}))
        methods.push_back({row[QStringLiteral("id")].toString(), row[QStringLiteral("is_change")].toBool()});
    const auto cash = one(
        QStringLiteral("select payment_method_id::text from \"PAYMENT_METHODS\" where company_id = $1::uuid "
                       "and payment_method_name = 'Efectivo'"),
        {kCompany});
    if (central.simpleRegister.isEmpty() || central.counterRegister.isEmpty() ||
        central.hallRegister.isEmpty() || central.deliveryRegister.isEmpty() ||
        norte.simpleRegister.isEmpty() || cash.isEmpty()) {
        std::fprintf(stderr, "the demo data lacks a register of Casa central or Sucursal Norte, or the "
                             "cash method\n");
        return 1;
    }
    const auto acting = [&](const Branch &b) {
        return HeaderPairs{{"Authorization", "Bearer " + token.toUtf8()}, {"user_role_id", b.role}};
    };
    const QByteArray rpc = "/rest/v1/rpc/fn_create_order_simple";
    const QByteArray pay = "/rest/v1/rpc/fn_pay_order";
    const QJsonArray cashLine{line(cash, kPrice)};
    const Request cashSale{"POST", rpc, simpleSale(central, cashLine, kPrice), acting(central)};
    const Request otherRegisterSale{
        "POST", rpc, simpleSale(central, cashLine, kPrice, central.counterRegister), acting(central)};
    const Request newOrder{"POST", "/rest/v1/ORDERS", compact(counterOrder(central)), acting(central)};
    const Request norteSale{"POST", rpc, simpleSale(norte, cashLine, kPrice), acting(norte)};
    const Request otherMovement{"POST", "/rest/v1/CASH_REGISTER_MOVEMENTS",
                                compact(movement(central.deliveryRegister, cash, central.role)),
                                acting(central)};

    // Clients of the company, one for each client that sells or pays with one, as the owner adds
    // them (a request cannot); the demo company gives a welcome bonus and a cashback, so every
    // sale with a client writes the ledger.
    std::vector<QString> clients;
    for (const QJsonValue &row : Database::instance().rows(
             QStringLiteral(
                 "insert into \"CLIENTS\" (company_id, client_name, client_surname) "
                 "select $1::uuid, 'Cliente', 'Del banco ' || i from generate_series(1, $2::int) i "
                 "returning client_id::text as id"),
             {kCompany, QString::number(kSellersWithClient + kPayersWithClient + 2)}))
        clients.push_back(row[QStringLiteral("id")].toString());
    if (clients.size() != std::size_t(kSellersWithClient + kPayersWithClient + 2)) {
        std::fprintf(stderr, "the clients could not be made: %s\n", qPrintable(Database::instance().error()));
        return 1;
    }
    const auto saleWith = [&](const QString &client) {
        return Request{"POST", rpc, simpleSale(central, cashLine, kPrice, {}, client), acting(central)};
    };
    const auto payment = [&](OrderPool &pool) {
        return [&pool, &central, &cash, &pay, acting](int) -> std::optional<Request> {
            const std::optional<QString> order = pool.take();
            if (!order)
                return std::nullopt;
            return Request{
                "POST", pay,
                compact({{QStringLiteral("p_order_payment_methods"), QJsonArray{line(cash, kPrice)}},
                         {QStringLiteral("p_cash_register_id"), central.hallRegister},
                         {QStringLiteral("p_order_id"), *order}}),
                acting(central)};
        };
    };
    // Enough open orders for payments at a few times the fastest pace measured so far.
    const auto poolFor = [&](const QString &client, int seconds, int payers) {
        auto pool = std::make_unique<OrderPool>();
        if (!pool->fill(central, client, std::max(400, seconds * payers * 100)))
            std::fprintf(stderr, "the open orders could not be made: %s\n",
                         qPrintable(Database::instance().error()));
        return pool;
    };
    const auto ranOut = [](const OrderPool &pool, const char *what) {
        if (pool.ranOut())
            std::printf("  (the open orders for %s ran out before the end)\n", what);
    };

    if (phases.contains(QStringLiteral("alone"))) {
        std::printf("Alone, %d s:\n", aloneSeconds);
        Loop sales(QStringLiteral("Casa central: cash sales, same register"), 1, cashSale);
        Loop elsewhere(QStringLiteral("Casa central: cash sales, other register"), 1, otherRegisterSale);
        Loop orders(QStringLiteral("Casa central: new counter orders"), 1, newOrder);
        Loop other(QStringLiteral("Sucursal Norte: cash sales"), 1, norteSale);
        runFor(aloneSeconds, {&sales, &elsewhere, &orders, &other});
    }

    if (phases.contains(QStringLiteral("largest"))) {
        // The largest sale: the one no person enters, when the stand-in takes it.
        QJsonArray zeros{line(cash, 1000)};
        for (int i = 0; i < 30000; ++i)
            zeros.append(line(cash, 0));
        Request heavy{"POST", rpc, simpleSale(central, zeros, 1000), acting(central)};
        QString shape = QStringLiteral("1 line of 1,000 and 30,000 lines of 0");
        QElapsedTimer probe;
        probe.start();
        const BackendReply tried = heavy.send();
        const double probeMs = double(probe.nsecsElapsed()) / 1e6;
        if (tried.status < 200 || tried.status >= 300) {
            std::printf("The sale with 30,000 lines of 0 is refused (%d, %.1f ms): %s\n", tried.status,
                        probeMs, tried.json()[QStringLiteral("message")].toString().toUtf8().constData());
            // A line on every method: the change gives 100 back, the others share 1,100.
            const QString description(1000, QLatin1Char('x'));
            QJsonArray lines;
            int shares = 0;
            for (const Method &m : methods)
                shares += m.isChange ? 0 : 1;
            double left = 1100;
            int given = 0;
            for (const Method &m : methods) {
                if (m.isChange) {
                    lines.append(line(m.id, -100, description));
                    continue;
                }
                const double amount = ++given == shares ? left : double(int(1100 / shares));
                left -= amount;
                lines.append(line(m.id, amount, description));
            }
            heavy.body = simpleSale(central, lines, 1000);
            shape =
                QStringLiteral("%1 lines, one per payment method with the change, each with a description "
                               "of 1,000 characters")
                    .arg(lines.size());
            const BackendReply allowed = heavy.send();
            if (allowed.status < 200 || allowed.status >= 300) {
                std::fprintf(stderr, "the largest allowed sale was refused: %d %s\n", allowed.status,
                             allowed.body.constData());
                return 1;
            }
        } else {
            std::printf("The sale with 30,000 lines of 0 is taken (%.1f ms).\n", probeMs);
        }
        std::printf("Largest sale sent: %s (%.1f KB)\n\n", qPrintable(shape), heavy.body.size() / 1024.0);
        std::printf("With the largest sales in %d overlapping loops, %d s:\n", kHeavyLoops, loadedSeconds);
        Loop heavyLoop(QStringLiteral("the largest sales"), kHeavyLoops, heavy);
        Loop sales(QStringLiteral("Casa central: cash sales, same register"), 1, cashSale);
        Loop elsewhere(QStringLiteral("Casa central: cash sales, other register"), 1, otherRegisterSale);
        Loop orders(QStringLiteral("Casa central: new counter orders"), 1, newOrder);
        Loop other(QStringLiteral("Sucursal Norte: cash sales"), 1, norteSale);
        runFor(loadedSeconds, {&heavyLoop, &sales, &elsewhere, &orders, &other});
        std::printf("Goal: Casa central's other sales' p99 under 100 ms while the largest sales go on:\n");
        goal("cash sales, same register", sales.figures().p99);
        goal("cash sales, other register", elsewhere.figures().p99);
        goal("new counter orders", orders.figures().p99);
        std::printf("\n");
    }

    if (phases.contains(QStringLiteral("kinds"))) {
        const std::unique_ptr<OrderPool> plainOrders = poolFor({}, loadedSeconds, 1);
        const std::unique_ptr<OrderPool> clientOrders = poolFor(clients.back(), loadedSeconds, 1);
        std::printf("Every kind of sale at once, one client each, in Casa central, %d s:\n", loadedSeconds);
        Loop plainSales(QStringLiteral("simple sales without a client"), 1, cashSale);
        Loop clientSales(QStringLiteral("simple sales with a client"), 1,
                         saleWith(clients.at(clients.size() - 2)));
        Loop plainPayments(QStringLiteral("payments without a client"), 1, payment(*plainOrders));
        Loop clientPayments(QStringLiteral("payments with a client"), 1, payment(*clientOrders));
        Loop orders(QStringLiteral("new counter orders"), 1, newOrder);
        Loop movements(QStringLiteral("cash movements"), 1, otherMovement);
        runFor(loadedSeconds,
               {&plainSales, &clientSales, &plainPayments, &clientPayments, &orders, &movements});
        ranOut(*plainOrders, "payments without a client");
        ranOut(*clientOrders, "payments with a client");
    }

    if (phases.contains(QStringLiteral("client"))) {
        // Each half: 8 clients selling and 4 paying, back to back, with a client or without.
        const auto half = [&](bool withClient) {
            std::printf("%d clients selling and %d paying open orders, %s, in Casa central, %d s:\n",
                        kSellersWithClient, kPayersWithClient,
                        withClient ? "with a client" : "without a client", clientSeconds);
            std::vector<std::unique_ptr<OrderPool>> pools;
            for (int p = 0; p < kPayersWithClient; ++p)
                pools.push_back(
                    poolFor(withClient ? clients.at(kSellersWithClient + p) : QString(), clientSeconds, 1));
            Loop sales(QStringLiteral("simple sales"), kSellersWithClient,
                       [&](int thread) -> std::optional<Request> {
                           return withClient ? saleWith(clients.at(thread)) : cashSale;
                       });
            Loop payments(QStringLiteral("payments of open orders"), kPayersWithClient,
                          [&](int thread) { return payment(*pools.at(thread))(thread); });
            runFor(clientSeconds, {&sales, &payments});
            for (const auto &pool : pools)
                ranOut(*pool, "payments");
            return std::make_pair(sales.figures(), payments.figures());
        };
        const auto [withSales, withPayments] = half(true);
        const auto [plainSales, plainPayments] = half(false);
        const auto pace = [&](const Figures &f) { return double(f.requests - f.failed) / clientSeconds; };
        const auto ratio = [&](const Figures &with, const Figures &without) {
            return pace(without) > 0 ? pace(with) / pace(without) : 0.0;
        };
        std::printf("Sales with a client, %d s: answered (5xx), and the pace with a client as a share of the "
                    "pace without:\n",
                    clientSeconds);
        std::printf("  %-44s %6zu (%d), %7.1f a second, %.2f of %.1f a second without\n", "simple sales",
                    withSales.requests, withSales.serverErrors, pace(withSales), ratio(withSales, plainSales),
                    pace(plainSales));
        std::printf("  %-44s %6zu (%d), %7.1f a second, %.2f of %.1f a second without\n",
                    "payments of open orders", withPayments.requests, withPayments.serverErrors,
                    pace(withPayments), ratio(withPayments, plainPayments), pace(plainPayments));
        std::printf("Goal: no sale with a client answered 5xx: %s\n\n",
                    withSales.serverErrors + withPayments.serverErrors == 0 ? "met" : "NOT met");
    }

    if (phases.contains(QStringLiteral("flag"))) {
        std::printf(
            "%d clients selling with cash back to back in Casa central, no change of its flags, %d s:\n",
            kFlagSellers, loadedSeconds);
        Loop alone(QStringLiteral("simple cash sales"), kFlagSellers, cashSale);
        runFor(loadedSeconds, {&alone});
        std::printf("The same while the owner changes whether cash is cash (and back), a change a second, "
                    "%d s:\n",
                    loadedSeconds);
        header();
        Loop beside(QStringLiteral("simple cash sales"), kFlagSellers, cashSale);
        // The owner's statement in the database, as the owner makes it; one that has not committed by
        // the end of the phase is cancelled there.
        std::vector<double> commits;
        int cancelled = 0;
        QElapsedTimer phase;
        phase.start();
        for (bool toCash = false;; toCash = !toCash) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const qint64 left = loadedSeconds * 1000 - phase.elapsed();
            if (left < 1000)
                break;
            QElapsedTimer clock;
            clock.start();
            const bool committed = Database::instance().exec(
                QStringLiteral("begin; set local statement_timeout = %1; "
                               "update \"PAYMENT_METHODS\" set is_cash = %2 where payment_method_id = '%3'; "
                               "commit")
                    .arg(left)
                    .arg(toCash ? QStringLiteral("true") : QStringLiteral("false"), cash));
            if (committed) {
                commits.push_back(double(clock.nsecsElapsed()) / 1e6);
            } else {
                ++cancelled;
                const QString why = Database::instance().error().trimmed().left(120);
                (void)Database::instance().exec(QStringLiteral("rollback"));
                std::printf("  a change did not commit within %.1f s: %s\n", double(clock.elapsed()) / 1000,
                            qPrintable(why));
            }
        }
        const double besideSeconds = double(phase.elapsed()) / 1000;
        beside.stop();
        beside.print();
        (void)Database::instance().exec(
            QStringLiteral("update \"PAYMENT_METHODS\" set is_cash = true where payment_method_id = '%1'")
                .arg(cash));
        std::sort(commits.begin(), commits.end());
        const double slowest = commits.empty() ? 0 : commits.back();
        std::printf(
            "\nChanges of the flag: %zu committed, %d not within the phase; their commit p50 %.1f ms, "
            "slowest %.1f ms\n",
            commits.size(), cancelled, commits.empty() ? 0.0 : commits.at(commits.size() / 2), slowest);
        const auto pace = [](const Loop &loop, double seconds) {
            const Figures f = loop.figures();
            return double(f.requests - f.failed) / seconds;
        };
        const double alonePace = pace(alone, loadedSeconds);
        const double besidePace = pace(beside, besideSeconds);
        std::printf("Sales' pace: %.1f a second beside no change, %.1f beside the changes (%.2f of it)\n",
                    alonePace, besidePace, alonePace > 0 ? besidePace / alonePace : 0.0);
        std::printf(
            "Goal: every change committed within %.0f s while %d clients sell with the method: %s\n\n",
            kFlagGoalMs / 1000, kFlagSellers,
            cancelled == 0 && !commits.empty() && slowest <= kFlagGoalMs ? "met" : "NOT met");
    }

    // The largest list of rows of one kind the stand-in takes in one request: the attack's size when
    // it is taken, else the bound the database states for the table.
    // A list of `rows` rows of a table, sent as one request.
    const auto listOf = [&](const char *table, int rows, const std::function<QJsonObject()> &row) {
        QJsonArray array;
        for (int i = 0; i < rows; ++i)
            array.append(row());
        return Request{"POST", QByteArray("/rest/v1/") + table, compact(array), acting(central)};
    };
    const auto largestList = [&](const char *table, int attack, const std::function<QJsonObject()> &row,
                                 Request &list) {
        list = listOf(table, attack, row);
        QElapsedTimer clock;
        clock.start();
        const BackendReply tried = list.send();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // Only a refusal in words (400) says that a bound stands; a list that ran into the time limit
        // was taken, and held the branch's numbering while it ran.
        if (tried.status != 400) {
            std::printf("A list of %d rows of %s is taken (%d, %.1f ms).\n", attack, table, tried.status, ms);
            return attack;
        }
        std::printf("A list of %d rows of %s is refused (%d, %.1f ms): %s\n", attack, table, tried.status, ms,
                    tried.json()[QStringLiteral("message")].toString().toUtf8().constData());
        const int bound =
            Database::instance()
                .value(QStringLiteral("select app.request_rows_bound($1)"), {QString::fromLatin1(table)})
                .toInt();
        if (bound < 1) {
            std::fprintf(stderr, "the database states no bound for %s: %s\n", table,
                         qPrintable(Database::instance().error()));
            return 0;
        }
        list = listOf(table, bound, row);
        clock.restart();
        const BackendReply allowed = list.send();
        std::printf("A list of %d rows of %s, the bound, is %s (%d, %.1f ms).\n", bound, table,
                    allowed.status >= 200 && allowed.status < 300 ? "taken" : "REFUSED", allowed.status,
                    double(clock.nsecsElapsed()) / 1e6);
        return allowed.status >= 200 && allowed.status < 300 ? bound : 0;
    };
    // A single request sent 0.3 s, 1 s and 2 s after a list, twice over: how long it waits (a long
    // list may still be read when the first comes, and holds the numbering when the others do).
    const auto afterList = [&](const Request &list, const Request &single) {
        for (const int delay : {300, 1000, 2000}) {
            std::printf("  %.1f s after the list: %-24s", delay / 1000.0, "");
            for (int round = 0; round < 2; ++round) {
                std::thread sender([&] { (void)list.send(); });
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                QElapsedTimer clock;
                clock.start();
                const BackendReply reply = single.send();
                std::printf(" %8.1f ms%s", double(clock.nsecsElapsed()) / 1e6,
                            reply.status >= 200 && reply.status < 300 ? "" : " (failed)");
                std::fflush(stdout);
                sender.join();
            }
            std::printf("\n");
        }
    };
    // Three loops of the largest list of a table beside the same kind of request sent singly (a new
    // order, a movement into another register) and the branch's cash sales; first single ones sent
    // after a list, alone. The same three loops of lists of one row show what any three
    // clients writing the table back to back cost the others on this machine.
    const auto listPhase = [&](const char *table, int attack, const std::function<QJsonObject()> &row,
                               const char *rowsName, const Request &single, const QString &singleName) {
        Request list;
        const int rows = largestList(table, attack, row, list);
        if (rows == 0)
            return;
        std::printf("%s sent after a list of %d %s, alone: how long each waits\n", qPrintable(singleName),
                    rows, rowsName);
        afterList(list, single);
        std::vector<double> p99s;
        for (const int length : {1, rows}) {
            std::printf("Lists of %d %s in %d overlapping loops, %d s:\n", length, rowsName, kHeavyLoops,
                        loadedSeconds);
            Loop lists(QStringLiteral("the lists of %1").arg(QLatin1String(rowsName)), kHeavyLoops,
                       length == rows ? list : listOf(table, 1, row));
            Loop singles(QStringLiteral("Casa central: ") + singleName, 1, single);
            Loop sales(QStringLiteral("Casa central: cash sales"), 1, cashSale);
            Loop other(QStringLiteral("Sucursal Norte: cash sales"), 1, norteSale);
            runFor(loadedSeconds, {&lists, &singles, &sales, &other});
            p99s = {singles.figures().p99, sales.figures().p99};
        }
        std::printf("Goal: Casa central's other requests' p99 under 100 ms beside the lists of %d:\n", rows);
        goal(qPrintable(singleName), p99s.at(0));
        goal("cash sales", p99s.at(1));
        std::printf("\n");
    };
    if (phases.contains(QStringLiteral("orders")))
        listPhase(
            "ORDERS", 16000, [&] { return counterOrder(central); }, "new orders", newOrder,
            QStringLiteral("single new counter orders"));
    if (phases.contains(QStringLiteral("movements")))
        listPhase(
            "CASH_REGISTER_MOVEMENTS", 8000,
            [&] { return movement(central.counterRegister, cash, central.role); }, "movements", otherMovement,
            QStringLiteral("movements into another register"));
    return 0;
}
