#pragma once

#include "write_tally.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class PairLane;

// What one run of kinds of writes at once gave: each side's figures (the clients of one kind)
// and the rules found broken.
struct RunResult {
    QString title;
    std::vector<int> kinds; // one per side
    std::vector<int> clients;
    std::vector<SideFigures> sides;
    QStringList broken;
    int ms = 0;
};

// Runs every pair of the kinds of writes the client makes (and the owner's own statements),
// each kind also with itself, one side's clients beside the other's for a set time, and then
// every kind at once; each run in a company of its own (a lane), runs of different lanes at the
// same moment when asked for more than one. A run that reset its lane's company is followed by a
// company made anew for the lane.
class PairRunner final
{
public:
    struct Options {
        int clientsPerSide = 4;
        int pairMs = 15000;
        int allClientsPerKind = 4;
        int allMs = 120000;
        // An owner's statement that waits longer is cancelled and counted as never let through.
        int ownerTimeoutMs = 5000;
        int lanes = 1;
        // The kinds to run, by name (all when empty): to run again the pairs a fault was seen in.
        QStringList only;
    };

    explicit PairRunner(const Options &options);
    ~PairRunner();
    PairRunner(const PairRunner &) = delete;
    PairRunner &operator=(const PairRunner &) = delete;

    // Registers the lanes' companies and their owners; false, with error() set, when one failed.
    bool prepare();
    QString error() const { return m_error; }

    // Every pair, each handed to `done` as it ends (one at a time), in the order of the kinds.
    std::vector<RunResult> runPairs(const std::function<void(const RunResult &)> &done);
    RunResult runAllAtOnce();

    // The figures of a run, a line per side and its refusals by their words below it.
    static void print(std::FILE *out, const RunResult &result);
    // One line per run: what its sides were answered, refused, their server errors by code, the
    // English refusals, the refusals about something else, the timeouts and the broken rules.
    static void printSummary(std::FILE *out, const std::vector<RunResult> &results);
    // Whatever must never happen, one line each naming the run, the side and the answer.
    static QStringList faults(const RunResult &result);

private:
    std::vector<int> chosenKinds() const;
    // The lane's company made anew after a run that reset it, with the same people; what failed.
    QString renewLane(int lane);
    RunResult run(PairLane &lane, const std::vector<int> &kinds, int clientsPerSide, int ms) const;

    Options m_options;
    std::vector<std::unique_ptr<PairLane>> m_lanes;
    std::mutex m_renewing;
    QString m_error;
};
