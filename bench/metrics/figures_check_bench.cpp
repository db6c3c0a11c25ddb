// What the database's owner runs on a busy branch to look after its kept figures, timed on a
// branch with a year of sales (200,000 orders unless told otherwise, paid into a count a day):
//   - app.check_figures, which holds every order's share, the day and month totals and every cash
//     count's system side against the rows (and must find nothing);
//   - app.rebuild_figures, which works them all out again;
//   - the danger zone's deletion of the branch's sales, in a transaction that is rolled back, so
//     that the branch stays for the next run.
// It needs a running stand-in; the branch is made in it on the first run and kept (the same branch
// as the metrics benchmark's).
//
//   build/bench/metrics/figures_check_bench <status file of the stand-in> [orders] [runs]
//
// The status file is the one `scripts/local-backend status` prints (DB_CONNINFO among its lines).

#include "bench_branch.h"
#include "test_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each run timed on its own, in seconds: the median, the best and the worst.
void timeRuns(const char *what, int runs, const std::function<bool()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!work())
            return;
        times.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %6.2f s   best %6.2f   worst %6.2f   (%d runs)\n", what,
                times.at(times.size() / 2), times.front(), times.back(), runs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: figures_check_bench <status file of the stand-in> [orders] [runs]\n");
        return 2;
    }
    const int orders = args.size() > 2 ? args.at(2).toInt() : 200000;
    const int runs = args.size() > 3 ? std::max(1, args.at(3).toInt()) : 3;
    const QString conninfo = velmora::test::readKeyValues(args.at(1)).value(QStringLiteral("DB_CONNINFO"));
    if (conninfo.isEmpty()) {
        std::fprintf(stderr, "no DB_CONNINFO in %s\n", qPrintable(args.at(1)));
        return 2;
    }
    BenchBranch branch(conninfo);
    if (!branch.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(branch.error()));
        return 1;
    }
    QElapsedTimer made;
    made.start();
    if (!branch.ensure(orders)) {
        std::fprintf(stderr, "could not make the branch: %s\n", qPrintable(branch.error()));
        return 1;
    }
    const QString counts =
        branch.run(QStringLiteral("select count(*) from \"CASH_COUNTS\" where branch_id = $1::uuid"),
                   {BenchBranch::branchId});
    std::printf("branch with %d orders and %s cash counts over a year (made or found in %.1f s)\n",
                branch.orderCount(), qPrintable(counts), double(made.elapsed()) / 1000);

    const auto failed = [&branch] {
        if (branch.error().isEmpty())
            return false;
        std::fprintf(stderr, "%s\n", qPrintable(branch.error()));
        return true;
    };
    QString findings;
    timeRuns("app.check_figures", runs, [&] {
        findings = branch.run(QStringLiteral("select count(*) from app.check_figures($1::uuid)"),
                              {BenchBranch::branchId});
        return !failed();
    });
    std::printf("%-44s %s\n", "  what it found (0: the figures agree)", qPrintable(findings));
    timeRuns("app.rebuild_figures", runs, [&] {
        branch.run(QStringLiteral("select app.rebuild_figures($1::uuid)::text"), {BenchBranch::branchId});
        return !failed();
    });
    timeRuns("deletion of the branch's sales (rolled back)", 1, [&] {
        branch.run(QStringLiteral("begin"));
        branch.run(QStringLiteral("select app.delete_sales($1::uuid)::text"), {BenchBranch::branchId});
        const bool ok = !failed();
        branch.run(QStringLiteral("rollback"));
        return ok;
    });
    return 0;
}
