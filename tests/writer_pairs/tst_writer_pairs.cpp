// Every pair of the kinds of writes the client makes, the owner's own statements in the database
// among them (each kind also beside itself), and then every kind at once, against the fixture's
// stand-in: the short form of bench/writers, with fewer clients for a second or two a pair, its
// pairs spread over several companies at the same moment. No write may be answered with a server
// error (a deadlock among them), a refusal that is not one Spanish sentence, or one about
// something it did not do; none may wait past its time; and no run may leave a rule the stand-in
// states broken (a table with two running orders, kept figures that differ from the rows). Each
// fault is named with its pair, its side and the answer.
#include "database.h"
#include "pair_runner.h"
#include "sales_company.h"
#include "support/test_main.h"

#include <QTest>

#include <cstdio>

class TestWriterPairs final : public QObject
{
    Q_OBJECT

private slots:
    void everyPairAndAllAtOnce()
    {
        VERIFY_STAND_IN();
        PairRunner::Options options;
        options.clientsPerSide = 2;
        options.pairMs = 1000;
        options.allClientsPerKind = 2;
        options.allMs = 6000;
        options.lanes = 8;
        PairRunner runner(options);
        QVERIFY2(runner.prepare(), qPrintable(runner.error()));
        QStringList faults;
        std::vector<RunResult> results =
            runner.runPairs([&](const RunResult &result) { faults << PairRunner::faults(result); });
        results.push_back(runner.runAllAtOnce());
        faults << PairRunner::faults(results.back());
        PairRunner::printSummary(stdout, results);
        for (const QString &fault : faults)
            std::printf("FAULT %s\n", qPrintable(fault));
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 faults (each on a FAULT line above), the first: %2")
                                .arg(faults.size())
                                .arg(faults.value(0))));
    }
};

VELMORA_TEST(TestWriterPairs)
#include "tst_writer_pairs.moc"
