// The orders page in the real window against the seeded stand-in: the demo sectors' tables in
// the colours of their orders, and, in a company of its own, the road from a free table to an
// order closed, paid through the payment dialog and its control ticket printed, a table moved in
// the layout editor, the counter list paged to its end and the page coming back as it was left;
// and the demo cashier's first simple order, on a device not yet configured for them.
#include "actions/role_actions.h"
#include "app_screens.h"
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_calls/orders_group.h"
#include "backend/app_settings.h"
#include "flow_backend.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/print/ticket_print_sink.h"
#include "kit/theme/corvane_theme.h"
#include "sales_setup.h"
#include "screens/auth/login_widget.h"
#include "screens/orders/create_order_widget.h"
#include "screens/orders/create_simple_order_widget.h"
#include "screens/orders/edit_product_variant_widget.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/paid_order_panel_widget.h"
#include "screens/orders/pay_order_widget.h"
#include "screens/orders/table_map_fullscreen_widget.h"
#include "screens/orders/table_map_widget.h"
#include "screens/orders/table_widget.h"
#include "screens/settings/config_simple_order_widget.h"
#include "support/flow_helpers.h"
#include "support/kept_tickets.h"
#include "support/menu_picker.h"
#include "support/patience.h"
#include "support/pdf_tools.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "ui/account/select_branch_and_role_widget.h"
#include "ui/alert_dialogs/error_dialog_widget.h"
#include "ui/initial_config_widget.h"
#include "ui/navigation/new_floating_widget.h"
#include "ui/shared/order_widget.h"
#include "ui/shared/paged_list_model.h"
#include "ui/shared/paged_list_view.h"
#include "ui/shared/record_dialog_frame.h"
#include "ui/shared/select_payment_method_item_widget.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

using namespace velmora::test;

namespace {

// The demo's dining sectors of "Casa central" and their tables (local_backend's seed).
const QString kDemoBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");

// The window's prompts, except that every question is answered yes and every error notice is
// kept and closed at once.
class FlowPrompts final : public CvPrompts
{
public:
    FlowPrompts(QWidget *window, CvSession &session) : m_window(window, session) {}

    QCoro::Task<bool> confirm(QString title, QString) override
    {
        questions << title;
        co_return true;
    }
    QCoro::Task<bool> confirmDelete(QString title, QString) override
    {
        questions << title;
        co_return true;
    }
    QCoro::Task<bool> confirmSecureDelete(QString title, QString, QString) override
    {
        questions << title;
        co_return true;
    }
    QCoro::Task<> showError(ErrorDialogRequest request) override
    {
        errors << request.title + QStringLiteral(" / ") + request.description;
        co_return;
    }
    QCoro::Task<> showPermissionDenied() override { return m_window.showPermissionDenied(); }
    void showSnackBar(const SnackBarRequest &request) override { m_window.showSnackBar(request); }
    void hideSnackBar() override { m_window.hideSnackBar(); }
    QCoro::Task<> showAccessBlocked(QString version) override { return m_window.showAccessBlocked(version); }
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() override
    {
        return m_window.chooseUserRole();
    }

    QStringList questions;
    QStringList errors;

private:
    WidgetDialogHost m_window;
};

OrdersWidget *openOrdersPage(AppSession &app)
{
    app.router()->go(QStringLiteral("/orders"));
    OrdersWidget *page = nullptr;
    (void)QTest::qWaitFor([&] { return (page = qobject_cast<OrdersWidget *>(app.router()->currentPage())); },
                          kPatience);
    return page;
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QString sectorIdNamed(const CvAppState &state, const QString &branchId, const QString &name)
{
    for (const SectorsStruct &sector : state.cacheManager().sectors())
        if (sector.branchId() == branchId && sector.sectorName() == name)
            return sector.sectorId();
    return {};
}

bool dropTable(TableWidget *cell, const QString &tableId)
{
    QMimeData data;
    data.setData(TableWidget::tableMimeType, tableId.toUtf8());
    QDragEnterEvent enter(cell->rect().center(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(cell->rect().center()), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &drop);
    return drop.isAccepted();
}

} // namespace

class TestOrdersPageFlow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
    }

    // The demo, read only: the waiter's page shows the dining sectors of Casa central, and each
    // table in the colour of its unpaid order.
    void demoTablesShowTheStateOfTheirOrders()
    {
        TempDir folder;
        AppSession app(folder.path(), *m_standIn);
        QVERIFY(signInThroughThePages(app, QStringLiteral("mozo@velmora.test"), QStringLiteral("Mozo-2024")));
        const QString hall = sectorIdNamed(app.state(), kDemoBranch, QStringLiteral("Salón"));
        const QString terrace = sectorIdNamed(app.state(), kDemoBranch, QStringLiteral("Terraza"));
        QVERIFY(!hall.isEmpty() && !terrace.isEmpty());
        app.state().updateUserPreferencesStruct([&](UserPreferencesStruct &p) {
            p.setOrderTabIndex(0);
            p.setOrdersDropdownSector(hall);
        });
        // Other test programs may start and end orders on the demo's free tables meanwhile: the
        // hall's orders as they stand before the page reads them, set beside them afterwards.
        const QString token = app.session->auth().authenticationToken().value_or(QString());
        const QString hallOrders =
            "/ORDERS?select=order_id,table_id,paid_at,order_is_canceled&order=order_id&sector_id=eq." + hall;
        const QJsonArray ordersBefore = flows::readRows(token, hallOrders);
        OrdersWidget *page = openOrdersPage(app);
        QVERIFY(page);
        QCOMPARE(page->shownTab(), 0);
        QStringList offered;
        for (const SectorsStruct &sector : page->model()->sectorOptions())
            offered << sector.sectorName();
        QCOMPARE(offered, (QStringList{"Salón", "Terraza"}));
        QCOMPARE(page->sectorDropDown()->displayedText(), QStringLiteral("Salón"));

        TableMapWidget *map = page->tableMap();
        QVERIFY(map);
        QTRY_VERIFY(map->showsGrid());
        QCOMPARE(map->gridRows(), 5);
        QCOMPARE(map->gridColumns(), 6);
        const CorvaneTheme &theme = CorvaneTheme::of(map);
        for (int x = 0; x < 3; ++x)
            for (int y : {0, 2})
                map->cellAt(x, y)->model()->setHovered(false);
        // Table 1 holds an open order, table 2 a closed one; 3 to 6 are free.
        QCOMPARE(map->cellAt(0, 0)->numberText(), QStringLiteral("1"));
        QCOMPARE(map->cellAt(0, 0)->tileFill(), theme.primary());
        QCOMPARE(map->cellAt(1, 0)->numberText(), QStringLiteral("2"));
        QCOMPARE(map->cellAt(1, 0)->tileFill(), theme.info());
        // A table is checked free only where no order of it ran at any time the page could have
        // read it: none running before or after, and the same orders on it both times.
        const QJsonArray ordersAfter = flows::readRows(token, hallOrders);
        const auto ordersOf = [](const QJsonArray &orders, const QString &tableId) {
            QJsonArray of;
            for (const QJsonValue &order : orders)
                if (order[u"table_id"].toString() == tableId)
                    of.append(order);
            return of;
        };
        const auto anyRunning = [](const QJsonArray &orders) {
            return std::any_of(orders.begin(), orders.end(), [](const QJsonValue &order) {
                return order[u"paid_at"].isNull() && !order[u"order_is_canceled"].toBool();
            });
        };
        for (const auto &[x, y, number] : {std::tuple{2, 0, 3}, {0, 2, 4}, {1, 2, 5}, {2, 2, 6}}) {
            QCOMPARE(map->cellAt(x, y)->numberText(), QString::number(number));
            const QString tableId = map->cellAt(x, y)->table()->tableId();
            const QJsonArray before = ordersOf(ordersBefore, tableId);
            const QJsonArray after = ordersOf(ordersAfter, tableId);
            if (before == after && !anyRunning(after))
                QCOMPARE(map->cellAt(x, y)->tileFill(), theme.secondaryBackground());
        }
        QVERIFY(!map->cellAt(5, 4)->table());

        // The terrace: table 10's order is paid, so every table there is free.
        page->sectorDropDown()->pick(terrace);
        QVERIFY(map->showsSpinner() || map->model()->requestSector() == terrace);
        QTRY_VERIFY(map->model()->requestSector() == terrace && map->model()->hasAnswer() &&
                    map->showsGrid());
        QCOMPARE(map->gridRows(), 4);
        QCOMPARE(map->cellAt(0, 0)->numberText(), QStringLiteral("10"));
        QVERIFY(!map->cellAt(0, 0)->order());
        QVERIFY(!map->cellAt(1, 1)->order() && !map->cellAt(2, 2)->order());
        QVERIFY2(app.errors().isEmpty(), qPrintable(app.errors().join(u'\n')));
    }

    // A company of the test's own, so that nothing it writes meets the other tests' rows.
    void theRoadRunsFromThePage()
    {
        using namespace flows;
        const Company company = registerCompany(QStringLiteral("orderspage"));
        QVERIFY2(company.error.isEmpty(), qPrintable(company.error));
        const Place place = populatedBranch(company, QStringLiteral("Sucursal prueba"), 2);
        QVERIFY2(place.error.isEmpty(), qPrintable(place.error));
        // More counter orders than one page holds.
        for (int i = 0; i < 17; ++i) {
            const PostOrderCounterWithoutClientCall::Args args{.supabaseAccessToken = company.owner.token,
                                                               .cutlery = 1,
                                                               .orderComment =
                                                                   QStringLiteral("Pedido %1").arg(i),
                                                               .sectorId = place.counterSector,
                                                               .branchId = place.branchId,
                                                               .userRoleId = place.userRoleId};
            QVERIFY(run(OrdersGroup::postOrderCounterWithoutClientCall, args).succeeded());
        }
        QStringList newestFirst;
        for (const QJsonValue &row :
             readRows(company.owner.token, "/ORDERS?sector_id=eq." + place.counterSector +
                                               "&order=created_at.desc&select=order_id"))
            newestFirst << row.toObject().value(QStringLiteral("order_id")).toString();
        QCOMPARE(newestFirst.size(), 17);
        const QString companyName =
            readRows(company.owner.token, "/COMPANIES?company_id=eq." + company.companyId)
                .at(0)
                .toObject()
                .value("company_name")
                .toString();
        const QString roleName = readRows(company.owner.token, "/ROLES?role_id=eq." + company.ownerRoleId)
                                     .at(0)
                                     .toObject()
                                     .value("role_name")
                                     .toString();

        TempDir folder;
        QString movedTable;
        {
            AppSession app(folder.path(), *m_standIn);
            FlowPrompts prompts(app.window, *app.session);
            app.session->setPrompts(&prompts);
            QVERIFY(signInThroughThePages(app, company.owner.email, QStringLiteral("Clave-2024"),
                                          {companyName, QStringLiteral("Sucursal prueba"), roleName}));
            QCOMPARE(app.state().currentCompany().branch().branchId(), place.branchId);
            // The tickets are kept instead of going to the print dialog.
            QList<QByteArray> printed;
            registerTicketPrinting(*app.session, app.window,
                                   [&printed](QWidget *) { return std::make_unique<KeptTickets>(&printed); });
            app.state().updateUserPreferencesStruct([&](UserPreferencesStruct &p) {
                p.setOrderTabIndex(0);
                p.setOrdersDropdownSector(place.hallSector);
            });

            OrdersWidget *page = openOrdersPage(app);
            QVERIFY(page);
            TableMapWidget *map = page->tableMap();
            QVERIFY(map);
            QTRY_VERIFY(map->showsGrid());
            TableWidget *freeTable = map->cellAt(3, 0);
            QVERIFY(freeTable->table() && !freeTable->order());
            const QString tableId = freeTable->table()->tableId();

            // A free table: a new order there, its detail sheet, a sub-order from the menu.
            click(freeTable);
            CreateOrderWidget *create = shown<CreateOrderWidget>(app.window);
            QVERIFY(create);
            QCOMPARE(create->model()->givenTableId(), tableId);
            click(create->createButton());
            OrderDetailWidget *detail = shown<OrderDetailWidget>(app.window);
            QVERIFY(detail);
            const QString orderId = detail->model()->orderId();
            QVERIFY(!orderId.isEmpty());
            EditProductVariantWidget *panel = detail->sidePanel();
            QTRY_VERIFY(panel->isVisible());
            click(panel->addButton());
            QVERIFY(velmora::test::pickFromMenuDialog(app.window, QStringLiteral("Bebidas"),
                                                      QStringLiteral("Gaseosas"),
                                                      QStringLiteral("Gaseosa 500 ml")));
            QTRY_COMPARE(panel->model()->subOrderItems().size(), 1);
            click(panel->confirmButton());
            QTRY_VERIFY(!readRows(company.owner.token, "/SUB_ORDERS?order_id=eq." + orderId).isEmpty());

            // Close it: the map shows the table waiting for payment once the sheet is left.
            QTRY_VERIFY(detail->orderList() && detail->orderList()->button(QStringLiteral("Cerrar orden")));
            click(detail->orderList()->button(QStringLiteral("Cerrar orden")));
            QTRY_VERIFY(detail->orderList()->button(QStringLiteral("Cobrar")));
            QVERIFY(detail->orderList()->button(QStringLiteral("Imprimir Ticket de Control")));
            click(detail->button(QStringLiteral("titleCloseButton")));
            QTRY_VERIFY(map->cellAt(3, 0)->order() && map->cellAt(3, 0)->order()->orderId() == orderId);
            map->cellAt(3, 0)->model()->setHovered(false);
            QCOMPARE(map->cellAt(3, 0)->tileFill(), CorvaneTheme::of(map).info());

            // Pay it from the map: the table's sheet, "Cobrar", the register of the hall and the
            // whole total in cash.
            click(map->cellAt(3, 0));
            detail = shown<OrderDetailWidget>(app.window);
            QVERIFY(detail);
            QTRY_VERIFY(detail->orderList() && detail->orderList()->button(QStringLiteral("Cobrar")));
            click(detail->orderList()->button(QStringLiteral("Cobrar")));
            PayOrderWidget *pay = shown<PayOrderWidget>(app.window);
            QVERIFY(pay);
            QTRY_COMPARE(pay->rows().size(), 1);
            pay->registerDropDown()->pick(place.hallRegister);
            const flows::Methods methods = flows::paymentMethods(company.owner.token, company.companyId);
            pay->rows().first()->methodDropDown()->pick(methods.cash);
            RecordDialogFrame *payFrame = shown<RecordDialogFrame>(app.window);
            QVERIFY(payFrame);
            QTRY_VERIFY(payFrame->mainButton()->isEnabled());
            click(payFrame->mainButton());
            QTRY_VERIFY(detail->orderList()->paidPanel());
            QTRY_VERIFY(!readRows(company.owner.token, "/ORDERS?paid_at=not.is.null&order_id=eq." + orderId)
                             .isEmpty());
            QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join('\n')));

            // The paid panel prints the control ticket again: the sale as the kitchen and the
            // customer read it.
            // (Looked up afresh: the sheet may draw its tabs again while it reloads.)
            const auto printButton = [detail] {
                PaidOrderPanelWidget *panel = detail->orderList()->paidPanel();
                return panel ? panel->button(QStringLiteral("Imprimir Ticket de Control")) : nullptr;
            };
            QTRY_VERIFY(printButton() && printButton()->isVisible());
            click(printButton());
            QTRY_COMPARE(printed.size(), 1);
            const QStringList lines = tickets_test::PdfTools().lines(printed.first());
            QVERIFY2(lines.filter(QStringLiteral("Gaseosa 500 ml")).size() == 1,
                     qPrintable(lines.join('\n')));
            QVERIFY2(lines.filter(QStringLiteral("$1,800")).size() >= 1, qPrintable(lines.join('\n')));

            // Leaving the sheet frees the table on the map.
            click(detail->button(QStringLiteral("titleCloseButton")));
            QTRY_VERIFY(!map->cellAt(3, 0)->order());

            // The layout editor: the first table goes to the bottom right cell.
            movedTable = map->cellAt(0, 0)->table()->tableId();
            auto editing =
                TableMapFullscrenWidget::openAndWait(*app.session, app.window, place.hallSector, true);
            TableMapFullscrenWidget *editor = shown<TableMapFullscrenWidget>(app.window);
            QVERIFY(editor);
            QCOMPARE(editor->title(), QStringLiteral("Editar Mapa de Mesas"));
            QTRY_VERIFY(editor->map()->showsGrid());
            QVERIFY(dropTable(editor->map()->cellAt(5, 4), movedTable));
            QTRY_VERIFY(editor->map()->cellAt(5, 4)->table() &&
                        editor->map()->cellAt(5, 4)->table()->tableId() == movedTable);
            QVERIFY(!editor->map()->cellAt(0, 0)->table());
            const QJsonObject stored =
                readRows(company.owner.token, "/TABLES?table_id=eq." + movedTable).at(0).toObject();
            QCOMPARE(stored.value("x_axis").toInt(), 5);
            QCOMPARE(stored.value("y_axis").toInt(), 4);
            click(editor->closeButton());
            QTRY_VERIFY(editing.isReady());
            // The page's own map follows the refreshed cache.
            QTRY_VERIFY(map->cellAt(5, 4)->table());

            // The counter list: every order once, newest first, across its pages.
            click(page->tabBar()->tabButton(1));
            QCOMPARE(page->shownTab(), 1);
            PagedListModel *list = page->model()->list(OrdersModel::OrderList::counter);
            QTRY_VERIFY(list->hasAnswer());
            QVERIFY(!list->isComplete());
            PagedListView *view = page->orderList(OrdersModel::OrderList::counter);
            // Scrolled to the end until an empty page has completed the list.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    QScrollBar *bar = view->scrollArea()->verticalScrollBar();
                    bar->setValue(bar->maximum());
                    return list->isComplete();
                },
                kPatience));
            QTRY_COMPARE(view->shownRowCount(), 17);
            QStringList listed;
            for (int i = 0; i < view->shownRowCount(); ++i)
                listed << view->rowAt(i)->findChild<OrderWidget *>()->order().orderId();
            QCOMPARE(listed, newestFirst);
            QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join(u'\n')));
            app.session->setPrompts(app.prompts.get());
        }

        // A new start: the page opens on the tab left, the map with the table where it was put.
        {
            AppSession app(folder.path(), *m_standIn);
            QVERIFY(app.auth().loggedIn());
            QVERIFY(QTest::qWaitFor(
                [&] { return !app.router()->isShowingSplash() && app.router()->currentPage(); }, kPatience));
            OrdersWidget *page = openOrdersPage(app);
            QVERIFY(page);
            QCOMPARE(page->shownTab(), 1);
            TableMapWidget *map = page->tableMap();
            QVERIFY(map);
            QTRY_VERIFY(map->showsGrid());
            QVERIFY(map->cellAt(5, 4)->table());
            QCOMPARE(map->cellAt(5, 4)->table()->tableId(), movedTable);
            QVERIFY(!map->cellAt(0, 0)->table());
        }
    }

    // The demo cashier's first simple order on this device: the "Simples" tab's add button tells
    // that the defaults are missing, "Configurar" opens the settings dialog over the notice, the
    // register of the simple-sale sector and cash are chosen and saved, and after "Aceptar" the
    // order of 1500,50 is created in that register, paid in cash to the cent.
    void aSimpleOrderConfiguredOnTheWay()
    {
        using namespace flows;
        TempDir folder;
        AppSession app(folder.path(), *m_standIn);
        // The window's own notices: the one with "Configurar" is drawn and pressed.
        WidgetDialogHost host(app.window, *app.session);
        app.session->setPrompts(&host);
        // Two roles: the branch is chosen in the selection card, which leaves no default register.
        QVERIFY(signInThroughThePages(app, QStringLiteral("cajera@velmora.test"),
                                      QStringLiteral("Cajera-2024"),
                                      {QStringLiteral("La Esquina Bodegón"), QStringLiteral("Casa central"),
                                       QStringLiteral("Cajero")}));
        QCOMPARE(app.state().currentCompany().userRole().userRoleId(), seed::kCashierRole);
        QList<QByteArray> printed;
        registerTicketPrinting(*app.session, app.window,
                               [&printed](QWidget *) { return std::make_unique<KeptTickets>(&printed); });
        // The product's redeem page, where the loyalty ticket's QR code leads.
        AppSettings withRedeemPage = app.session->settings();
        withRedeemPage.setValue(QStringLiteral("productWebsiteUrl"),
                                QStringLiteral("https://velmora.example"));
        app.session->setSettings(withRedeemPage);
        QVERIFY(app.state().userPreferences().defaultCashRegisterId().isEmpty());
        const QString simpleSector = sectorIdNamed(app.state(), kDemoBranch, QStringLiteral("Venta simple"));
        QVERIFY(!simpleSector.isEmpty());
        const Session owner = signIn(seed::kOwner);
        QVERIFY2(owner.error.isEmpty(), qPrintable(owner.error));
        const QString mainRegister =
            idAt(owner.token,
                 "/CASH_REGISTERS?branch_id=eq." + kDemoBranch + "&cash_register_name=eq.Caja%20principal",
                 "cash_register_id");
        const QString cash =
            idAt(owner.token,
                 "/PAYMENT_METHODS?company_id=eq." + seed::kCompany + "&payment_method_name=eq.Efectivo",
                 "payment_method_id");
        QVERIFY(!mainRegister.isEmpty() && !cash.isEmpty());
        const QString ordersOfTheCashier = "/ORDERS?sector_id=eq." + simpleSector + "&created_by=eq." +
                                           seed::kCashierRole + "&order=created_at.desc";
        const qsizetype before = readRows(owner.token, ordersOfTheCashier).size();

        OrdersWidget *page = openOrdersPage(app);
        QVERIFY(page);
        click(page->tabBar()->tabButton(2));
        QCOMPARE(page->shownTab(), 2);
        click(page->floating()->addButton());
        ErrorDialogWidget *notice = shown<ErrorDialogWidget>(app.window);
        QVERIFY(notice);
        QCOMPARE(notice->title(), QStringLiteral("Órdenes simples no configuradas"));
        auto *configure = notice->findChild<CvButtonWidget *>(QStringLiteral("secondaryButton"));
        QVERIFY(configure);
        QCOMPARE(configure->text(), QStringLiteral("Configurar"));
        click(configure);

        ConfigSimpleOrderWidget *settings = shown<ConfigSimpleOrderWidget>(app.window);
        QVERIFY(settings);
        QStringList registers;
        for (const CashRegistersStruct &row : settings->model()->offeredRegisters())
            registers << row.cashRegisterName();
        QCOMPARE(registers, QStringList{QStringLiteral("Caja principal")});
        QStringList methods;
        for (const PaymentMethodsStruct &row : settings->model()->offeredMethods())
            methods << row.paymentMethodName();
        QVERIFY2(methods.contains(QStringLiteral("Efectivo")), qPrintable(methods.join(u',')));
        settings->registerDropDown()->pick(mainRegister);
        settings->methodDropDown()->pick(cash);
        QCOMPARE(settings->registerDropDown()->displayedText(), QStringLiteral("Caja principal"));
        QCOMPARE(settings->methodDropDown()->displayedText(), QStringLiteral("Efectivo"));
        const QPointer<ConfigSimpleOrderWidget> settingsGone(settings);
        auto *settingsFrame = qobject_cast<RecordDialogFrame *>(settings->parentWidget());
        QVERIFY(settingsFrame);
        click(settingsFrame->mainButton());
        QTRY_VERIFY(!settingsGone);
        QCOMPARE(app.state().userPreferences().defaultCashRegisterId(), mainRegister);
        QCOMPARE(app.state().userPreferences().defaultPaymentMethodId(), cash);

        // The notice stayed underneath; "Aceptar" leaves the simple-order dialog open.
        QVERIFY(notice->isVisible());
        const QPointer<ErrorDialogWidget> noticeGone(notice);
        click(notice->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")));
        QTRY_VERIFY(!noticeGone || !noticeGone->isVisible());
        CreateSimpleOrderWidget *simple = shown<CreateSimpleOrderWidget>(app.window);
        QVERIFY(simple);
        velmora::test::settle();
        QVERIFY(simple->isVisible());
        QLineEdit *amount = simple->amountField()->lineEdit();
        amount->setFocus();
        QTest::keyClicks(amount, QStringLiteral("1500,50"));
        QTRY_VERIFY(simple->mainButton()->isEnabled());
        QCOMPARE(simple->mainButton()->text(), QStringLiteral("Imprimir QR"));
        const QPointer<CreateSimpleOrderWidget> simpleGone(simple);
        click(simple->mainButton());
        QTRY_VERIFY(!simpleGone);
        QCOMPARE(printed.size(), 1);

        const QJsonArray orders = readRows(owner.token, ordersOfTheCashier);
        QCOMPARE(orders.size(), before + 1);
        const QJsonObject order = orders.first().toObject();
        const QString orderId = order.value("order_id").toString();
        QVERIFY(!order.value("paid_at").isNull());
        const QString countRegister =
            idAt(owner.token, "/CASH_COUNTS?cash_count_id=eq." + order.value("cash_count_id").toString(),
                 "cash_register_id");
        QCOMPARE(countRegister, mainRegister);
        const QJsonArray payments = readRows(owner.token, "/ORDER_PAYMENT_METHODS?order_id=eq." + orderId);
        QCOMPARE(payments.size(), 1);
        const QJsonObject payment = payments.first().toObject();
        QCOMPARE(payment.value("payment_method_id").toString(), cash);
        const std::optional<CvMoney> paid =
            CvMoney::fromBackendNumber(payment.value("order_payment_method_amount").toDouble());
        QVERIFY(paid);
        QCOMPARE(paid->cents(), qint64(150050));
        QCOMPARE(CvMoney::fromBackendNumber(order.value("order_subtotal").toDouble())->cents(),
                 qint64(150050));
        app.session->setPrompts(app.prompts.get());
    }

private:
    TempDir m_environment;
    std::optional<StandIn> m_standIn;
};

VELMORA_TEST(TestOrdersPageFlow)
#include "tst_orders_page_flow.moc"
