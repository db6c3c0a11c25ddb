// An order's road through the real order screens against the seeded stand-in: the waiter creates
// an order at table 3 of "Salón" with a client and two cutlery sets, adds two sub-orders from the
// menu picker (one item with a comment) and cancels one item; a second order at the same running
// table is refused; the owner closes the order; the owner of another company can neither open,
// close nor cancel it by its id. Then two people at one free table, each in a window of their own:
// the waiter and the owner open "Crear una orden" on table 6 from the orders page's map and both
// press "Crear Orden"; one order is made, and the other person reads "La mesa ya tiene una orden en
// curso.", the dialog closes, the map shows the table taken, and a press on it opens that order's
// sheet. Every step's rows are read back from the stand-in.
//
// The orders go to tables 3 and 6 of Casa central, which the seed leaves free and no other test
// program takes; the one on table 6 is cancelled at the end, so that the table is free again.
#include "actions/role_actions.h"
#include "app_state.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/schema/util/order_state.h"
#include "kit/controls/corvane_count_controller.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/theme/corvane_theme.h"
#include "kit/util/cv_money.h"
#include "screens/auth/login_widget.h"
#include "screens/clients/search_client_item_widget.h"
#include "screens/clients/search_clients_widget.h"
#include "screens/menu/menu_category_item_widget.h"
#include "screens/menu/menu_management_widget.h"
#include "screens/menu/menu_product_item_widget.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/edit_product_variant_widget.h"
#include "screens/orders/order_detail_model.h"
#include "screens/orders/order_detail_request.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_model.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/order_summary_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/sub_order_item_editable_widget.h"
#include "screens/orders/table_map_widget.h"
#include "screens/orders/table_widget.h"
#include "session/screen_requests.h"
#include "support/flow_helpers.h"
#include "support/menu_picker.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/initial_config_widget.h"

#include <QComboBox>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

using namespace velmora::test;

namespace {

const QString kCentralBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");
const QString kWaiterRole = QStringLiteral("e0000000-0000-4000-8000-000000000003");
const QString kOwnerRole = QStringLiteral("e0000000-0000-4000-8000-000000000001");
const QString kAnaLopez = QStringLiteral("d0000000-0000-4000-8000-000000000001");

// The branch's tables are in the cache: the table map can draw.
bool tablesCached(AppSession &app)
{
    return QTest::qWaitFor([&] { return !app.state().cacheManager().tables().isEmpty(); }, kPatience);
}

// Presses "Confirmar" on the question drawn over the window.
bool confirmQuestion(QWidget *window)
{
    CvButtonWidget *confirm = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                for (CvButtonWidget *button :
                     window->findChildren<CvButtonWidget *>(QStringLiteral("confirmButton")))
                    if (button->isVisible())
                        confirm = button;
                return confirm != nullptr;
            },
            kPatience))
        return false;
    QTest::mouseClick(confirm, Qt::LeftButton);
    return true;
}

// Presses "Agregar producto" and picks `variant` in the menu picker.
bool pickFromMenu(QWidget *window, EditProductVariantWidget *panel, const QString &category,
                  const QString &subcategory, const QString &variant)
{
    QTest::mouseClick(panel->addButton(), Qt::LeftButton);
    return velmora::test::pickFromMenuDialog(window, category, subcategory, variant);
}

QString money(const QJsonValue &amount)
{
    return CvMoney::fromBackendNumber(amount.toDouble()).value_or(CvMoney()).toDisplayText();
}

QCoro::Task<> countCall(int *calls)
{
    ++*calls;
    co_return;
}

QString hallTable(CvAppState &state, int number, QString *sectorId)
{
    for (const SectorsStruct &sector : state.cacheManager().sectors())
        if (sector.branchId() == kCentralBranch && sector.sectorName() == QStringLiteral("Salón"))
            *sectorId = sector.sectorId();
    for (const TablesStruct &table : state.cacheManager().tables())
        if (table.sectorId() == *sectorId && table.tableNumber() == number)
            return table.tableId();
    return QString();
}

// The whole-order table's item whose detail is `detail`; -1 when none.
int itemIndex(OrderSummaryWidget *table, const QString &detail)
{
    for (int i = 0;; ++i) {
        const QStringList texts = table->itemTexts(i);
        if (texts.isEmpty())
            return -1;
        if (texts.contains(detail))
            return i;
    }
}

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

// Opens the orders page on the hall's map and waits until it shows table 6.
bool openHallMap(Person &person)
{
    AppSession &app = *person.app;
    QString hall;
    if (!QTest::qWaitFor([&] { return !hallTable(app.state(), 6, &hall).isEmpty(); }, kPatience))
        return false;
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
                       kPatience);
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

class TestOrderFlow final : public QObject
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

    void waiterTakesAnOrderAtTableThree()
    {
        TempDir folder;
        AppSession app(folder.path(), *m_standIn);
        app.window->resize(1280, 860);
        QVERIFY(signInThroughThePages(app, QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024")));
        QVERIFY(tablesCached(app));
        QString hallId;
        const QString tableId = hallTable(app.state(), 3, &hallId);
        QVERIFY(!tableId.isEmpty());

        // The creation dialog, as a free table's cell opens it.
        int done = 0;
        const CvAsyncAction onDone = [&done] { return countCall(&done); };
        auto creating = CreateOrderWidget::openAndWait(*app.session, app.window, hallId, tableId, onDone);
        CreateOrderWidget *dialog = shown<CreateOrderWidget>(app.window);
        QVERIFY(dialog);
        QVERIFY(dialog->shownLines().contains(QStringLiteral("Mesa: 3")));
        QVERIFY(!dialog->tableChooser() || !dialog->tableChooser()->isVisible());

        // A client from the search sheet, typed as a person would.
        QTest::mouseClick(dialog->clientButton(), Qt::LeftButton);
        SearchClientsWidget *search = shown<SearchClientsWidget>(app.window);
        QVERIFY(search);
        QTest::keyClicks(search->searchField()->lineEdit(), QStringLiteral("ana.lopez@"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return search->rows().size() == 1 && search->rows().first()->client().clientId() == kAnaLopez;
            },
            kPatience));
        QTest::mouseClick(search->rows().first(), Qt::LeftButton);
        QVERIFY(gone<SearchClientsWidget>(app.window));
        QTRY_VERIFY(dialog->shownLines().contains(QStringLiteral("Cliente: Ana López")));
        QTest::mouseClick(dialog->counter()->plusView(), Qt::LeftButton);
        QTRY_COMPARE(dialog->counter()->count(), 2);
        QTest::keyClicks(dialog->commentField()->textEdit(), QStringLiteral("Cerca de la ventana"));
        QTest::mouseClick(dialog->createButton(), Qt::LeftButton);

        // The order exists as sent, and its detail sheet is open in its place.
        OrderDetailWidget *sheet = shown<OrderDetailWidget>(app.window);
        QVERIFY(sheet);
        QVERIFY(gone<CreateOrderWidget>(app.window));
        const QString orderId = sheet->model()->orderId();
        QVERIFY(!orderId.isEmpty());
        QJsonArray rows = rowsAs(m_ownerToken, QStringLiteral("/ORDERS?order_id=eq.") + orderId);
        QCOMPARE(rows.size(), 1);
        QJsonObject order = rows.first().toObject();
        QCOMPARE(order.value("table_id").toString(), tableId);
        QCOMPARE(order.value("client_id").toString(), kAnaLopez);
        QCOMPARE(order.value("cutlery").toInt(), 2);
        QCOMPARE(order.value("created_by").toString(), kWaiterRole);
        QCOMPARE(order.value("order_comment").toString(), QStringLiteral("Cerca de la ventana"));
        QVERIFY(order.value("closing_at").isNull());
        QTRY_VERIFY(sheet->model()->hasAnswer());
        QCOMPARE(sheet->model()->state(), OrderState::open);
        QTRY_VERIFY(sheet->headerTexts().contains(QStringLiteral("Cliente: Ana López")));
        QTRY_VERIFY(sheet->headerTexts().contains(QStringLiteral("Mesa: 3")));
        QTRY_VERIFY(sheet->headerTexts().contains(QStringLiteral("Cubiertos: 2")));
        QVERIFY(sheet->shownElements().sidePanel);
        QTRY_COMPARE(sheet->orderList()->buttonTexts(), QStringList{QStringLiteral("Cancelar Orden")});
        QCOMPARE(sheet->orderList()->emptyTitle(), QStringLiteral("No hay productos"));

        // The first sub-order: a milanesa with a comment and two pints.
        EditProductVariantWidget *panel = sheet->sidePanel();
        QVERIFY(pickFromMenu(app.window, panel, QStringLiteral("Comidas"), QStringLiteral("Minutas"),
                             QStringLiteral("Milanesa con papas")));
        QTRY_COMPARE(panel->rows().size(), 1);
        QCOMPARE(panel->rows().first()->title(), QStringLiteral("Milanesa - Milanesa con papas"));
        QTest::mouseClick(panel->rows().first()->commentButton(), Qt::LeftButton);
        QTRY_VERIFY(panel->rows().first()->showsCommentField());
        QTest::keyClicks(panel->rows().first()->commentField()->lineEdit(), QStringLiteral("Bien cocida"));
        QTRY_COMPARE(panel->model()->subOrderItems().first().subOrderItemComment(),
                     QStringLiteral("Bien cocida"));
        QVERIFY(pickFromMenu(app.window, panel, QStringLiteral("Bebidas"), QStringLiteral("Cervezas"),
                             QStringLiteral("Pinta")));
        QTRY_COMPARE(panel->rows().size(), 2);
        QTest::mouseClick(panel->rows().at(1)->counter()->plusView(), Qt::LeftButton);
        QTRY_COMPARE(panel->model()->subOrderItems().at(1).quantity(), 2);
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(panel->model()->subOrderItems().isEmpty());
        const QString itemsQuery = QStringLiteral("/vw_sub_order_items_by_order?order_id=eq.") + orderId;
        QCOMPARE(rowsAs(m_ownerToken, itemsQuery).size(), 2);
        QJsonArray subOrders = rowsAs(m_ownerToken, QStringLiteral("/SUB_ORDERS?order_id=eq.") + orderId);
        QCOMPARE(subOrders.size(), 1);

        // The second sub-order: a flan, a product without variants.
        QVERIFY(pickFromMenu(app.window, panel, QStringLiteral("Postres"), QString(),
                             QStringLiteral("Flan casero")));
        QTRY_COMPARE(panel->rows().size(), 1);
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(panel->model()->subOrderItems().isEmpty());
        subOrders = rowsAs(m_ownerToken,
                           QStringLiteral("/SUB_ORDERS?order_id=eq.") + orderId + "&order=sub_order_number");
        QCOMPARE(subOrders.size(), 2);
        QCOMPARE(subOrders.at(1).toObject().value("sub_order_number").toInt(), 2);
        rows = rowsAs(m_ownerToken, itemsQuery);
        QCOMPARE(rows.size(), 3);
        QString pintId;
        for (const QJsonValue &row : std::as_const(rows)) {
            const QJsonObject item = row.toObject();
            if (item.value("sub_order_item_comment").toString() == QStringLiteral("Bien cocida"))
                QCOMPARE(item.value("quantity").toInt(), 1);
            if (item.value("quantity").toInt() == 2)
                pintId = item.value("sub_order_item_id").toString();
        }
        QVERIFY(!pintId.isEmpty());
        order = rowsAs(m_ownerToken, QStringLiteral("/ORDERS?order_id=eq.") + orderId).first().toObject();
        QCOMPARE(money(order.value("order_subtotal")), QStringLiteral("$20,100"));

        // The sheet shows both sub-orders and the subtotal the stand-in worked out.
        QTRY_VERIFY(sheet->orderList()->tables().size() == 1 &&
                    sheet->orderList()->model()->subOrders().size() == 2);
        QTRY_COMPARE(sheet->orderList()->tables().first()->subtotalText(),
                     money(order.value("order_subtotal")));
        QCOMPARE(sheet->orderList()->buttonTexts(),
                 (QStringList{QStringLiteral("Cerrar orden"), QStringLiteral("Cancelar Orden")}));

        // The pints are cancelled from the whole-order table, after the question.
        OrderSummaryWidget *table = sheet->orderList()->tables().first();
        const int pint = itemIndex(table, QStringLiteral("Cerveza rubia - Pinta"));
        QVERIFY(pint >= 0);
        QTest::mouseClick(table->itemCancelButton(pint), Qt::LeftButton);
        QVERIFY(confirmQuestion(app.window));
        QTRY_VERIFY(rowsAs(m_ownerToken, itemsQuery + "&sub_order_item_id=eq." + pintId)
                        .first()
                        .toObject()
                        .value("sub_order_item_is_canceled")
                        .toBool());
        QTRY_VERIFY(sheet->orderList()->tables().size() == 1 &&
                    sheet->orderList()->tables().first()->itemShownCancelled(itemIndex(
                        sheet->orderList()->tables().first(), QStringLiteral("Cerveza rubia - Pinta"))));
        order = rowsAs(m_ownerToken, QStringLiteral("/ORDERS?order_id=eq.") + orderId).first().toObject();
        QCOMPARE(money(order.value("order_subtotal")), QStringLiteral("$13,700"));
        QTRY_COMPARE(sheet->orderList()->tables().first()->subtotalText(),
                     money(order.value("order_subtotal")));

        // A second order at the running table is refused with the stand-in's reason; the dialog,
        // opened for that table, closes and its opener reloads (`onDone`); no sheet opens.
        int reloaded = 0;
        const CvAsyncAction onReload = [&reloaded] { return countCall(&reloaded); };
        auto second = CreateOrderWidget::openAndWait(*app.session, app.window, hallId, tableId, onReload);
        CreateOrderWidget *again = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (CreateOrderWidget *candidate : app.window->findChildren<CreateOrderWidget *>())
                    if (candidate->isVisible())
                        again = candidate;
                return again != nullptr;
            },
            kPatience));
        const int errorsBefore = int(app.errors().size());
        QTest::mouseClick(again->createButton(), Qt::LeftButton);
        QTRY_VERIFY(app.errors().size() > errorsBefore);
        QCOMPARE(app.errors().last(),
                 QStringLiteral("Ha ocurrido un error / La mesa ya tiene una orden en curso."));
        QCOMPARE(rowsAs(m_ownerToken, QStringLiteral("/ORDERS?table_id=eq.") + tableId +
                                          "&paid_at=is.null&order_is_canceled=is.false")
                     .size(),
                 1);
        runSync(std::move(second));
        QVERIFY(gone<CreateOrderWidget>(app.window));
        QCOMPARE(reloaded, 1);
        QCOMPARE(lastShown<OrderDetailWidget>(app.window), sheet);

        // Closing the sheet tells the opener first.
        QTest::mouseClick(sheet->button(QStringLiteral("cornerCloseButton")), Qt::LeftButton);
        runSync(std::move(creating));
        QCOMPARE(done, 1);
        m_orderId = orderId;
    }

    void ownerClosesTheOrder()
    {
        QVERIFY(!m_orderId.isEmpty());
        TempDir folder;
        AppSession app(folder.path(), *m_standIn);
        app.window->resize(1280, 860);
        QVERIFY(
            signInThroughThePages(app, QStringLiteral("dueno@velmora.test"), QStringLiteral("Dueno-2024"),
                                  {QStringLiteral("La Esquina Bodegón"), QStringLiteral("Casa central")}));
        QVERIFY(tablesCached(app));

        int changed = 0;
        const CvAsyncAction onChanged = [&changed] { return countCall(&changed); };
        OrderDetailRequest detail{.orderId = m_orderId, .onChanged = onChanged};
        auto opening = app.session->requests().open(detail);
        OrderDetailWidget *sheet = shown<OrderDetailWidget>(app.window);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->orderList() && sheet->orderList()->button(QStringLiteral("Cerrar orden")));
        QTest::mouseClick(sheet->orderList()->button(QStringLiteral("Cerrar orden")), Qt::LeftButton);
        QTRY_COMPARE(sheet->model()->state(), OrderState::closed);

        const QJsonObject order =
            rowsAs(m_ownerToken, QStringLiteral("/ORDERS?order_id=eq.") + m_orderId).first().toObject();
        QVERIFY(!order.value("closing_at").toString().isEmpty());
        QVERIFY(order.value("paid_at").isNull());
        QTRY_COMPARE(sheet->orderList()->totalsLines(),
                     QStringList{QStringLiteral("Total|") + money(order.value("total"))});
        QCOMPARE(money(order.value("total")), QStringLiteral("$13,700"));
        QTRY_COMPARE(sheet->orderList()->buttonTexts(),
                     (QStringList{QStringLiteral("Reabrir orden"), QStringLiteral("Agregar descuentos"),
                                  QStringLiteral("Imprimir Ticket de Control"), QStringLiteral("Cobrar")}));
        const OrderDetailModel::Visibility shownNow = sheet->shownElements();
        QVERIFY(shownNow.titleRowClose && !shownNow.cornerClose && !shownNow.editButton &&
                !shownNow.sidePanel);
        QVERIFY(shownNow.unlinkButton);

        // The backend's own selection of closed orders agrees with the state read from the row.
        const QJsonArray closed =
            rowsAs(m_ownerToken, QStringLiteral("/ORDERS?branch_id=eq.") + kCentralBranch +
                                     orderStatusFragment(OrderSelection::closed));
        bool listed = false;
        for (const QJsonValue &row : closed) {
            QCOMPARE(orderState(OrdersStruct::maybeFromMap(row).value_or(OrdersStruct())),
                     OrderState::closed);
            listed = listed || row.toObject().value("order_id").toString() == m_orderId;
        }
        QVERIFY(listed);

        QTest::mouseClick(sheet->button(QStringLiteral("titleCloseButton")), Qt::LeftButton);
        runSync(std::move(opening));
        QCOMPARE(changed, 1);
    }

    // The owner of another company reaches the order by its id only: the sheet finds nothing, and
    // closing and cancelling are refused without changing the row.
    void anotherCompanyCannotTouchIt()
    {
        QVERIFY(!m_orderId.isEmpty());
        TempDir folder;
        AppSession app(folder.path(), *m_standIn);
        app.window->resize(1280, 860);
        QVERIFY(signInThroughThePages(app, QStringLiteral("otra.duena@velmora.test"),
                                      QStringLiteral("Otra-2024")));

        OrderDetailRequest detail{.orderId = m_orderId, .onChanged = CvAsyncAction()};
        auto opening = app.session->requests().open(detail);
        OrderDetailWidget *sheet = shown<OrderDetailWidget>(app.window);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->model()->hasAnswer());
        QVERIFY(!sheet->model()->order());
        QVERIFY(!sheet->orderList());
        QTest::mouseClick(sheet->button(QStringLiteral("titleCloseButton")), Qt::LeftButton);
        runSync(std::move(opening));

        const QJsonObject before =
            rowsAs(m_ownerToken, QStringLiteral("/ORDERS?order_id=eq.") + m_orderId).first().toObject();
        OrdersStruct byId;
        byId.setOrderId(m_orderId);
        OrderListModel model(*app.session);
        int refreshed = 0;
        const CvAsyncAction refresh = [&refreshed] { return countCall(&refreshed); };
        const qsizetype errorsBefore = app.errors().size();
        // Reopening (the order is closed), closing and cancelling by id.
        OrdersStruct closedById = byId;
        closedById.setClosingAt(before.value("closing_at").toString());
        runSync(model.closeOrReopen(closedById, refresh));
        runSync(model.closeOrReopen(byId, refresh));
        auto cancelling = model.cancel(byId, refresh);
        QVERIFY(confirmQuestion(app.window));
        runSync(std::move(cancelling));
        QCOMPARE(app.errors().size(), errorsBefore + 3);
        const QJsonObject after =
            rowsAs(m_ownerToken, QStringLiteral("/ORDERS?order_id=eq.") + m_orderId).first().toObject();
        QCOMPARE(after.value("closing_at"), before.value("closing_at"));
        QCOMPARE(after.value("order_is_canceled"), before.value("order_is_canceled"));
        QCOMPARE(after.value("updated_at"), before.value("updated_at"));
    }

    // Two people at one free table: the second to press "Crear Orden" sees the table taken.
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
        QTRY_VERIFY(!waiter.table()->order() && !owner.table()->order());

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
            kPatience));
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
        QTRY_VERIFY(loser->table()->order() && loser->table()->order()->orderId() == orderId);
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
        QVERIFY(
            runSync(OrdersGroup::patchCancelOrderCall.call(owner.app->session->api(), cancel)).succeeded());
        QVERIFY(runningOrders(m_ownerToken, tableId).isEmpty());
    }

    // Two people at once: the waiter has picked a dish of the day and a milanesa for a counter
    // order when the owner takes the dish off the menu. "Confirmar Suborden" is refused with the
    // dish's name and what to do; the menu and the order are read again, and its line keeps the
    // name and says it is gone, never a price of $0; pressed again, nothing is sent while it is
    // there; once removed, the milanesa goes through.
    void aProductTakenOffTheMenuMeanwhileIsNamed()
    {
        const QString dish = QStringLiteral("Plato del día %1").arg(QDateTime::currentMSecsSinceEpoch());
        const auto asOwner = [this](const QByteArray &method, const QString &path, const QJsonObject &body) {
            return TestBackend::instance().send(method, QStringLiteral("/rest/v1") + path,
                                                QJsonDocument(body).toJson(QJsonDocument::Compact),
                                                {{"Authorization", "Bearer " + m_ownerToken.toUtf8()},
                                                 {"user_role_id", kOwnerRole.toUtf8()},
                                                 {"Prefer", "return=representation"}});
        };
        const QString desserts =
            rowsAs(m_ownerToken, QStringLiteral("/CATEGORIES?branch_id=eq.") + kCentralBranch +
                                     QStringLiteral("&category_name=eq.Postres"))
                .first()
                .toObject()
                .value("category_id")
                .toString();
        QVERIFY(!desserts.isEmpty());
        const BackendReply made = asOwner(
            "POST", QStringLiteral("/rpc/fn_create_or_update_product_and_product_variant_conditional"),
            {{"p_name", dish},
             {"p_description", ""},
             {"p_product_id", "null"},
             {"p_product_variant_id", ""},
             {"p_category_id", desserts},
             {"p_subcategory_id", "null"},
             {"p_has_variants", false},
             {"p_branch_id", kCentralBranch},
             {"p_price", 4200},
             {"p_product_variant_number", 990},
             {"p_photo_url", ""},
             {"p_photo_blur_hash", ""},
             {"p_is_active", true}});
        QVERIFY2(made.status >= 200 && made.status < 300, made.body.constData());
        const QString product = rowsAs(m_ownerToken, QStringLiteral("/PRODUCTS?product_name=eq.") +
                                                         QString::fromUtf8(QUrl::toPercentEncoding(dish)))
                                    .first()
                                    .toObject()
                                    .value("product_id")
                                    .toString();
        QVERIFY(!product.isEmpty());
        const QString counter =
            rowsAs(m_ownerToken, QStringLiteral("/SECTORS?branch_id=eq.") + kCentralBranch +
                                     QStringLiteral("&is_counter=is.true"))
                .first()
                .toObject()
                .value("sector_id")
                .toString();
        const BackendReply ordered = asOwner("POST", QStringLiteral("/ORDERS"),
                                             {{"cutlery", 1},
                                              {"sector_id", counter},
                                              {"branch_id", kCentralBranch},
                                              {"created_by", kOwnerRole}});
        QVERIFY2(ordered.status == 201, ordered.body.constData());
        const QString orderId =
            QJsonDocument::fromJson(ordered.body).array().first().toObject().value("order_id").toString();

        // The waiter's window, with the dish in the menu it read.
        TempDir folder;
        AppSession app(folder.path(), *m_standIn);
        app.window->resize(1280, 860);
        QVERIFY(signInThroughThePages(app, QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024")));
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const ProductsStruct &row : app.state().cacheManager().products())
                    if (row.productId() == product)
                        return true;
                return false;
            },
            kPatience));
        int changed = 0;
        const CvAsyncAction onChanged = [&changed] { return countCall(&changed); };
        OrderDetailRequest request{.orderId = orderId, .onChanged = onChanged};
        auto opening = app.session->requests().open(request);
        OrderDetailWidget *sheet = shown<OrderDetailWidget>(app.window);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->model()->hasAnswer() && sheet->sidePanel()->isVisible());
        EditProductVariantWidget *panel = sheet->sidePanel();
        QVERIFY(pickFromMenu(app.window, panel, QStringLiteral("Postres"), QString(), dish));
        QTRY_COMPARE(panel->rows().size(), 1);
        QVERIFY(pickFromMenu(app.window, panel, QStringLiteral("Comidas"), QStringLiteral("Minutas"),
                             QStringLiteral("Milanesa con papas")));
        QTRY_COMPARE(panel->rows().size(), 2);
        QCOMPARE(panel->rows().first()->title(), dish);

        // The owner takes the dish off the menu.
        const BackendReply removed =
            asOwner("DELETE", QStringLiteral("/PRODUCTS?product_id=eq.") + product, QJsonObject());
        QVERIFY2(removed.status >= 200 && removed.status < 300, removed.body.constData());

        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!app.errors().isEmpty());
        QVERIFY2(app.errors().first().endsWith(
                     QStringLiteral(" / «%1» ya no está en el menú: se eliminó mientras "
                                    "tanto. Quítalo de la suborden y vuelve a confirmarla.")
                         .arg(dish)),
                 qPrintable(app.errors().first()));
        // Read again: the line keeps the dish's name and says it is gone.
        QTRY_COMPARE(panel->rows().first()->unitPriceText(), QStringLiteral("Ya no está en el menú"));
        QCOMPARE(panel->rows().first()->title(), dish);
        QCOMPARE(panel->rows().first()->lineTotalText(), QString());
        QCOMPARE(panel->rows().size(), 2);
        const QString subOrders = QStringLiteral("/SUB_ORDERS?order_id=eq.") + orderId;
        QVERIFY(rowsAs(m_ownerToken, subOrders).isEmpty());

        // Pressed again: said at once, nothing sent.
        QTRY_VERIFY(!panel->confirmButton()->isLoading());
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(app.errors().size(), 2);
        QVERIFY2(app.errors().last().endsWith(
                     QStringLiteral(" / «%1» ya no está en el menú. Quítalo de la suborden para confirmarla.")
                         .arg(dish)),
                 qPrintable(app.errors().last()));
        QVERIFY(rowsAs(m_ownerToken, subOrders).isEmpty());

        // Removed, the rest goes through.
        QTest::mouseClick(panel->rows().first()->removeButton(), Qt::LeftButton);
        QTRY_COMPARE(panel->rows().size(), 1);
        QTRY_VERIFY(!panel->confirmButton()->isLoading());
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(panel->model()->subOrderItems().isEmpty());
        QCOMPARE(app.errors().size(), 2);
        QCOMPARE(rowsAs(m_ownerToken, subOrders).size(), 1);

        // The counter order is cancelled, so that nothing of this test is left running.
        const BackendReply cancelled =
            asOwner("PATCH", QStringLiteral("/ORDERS?order_id=eq.") + orderId, {{"order_is_canceled", true}});
        QVERIFY2(cancelled.status >= 200 && cancelled.status < 300, cancelled.body.constData());
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
    QString m_ownerToken;
    QString m_orderId;
};

VELMORA_TEST(TestOrderFlow)
#include "tst_order_flow.moc"
