// Two people at one free table, each in a window of their own against the seeded stand-in: the
// waiter and the owner of Casa central open "Crear una orden" on table 6 of "Salón" from the orders
// page's map, and both press "Crear Orden". One order is made; the other person reads "La mesa ya
// tiene una orden en curso.", the dialog closes, the map beneath shows the table taken, and a press
// on the table opens that order's sheet, not "Crear una orden" again.
//
// Table 6 of Casa central is one the seed leaves free and no other test program takes; the order
// made here is cancelled at the end, so that the table is free for the next run.
#include "app_state.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/corvane_theme.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/order_detail_model.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/table_map_widget.h"
#include "screens/orders/table_widget.h"
#include "support/flow_helpers.h"
#include "support/test_main.h"
#include "support/widget_waits.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace velmora::test;

namespace {

constexpr int kWait = 30000;
const QString kCentralBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");
const QString kTableTaken = QStringLiteral("La mesa ya tiene una orden en curso.");
// Table 6 stands at column 2, row 2 of the hall's map.
constexpr int kColumn = 2;
constexpr int kRow = 2;

// One person's window on the orders page, at the hall's map.
struct Person {
    TempDir folder;
    std::unique_ptr<AppSession> app;
    TableMapWidget *map = nullptr;

    TableWidget *table() const { return map->cellAt(kColumn, kRow); }
};

QString hallOf(CvAppState &state)
{
    for (const SectorsStruct &sector : state.cacheManager().sectors())
        if (sector.branchId() == kCentralBranch && sector.sectorName() == QStringLiteral("Salón"))
            return sector.sectorId();
    return QString();
}

// Opens the orders page on the hall's map and waits until it shows table 6.
bool openHallMap(Person &person)
{
    AppSession &app = *person.app;
    if (!QTest::qWaitFor([&] { return !hallOf(app.state()).isEmpty(); }, kWait))
        return false;
    const QString hall = hallOf(app.state());
    app.state().updateUserPreferencesStruct([&](UserPreferencesStruct &p) {
        p.setOrderTabIndex(0);
        p.setOrdersDropdownSector(hall);
        p.setShowListTables(false);
    });
    if (!openPage(app, QStringLiteral("/orders")))
        return false;
    auto *page = qobject_cast<OrdersWidget *>(app.router()->currentPage());
    return page && QTest::qWaitFor(
                       [&] {
                           person.map = page->tableMap();
                           return person.map && person.map->showsGrid() && person.table() &&
                                  person.table()->table() &&
                                  person.table()->numberText() == QStringLiteral("6");
                       },
                       kWait);
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// The running orders on a table, as the owner reads them.
QJsonArray runningOrders(const QString &ownerToken, const QString &tableId)
{
    return rowsAs(ownerToken, QStringLiteral("/ORDERS?table_id=eq.") + tableId +
                                  QStringLiteral("&paid_at=is.null&order_is_canceled=is.false"));
}

} // namespace

class TestTableTakenMeanwhile final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
        m_ownerToken = TestBackend::instance().signIn(QStringLiteral("dueno@velmora.test"),
                                                      QStringLiteral("Dueno-2024"));
        QVERIFY(!m_ownerToken.isEmpty());
    }

    void theSecondToPressSeesTheTableTaken()
    {
        Person waiter;
        waiter.app = std::make_unique<AppSession>(waiter.folder.path(), *m_standIn);
        waiter.app->window->resize(1280, 800);
        QVERIFY(signInThroughThePages(*waiter.app, QStringLiteral("mozo@velmora.test"),
                                      QStringLiteral("Mozo-2024")));
        Person owner;
        owner.app = std::make_unique<AppSession>(owner.folder.path(), *m_standIn);
        owner.app->window->resize(1280, 800);
        owner.app->state().updateAppValuesStruct(
            [](AppValuesStruct &values) { values.setIsFirstTimeOpeningApp(false); });
        QVERIFY(signInThroughThePages(*owner.app, QStringLiteral("dueno@velmora.test"),
                                      QStringLiteral("Dueno-2024"),
                                      CardChoice(QStringLiteral("La Esquina Bodegón"),
                                                 QStringLiteral("Casa central"), QStringLiteral("Dueño"))));
        QVERIFY(openHallMap(waiter));
        QVERIFY(openHallMap(owner));
        const QString tableId = waiter.table()->table()->tableId();
        QCOMPARE(owner.table()->table()->tableId(), tableId);
        QVERIFY2(runningOrders(m_ownerToken, tableId).isEmpty(), "table 6 of the hall is not free");
        QTRY_VERIFY_WITH_TIMEOUT(!waiter.table()->order() && !owner.table()->order(), kWait);

        // Both open "Crear una orden" on the free table, and both press "Crear Orden".
        click(waiter.table());
        CreateOrderWidget *waiterDialog = shown<CreateOrderWidget>(waiter.app->window);
        QVERIFY(waiterDialog);
        click(owner.table());
        CreateOrderWidget *ownerDialog = shown<CreateOrderWidget>(owner.app->window);
        QVERIFY(ownerDialog);
        QCOMPARE(waiterDialog->model()->givenTableId(), tableId);
        QCOMPARE(ownerDialog->model()->givenTableId(), tableId);
        click(waiterDialog->createButton());
        click(ownerDialog->createButton());

        // One of them gets the order's sheet, the other the refusal.
        Person *winner = nullptr;
        Person *loser = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (auto [first, second] : {std::pair{&waiter, &owner}, std::pair{&owner, &waiter}})
                    if (lastShown<OrderDetailWidget>(first->app->window) &&
                        !second->app->errors().isEmpty()) {
                        winner = first;
                        loser = second;
                    }
                return winner != nullptr;
            },
            kWait));
        QVERIFY2(winner->app->errors().isEmpty(), qPrintable(winner->app->errors().join(u'\n')));
        QCOMPARE(loser->app->errors().size(), 1);
        QVERIFY2(loser->app->errors().first().endsWith(QStringLiteral(" / ") + kTableTaken),
                 qPrintable(loser->app->errors().first()));
        const QString orderId = lastShown<OrderDetailWidget>(winner->app->window)->model()->orderId();
        QVERIFY(!orderId.isEmpty());
        const QJsonArray running = runningOrders(m_ownerToken, tableId);
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.first().toObject().value(QStringLiteral("order_id")).toString(), orderId);

        // The loser's dialog has closed over a map that shows the table taken by that order.
        QVERIFY(gone<CreateOrderWidget>(loser->app->window));
        QTRY_VERIFY_WITH_TIMEOUT(loser->table()->order() && loser->table()->order()->orderId() == orderId,
                                 kWait);
        loser->table()->model()->setHovered(false);
        QVERIFY(loser->table()->tileFill() != CorvaneTheme::of(loser->map).secondaryBackground());

        // A press on the table opens the order's sheet, not "Crear una orden" again.
        click(loser->table());
        OrderDetailWidget *sheet = shown<OrderDetailWidget>(loser->app->window);
        QVERIFY(sheet);
        QCOMPARE(sheet->model()->orderId(), orderId);
        QVERIFY(!lastShown<CreateOrderWidget>(loser->app->window));
        QCOMPARE(loser->app->errors().size(), 1);

        // The table is left free for the next run.
        PatchCancelOrderCall::Args cancel;
        cancel.orderId = orderId;
        QVERIFY(runSync(OrdersGroup::patchCancelOrderCall.call(owner.app->session->api(), cancel), kWait)
                    .succeeded());
        QVERIFY(runningOrders(m_ownerToken, tableId).isEmpty());
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
    QString m_ownerToken;
};

VELMORA_TEST(TestTableTakenMeanwhile)
#include "tst_table_taken_meanwhile.moc"
