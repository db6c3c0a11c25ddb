// Every money figure whole at every width the window allows: a company whose figures are at the
// bound the backend keeps, or at 13 digits where a sum of two reaches it (bound_company.h), walked
// in the real window against the stand-in as the width walk of the demo is (window_width_walk.h):
// the home page's amount cards and panels, the clients table, the orders page's cards, each tab of the
// cash page, a closed count's and an open count's details, the order sheet of a running and of a
// paid order on each tab, the settings page's loyalty card, and the dialogs that show money (the
// client's, the discounts, the payment, a new sub-order with two dishes at the bound pending). Before a
// walk each view is seen to show a figure at the bound, so that a view the data does not reach
// fails rather than passes; then no text is cut, no figure elided or drawn shortened. A failure
// names the view, each width where something is cut and what is.
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/schema/util/record_rows.h"
#include "bound_company.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_choice_chips.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/util/cv_money.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_model.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/clients/client_item_delegate.h"
#include "screens/clients/clients_widget.h"
#include "screens/clients/search_clients_request.h"
#include "screens/home/finance_widget.h"
#include "screens/home/home_widget.h"
#include "screens/orders/discounts_request.h"
#include "screens/orders/edit_product_variant_model.h"
#include "screens/orders/edit_product_variant_request.h"
#include "screens/orders/edit_product_variant_widget.h"
#include "screens/orders/map_list_switch.h"
#include "screens/orders/order_detail_request.h"
#include "screens/orders/order_detail_widget.h"
#include "screens/orders/order_list_widget.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/pay_order_request.h"
#include "screens/orders/table_map_widget.h"
#include "session/screen_requests.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "support/window_width_walk.h"
#include "ui/shared/paged_list_view.h"

#include <QListView>
#include <QTableView>
#include <QTest>

using namespace velmora::test;
using boundFigures::kBoundText;
using boundFigures::kTwiceText;

namespace {

constexpr int kWidest = WindowWidthWalk::widest;

// Whether `root` shows `figure` where a person sees it: in a label or a table's cell.
bool shows(const QWidget *root, const QString &figure)
{
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && shownTextOf(label).contains(figure))
            return true;
    for (const QTableView *table : root->findChildren<QTableView *>()) {
        if (!table->isVisible() || !table->model())
            continue;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            for (int column = 0; column < table->model()->columnCount(); ++column)
                if (table->model()->index(row, column).data().toString().contains(figure))
                    return true;
    }
    return false;
}

} // namespace

class TestFigureWidths final : public QObject
{
    Q_OBJECT

    boundFigures::Company m_data;
    TempDir m_environment;
    TempDir m_folder;
    std::optional<StandIn> m_standIn;
    std::unique_ptr<AppSession> m_app;
    std::unique_ptr<WindowWidthWalk> m_walk;

    // The page at `path`, once it has arrived; none when it did not.
    template <class Page> QPointer<Page> pageAt(const QString &path)
    {
        if (!openPage(*m_app, path))
            return nullptr;
        return qobject_cast<Page *>(m_app->router()->currentPage());
    }

    // `view()` shows `figure` at the widest, then is walked; its report, or why it was not.
    [[nodiscard]] QString walkShowing(const QString &where, const QString &theme, const QString &figure,
                                      const std::function<const QWidget *()> &view)
    {
        if (!m_walk->at(kWidest, theme))
            return where + QStringLiteral(" did not settle");
        if (!QTest::qWaitFor(
                [&] {
                    const QWidget *shown = view();
                    return shown && shows(shown, figure);
                },
                kPatience))
            return where + QStringLiteral(" does not show ") + figure;
        return m_walk->walk(where, theme, view);
    }

    // A dialog opened by `request`, walked showing `figure` after `prepare` (nothing by default),
    // and closed.
    template <class Request>
    [[nodiscard]] QString walkDialog(const QString &where, const QString &theme, const QString &figure,
                                     Request request, const std::function<void(QWidget *)> &prepare = {})
    {
        auto opening = m_app->session->requests().open(request);
        const QPointer<CvModalOverlay> overlay = shown<CvModalOverlay>(m_app->window);
        if (!overlay)
            return where + QStringLiteral(" did not open");
        if (prepare)
            prepare(overlay);
        QString found = walkShowing(where, theme, figure, [overlay] { return overlay.get(); });
        if (!overlay)
            return where + QStringLiteral(" closed by itself");
        overlay->finishWith(QVariant());
        if (!gone<CvModalOverlay>(m_app->window))
            found += where + QStringLiteral(" did not close");
        return found;
    }

private slots:
    void initTestCase()
    {
        m_data = boundFigures::registerCompany();
        QVERIFY2(m_data.error.isEmpty(), qPrintable(m_data.error));
        m_standIn = useStandIn(m_environment);
        QVERIFY2(m_standIn, "the local_backend fixture did not leave a status file");
        m_app = std::make_unique<AppSession>(m_folder.path(), *m_standIn);
        m_app->state().updateAppValuesStruct(
            [](AppValuesStruct &values) { values.setIsFirstTimeOpeningApp(false); });
        m_app->window->resize(1280, 800);
        QVERIFY(signInThroughThePages(*m_app, m_data.company.owner.email, QStringLiteral("Clave-2024"),
                                      {m_data.companyName, m_data.branchName, m_data.roleName}));
        m_app->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app->window, kPatience));
        m_walk = std::make_unique<WindowWidthWalk>(*m_app);
    }

    void cleanupTestCase()
    {
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        m_walk.reset();
        m_app.reset();
    }

    // The amount cards (paid, to collect and cancelled: two orders at the bound each) and the
    // panels' tables (a waiter's, a dish's, a method's and a client's sales, a register's income).
    void homeFiguresAreWhole_data() { WindowWidthWalk::themes(); }
    void homeFiguresAreWhole()
    {
        QFETCH(QString, theme);
        const QPointer<HomeWidget> page = pageAt<HomeWidget>(QStringLiteral("/home"));
        QVERIFY(page);
        QTRY_VERIFY(page->amountCards().value(2) && page->amountCards().at(2)->amountText() == kTwiceText);
        for (const FinanceWidget *card : page->amountCards())
            QCOMPARE(card->amountText(), kTwiceText);
        const QString found =
            walkShowing(QStringLiteral("the home page"), theme, kTwiceText, [page] { return page.get(); });
        QVERIFY2(WindowWidthWalk::whole(found), qPrintable(found));
    }

    // The clients table: the balance at the bound, drawn whole beside the client's name, e-mail
    // and phone, which give way first.
    void clientsBalanceIsWhole_data() { WindowWidthWalk::themes(); }
    void clientsBalanceIsWhole()
    {
        QFETCH(QString, theme);
        const QPointer<ClientsWidget> page = pageAt<ClientsWidget>(QStringLiteral("/clients"));
        QVERIFY(page);
        QVERIFY(m_walk->at(kWidest, theme));
        QTRY_VERIFY(page->list()->model()->rowCount() == 1 &&
                    page->rowPainter()->cellTexts(0).last() == kBoundText);
        const QString found =
            m_walk->walk(QStringLiteral("the clients page"), theme, [page] { return page.get(); });
        QVERIFY2(WindowWidthWalk::whole(found), qPrintable(found));
    }

    // The orders page's hall as a list: the running orders' cards, each with its total at the
    // bound.
    void ordersPageFiguresAreWhole_data() { WindowWidthWalk::themes(); }
    void ordersPageFiguresAreWhole()
    {
        QFETCH(QString, theme);
        const QPointer<OrdersWidget> page = pageAt<OrdersWidget>(QStringLiteral("/orders"));
        QVERIFY(page);
        QTest::mouseClick(page->tabBar()->tabButton(0), Qt::LeftButton);
        page->sectorDropDown()->pick(m_data.place.hallSector);
        QTRY_VERIFY(page->tableMap() && page->tableMap()->isVisible());
        if (!page->listSwitch()->isChecked())
            QTest::mouseClick(page->listSwitch(), Qt::LeftButton);
        const QString found = walkShowing(QStringLiteral("the hall as a list"), theme, kBoundText,
                                          [page] { return page.get(); });
        QTest::mouseClick(page->listSwitch(), Qt::LeftButton);
        QVERIFY2(WindowWidthWalk::whole(found), qPrintable(found));
    }

    // The settings page, whose loyalty card shows the welcome bonus at the bound.
    void settingsFiguresAreWhole_data() { WindowWidthWalk::themes(); }
    void settingsFiguresAreWhole()
    {
        QFETCH(QString, theme);
        const QPointer<QWidget> page = pageAt<QWidget>(QStringLiteral("/settings"));
        QVERIFY(page);
        const QString found = walkShowing(QStringLiteral("the settings page"), theme, kBoundText,
                                          [page] { return page.get(); });
        QVERIFY2(WindowWidthWalk::whole(found), qPrintable(found));
    }

    // Each tab of the cash page: the sales (two orders at the bound), the movements (an income and
    // an expense at the bound) and the counts (their totals and a difference of minus the bound);
    // the details of a closed count and of the open one, with and without the details panel.
    void cashFiguresAreWhole_data() { WindowWidthWalk::themes(); }
    void cashFiguresAreWhole()
    {
        QFETCH(QString, theme);
        const QPointer<CashRegistersWidget> page =
            pageAt<CashRegistersWidget>(QStringLiteral("/cashRegisters"));
        QVERIFY(page);
        QStringList reports;
        for (const CashRegistersModel::Tab tab :
             {CashRegistersModel::sales, CashRegistersModel::movements, CashRegistersModel::counts}) {
            QTest::mouseClick(page->tabBar()->tabButton(tab), Qt::LeftButton);
            QTRY_VERIFY(page->list(tab)->shownRowCount() > 0);
            const QString where = QStringLiteral("cash tab %1").arg(int(tab));
            if (const QString found = walkShowing(where, theme, kBoundText, [page] { return page.get(); });
                !found.isEmpty())
                reports << found;
        }
        // The counts: the closed ones of the hall's register, the open one of the main register.
        for (const bool closed : {true, false}) {
            QVERIFY(m_walk->at(kWidest, theme));
            CashCountItemWidget *count = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    for (CashCountItemWidget *item : page->findChildren<CashCountItemWidget *>())
                        if (!count && item->isVisible() && item->isClosed() == closed)
                            count = item;
                    return count != nullptr;
                },
                kPatience));
            QTest::mouseClick(count->row(), Qt::LeftButton);
            const QPointer<CashCountDetailsWidget> details = shown<CashCountDetailsWidget>(m_app->window);
            QVERIFY(details);
            // A closed count of the hall's register has its orders, the open one its movements;
            // each with the details panel beside the list, and without.
            const int tab = closed ? 0 : 1;
            for (int side = 0; side < 2; ++side) {
                QVERIFY(m_walk->at(kWidest, theme));
                QVERIFY(details && details->showsListsPanel());
                QTest::mouseClick(details->tabBar()->tabButton(tab), Qt::LeftButton);
                const QString where =
                    QStringLiteral("%1 count's details, %2 the details panel")
                        .arg(closed ? QStringLiteral("a closed") : QStringLiteral("the open"),
                             side == 0 ? QStringLiteral("with") : QStringLiteral("without"));
                if (const QString found =
                        walkShowing(where, theme, kBoundText, [details] { return details.get(); });
                    !found.isEmpty())
                    reports << found;
                QVERIFY(details);
                QTest::mouseClick(details->panelToggle(), Qt::LeftButton);
            }
            QVERIFY(m_walk->at(kWidest, theme));
            QTest::mouseClick(details->closeButton(), Qt::LeftButton);
            QVERIFY(gone<CashCountDetailsWidget>(m_app->window));
        }
        QVERIFY2(WindowWidthWalk::whole(reports), qPrintable(reports.join(u'\n')));
    }

    // The order sheet of the running order (the client's balance, the dish's price and subtotal)
    // and of the paid one (its totals and its payment), on each of its tabs.
    void orderSheetFiguresAreWhole_data() { WindowWidthWalk::themes(); }
    void orderSheetFiguresAreWhole()
    {
        QFETCH(QString, theme);
        QVERIFY(pageAt<QWidget>(QStringLiteral("/home")));
        QStringList reports;
        for (const QString &order : {m_data.runningOrder, m_data.paidOrder}) {
            for (int tab = 0; tab < 2; ++tab) {
                const QString where =
                    QStringLiteral("the sheet of the %1 order, tab %2")
                        .arg(order == m_data.paidOrder ? QStringLiteral("paid") : QStringLiteral("running"))
                        .arg(tab);
                OrderDetailRequest request{.orderId = order, .onChanged = {}};
                const QString found = walkDialog(where, theme, kBoundText, request, [tab](QWidget *overlay) {
                    OrderListWidget *list = nullptr;
                    (void)QTest::qWaitFor(
                        [&] {
                            auto *sheet = overlay->findChild<OrderDetailWidget *>();
                            return sheet && (list = sheet->orderList()) && !list->showsSpinner();
                        },
                        kPatience);
                    if (list)
                        list->tabs()->tap(tab);
                });
                if (!found.isEmpty())
                    reports << found;
            }
        }
        QVERIFY2(WindowWidthWalk::whole(reports), qPrintable(reports.join(u'\n')));
    }

    // The dialogs that show money: the client's (balance and history), the discounts and the
    // payment of the running order, and a new sub-order with two dishes at the bound pending (a
    // line of 13 digits).
    void dialogFiguresAreWhole_data() { WindowWidthWalk::themes(); }
    void dialogFiguresAreWhole()
    {
        QFETCH(QString, theme);
        QVERIFY(pageAt<QWidget>(QStringLiteral("/home")));
        const QString token = m_data.company.owner.token;
        const auto running =
            flows::readRows(token, "/ORDERS?select=*&order_id=eq." + m_data.runningOrder).at(0);
        const OrdersStruct order = readRecord<OrdersStruct>(running).value_or(OrdersStruct());
        const ClientsStruct client =
            readRecord<ClientsStruct>(
                flows::readRows(token, "/CLIENTS?select=*&client_id=eq." + m_data.client).at(0))
                .value_or(ClientsStruct());
        QCOMPARE(order.orderId(), m_data.runningOrder);
        QStringList reports;
        const auto add = [&reports](const QString &found) {
            if (!found.isEmpty())
                reports << found;
        };
        add(walkDialog(QStringLiteral("the client's information"), theme, kBoundText,
                       ClientInfoRequest{.client = client}));
        add(walkDialog(QStringLiteral("the discounts"), theme, kBoundText, DiscountsRequest{.order = order}));
        add(walkDialog(QStringLiteral("the payment"), theme, kBoundText,
                       PayOrderRequest{.orderId = order.orderId(),
                                       .total = CvMoney::fromBackendNumber(order.total()).value_or(CvMoney()),
                                       .sectorId = order.sectorId()}));
        const CvAsyncAction nothing = []() -> QCoro::Task<> { co_return; };
        const QString dish = m_data.dish;
        add(walkDialog(QStringLiteral("a new sub-order"), theme, kTwiceText,
                       NewSubOrderRequest{.orderId = order.orderId(), .onConfirmed = nothing},
                       [dish](QWidget *overlay) {
                           auto *panel = overlay->findChild<EditProductVariantWidget *>();
                           if (!panel)
                               return;
                           SubOrderItemsStruct pending;
                           pending.setProductVariantId(dish);
                           pending.setQuantity(2);
                           panel->model()->addToSubOrderItems(pending);
                       }));
        QVERIFY2(WindowWidthWalk::whole(reports), qPrintable(reports.join(u'\n')));
    }
};

VELMORA_TEST(TestFigureWidths)
#include "tst_figure_widths.moc"
