// Start-up time to the first frame: from the moment a process is started until its window's
// first frame shows on the screen, for the application and for an empty Qt Widgets window of the
// same size, and the ratio of the two medians.
//
//   xvfb-run -a -s '-screen 0 1280x800x24 -br' build/bench/startup/startup_bench [runs]
//
// The first frame is seen from outside: the benchmark watches a pixel of the (black) root window
// and stops the clock when it changes. Both programs run with a fresh, private
// home folder and without network settings of the user's; each is started once before the
// measured runs.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kTimeoutMs = 30000;

// The middle of the screen, which both windows cover; one pixel keeps the X server free for the
// program being measured.
const QList<QPoint> kProbes{{640, 400}};

QList<QRgb> probe(QScreen *screen)
{
    QList<QRgb> colours;
    for (const QPoint &point : kProbes)
        colours.append(screen->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixel(0, 0));
    return colours;
}

// Milliseconds from the start of `program` to the first change of the screen, or none.
std::optional<double> timeToFirstFrame(QScreen *screen, const QString &program, const QString &home)
{
    const QList<QRgb> before = probe(screen);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    std::optional<double> elapsed;
    while (clock.elapsed() < kTimeoutMs) {
        if (probe(screen) != before) {
            elapsed = clock.nsecsElapsed() / 1e6;
            break;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        QThread::usleep(1000);
    }
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    // The window is gone once the root shows again.
    QElapsedTimer settle;
    settle.start();
    while (probe(screen) != before && settle.elapsed() < 3000)
        QThread::msleep(5);
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 9;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->size().width() < 1280 || screen->size().height() < 800) {
        std::fprintf(stderr, "needs an X display of at least 1280x800\n");
        return 2;
    }

    const QString velmora = QStringLiteral(VELMORA_EXE);
    const QString empty = QStringLiteral(EMPTY_WINDOW_EXE);
    QTemporaryDir emptyHome;
    QTemporaryDir velmoraHome;

    // Warm-up: the first start of each fills caches and creates its stores.
    timeToFirstFrame(screen, empty, emptyHome.path());
    timeToFirstFrame(screen, velmora, velmoraHome.path());

    std::vector<double> emptyTimes;
    std::vector<double> velmoraTimes;
    for (int i = 0; i < runs; ++i) {
        // Alternating, so that a slower moment of the machine weighs on both.
        const auto e = timeToFirstFrame(screen, empty, emptyHome.path());
        const auto v = timeToFirstFrame(screen, velmora, velmoraHome.path());
        if (!e || !v) {
            std::fprintf(stderr, "run %d: no frame within %d ms\n", i + 1, kTimeoutMs);
            return 1;
        }
        emptyTimes.push_back(*e);
        velmoraTimes.push_back(*v);
        std::printf("run %d: empty window %.0f ms, application %.0f ms\n", i + 1, *e, *v);
    }
    const double emptyMedian = median(emptyTimes);
    const double velmoraMedian = median(velmoraTimes);
    std::printf("median of %d runs: empty window %.0f ms, application %.0f ms, ratio %.2f\n", runs,
                emptyMedian, velmoraMedian, velmoraMedian / emptyMedian);
    return 0;
}
