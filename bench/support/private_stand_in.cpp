/*
 * Runs a backend of the benchmark's own by calling scripts/local-backend with "start" and "stop".
 * The process id in the folder's name keeps benchmarks that run at the same time apart, and run()
 * hands the script its folder, ports and options through the environment. startFor() starts the
 * backend before it reads the status, and the destructor stops it.
 */
#include "private_stand_in.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

PrivateStandIn::PrivateStandIn()
    : m_folder(QDir::tempPath() +
               QStringLiteral("/velmora-bench-backend-%1").arg(QCoreApplication::applicationPid()))
{
}

PrivateStandIn::~PrivateStandIn()
{
    stop();
}

bool PrivateStandIn::run(const QString &command, int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMORA_BACKEND_DIR"), m_folder + QStringLiteral("/backend"));
    environment.insert(QStringLiteral("VELMORA_API_PORT"), QStringLiteral("auto"));
    environment.insert(QStringLiteral("VELMORA_DB_PORT"), QStringLiteral("auto"));
    environment.insert(QStringLiteral("VELMORA_BACKEND_FRESH"), QStringLiteral("1"));
    environment.insert(QStringLiteral("VELMORA_BACKEND_SEED"), QStringLiteral("1"));
    // A benchmark's data may be lost with the machine; the figures are what it is for. Unless asked
    // to keep them as the run command's stand-in does, which waits for the disk at every commit.
    if (qEnvironmentVariable("VELMORA_BENCH_DURABLE") != QStringLiteral("1"))
        environment.insert(QStringLiteral("VELMORA_BACKEND_FAST"), QStringLiteral("1"));
    environment.insert(QStringLiteral("VELMORA_BACKEND_STATUS_FILE"),
                       m_folder + QStringLiteral("/local_backend/test-backend.env"));
    // Another tree's schema and gateway, to set a benchmark's figures beside an earlier version's.
    const QString tree = qEnvironmentVariable("VELMORA_BENCH_TREE", QStringLiteral(VELMORA_SOURCE_TREE));
    environment.insert(QStringLiteral("VELMORA_GATEWAY_BIN"),
                       qEnvironmentVariable("VELMORA_BENCH_GATEWAY", QStringLiteral(VELMORA_GATEWAY_BIN)));
    QProcess script;
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(tree + QStringLiteral("/scripts/local-backend"), {command});
    // Also false when the script could not be started at all, not only after the timeout.
    const bool finished = script.waitForFinished(timeoutMs);
    if (!finished)
        script.kill();
    if (finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0)
        return true;
    std::fprintf(stderr, "scripts/local-backend %s failed:\n%s\n", qPrintable(command),
                 script.readAll().constData());
    return false;
}

bool PrivateStandIn::start()
{
    // Set before the script runs, so that stop() also cleans up after a start that failed
    // half-way.
    m_started = true;
    // Changes this process's own environment, which run() copies, so the script gets the value as
    // well.
    qputenv("VELMORA_BINARY_DIR", m_folder.toUtf8());
    return run(QStringLiteral("start"), 120000);
}

std::optional<velmora::test::StandIn> PrivateStandIn::startFor(const velmora::test::TempDir &environment)
{
    if (!start())
        return std::nullopt;
    std::optional<velmora::test::StandIn> standIn = velmora::test::useStandIn(environment);
    if (!standIn)
        std::fprintf(stderr, "the stand-in's status could not be read\n");
    return standIn;
}

void PrivateStandIn::stop()
{
    // Makes a second stop, such as the destructor's after an explicit one, do nothing, and runs no
    // script if start() was not called.
    if (!m_started)
        return;
    m_started = false;
    (void)run(QStringLiteral("stop"), 60000);
    // Removed only after the script has run, since the backend's folder and status file lie
    // inside; this happens even if the stop failed.
    QDir(m_folder).removeRecursively();
}
