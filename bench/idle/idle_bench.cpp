// Processor time of idle pages: each page is shown alone in a window of the application's size,
// left a second to settle (first paint, fonts, pictures), then the process's CPU time is read
// over a few seconds in which nothing is touched. Prints milliseconds of CPU per second of wall
// time, which is the share of one core in tenths of a per cent.

#include "screens/auth/login_widget.h"
#include "screens/auth/onboarding_widget.h"
#include "screens/auth/register_widget.h"
#include "session/cv_session.h"
#include "state/secure_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

double processCpuMs()
{
    // User and system time of the whole process, every thread included.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void idle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Page {
    const char *name;
    std::function<QWidget *(CvSession &)> make;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir dir;
    SecureStore store(dir.path(), SecureStore::KeySource::KeyFile);
    CvSession session(store);

    const Page pages[] = {
        {"onboarding", [](CvSession &s) -> QWidget * { return new OnboardingWidget(s); }},
        {"sign-in", [](CvSession &s) -> QWidget * { return new LoginWidget(s); }},
        {"registration", [](CvSession &s) -> QWidget * { return new RegisterWidget(s); }},
    };

    std::printf("%-14s %12s %14s\n", "page", "cpu ms", "ms cpu per s");
    for (const Page &page : pages) {
        std::unique_ptr<QWidget> widget(page.make(session));
        widget->resize(1280, 800);
        widget->show();
        idle(1000);
        QElapsedTimer wall;
        wall.start();
        const double before = processCpuMs();
        idle(seconds * 1000);
        const double used = processCpuMs() - before;
        std::printf("%-14s %12.1f %14.1f\n", page.name, used, used * 1000.0 / double(wall.elapsed()));
        std::fflush(stdout);
    }
    return 0;
}
