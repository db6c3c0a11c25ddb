// A long walk through the back office in the real window, against a seeded stand-in of its own:
// what a page change leaves behind.
//
// The program starts a private stand-in (a fresh folder, free ports, the demo data) and stops it
// at the end. It signs in as the demo owner (Casa central) and walks, round after round: the home
// page, the orders page and the sheet of the hall's table 1, the clients page and the first
// client's information, the cash registers page and the details of the first count, the
// settings page; after the last round it goes back home. Every page is opened as a person does,
// through the side navigation or the account menu, and every step waits until its requests have
// ended.
//
// Per round it prints the resident memory at its end and the requests it sent per page change;
// last, the line
//   soak: <n> page changes, resident memory +<x> MB after the first round, reads per visit first <a> last <b>
// A page that went and left something alive shows in both: the memory grows round after round,
// and so do the reads, when what stayed behind reads again on every change of the application
// state.
//
//   QT_QPA_PLATFORM=offscreen build/bench/soak/soak_bench [rounds, 30 unless given]

#include "app_state.h"
#include "back_office_walk.h"
#include "bench_prompts.h"
#include "private_stand_in.h"
#include "support/flow_helpers.h"
#include "window_driving.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>

#include <cstdio>

using namespace velmora::test;
using namespace benchDriving;

namespace {

// The orders page opens on the map of the hall.
void showTheHall(AppSession &app)
{
    const QString branchId = app.state().currentCompany().branch().branchId();
    QString hall;
    for (const SectorsStruct &sector : app.state().cacheManager().sectors())
        if (sector.branchId() == branchId && sector.sectorName() == QStringLiteral("Salón"))
            hall = sector.sectorId();
    app.state().updateUserPreferencesStruct([&](UserPreferencesStruct &preferences) {
        preferences.setOrderTabIndex(0);
        preferences.setOrdersDropdownSector(hall);
    });
}

struct Round {
    qint64 residentKb = 0;
    int requests = 0;
    int pageChanges = 0;
    double readsPerVisit() const { return pageChanges ? double(requests) / pageChanges : 0; }
};

bool walkRound(BackOfficeWalk &walk)
{
    return walk.goTo(QStringLiteral("Home")) && walk.goTo(QStringLiteral("orders")) &&
           walk.openTableSheet(0, 0) && walk.closeTableSheet() && walk.goTo(QStringLiteral("Clients")) &&
           walk.openClient(0) && walk.closeClient() && walk.goTo(QStringLiteral("cashRegisters")) &&
           walk.openCount(0) && walk.closeCount() && walk.openSettings();
}

int soak(int rounds)
{
    PrivateStandIn backend;
    TempDir environment;
    const std::optional<StandIn> standIn = backend.startFor(environment);
    if (!standIn)
        return 1;
    const QString loadBefore = loadAverage();
    QElapsedTimer clock;
    clock.start();
    TempDir folder;
    AppSession app(folder.path(), *standIn);
    BenchPrompts prompts(app.window, *app.session);
    app.session->setPrompts(&prompts);
    BackOfficeWalk walk(app, clock);
    const auto failed = [&] {
        std::fprintf(stderr, "the walk stopped: %s %s\n", qPrintable(walk.failure()),
                     qPrintable(prompts.errors.join(u'\n')));
        app.session->setPrompts(app.prompts.get());
        return 1;
    };
    if (!walk.signIn(QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"),
                     CardChoice(QStringLiteral("La Esquina Bodegón"), QStringLiteral("Casa central"),
                                QStringLiteral("Dueño"))))
        return failed();
    showTheHall(app);
    const qint64 signedIn = residentKb();

    std::vector<Round> figures;
    std::printf("%6s %14s %16s\n", "round", "resident MB", "reads per visit");
    for (int round = 1; round <= rounds; ++round) {
        const int requestsBefore = walk.meter().count();
        const int changesBefore = walk.pageChanges();
        if (!walkRound(walk))
            return failed();
        Round r{residentKb(), walk.meter().count() - requestsBefore, walk.pageChanges() - changesBefore};
        figures.push_back(r);
        std::printf("%6d %14.1f %16.1f\n", round, double(r.residentKb) / 1024, r.readsPerVisit());
        std::fflush(stdout);
    }
    if (!walk.goTo(QStringLiteral("Home")))
        return failed();
    const qint64 end = residentKb();
    const QString loadAfter = loadAverage();
    if (!prompts.errors.isEmpty())
        std::fprintf(stderr, "error notices on the way:\n%s\n", qPrintable(prompts.errors.join(u'\n')));
    app.session->setPrompts(app.prompts.get());

    std::printf("resident memory after sign-in %.1f MB, at the end %.1f MB\n", double(signedIn) / 1024,
                double(end) / 1024);
    std::printf("load average before: %s   after: %s\n", qPrintable(loadBefore), qPrintable(loadAfter));
    std::printf(
        "soak: %d page changes, resident memory %+.1f MB after the first round, reads per visit first "
        "%.1f last %.1f\n",
        walk.pageChanges(), double(end - figures.front().residentKb) / 1024, figures.front().readsPerVisit(),
        figures.back().readsPerVisit());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=false\nvelmora.*.info=false"));
    int rounds = 30;
    for (const QString &argument : application.arguments().mid(1))
        if (argument.toInt() > 0)
            rounds = argument.toInt();
    if (qEnvironmentVariableIsEmpty("VELMORA_SOURCE_DIR"))
        qputenv("VELMORA_SOURCE_DIR", VELMORA_SOURCE_TREE);
    return soak(rounds);
}
