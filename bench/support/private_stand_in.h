#pragma once

#include "support/app_session.h"

#include <QString>

#include <optional>

// A seeded stand-in of the backend of a benchmark's own: a fresh folder, free ports, the demo
// data, started through scripts/local-backend and stopped when this goes. Its gateway is the
// build's, or the executable VELMORA_GATEWAY_BIN names (another build, to compare with). Its status file is
// where the test fixture's is under the folder that VELMORA_BINARY_DIR names, which this points
// there, so that the test helpers (TestBackend, useStandIn) talk to it.
//
// VELMORA_BENCH_TREE (a source tree) and VELMORA_BENCH_GATEWAY (a gateway executable) start another
// version's stand-in instead, to measure it with the same benchmark; VELMORA_BENCH_DURABLE=1 has
// its database wait for the disk at every commit, as the run command's does.
class PrivateStandIn final
{
public:
    PrivateStandIn();
    ~PrivateStandIn();
    PrivateStandIn(const PrivateStandIn &) = delete;
    PrivateStandIn &operator=(const PrivateStandIn &) = delete;

    // Starts it (a minute at most); false, with the script's output on stderr, when it did not
    // come up. Call before the first use of TestBackend::instance().
    bool start();
    // Starts it and writes what a start-up of the application reads from it into `environment`;
    // none, with the reason on stderr, when either fails.
    std::optional<velmora::test::StandIn> startFor(const velmora::test::TempDir &environment);
    void stop();

private:
    bool run(const QString &command, int timeoutMs);

    QString m_folder;
    bool m_started = false;
};
