// Nothing is cut at any width the window allows: the demo owner's main pages, each tab of the pages
// that have tables and filter rows, the settings page and the dialogs opened from them, in the real
// window against the seeded stand-in, laid out (not painted) at every width from the narrowest the
// window allows to 1400 px in steps of 20 px and on each side of where its layouts change; every
// text is measured against the room it gets (a name in a table's cell, a title, a heading) and
// every filter and button stands whole where a person sees it, with no part scrolling sideways.
// The dark theme changes colours only, not fonts nor room: it is measured at 1024, 766 and 420 px
// (walked over every width as well, it would double the walk's time for nothing).
// A failure names the page or dialog, each width where something is cut and what is. Nothing is
// written.
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_manager.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_model.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/home/home_widget.h"
#include "screens/home/period_row_widget.h"
#include "screens/menu/product_variant_history_widget.h"
#include "screens/orders/map_list_switch.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/table_map_widget.h"
#include "support/app_dialogs.h"
#include "support/flow_helpers.h"
#include "support/patience.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "support/window_width_walk.h"
#include "ui/navigation/page_frame.h"
#include "ui/shared/paged_list_view.h"

#include <QTest>

using namespace velmora::test;

namespace {

constexpr int kWidest = WindowWidthWalk::widest;

// A sector's map lays its tables out where they stand in the room: it scrolls both ways, its bars
// in sight, where the window is smaller than the room.
const QStringList kPlans{QStringLiteral("tableGrid")};

} // namespace

class TestWidths final : public QObject
{
    Q_OBJECT

    DemoOwnerWindow m_owner;
    AppSession *m_app = nullptr;
    std::unique_ptr<WindowWidthWalk> m_walk;

    [[nodiscard]] bool openPage(const QString &path) { return velmora::test::openPage(*m_app, path); }

    [[nodiscard]] bool at(int width, const QString &theme) { return m_walk->at(width, theme); }
    [[nodiscard]] QString walk(const QString &where, const QString &theme,
                               const std::function<const QWidget *()> &root, const QStringList &plans = {})
    {
        return m_walk->walk(where, theme, root, plans);
    }
    static void themes() { WindowWidthWalk::themes(); }
    static bool whole(const QStringList &reports) { return WindowWidthWalk::whole(reports); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_owner.start());
        m_app = m_owner.app.get();
        m_walk = std::make_unique<WindowWidthWalk>(*m_app);
    }

    void cleanupTestCase()
    {
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        m_walk.reset();
        m_owner.app.reset();
    }

    void mainPagesAreWhole_data() { themes(); }
    void mainPagesAreWhole()
    {
        QFETCH(QString, theme);
        QStringList reports;
        for (const char *path : {"/home", "/clients", "/settings"}) {
            QVERIFY(openPage(QString::fromLatin1(path)));
            if (const QString found =
                    walk(QString::fromLatin1(path), theme, [this] { return m_app->router()->currentPage(); });
                !found.isEmpty())
                reports << found;
        }
        QVERIFY2(whole(reports), qPrintable(reports.join(u'\n')));
    }

    // The home page's period row with "Personalizado": the range's two ends and "Buscar" beside
    // the period, or on the lines below it.
    void customRangeIsWhole_data() { themes(); }
    void customRangeIsWhole()
    {
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/home")));
        auto *page = qobject_cast<HomeWidget *>(m_app->router()->currentPage());
        QVERIFY(page);
        page->periodRow()->periodDropDown()->pick(HomeModel::customPeriod);
        QTRY_VERIFY(page->periodRow()->showsCustomRange());
        const QPointer<PeriodRowWidget> row(page->periodRow());
        const QString found =
            walk(QStringLiteral("the custom period's row"), theme, [row] { return row.get(); });
        QVERIFY2(WindowWidthWalk::whole(found), qPrintable(found));
    }

    // Each tab of the cash page, its filters and its rows.
    void cashPageIsWhole_data() { themes(); }
    void cashPageIsWhole()
    {
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/cashRegisters")));
        const QPointer<CashRegistersWidget> page =
            qobject_cast<CashRegistersWidget *>(m_app->router()->currentPage());
        QVERIFY(page);
        QStringList reports;
        for (const CashRegistersModel::Tab tab :
             {CashRegistersModel::sales, CashRegistersModel::movements, CashRegistersModel::counts}) {
            QTest::mouseClick(page->tabBar()->tabButton(tab), Qt::LeftButton);
            QVERIFY(at(kWidest, theme));
            QTRY_VERIFY(page->list(tab)->shownRowCount() > 0);
            const QString where = QStringLiteral("cash tab ") + page->tabBar()->tabButton(tab)->toolTip() +
                                  QString::number(tab);
            if (const QString found = walk(where, theme, [page] { return page.get(); }); !found.isEmpty())
                reports << found;
        }
        QVERIFY2(whole(reports), qPrintable(reports.join(u'\n')));
    }

    // Each tab of the orders page; "Mesas" with the dining room chosen, as a map and as a list.
    void ordersPageIsWhole_data() { themes(); }
    void ordersPageIsWhole()
    {
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/orders")));
        const QPointer<OrdersWidget> page = qobject_cast<OrdersWidget *>(m_app->router()->currentPage());
        QVERIFY(page);
        const auto shown = [page] { return page.get(); };
        QStringList reports;
        for (int tab = 0; tab < 3; ++tab) {
            QTest::mouseClick(page->tabBar()->tabButton(tab), Qt::LeftButton);
            QVERIFY(at(kWidest, theme));
            if (const QString found = walk(QStringLiteral("orders tab %1").arg(tab), theme, shown, kPlans);
                !found.isEmpty())
                reports << found;
        }
        // "Mesas" with the dining room chosen, its map and its list.
        QTest::mouseClick(page->tabBar()->tabButton(0), Qt::LeftButton);
        page->sectorDropDown()->pick(diningRoom(*m_app).sectorId());
        QTRY_VERIFY(page->tableMap() && page->tableMap()->isVisible());
        for (const bool list : {false, true}) {
            if (page->listSwitch()->isChecked() != list)
                QTest::mouseClick(page->listSwitch(), Qt::LeftButton);
            QVERIFY(at(kWidest, theme));
            const QString where = list ? QStringLiteral("tables as a list") : QStringLiteral("tables' map");
            if (const QString found = walk(where, theme, shown, kPlans); !found.isEmpty())
                reports << found;
        }
        QTest::mouseClick(page->listSwitch(), Qt::LeftButton);
        QVERIFY2(whole(reports), qPrintable(reports.join(u'\n')));
    }

    void dialogsAreWhole_data() { themes(); }
    void dialogsAreWhole()
    {
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/home")));
        QVERIFY(at(kWidest, theme));
        QStringList reports;
        for (const AppDialog &dialog : appDialogs(*m_app)) {
            const QString &name = dialog.name;
            dialog.open();
            const QPointer<CvModalOverlay> overlay = shown<CvModalOverlay>(m_app->window);
            QVERIFY2(overlay, qPrintable(name));
            QVERIFY(at(kWidest, theme));
            if (const QString found = walk(
                    name, theme, [overlay] { return overlay.get(); }, kPlans);
                !found.isEmpty())
                reports << found;
            QVERIFY2(overlay, qPrintable(name + QStringLiteral(" closed by itself")));
            overlay->finishWith(QVariant());
            QVERIFY2(gone<CvModalOverlay>(m_app->window), qPrintable(name));
        }
        QVERIFY2(whole(reports), qPrintable(reports.join(u'\n')));
    }

    // A count's details: its orders and movements, and beside them (or in their place on a narrow
    // window) its details panel.
    void countDetailsAreWhole_data() { themes(); }
    void countDetailsAreWhole()
    {
        QFETCH(QString, theme);
        QVERIFY(openPage(QStringLiteral("/cashRegisters")));
        auto *page = qobject_cast<CashRegistersWidget *>(m_app->router()->currentPage());
        QVERIFY(page);
        QTest::mouseClick(page->tabBar()->tabButton(CashRegistersModel::counts), Qt::LeftButton);
        QVERIFY(at(kWidest, theme));
        CashCountItemWidget *closed = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (CashCountItemWidget *item : page->findChildren<CashCountItemWidget *>())
                    if (!closed && item->isVisible() && item->isClosed())
                        closed = item;
                return closed != nullptr;
            },
            kPatience));
        QTest::mouseClick(closed->row(), Qt::LeftButton);
        const QPointer<CashCountDetailsWidget> details = shown<CashCountDetailsWidget>(m_app->window);
        QVERIFY(details);
        QStringList reports;
        // With and without the details panel, on each tab of the lists (chosen where the window
        // is wide enough to show the lists beside the panel).
        for (int side = 0; side < 2; ++side) {
            for (int tab = 0; tab < 2; ++tab) {
                QVERIFY(at(kWidest, theme));
                QVERIFY(details && details->showsListsPanel());
                QTest::mouseClick(details->tabBar()->tabButton(tab), Qt::LeftButton);
                const QString where = QStringLiteral("count details, side %1 tab %2").arg(side).arg(tab);
                if (const QString found = walk(where, theme, [details] { return details.get(); });
                    !found.isEmpty())
                    reports << found;
            }
            QVERIFY(details);
            QTest::mouseClick(details->panelToggle(), Qt::LeftButton);
        }
        QVERIFY(at(kWidest, theme));
        QTest::mouseClick(details->closeButton(), Qt::LeftButton);
        QVERIFY(gone<CashCountDetailsWidget>(m_app->window));
        QVERIFY2(whole(reports), qPrintable(reports.join(u'\n')));
    }
};

VELMORA_TEST(TestWidths)
#include "tst_widths.moc"
