// Time to draw the table map of a busy sector, and to draw it again after a cache change (one
// table moved, as the layout editor's synchronisation brings), against the same grid without
// tables or orders. The sector has 11 rows by 12 columns holding 120 tables, and an unpaid order
// on every table (every third one closed). The orders come from a loopback server once;
// the figures are the drawing alone: building the cells, laying them out and painting them.
//
//   build-release/bench/orders_map/orders_map_bench [runs]
//
// Build it in a release folder for figures that mean something.

#include "app_state.h"
#include "screens/orders/table_map_model.h"
#include "screens/orders/table_map_widget.h"
#include "session/cv_session.h"
#include "state/secure_store.h"
#include "support/loopback_server.h"
#include "support/run_sync.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 11;
constexpr int kColumns = 12;
constexpr int kTables = 120;
const QString kSector = QStringLiteral("sector-busy");

CacheManagerStruct cacheWith(bool tables, int shifted)
{
    CacheManagerStruct cache;
    SectorsStruct sector;
    sector.setSectorId(kSector);
    sector.setSectorName(QStringLiteral("Salón"));
    sector.setRows(kRows);
    sector.setColumns(kColumns);
    cache.setSectors(QList<SectorsStruct>{sector});
    QList<TablesStruct> list;
    if (tables) {
        // The last row is free but for its first table, so that a table can move there.
        for (int i = 0; i < kTables; ++i) {
            TablesStruct table;
            table.setTableId(QStringLiteral("t%1").arg(i));
            table.setSectorId(kSector);
            table.setTableNumber(i + 1);
            const int cell = i == shifted ? kRows * kColumns - 1 : i;
            table.setXAxis(cell % kColumns);
            table.setYAxis(cell / kColumns);
            list.append(table);
        }
    }
    cache.setTables(list);
    return cache;
}

QByteArray ordersBody(bool busy)
{
    QJsonArray rows;
    if (busy) {
        for (int i = 0; i < kTables; ++i) {
            QJsonObject order{{"order_id", QStringLiteral("o%1").arg(i)},
                              {"table_id", QStringLiteral("t%1").arg(i)},
                              {"sector_id", kSector},
                              {"order_number", i + 1},
                              {"order_is_canceled", false},
                              {"total", 12500.5},
                              {"created_at", "2024-05-01T12:00:00+00:00"}};
            if (i % 3 == 0)
                order.insert("closing_at", "2024-05-01T13:00:00+00:00");
            rows.append(order);
        }
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double draw = 0;
    double redraw = 0;
};

Figures measure(bool busy, int runs)
{
    QTemporaryDir folder;
    SecureStore store(folder.path(), SecureStore::KeySource::KeyFile);
    CvSession session(store);
    velmora::test::LoopbackServer server;
    velmora::test::ScriptedReply reply;
    reply.body = ordersBody(busy);
    server.setDefaultReply(reply);
    session.setBackend(server.baseUrl(), QStringLiteral("anon-key"));
    session.appState().setCacheManager(cacheWith(busy, -1));

    // The answer, fetched once and kept by the model as the orders page keeps it.
    TableMapModel model(session);
    model.ensureRequest(kSector);
    while (!model.hasAnswer())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // One window for every run, as the page is: the map is what comes and goes.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();

    std::vector<double> draws;
    std::vector<double> redraws;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto *map = new TableMapWidget(session, kSector, false, false, &model);
        column->addWidget(map);
        QCoreApplication::processEvents();
        (void)map->grab();
        draws.push_back(double(timer.nsecsElapsed()) / 1e6);

        // A table moved: the cache changes and the state notifies, as after a synchronisation.
        timer.restart();
        session.appState().update(
            [&] { session.appState().setCacheManager(cacheWith(busy, run % 2 == 0 ? 0 : -1)); });
        QCoreApplication::processEvents();
        (void)map->grab();
        redraws.push_back(double(timer.nsecsElapsed()) / 1e6);
        delete map;
        session.appState().setCacheManager(cacheWith(busy, -1));
    }
    velmora::test::runSync(store.whenIdle());
    // The store keeps its files owner-only and read-only; let the folder go with them.
    QDirIterator files(folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        QFile::setPermissions(files.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return {median(draws), median(redraws)};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 21;
    // Once unmeasured: fonts, styles and the first paint's caches.
    (void)measure(true, 1);
    const Figures empty = measure(false, runs);
    const Figures busy = measure(true, runs);
    std::printf("Table map, %d by %d cells, median of %d runs\n", kRows, kColumns, runs);
    std::printf("  empty grid:               draw %8.2f ms   redraw after a cache change %8.2f ms\n",
                empty.draw, empty.redraw);
    std::printf("  120 tables, 120 orders:   draw %8.2f ms   redraw after a cache change %8.2f ms\n",
                busy.draw, busy.redraw);
    std::printf("  ratio busy / empty:       draw %8.2f      redraw                      %8.2f\n",
                busy.draw / empty.draw, busy.redraw / empty.redraw);
    return 0;
}
