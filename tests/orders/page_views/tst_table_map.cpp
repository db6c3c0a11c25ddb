// The table map and its cells against a loopback backend: which table and order each cell
// shows and in which colours, the sector's request and its stale answers, list mode, and the
// layout editor's drags, drops and additions.
#include "backend/api_requests/api_calls/orders_group.h"
#include "kit/corvane_icon_button.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "orders_page_fixture.h"
#include "screens/orders/table_map_model.h"
#include "screens/orders/table_map_widget.h"
#include "screens/orders/table_model.h"
#include "screens/orders/table_widget.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/order_widget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace orders_page_test;

namespace {

QJsonArray hallTables()
{
    return {table("t1", kHall, 1, 0, 0), table("t2", kHall, 2, 1, 0), table("t3", kHall, 3, 2, 0),
            // two tables at one cell: neither shows
            table("t4", kHall, 4, 0, 1), table("t5", kHall, 5, 0, 1),
            // outside the 3 by 2 grid
            table("t6", kHall, 6, 3, 0), table("t7", kHall, 7, 0, 2),
            // no position: column 0, row 0 is taken, so its cell holds two
            table("t8", kTerrace, 8, 0, 0)};
}

void setUp(PageBackend &backend)
{
    backend.setCache({sector(kHall, "Salón", 2, 3), sector(kTerrace, "Terraza", 1, 2)}, hallTables());
}

// Sends a drag of `mime` carrying `tableId` over `cell` and drops it when `drop`; answers
// whether the cell took the drag.
bool dragOnto(TableWidget *cell, const QString &mime, const QString &tableId, bool drop)
{
    QMimeData data;
    data.setData(mime, tableId.toUtf8());
    const QPoint centre = cell->rect().center();
    QDragEnterEvent enter(centre, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &enter);
    if (!enter.isAccepted())
        return false;
    if (drop) {
        QDropEvent dropped(QPointF(centre), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &dropped);
    }
    return true;
}

} // namespace

class TestTableMap final : public QObject
{
    Q_OBJECT

private slots:
    void cellsShowTheOneTableAndItsOrder()
    {
        PageBackend backend;
        setUp(backend);
        backend.ordersOf[kHall] = {order("o-new", "t2"), order("o-old", "t2", kHall, "2024-05-01T13:00:00Z"),
                                   order("o1", "t1", kHall, "2024-05-01T13:00:00Z"), order("o-free", "")};
        TableMapModel model(*backend.session);
        const auto grid =
            TableMapModel::grid(backend.session->appState().cacheManager(), kHall,
                                {OrdersStruct::fromMap(backend.ordersOf[kHall][0].toObject()).value(),
                                 OrdersStruct::fromMap(backend.ordersOf[kHall][1].toObject()).value(),
                                 OrdersStruct::fromMap(backend.ordersOf[kHall][2].toObject()).value()});
        QCOMPARE(grid.rows, 2);
        QCOMPARE(grid.columns, 3);
        QCOMPARE(grid.cells.size(), 6);
        QCOMPARE(grid.at(0, 0).table->tableId(), QStringLiteral("t1"));
        QCOMPARE(grid.at(0, 0).order->orderId(), QStringLiteral("o1"));
        // Two unpaid orders on one table: the table shows as taken, by the newest.
        QCOMPARE(grid.at(1, 0).order->orderId(), QStringLiteral("o-new"));
        QVERIFY(!grid.at(2, 0).order);
        // Two tables at one position: an empty cell; tables outside the grid are not drawn.
        QVERIFY(!grid.at(0, 1).table);
        QVERIFY(!grid.at(1, 1).table && !grid.at(2, 1).table);
        // A sector without rows or columns: an empty grid.
        backend.setCache({sector(kHall, "Salón", 0, 3)}, hallTables());
        QCOMPARE(TableMapModel::grid(backend.session->appState().cacheManager(), kHall, {}).cells.size(), 0);
    }

    void tilesTakeTheColourOfTheOrderState()
    {
        PageBackend backend;
        setUp(backend);
        backend.ordersOf[kHall] = {order("o1", "t1"), order("o2", "t2", kHall, "2024-05-01T13:00:00Z")};
        TableMapWidget map(*backend.session, kHall, false, false);
        map.resize(600, 400);
        map.show();
        QTRY_VERIFY(map.showsGrid());
        const CorvaneTheme &theme = CorvaneTheme::of(&map);
        // The window may open under the pointer.
        map.cellAt(0, 0)->model()->setHovered(false);
        QCOMPARE(map.cellAt(0, 0)->tileFill(), theme.primary());
        QCOMPARE(map.cellAt(0, 0)->tileBorder(), theme.primary());
        QCOMPARE(map.cellAt(1, 0)->tileFill(), QColor(0xFF3892F3));
        QCOMPARE(map.cellAt(2, 0)->tileFill(), theme.secondaryBackground());
        QCOMPARE(map.cellAt(2, 0)->tileBorder(), theme.alternate());
        QCOMPARE(map.cellAt(2, 0)->numberText(), QStringLiteral("3"));
        QVERIFY(!map.cellAt(0, 1)->tileFill().isValid());
        // The pointer over a tile shows the alternate colour, whatever the state.
        map.cellAt(0, 0)->model()->setHovered(true);
        QCOMPARE(map.cellAt(0, 0)->tileFill(), theme.alternate());
        // The request: every unpaid, not cancelled order of the sector, in one answer.
        const RecordedRequest request = backend.ordersRequests().value(0);
        QCOMPARE(PageBackend::fragmentOf(request),
                 QStringLiteral("&paid_at=is.null&order_is_canceled=is.false"));
        QVERIFY(!request.hasHeader("Range"));
        QCOMPARE(request.header("user_role_id"), kRole.toUtf8());
    }

    // A free table stands out from the map's card in both themes: on the light card by its
    // shadow and border, on the dark one, where no shadow shows, by a lighter fill and a clear
    // border.
    void freeTablesShowInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void freeTablesShowInBothThemes()
    {
        QFETCH(bool, dark);
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        PageBackend backend;
        setUp(backend);
        TableMapWidget map(*backend.session, kHall, false, false);
        map.resize(600, 400);
        map.show();
        QTRY_VERIFY(map.showsGrid());
        const CorvaneTheme &theme = CorvaneTheme::of(&map);
        map.cellAt(2, 0)->model()->setHovered(false);
        const QColor card = theme.secondaryBackground();
        const QColor fill = map.cellAt(2, 0)->tileFill();
        const QColor border = map.cellAt(2, 0)->tileBorder();
        // How far a colour stands from the card, composited over it, in lightness.
        const auto distance = [&card](const QColor &colour) {
            const double alpha = colour.alphaF();
            return std::abs(colour.lightnessF() * alpha + card.lightnessF() * (1 - alpha) -
                            card.lightnessF());
        };
        if (!dark) {
            QCOMPARE(fill, theme.secondaryBackground());
            QCOMPARE(border, theme.alternate());
        } else {
            QVERIFY2(distance(fill) > 0.06, qPrintable(fill.name()));
            QVERIFY2(distance(border) > 0.25, qPrintable(border.name(QColor::HexArgb)));
        }
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
    }

    // A sector switch drops the old sector's request: its late answer never shows, and until
    // the new sector's answer comes the map waits instead of showing the old orders.
    void staleAnswersOfAnotherSectorNeverShow()
    {
        PageBackend backend;
        setUp(backend);
        backend.ordersOf[kHall] = {order("hall-order", "t1")};
        backend.ordersOf[kTerrace] = {order("terrace-order", "t8", kTerrace)};
        backend.delayOf[kHall] = 400;
        backend.delayOf[kTerrace] = 150;
        TableMapModel model(*backend.session);
        TableMapWidget map(*backend.session, kHall, false, true, &model);
        map.show();
        QVERIFY(map.showsSpinner());
        map.setSectorId(kTerrace);
        QVERIFY(map.showsSpinner());
        QTRY_VERIFY(map.showsList());
        QCOMPARE(map.listedCards().size(), 1);
        QCOMPARE(map.listedCards().at(0)->order().orderId(), QStringLiteral("terrace-order"));
        // The hall's answer arrives afterwards and is dropped: a request made after the hall's
        // and answered later than it has come back, so the hall's has too.
        QTRY_COMPARE(backend.server.requests().size(), 2);
        backend.delayOf[QStringLiteral("marker")] = 450;
        GetOrdersFIlterCall::Args marker;
        marker.sectorId = QStringLiteral("marker");
        QCOMPARE(runSync(OrdersGroup::getOrdersFIlterCall.call(backend.session->api(), marker)).statusCode,
                 200);
        QCOMPARE(model.requestSector(), kTerrace);
        QCOMPARE(map.listedCards().at(0)->order().orderId(), QStringLiteral("terrace-order"));

        // Back to the hall, whose answer is slow: the terrace's orders are gone at once.
        backend.delayOf[kHall] = 200;
        map.setSectorId(kHall);
        QVERIFY(map.showsSpinner());
        QTRY_VERIFY(map.showsList());
        QCOMPARE(map.listedCards().at(0)->order().orderId(), QStringLiteral("hall-order"));
    }

    void refreshKeepsTheAnswerUntilTheNewOneAndWaitsForIt()
    {
        PageBackend backend;
        setUp(backend);
        backend.ordersOf[kHall] = {};
        TableMapWidget map(*backend.session, kHall, false, false);
        map.show();
        QTRY_VERIFY(map.showsGrid());
        QVERIFY(!map.cellAt(0, 0)->order());
        backend.ordersOf[kHall] = {order("o1", "t1")};
        backend.delayOf[kHall] = 150;
        auto refreshing = map.refreshOrders();
        // The previous answer stays while the new one is on its way.
        QVERIFY(map.showsGrid());
        QVERIFY(!map.cellAt(0, 0)->order());
        runSync(std::move(refreshing));
        QCOMPARE(map.cellAt(0, 0)->order()->orderId(), QStringLiteral("o1"));
        QCOMPARE(backend.ordersRequests().size(), 2);
        // Map and list share the answer: switching makes no request.
        map.setShowAsList(true);
        QVERIFY(map.showsList());
        QCOMPARE(backend.ordersRequests().size(), 2);
    }

    // A refresh awaits its own request: it is over in the turn its answer came in (nothing waits
    // for a later look), and one overtaken by another sector ends with its dropped request.
    void refreshAwaitsItsOwnRequest()
    {
        PageBackend backend;
        setUp(backend);
        backend.ordersOf[kHall] = {order("o1", "t1")};
        TableMapModel model(*backend.session);
        model.ensureRequest(kHall);
        QTRY_VERIFY(model.hasAnswer());

        bool refreshed = false;
        std::optional<bool> overRightAfterTheAnswer;
        // The refresh's request is the second: the model tells once as it makes it, before the
        // server has it, and once as its answer is in.
        connect(&model, &TableMapModel::changed, this, [&] {
            const QList<RecordedRequest> requests = backend.ordersRequests();
            if (requests.size() == 2 && requests.last().answeredStatus != 0)
                QTimer::singleShot(0, this, [&] { overRightAfterTheAnswer = refreshed; });
        });
        auto refreshing = [](TableMapModel *map, bool *done) -> QCoro::Task<> {
            co_await map->refresh();
            *done = true;
        }(&model, &refreshed);
        QTRY_VERIFY(overRightAfterTheAnswer.has_value());
        QVERIFY(*overRightAfterTheAnswer);
        QCOMPARE(model.orders().at(0).orderId(), QStringLiteral("o1"));
        disconnect(&model, &TableMapModel::changed, this, nullptr);

        backend.delayOf[kHall] = 150;
        refreshed = false;
        auto overtaken = [](TableMapModel *map, bool *done) -> QCoro::Task<> {
            co_await map->refresh();
            *done = true;
        }(&model, &refreshed);
        model.ensureRequest(kTerrace);
        QTRY_VERIFY(refreshed);
        QCOMPARE(model.requestSector(), kTerrace);
        // Nothing of the hall shows meanwhile: what comes is the terrace's answer.
        QTRY_VERIFY(model.hasAnswer());
        QVERIFY(model.orders().isEmpty());
    }

    void listModeShowsCardsOrTheEmptyText()
    {
        PageBackend backend;
        setUp(backend);
        TableMapWidget map(*backend.session, kHall, false, true);
        map.show();
        QTRY_VERIFY(map.showsList());
        QVERIFY(map.listedCards().isEmpty());
        QVERIFY(map.emptyList()->isVisibleTo(&map));
        QCOMPARE(map.emptyList()->shownTitle(), QStringLiteral("No hay órdenes"));
        QCOMPARE(map.emptyList()->shownDescription(),
                 QStringLiteral("No hay órdenes activas para este sector."));
    }

    void aFailedReadIsToldNotShownAsFreeTables()
    {
        PageBackend backend;
        setUp(backend);
        backend.statusOf[kHall] = 500;
        TableMapWidget map(*backend.session, kHall, false, false);
        map.show();
        QTRY_VERIFY(map.showsFailure());
        backend.statusOf[kHall] = 200;
        backend.ordersOf[kHall] = {order("o1", "t1")};
        runSync(map.refreshOrders());
        QVERIFY(map.showsGrid());
        QCOMPARE(map.cellAt(0, 0)->order()->orderId(), QStringLiteral("o1"));
    }

    void tappingATableOpensANewOrderOrItsDetail()
    {
        PageBackend backend;
        setUp(backend);
        backend.ordersOf[kHall] = {order("o1", "t1")};
        TableMapWidget map(*backend.session, kHall, false, false);
        map.show();
        QTRY_VERIFY(map.showsGrid());
        QTest::mouseClick(map.cellAt(2, 0), Qt::LeftButton, {}, map.cellAt(2, 0)->rect().center());
        QTRY_COMPARE(backend.screens.opened, QStringList{"create:sector-hall:t3"});
        // The screens' callback fetches the orders again before it ends.
        const int before = int(backend.ordersRequests().size());
        runSync(backend.screens.lastAction());
        QCOMPARE(backend.ordersRequests().size(), before + 1);

        QTest::mouseClick(map.cellAt(0, 0), Qt::LeftButton, {}, map.cellAt(0, 0)->rect().center());
        QTRY_COMPARE(backend.screens.opened.last(), QStringLiteral("detail:o1"));
        // An empty cell in view mode does nothing (a tap opens its screen at once).
        QTest::mouseClick(map.cellAt(1, 1), Qt::LeftButton, {}, map.cellAt(1, 1)->rect().center());
        QCOMPARE(backend.screens.opened.size(), 2);
    }

    // From the keyboard alone: Tab reaches each table of the map in order (an empty cell is no
    // stop), and Enter or Space on one does what a tap does; in list mode Tab reaches each order's
    // card and Enter opens its detail.
    void tablesAndCardsFromTheKeyboard()
    {
        PageBackend backend;
        setUp(backend);
        backend.ordersOf[kHall] = {order("o1", "t1")};
        TableMapWidget map(*backend.session, kHall, false, false);
        map.show();
        map.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&map, velmora::test::kPatience));
        QTRY_VERIFY(map.showsGrid());
        QStringList reached;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &map, Qt::Key_Tab);
            auto *cell = qobject_cast<TableWidget *>(QApplication::focusWidget());
            const QString shown = cell ? cell->numberText() : QStringLiteral("?");
            if (!reached.isEmpty() && shown == reached.first())
                break;
            reached << shown;
        }
        QCOMPARE(reached, (QStringList{"1", "2", "3"}));
        while (QApplication::focusWidget() != map.cellAt(2, 0))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(backend.screens.opened, QStringList{"create:sector-hall:t3"});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), map.cellAt(0, 0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(backend.screens.opened.last(), QStringLiteral("detail:o1"));

        map.setShowAsList(true);
        QTRY_COMPARE(map.listedCards().size(), 1);
        QTRY_VERIFY(map.listedCards().first()->isVisible());
        OrderWidget *card = map.listedCards().first();
        for (int i = 0; i < 6 && QApplication::focusWidget() != card; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &map, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), card);
        QTest::keyClick(card, Qt::Key_Return);
        QTRY_COMPARE(backend.screens.opened.size(), 3);
        QCOMPARE(backend.screens.opened.last(), QStringLiteral("detail:o1"));
    }

    void theEditorMovesTablesOnlyOntoEmptyCells()
    {
        PageBackend backend;
        setUp(backend);
        backend.ordersOf[kHall] = {order("o1", "t1")};
        TableMapWidget map(*backend.session, kHall, true, false);
        map.show();
        QTRY_VERIFY(map.showsGrid());
        TableWidget *target = map.cellAt(2, 1);
        // Edit mode: no order colours, "+" on empty cells, a pencil on tables.
        QCOMPARE(map.cellAt(0, 0)->tileFill(), CorvaneTheme::of(&map).secondaryBackground());
        QVERIFY(target->addButton()->isVisibleTo(target));
        QVERIFY(map.cellAt(0, 0)->editButton()->isVisibleTo(map.cellAt(0, 0)));

        // Refused: plain text from elsewhere, an unknown id, another sector's table, a cell
        // that holds a table.
        QVERIFY(!dragOnto(target, QStringLiteral("text/plain"), QStringLiteral("t1"), false));
        QVERIFY(!dragOnto(target, TableWidget::tableMimeType, QStringLiteral("t-unknown"), false));
        QVERIFY(!dragOnto(target, TableWidget::tableMimeType, QStringLiteral("t8"), false));
        QVERIFY(!dragOnto(map.cellAt(1, 0), TableWidget::tableMimeType, QStringLiteral("t1"), false));
        QVERIFY(backend.requestsTo("/TABLES", "PATCH").isEmpty());

        // Over an empty cell: lit, "+" gives way; leaving puts it back.
        QVERIFY(dragOnto(target, TableWidget::tableMimeType, QStringLiteral("t1"), false));
        QVERIFY(target->model()->isDragOver);
        QCOMPARE(target->model()->borderWidth, 2);
        QVERIFY(!target->addButton()->isVisibleTo(target));
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        QVERIFY(!target->model()->isDragOver);
        QCOMPARE(target->model()->borderColor, TableModel::idleBorder);
        QVERIFY(target->addButton()->isVisibleTo(target));

        // A drop: one PATCH with the unchanged number and the new position.
        QVERIFY(dragOnto(target, TableWidget::tableMimeType, QStringLiteral("t1"), true));
        QTRY_COMPARE(backend.requestsTo("/TABLES", "PATCH").size(), 1);
        const RecordedRequest patch = backend.requestsTo("/TABLES", "PATCH").at(0);
        QCOMPARE(QUrl::fromPercentEncoding(patch.query()), QStringLiteral("table_id=eq.t1"));
        QCOMPARE(patch.compactBody(), QByteArray(R"({"table_number":"1","x_axis":2,"y_axis":1})"));
        QTRY_VERIFY(!target->model()->isDragOver);
    }

    void aRefusedMoveShowsTheErrorAndClearsTheHighlight()
    {
        PageBackend backend;
        setUp(backend);
        backend.handler = [](const RecordedRequest &request,
                             const QString &path) -> std::optional<ScriptedReply> {
            if (request.method == "PATCH" && path == QStringLiteral("/TABLES")) {
                ScriptedReply reply;
                reply.status = 403;
                reply.body = R"({"code":"P0001","message":"No tienes permiso"})";
                return reply;
            }
            return std::nullopt;
        };
        TableMapWidget map(*backend.session, kHall, true, false);
        map.show();
        QTRY_VERIFY(map.showsGrid());
        TableWidget *target = map.cellAt(2, 1);
        QVERIFY(dragOnto(target, TableWidget::tableMimeType, QStringLiteral("t1"), true));
        QTRY_VERIFY(!backend.session.prompts.errors.isEmpty());
        QTRY_VERIFY(!target->model()->isDragOver);
        QCOMPARE(backend.requestsTo("/TABLES", "PATCH").last().answeredStatus, 403);
        QVERIFY(!target->table());
        QCOMPARE(map.cellAt(0, 0)->table()->tableId(), QStringLiteral("t1"));
    }

    void plusAddsATableAtItsCell()
    {
        PageBackend backend;
        setUp(backend);
        TableMapWidget map(*backend.session, kHall, true, false);
        map.show();
        QTRY_VERIFY(map.showsGrid());
        QTest::mouseClick(map.cellAt(1, 1)->addButton(), Qt::LeftButton);
        QTRY_COMPARE(backend.requestsTo("/TABLES", "POST").size(), 1);
        QCOMPARE(backend.requestsTo("/TABLES", "POST").at(0).compactBody(),
                 QByteArray(R"({"sector_id":"sector-hall","x_axis":1,"y_axis":1})"));
        // The pencil opens the table dialog of the branch set-up.
        QTest::mouseClick(map.cellAt(2, 0)->editButton(), Qt::LeftButton);
        QTRY_COMPARE(backend.screens.opened, QStringList{"editTable:t3"});
    }
};

VELMORA_TEST(TestTableMap)
#include "tst_table_map.moc"
