// Nothing is cut at the widths people use: the demo owner's main pages, each tab of the pages that
// have tables and filter rows, and the dialogs opened from them, in the real window against the
// seeded stand-in at 1024, 766 and 420 px in both themes; every text is measured against the room
// it gets (a name in a table's cell, a title, a heading) and every filter and button stands whole
// where a person sees it, with no part scrolling sideways. Nothing is written.
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_manager.h"
#include "backend/schema/util/record_rows.h"
#include "flow_backend.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/theme_notifier.h"
#include "screens/branch_setup/crud_branch_request.h"
#include "screens/branch_setup/crud_cash_register_request.h"
#include "screens/branch_setup/crud_payment_method_request.h"
#include "screens/branch_setup/crud_sector_request.h"
#include "screens/branch_setup/crud_shifts_request.h"
#include "screens/branch_setup/edit_table_request.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_model.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/cash/crud_cash_count_request.h"
#include "screens/cash/crud_cash_register_movement_request.h"
#include "screens/clients/search_clients_request.h"
#include "screens/home/home_widget.h"
#include "screens/home/load_in_holder.h"
#include "screens/home/period_row_widget.h"
#include "screens/menu/menu_management_request.h"
#include "screens/menu/product_variant_history_widget.h"
#include "screens/orders/arg_invoice_request.h"
#include "screens/orders/create_order_request.h"
#include "screens/orders/create_simple_order_request.h"
#include "screens/orders/discounts_request.h"
#include "screens/orders/edit_order_request.h"
#include "screens/orders/edit_product_variant_request.h"
#include "screens/orders/map_list_switch.h"
#include "screens/orders/order_detail_request.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/pay_order_request.h"
#include "screens/orders/slide_in_holder.h"
#include "screens/orders/table_map_fullscreen_request.h"
#include "screens/orders/table_map_widget.h"
#include "screens/settings/config_printing_request.h"
#include "screens/settings/config_simple_order_request.h"
#include "screens/settings/crud_company_request.h"
#include "screens/settings/crud_loyalty_request.h"
#include "screens/users/crud_invited_user_request.h"
#include "screens/users/crud_roles_and_role_permissions_request.h"
#include "screens/users/user_info_request.h"
#include "session/screen_requests.h"
#include "support/answer_waits.h"
#include "support/flow_helpers.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "support/width_walk.h"
#include "ui/navigation/page_frame.h"
#include "ui/shared/paged_list_view.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace velmora::test;

namespace {

constexpr int kWait = 30000;

// A sector's map lays its tables out where they stand in the room: it scrolls both ways, its bars
// in sight, where the window is smaller than the room.
const QStringList kPlans{QStringLiteral("tableGrid")};

const QString kDemoBranch = QStringLiteral("b0000000-0000-4000-8000-000000000001");

} // namespace

class TestWidths final : public QObject
{
    Q_OBJECT

    TempDir m_environment;
    std::optional<StandIn> m_standIn;
    TempDir m_folder;
    std::unique_ptr<AppSession> m_app;

    QString token() const { return m_app->session->auth().authenticationToken().value_or(QString()); }

    [[nodiscard]] bool openPage(const QString &path) { return velmora::test::openPage(*m_app, path, kWait); }

    // The window at `width`, in `theme`, drawn again and with nothing on its way.
    [[nodiscard]] bool at(int width, const QString &theme)
    {
        ThemeNotifier::instance().setThemeMode(theme == QStringLiteral("dark") ? ThemeMode::Dark
                                                                               : ThemeMode::Light);
        m_app->window->resize(width, 800);
        // The window has taken its width, and the layouts it set off have been laid out.
        const bool resized = QTest::qWaitFor([&] { return m_app->window->width() == width; }, kWait);
        velmora::test::settle();
        const bool done = resized && quiet(*m_app->session->api().network());
        // The rows and the panels that rise into their places have arrived.
        const bool risen = QTest::qWaitFor(
            [&] {
                for (const SlideInHolder *holder : m_app->window->findChildren<SlideInHolder *>())
                    if (holder->isVisible() && holder->offset() != 0)
                        return false;
                for (const LoadInHolder *holder : m_app->window->findChildren<LoadInHolder *>())
                    if (holder->isVisible() && holder->running())
                        return false;
                return true;
            },
            kWait);
        QCoreApplication::processEvents();
        return done && risen;
    }

    // Every case is one width in one theme.
    static void widthsAndThemes()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("theme");
        for (const int width : {1024, 766, 420})
            for (const char *theme : {"light", "dark"})
                QTest::addRow("%d px, %s", width, theme) << width << QString::fromLatin1(theme);
    }

    // Each fault in the log whole (a failure's message is cut short), and whether there was none.
    static bool whole(const QStringList &faults)
    {
        for (const QString &fault : faults)
            qWarning().noquote() << fault;
        return faults.isEmpty();
    }

    static QString report(const QString &where, const QStringList &faults)
    {
        return where + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "));
    }

    // One demo row of a REST path and query, as the owner reads it.
    template <class Record> std::optional<Record> demoRow(const QString &pathAndQuery) const
    {
        const QJsonArray rows = flows::readRows(token(), pathAndQuery);
        return rows.isEmpty() ? std::nullopt : readRecord<Record>(rows.first());
    }

    // The demo branch's dining room.
    SectorsStruct diningRoom() const
    {
        for (const SectorsStruct &sector : m_app->state().cacheManager().sectors())
            if (sector.branchId() == kDemoBranch && !sector.isCounter() && !sector.isDelivery() &&
                !sector.isSimple())
                return sector;
        return SectorsStruct();
    }

    // Every dialog the pages open, by name, each opened on a demo row where it edits one; the
    // task is let go, as the pages let it go.
    QList<std::pair<QString, std::function<void()>>> dialogs()
    {
        ScreenRequests &requests = m_app->session->requests();
        const CacheManagerStruct &cache = m_app->state().cacheManager();
        const SectorsStruct salon = diningRoom();
        TablesStruct table;
        for (const TablesStruct &each : cache.tables())
            if (each.sectorId() == salon.sectorId())
                table = each;
        const QString orders = QStringLiteral("/ORDERS?select=*&limit=1&branch_id=eq.") + kDemoBranch;
        const OrdersStruct open =
            demoRow<OrdersStruct>(orders + QStringLiteral("&closing_at=is.null&order_is_canceled=eq.false"))
                .value_or(OrdersStruct());
        const OrdersStruct paid =
            demoRow<OrdersStruct>(orders + QStringLiteral("&paid_at=not.is.null")).value_or(OrdersStruct());
        const ClientsStruct client =
            demoRow<ClientsStruct>(QStringLiteral("/CLIENTS?select=*&limit=1")).value_or(ClientsStruct());
        const CvAsyncAction nothing = []() -> QCoro::Task<> { co_return; };
        const auto open_ = [&requests](auto request) {
            return [&requests, request] { auto opening = requests.open(request); };
        };
        return {
            {QStringLiteral("client information"), open_(ClientInfoRequest{.client = client})},
            {QStringLiteral("client search"), open_(SearchClientRequest{})},
            {QStringLiteral("loyalty"), open_(CrudLoyaltyRequest{})},
            {QStringLiteral("company"), open_(CrudCompanyRequest{})},
            {QStringLiteral("simple-order settings"), open_(ConfigSimpleOrderRequest{})},
            {QStringLiteral("printing"), open_(ConfigPrintingRequest{})},
            {QStringLiteral("new count"), open_(CrudCashCountRequest{})},
            {QStringLiteral("movement"),
             open_(CrudCashRegisterMovementRequest{.onChanged = [](bool) -> QCoro::Task<> { co_return; }})},
            {QStringLiteral("invitation"), open_(CrudInvitedUserRequest{})},
            {QStringLiteral("menu"), open_(MenuManagementRequest{.isEditing = true})},
            {QStringLiteral("register"),
             open_(CrudCashRegisterRequest{.cashRegister = cache.cashRegisters().value(0)})},
            {QStringLiteral("new register"), open_(CrudCashRegisterRequest{})},
            {QStringLiteral("branch"), open_(CrudBranchRequest{.branch = cache.branches().value(0)})},
            {QStringLiteral("sector"), open_(CrudSectorRequest{.sector = salon})},
            {QStringLiteral("table"), open_(EditTableRequest{.table = table})},
            {QStringLiteral("shift"), open_(CrudShiftsRequest{.shift = cache.shifts().value(0)})},
            {QStringLiteral("new shift"), open_(CrudShiftsRequest{})},
            {QStringLiteral("payment method"),
             open_(CrudPaymentMethodRequest{.paymentMethod = cache.paymentMethods().value(0)})},
            {QStringLiteral("role"),
             open_(CrudRolesAndRolePermissionsRequest{.role = cache.roles().value(0),
                                                      .rolePermissions = cache.rolePermissions().value(0)})},
            {QStringLiteral("user information"),
             open_(UserInfoRequest{.userId = m_app->session->currentUserUid()})},
            {QStringLiteral("order sheet"),
             open_(OrderDetailRequest{.orderId = open.orderId(), .onChanged = {}})},
            {QStringLiteral("new order"),
             open_(CreateOrderRequest{
                 .sectorId = salon.sectorId(), .tableId = table.tableId(), .onDone = nothing})},
            {QStringLiteral("order edit"), open_(EditOrderRequest{.order = open})},
            {QStringLiteral("discounts"), open_(DiscountsRequest{.order = open})},
            {QStringLiteral("payment"),
             open_(PayOrderRequest{.orderId = open.orderId(),
                                   .total = CvMoney::fromBackendNumber(open.total()).value_or(CvMoney()),
                                   .sectorId = open.sectorId()})},
            {QStringLiteral("invoice"), open_(IssueInvoiceRequest{.order = paid})},
            {QStringLiteral("new sub-order"),
             open_(NewSubOrderRequest{.orderId = open.orderId(), .onConfirmed = nothing})},
            {QStringLiteral("full-screen map"),
             open_(TableMapFullscreenRequest{.sectorId = salon.sectorId()})},
        };
    }

private slots:
    void initTestCase()
    {
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
        m_app = std::make_unique<AppSession>(m_folder.path(), *m_standIn);
        m_app->state().updateAppValuesStruct(
            [](AppValuesStruct &values) { values.setIsFirstTimeOpeningApp(false); });
        m_app->window->resize(1280, 800);
        QVERIFY(signInThroughThePages(*m_app, QStringLiteral("dueno@velmora.test"),
                                      QStringLiteral("Dueno-2024"),
                                      CardChoice(QStringLiteral("La Esquina Bodegón"),
                                                 QStringLiteral("Casa central"), QStringLiteral("Dueño"))));
    }

    void cleanupTestCase()
    {
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        m_app.reset();
    }

    void mainPagesAreWhole_data() { widthsAndThemes(); }
    void mainPagesAreWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, theme);
        QStringList faults;
        for (const char *path : {"/home", "/clients", "/settings"}) {
            QVERIFY(openPage(QString::fromLatin1(path)));
            QVERIFY(at(width, theme));
            if (const QStringList found = widthFaults(m_app->router()->currentPage()); !found.isEmpty())
                faults << report(QString::fromLatin1(path), found);
        }
        QVERIFY2(whole(faults), qPrintable(faults.join(u'\n')));
    }

    // The home page's period row with "Personalizado": the range's two ends and "Buscar" beside
    // the period, or on the lines below it.
    void customRangeIsWhole_data() { widthsAndThemes(); }
    void customRangeIsWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/home")));
        auto *page = qobject_cast<HomeWidget *>(m_app->router()->currentPage());
        QVERIFY(page);
        page->periodRow()->periodDropDown()->pick(HomeModel::customPeriod);
        QTRY_VERIFY(page->periodRow()->showsCustomRange());
        QVERIFY(at(width, theme));
        const QStringList faults = widthFaults(page->periodRow());
        QVERIFY2(whole(faults), qPrintable(faults.join(u'\n')));
    }

    // Each tab of the cash page, its filters and its rows.
    void cashPageIsWhole_data() { widthsAndThemes(); }
    void cashPageIsWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/cashRegisters")));
        auto *page = qobject_cast<CashRegistersWidget *>(m_app->router()->currentPage());
        QVERIFY(page);
        QStringList faults;
        for (const CashRegistersModel::Tab tab :
             {CashRegistersModel::sales, CashRegistersModel::movements, CashRegistersModel::counts}) {
            QTest::mouseClick(page->tabBar()->tabButton(tab), Qt::LeftButton);
            QVERIFY(at(width, theme));
            QTRY_VERIFY_WITH_TIMEOUT(page->list(tab)->shownRowCount() > 0, kWait);
            QVERIFY(at(width, theme));
            if (const QStringList found = widthFaults(page); !found.isEmpty())
                faults << report(page->tabBar()->tabButton(tab)->toolTip() + QString::number(tab), found);
        }
        QVERIFY2(whole(faults), qPrintable(faults.join(u'\n')));
    }

    // Each tab of the orders page; "Mesas" with the dining room chosen, as a map and as a list.
    void ordersPageIsWhole_data() { widthsAndThemes(); }
    void ordersPageIsWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/orders")));
        auto *page = qobject_cast<OrdersWidget *>(m_app->router()->currentPage());
        QVERIFY(page);
        QStringList faults;
        for (int tab = 0; tab < 3; ++tab) {
            QTest::mouseClick(page->tabBar()->tabButton(tab), Qt::LeftButton);
            QVERIFY(at(width, theme));
            if (const QStringList found = widthFaults(page, kPlans); !found.isEmpty())
                faults << report(QStringLiteral("orders tab %1").arg(tab), found);
        }
        // "Mesas" with the dining room chosen, its map and its list.
        QTest::mouseClick(page->tabBar()->tabButton(0), Qt::LeftButton);
        page->sectorDropDown()->pick(diningRoom().sectorId());
        QTRY_VERIFY_WITH_TIMEOUT(page->tableMap() && page->tableMap()->isVisible(), kWait);
        for (const bool list : {false, true}) {
            if (page->listSwitch()->isChecked() != list)
                QTest::mouseClick(page->listSwitch(), Qt::LeftButton);
            QVERIFY(at(width, theme));
            if (const QStringList found = widthFaults(page, kPlans); !found.isEmpty())
                faults << report(list ? QStringLiteral("tables as a list") : QStringLiteral("tables' map"),
                                 found);
        }
        QTest::mouseClick(page->listSwitch(), Qt::LeftButton);
        QVERIFY2(whole(faults), qPrintable(faults.join(u'\n')));
    }

    void dialogsAreWhole_data() { widthsAndThemes(); }
    void dialogsAreWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/home")));
        QVERIFY(at(width, theme));
        QStringList faults;
        for (const auto &[name, open] : dialogs()) {
            open();
            const QPointer<CvModalOverlay> overlay = shown<CvModalOverlay>(m_app->window, kWait);
            QVERIFY2(overlay, qPrintable(name));
            QVERIFY(at(width, theme));
            QVERIFY2(overlay, qPrintable(name + QStringLiteral(" closed by itself")));
            if (const QStringList found = widthFaults(overlay, kPlans); !found.isEmpty())
                faults << report(name, found);
            overlay->finishWith(QVariant());
            QVERIFY2(gone<CvModalOverlay>(m_app->window, kWait), qPrintable(name));
        }
        QVERIFY2(whole(faults), qPrintable(faults.join(u'\n')));
    }

    // A count's details: its orders and movements, and beside them (or in their place on a narrow
    // window) its details panel.
    void countDetailsAreWhole_data() { widthsAndThemes(); }
    void countDetailsAreWhole()
    {
        QFETCH(int, width);
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/cashRegisters")));
        auto *page = qobject_cast<CashRegistersWidget *>(m_app->router()->currentPage());
        QVERIFY(page);
        QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        QVERIFY(at(width, theme));
        CashCountItemWidget *closed = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (CashCountItemWidget *item : page->findChildren<CashCountItemWidget *>())
                    if (!closed && item->isVisible() && item->isClosed())
                        closed = item;
                return closed != nullptr;
            },
            kWait));
        QTest::mouseClick(closed->row(), Qt::LeftButton);
        auto *details = shown<CashCountDetailsWidget>(m_app->window, kWait);
        QVERIFY(details);
        QVERIFY(at(width, theme));
        QStringList faults;
        for (int side = 0; side < 2; ++side) {
            for (int tab = 0; tab < 2; ++tab) {
                if (details->showsListsPanel()) {
                    QTest::mouseClick(details->tabBar()->tabButton(tab), Qt::LeftButton);
                    QVERIFY(at(width, theme));
                }
                if (const QStringList found = widthFaults(details); !found.isEmpty())
                    faults << report(QStringLiteral("count details, side %1 tab %2").arg(side).arg(tab),
                                     found);
            }
            QTest::mouseClick(details->panelToggle(), Qt::LeftButton);
            QVERIFY(at(width, theme));
        }
        QTest::mouseClick(details->closeButton(), Qt::LeftButton);
        QVERIFY(gone<CashCountDetailsWidget>(m_app->window, kWait));
        QVERIFY2(whole(faults), qPrintable(faults.join(u'\n')));
    }
};

VELMORA_TEST(TestWidths)
#include "tst_widths.moc"
