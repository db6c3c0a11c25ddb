// Every kind of write the client makes against every other kind at once, and each beside itself:
// the kinds come from the client's writing calls (tests/writer_pairs/writing_calls.cpp names each
// call's kinds). Table orders (several waiters on the same free tables), counter orders, sub-orders
// and their cancellation, an order's changes (closing, reopening, discounts, its client, a
// cancelled item or order), payments with and without a client, simple sales, cash movements, a
// count opened, closed and deleted, invoices, the menu, the payment methods renamed, added and
// deleted, the branch's registers, shifts, data, roles and users, the company's data, logo and
// loyalty settings, the tables renumbered, tables and sectors made and deleted, new branches with
// their set-up, the danger zone's deletion of the branch's sales, of a branch and the company's
// reset, invitations accepted, and the owner's own statements in the database (a method's cash
// flag; clients, an order's comment, an order deleted). Then every kind at once but the reset. For
// each run it prints per side (the clients of one kind) the requests, the answers, the refusals by
// their words, the server errors by code, the refusals that are not one Spanish sentence
// ("english"), those about something the write did not do ("off-words"), the writes that got no
// answer in time (an owner's statement waits 5 s at most), the p99 and the slowest time, and the
// rules a run left broken; last, one line per run.
//
//   build/bench/writers/writers_bench [seconds a pair, 15] [seconds all at once, 120]
//                                     [clients a side, 4] [clients a kind all at once, 4]
//                                     [kinds, comma-separated names as the tables print them: all]
//                                     [lanes: companies whose pairs run at the same moment, 1]
//
// It starts a private seeded stand-in of its own and registers a company there (the runs never
// write the demo data), and stops it at the end; VELMORA_BENCH_TREE and VELMORA_BENCH_GATEWAY run
// another version's (PrivateStandIn). It ends with 1 when any run had a fault. The short form runs
// under CTest as tst_writer_pairs.

#include "pair_runner.h"
#include "private_stand_in.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto argument = [&](int i, int fallback) {
        return argc > i ? std::max(1, QString::fromLocal8Bit(argv[i]).toInt()) : fallback;
    };
    PairRunner::Options options;
    options.pairMs = argument(1, 15) * 1000;
    options.allMs = argument(2, 120) * 1000;
    options.clientsPerSide = argument(3, 4);
    options.allClientsPerKind = argument(4, 4);
    if (argc > 5)
        options.only = QString::fromLocal8Bit(argv[5]).split(u',', Qt::SkipEmptyParts);
    options.lanes = argument(6, 1);

    PrivateStandIn standIn;
    if (!standIn.start())
        return 1;
    PairRunner runner(options);
    if (!runner.prepare()) {
        std::fprintf(stderr, "the company of the runs could not be set up: %s\n", qPrintable(runner.error()));
        return 1;
    }
    std::printf("Every pair of kinds of writes, %d + %d clients, %d s a pair:\n\n", options.clientsPerSide,
                options.clientsPerSide, options.pairMs / 1000);
    std::fflush(stdout);
    std::vector<RunResult> results =
        runner.runPairs([](const RunResult &r) { PairRunner::print(stdout, r); });
    std::printf("Every kind at once, %d clients a kind, %d s:\n\n", options.allClientsPerKind,
                options.allMs / 1000);
    results.push_back(runner.runAllAtOnce());
    PairRunner::print(stdout, results.back());
    std::printf("Summary (answered and refused: side one / side two):\n");
    PairRunner::printSummary(stdout, results);
    int faulty = 0;
    for (const RunResult &r : results)
        faulty += PairRunner::faults(r).isEmpty() ? 0 : 1;
    std::printf("\n%d of %zu runs with a fault (a server error, a refusal not in Spanish or about something "
                "else, a timeout or a broken rule)\n",
                faulty, results.size());
    return faulty == 0 ? 0 : 1;
}
