// A branch's everyday sales while one client sends the largest sales the stand-in takes, over and
// over in overlapping loops: how long the other cash sales and new orders of that branch take
// (p50, p99, the slowest, and the requests that failed), next to the same sales before that
// client starts, and to a sale in another branch of the company meanwhile. The other sales, each
// sent back to back by one client: simple cash sales into the register the largest sales go to,
// and into another register of the branch, and new counter orders.
//
// The largest sale is found, not assumed: the sale of 1,000 with 30,000 lines of 0 that a person
// never enters is tried first; if the stand-in refuses it, the largest sale its rules allow (a
// line on every payment method of the company, the change among them, each with the longest
// description) is sent instead. The bench says which one it sent.
//
//   build/bench/sales/sales_bench [seconds with the largest sales] [seconds alone]
//
// It starts a private seeded stand-in of its own (the demo data: the sales go to Casa central,
// the other branch is Sucursal Norte) and stops it at the end. Goal: the other sales' p99 in the
// branch under 100 ms while the largest sales go on.

#include "database.h"
#include "private_stand_in.h"
#include "test_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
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

// What a branch sells with: its simple-sales sector and register, its counter sector.
struct Branch {
    QString simpleSector;
    QString simpleRegister;
    QString counterSector;
    QString counterRegister;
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
    Branch b;
    b.simpleSector = sector("is_simple");
    b.simpleRegister = firstRegister(b.simpleSector);
    b.counterSector = sector("is_counter");
    b.counterRegister = firstRegister(b.counterSector);
    b.role = role;
    return b;
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A simple sale into the branch's simple-sales register, or into another register of the branch.
QByteArray simpleSale(const Branch &b, const QJsonArray &lines, double total, bool otherRegister = false)
{
    return compact(
        {{QStringLiteral("p_order_payment_methods"), lines},
         {QStringLiteral("p_cash_register_id"), otherRegister ? b.counterRegister : b.simpleRegister},
         {QStringLiteral("p_sector_id"), b.simpleSector},
         {QStringLiteral("p_client_id"), QStringLiteral("null")},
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

// A request the way a client sends it: its own connection, answered in full.
struct Request {
    QByteArray method;
    QByteArray target;
    QByteArray body;
    HeaderPairs headers;

    BackendReply send() const { return TestBackend::instance().sendRaw(method, target, body, headers); }
};

struct Sample {
    double ms = 0;
    bool failed = false;
};

// The requests of one kind, sent back to back by each of its threads until told to stop.
class Loop final
{
public:
    Loop(QString name, int threads, Request request) : m_name(std::move(name)), m_request(std::move(request))
    {
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back([this] { run(); });
    }
    ~Loop() { stop(); }

    void stop()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            if (t.joinable())
                t.join();
    }

    void print() const
    {
        std::vector<double> times;
        int failed = 0;
        for (const Sample &s : m_samples) {
            times.push_back(s.ms);
            failed += s.failed ? 1 : 0;
        }
        std::sort(times.begin(), times.end());
        const auto at = [&](double share) {
            return times.empty() ? 0.0
                                 : times.at(std::min(times.size() - 1, std::size_t(share * times.size())));
        };
        std::printf("  %-36s %8zu %7d %9.1f %9.1f %9.1f\n", qPrintable(m_name), times.size(), failed, at(0.5),
                    at(0.99), times.empty() ? 0.0 : times.back());
        if (!m_firstFailure.isEmpty())
            std::printf("      first failure: %s\n", qPrintable(m_firstFailure.left(160)));
    }

    double p99() const
    {
        std::vector<double> times;
        for (const Sample &s : m_samples)
            times.push_back(s.ms);
        std::sort(times.begin(), times.end());
        return times.empty() ? 0.0 : times.at(std::min(times.size() - 1, std::size_t(0.99 * times.size())));
    }

private:
    void run()
    {
        while (!m_stop) {
            QElapsedTimer clock;
            clock.start();
            const BackendReply reply = m_request.send();
            const Sample sample{double(clock.nsecsElapsed()) / 1e6,
                                reply.status < 200 || reply.status >= 300};
            std::lock_guard lock(m_mutex);
            m_samples.push_back(sample);
            if (sample.failed && m_firstFailure.isEmpty())
                m_firstFailure =
                    QString::number(reply.status) + QLatin1Char(' ') + QString::fromUtf8(reply.body);
        }
    }

    QString m_name;
    Request m_request;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
    mutable std::mutex m_mutex;
    std::vector<Sample> m_samples;
    QString m_firstFailure;
};

void header()
{
    std::printf("  %-36s %8s %7s %9s %9s %9s\n", "", "requests", "failed", "p50 ms", "p99 ms", "max ms");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int heavySeconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 24;
    const int aloneSeconds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 10;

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
        norte.simpleRegister.isEmpty() || cash.isEmpty()) {
        std::fprintf(stderr, "the demo data lacks a simple-sales register or the cash method\n");
        return 1;
    }
    const auto acting = [&](const Branch &b) {
        return HeaderPairs{{"Authorization", "Bearer " + token.toUtf8()}, {"user_role_id", b.role}};
    };
    const QByteArray rpc = "/rest/v1/rpc/fn_create_order_simple";
    const Request cashSale{"POST", rpc, simpleSale(central, {line(cash, 1000)}, 1000), acting(central)};
    const Request otherRegisterSale{"POST", rpc, simpleSale(central, {line(cash, 1000)}, 1000, true),
                                    acting(central)};
    const Request newOrder{"POST", "/rest/v1/ORDERS",
                           compact({{QStringLiteral("cutlery"), 1},
                                    {QStringLiteral("sector_id"), central.counterSector},
                                    {QStringLiteral("branch_id"), kCasaCentral}}),
                           acting(central)};
    const Request norteSale{"POST", rpc, simpleSale(norte, {line(cash, 1000)}, 1000), acting(norte)};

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
        std::printf("The sale with 30,000 lines of 0 is refused (%d, %.1f ms): %s\n", tried.status, probeMs,
                    tried.json()[QStringLiteral("message")].toString().toUtf8().constData());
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
        shape = QStringLiteral("%1 lines, one per payment method with the change, each with a description "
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

    const auto phase = [&](int seconds, bool withHeavy) {
        if (withHeavy)
            std::printf("With the largest sales in %d overlapping loops, %d s:\n", kHeavyLoops, seconds);
        else
            std::printf("Alone, %d s:\n", seconds);
        header();
        std::unique_ptr<Loop> heavyLoop;
        if (withHeavy)
            heavyLoop = std::make_unique<Loop>(QStringLiteral("the largest sales"), kHeavyLoops, heavy);
        Loop sales(QStringLiteral("Casa central: cash sales, same register"), 1, cashSale);
        Loop elsewhere(QStringLiteral("Casa central: cash sales, other register"), 1, otherRegisterSale);
        Loop orders(QStringLiteral("Casa central: new counter orders"), 1, newOrder);
        Loop other(QStringLiteral("Sucursal Norte: cash sales"), 1, norteSale);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        if (heavyLoop)
            heavyLoop->stop();
        sales.stop();
        elsewhere.stop();
        orders.stop();
        other.stop();
        if (heavyLoop)
            heavyLoop->print();
        sales.print();
        elsewhere.print();
        orders.print();
        other.print();
        std::printf("\n");
        return std::vector<double>{sales.p99(), elsewhere.p99(), orders.p99()};
    };
    phase(aloneSeconds, false);
    const std::vector<double> p99 = phase(heavySeconds, true);
    std::printf("Goal: Casa central's other sales' p99 under 100 ms while the largest sales go on:\n");
    const char *names[] = {"cash sales, same register", "cash sales, other register", "new counter orders"};
    for (std::size_t i = 0; i < p99.size(); ++i)
        std::printf("  %-28s %8.1f ms  %s\n", names[i], p99[i], p99[i] < 100 ? "met" : "NOT met");
    return 0;
}
