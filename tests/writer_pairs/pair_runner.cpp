#include "pair_runner.h"

#include "owner_connection.h"
#include "pair_lane.h"
#include "sales_company.h"
#include "writer_client.h"
#include "writer_kinds.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>
#include <thread>

using velmora::test::BackendReply;
using velmora::test::TestBackend;

namespace {

QString joined(const QMap<QString, int> &counts, const QString &separator)
{
    QStringList parts;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        parts << QStringLiteral("%1 × %2").arg(it.value()).arg(it.key());
    return parts.join(separator);
}

int total(const QMap<QString, int> &counts)
{
    int n = 0;
    for (const int c : counts)
        n += c;
    return n;
}

// The counts that the lane's writers went into when the run began, open again if a run closed or
// deleted them, so that every run starts with the same registers open.
void reopenCounts(const PairLane &lane)
{
    OwnerConnection db(5000);
    const SalesCompany &c = lane.company();
    for (const QString &registerId : {c.hallRegister, c.mainRegister}) {
        if (!db.text(QStringLiteral(
                         "select 1 from \"CASH_COUNTS\" where cash_register_id = $1::uuid and closed_at is "
                         "null"),
                     {registerId})
                 .isEmpty())
            continue;
        velmora::test::HeaderPairs headers = lane.acting(0);
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        (void)TestBackend::instance().sendRaw(
            "POST", "/rest/v1/CASH_COUNTS",
            QJsonDocument(QJsonObject{{QStringLiteral("cash_register_id"), registerId},
                                      {QStringLiteral("initial_amount"), 0},
                                      {QStringLiteral("initial_comment"), QStringLiteral("Apertura")}})
                .toJson(QJsonDocument::Compact),
            headers);
    }
}

} // namespace

PairRunner::PairRunner(const Options &options) : m_options(options) {}

PairRunner::~PairRunner() = default;

bool PairRunner::prepare()
{
    const int kinds = int(writerKinds().size());
    for (int l = 0; l < std::max(1, m_options.lanes); ++l) {
        auto lane = std::make_unique<PairLane>(QStringLiteral("pares-%1").arg(l));
        if (lane->error().isEmpty())
            (void)lane->ensureAccounts(l == 0 ? std::max(2, kinds) : 2);
        if (lane->error().isEmpty())
            (void)lane->ensureInvitees(std::max(m_options.clientsPerSide, m_options.allClientsPerKind));
        if (!lane->error().isEmpty()) {
            m_error = QStringLiteral("lane %1: %2").arg(l).arg(lane->error());
            return false;
        }
        m_lanes.push_back(std::move(lane));
    }
    return true;
}

RunResult PairRunner::run(PairLane &lane, const std::vector<int> &kinds, int clientsPerSide, int ms) const
{
    const std::vector<WriterKind> &all = writerKinds();
    std::vector<QRegularExpression> fitting;
    RunResult result;
    QStringList names;
    // Beside a reset of the company, whatever a write names may be gone (its order, its register,
    // its acting role): any Spanish sentence is a fitting refusal.
    const bool resets = std::any_of(kinds.begin(), kinds.end(),
                                    [&](int kind) { return all.at(std::size_t(kind)).destroysLane; });
    for (const int kind : kinds) {
        fitting.emplace_back(resets ? QString() : all.at(std::size_t(kind)).fitting);
        names << all.at(std::size_t(kind)).name;
        result.kinds.push_back(kind);
        result.clients.push_back(clientsPerSide);
    }
    result.title = names.join(QStringLiteral(" × "));
    result.ms = ms;
    WriteTally tally(fitting);
    BrokenRules broken;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int side = 0; side < int(kinds.size()); ++side) {
        const WriterKind *kind = &all.at(std::size_t(kinds.at(std::size_t(side))));
        for (int index = 0; index < clientsPerSide; ++index)
            threads.emplace_back([&, kind, side, index] {
                WriterClient client(lane, side, side, index, tally, broken, m_options.ownerTimeoutMs);
                if (!client.connected()) {
                    broken.add(QStringLiteral("a client could not connect to the database"));
                    return;
                }
                while (clock.elapsed() < ms) {
                    kind->round(client);
                    client.nextRound();
                }
            });
    }
    for (std::thread &t : threads)
        t.join();
    result.sides = tally.figures();
    result.broken = broken.lines();
    OwnerConnection db(60000);
    result.broken << lane.afterRun(db);
    reopenCounts(lane);
    return result;
}

std::vector<int> PairRunner::chosenKinds() const
{
    std::vector<int> kinds;
    for (int k = 0; k < int(writerKinds().size()); ++k)
        if (m_options.only.isEmpty() || m_options.only.contains(writerKinds().at(std::size_t(k)).name))
            kinds.push_back(k);
    return kinds;
}

QString PairRunner::renewLane(int l)
{
    // A lane's company is registered through the one database connection the tests share.
    std::lock_guard lock(m_renewing);
    auto lane = std::make_unique<PairLane>(QStringLiteral("pares-%1").arg(l));
    if (lane->error().isEmpty())
        (void)lane->adoptPeople(*m_lanes.at(std::size_t(l)));
    if (!lane->error().isEmpty())
        return QStringLiteral("the lane's company could not be made anew: ") + lane->error();
    m_lanes.at(std::size_t(l)) = std::move(lane);
    return {};
}

std::vector<RunResult> PairRunner::runPairs(const std::function<void(const RunResult &)> &done)
{
    const std::vector<int> kinds = chosenKinds();
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t a = 0; a < kinds.size(); ++a)
        for (std::size_t b = a; b < kinds.size(); ++b)
            pairs.emplace_back(kinds[a], kinds[b]);
    std::vector<RunResult> results(pairs.size());
    std::mutex doneMutex;
    std::vector<std::thread> lanes;
    const int laneCount = int(m_lanes.size());
    for (int l = 0; l < laneCount; ++l)
        lanes.emplace_back([&, l] {
            for (std::size_t p = std::size_t(l); p < pairs.size(); p += std::size_t(laneCount)) {
                results[p] = run(*m_lanes.at(std::size_t(l)), {pairs[p].first, pairs[p].second},
                                 m_options.clientsPerSide, m_options.pairMs);
                if (writerKinds().at(std::size_t(pairs[p].first)).destroysLane ||
                    writerKinds().at(std::size_t(pairs[p].second)).destroysLane) {
                    const QString failed = renewLane(l);
                    if (!failed.isEmpty())
                        results[p].broken << failed;
                }
                std::lock_guard lock(doneMutex);
                done(results[p]);
            }
        });
    for (std::thread &t : lanes)
        t.join();
    return results;
}

RunResult PairRunner::runAllAtOnce()
{
    // A kind that resets the company would leave the others nothing to write after its first round.
    std::vector<int> kinds;
    for (const int k : chosenKinds())
        if (!writerKinds().at(std::size_t(k)).destroysLane)
            kinds.push_back(k);
    RunResult result = run(*m_lanes.front(), kinds, m_options.allClientsPerKind, m_options.allMs);
    result.title = QStringLiteral("all at once");
    return result;
}

void PairRunner::print(std::FILE *out, const RunResult &result)
{
    std::fprintf(out, "%s, %d client%s a side, %.1f s\n", qPrintable(result.title), result.clients.at(0),
                 result.clients.at(0) == 1 ? "" : "s", result.ms / 1000.0);
    std::fprintf(out, "  %-24s %8s %8s %7s %5s %7s %9s %8s %8s %8s\n", "side", "requests", "answered",
                 "refused", "5xx", "english", "off-words", "timeouts", "p99 ms", "max ms");
    for (std::size_t s = 0; s < result.sides.size(); ++s) {
        const SideFigures &f = result.sides[s];
        std::fprintf(out, "  %-24s %8d %8d %7d %5d %7d %9d %8d %8.1f %8.1f\n",
                     qPrintable(writerKinds().at(std::size_t(result.kinds[s])).name), f.requests, f.answered,
                     f.refused(), total(f.serverErrors), total(f.english), total(f.offWords), f.timeouts,
                     f.percentile(0.99), f.slowest());
        for (auto it = f.serverErrors.begin(); it != f.serverErrors.end(); ++it)
            std::fprintf(out, "      %d × %s: %s\n", it.value(), qPrintable(it.key()),
                         qPrintable(f.errorText.value(it.key())));
        for (const auto &[label, map] :
             {std::pair{"english", &f.english}, std::pair{"off", &f.offWords}, std::pair{"words", &f.words}})
            for (auto it = map->begin(); it != map->end(); ++it)
                std::fprintf(out, "      %s: %d × %s\n", label, it.value(), qPrintable(it.key().left(200)));
    }
    for (const QString &line : result.broken)
        std::fprintf(out, "  BROKEN: %s\n", qPrintable(line));
    std::fprintf(out, "\n");
    std::fflush(out);
}

void PairRunner::printSummary(std::FILE *out, const std::vector<RunResult> &results)
{
    std::fprintf(out, "%-50s %17s %15s %5s %7s %9s %8s %7s  %s\n", "pair", "answered", "refused", "5xx",
                 "english", "off-words", "timeouts", "broken", "5xx by code");
    for (const RunResult &r : results) {
        QStringList answered;
        QStringList refused;
        int errors = 0;
        int english = 0;
        int off = 0;
        int timeouts = 0;
        QMap<QString, int> codes;
        for (const SideFigures &f : r.sides) {
            answered << QString::number(f.answered);
            refused << QString::number(f.refused());
            errors += total(f.serverErrors);
            english += total(f.english);
            off += total(f.offWords);
            timeouts += f.timeouts;
            for (auto it = f.serverErrors.begin(); it != f.serverErrors.end(); ++it)
                codes[it.key()] += it.value();
        }
        const bool many = r.sides.size() > 2;
        std::fprintf(out, "%-50s %17s %15s %5d %7d %9d %8d %7lld  %s\n", qPrintable(r.title),
                     qPrintable(many ? QString::number(answered.size()) + QStringLiteral(" sides")
                                     : answered.join(u'/')),
                     qPrintable(many ? QString() : refused.join(u'/')), errors, english, off, timeouts,
                     qsizetype(r.broken.size()), qPrintable(joined(codes, QStringLiteral(", "))));
    }
    std::fflush(out);
}

QStringList PairRunner::faults(const RunResult &result)
{
    QStringList lines;
    for (std::size_t s = 0; s < result.sides.size(); ++s) {
        const SideFigures &f = result.sides[s];
        const QString side = result.title + QStringLiteral(": ") +
                             writerKinds().at(std::size_t(result.kinds[s])).name + QStringLiteral(": ");
        for (auto it = f.serverErrors.begin(); it != f.serverErrors.end(); ++it)
            lines << side + QStringLiteral("%1 × %2 (%3)")
                                .arg(it.value())
                                .arg(it.key(), f.errorText.value(it.key()));
        for (auto it = f.english.begin(); it != f.english.end(); ++it)
            lines << side + QStringLiteral("%1 refused not in Spanish: %2").arg(it.value()).arg(it.key());
        for (auto it = f.offWords.begin(); it != f.offWords.end(); ++it)
            lines << side + QStringLiteral("%1 refused with words about something else: %2")
                                .arg(it.value())
                                .arg(it.key());
        if (f.timeouts > 0)
            lines << side + QStringLiteral("%1 got no answer in time (the slowest %2 ms)")
                                .arg(f.timeouts)
                                .arg(f.slowest(), 0, 'f', 0);
    }
    for (const QString &line : result.broken)
        lines << result.title + QStringLiteral(": ") + line;
    return lines;
}
