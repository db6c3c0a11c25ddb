// Nothing is cut at the widths people use: the demo owner's main pages, each tab of the pages that
// have tables and filter rows, and the dialogs opened from them, in the real window against the
// seeded stand-in at 1024, 766 and 420 px in both themes; every text is measured against the room
// it gets (a name in a table's cell, a title, a heading) and every filter and button stands whole
// where a person sees it, with no part scrolling sideways. Nothing is written.
#include "app_state.h"
#include "auth/custom_auth/custom_auth_manager.h"
#include "backend/api_requests/api_manager.h"
#include "kit/controls/corvane_button_tab_bar.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_modal_overlay.h"
#include "kit/theme/theme_notifier.h"
#include "screens/cash/cash_count_details_widget.h"
#include "screens/cash/cash_count_item_widget.h"
#include "screens/cash/cash_list_row.h"
#include "screens/cash/cash_registers_model.h"
#include "screens/cash/cash_registers_widget.h"
#include "screens/home/home_widget.h"
#include "screens/home/load_in_holder.h"
#include "screens/home/period_row_widget.h"
#include "screens/menu/product_variant_history_widget.h"
#include "screens/orders/map_list_switch.h"
#include "screens/orders/orders_widget.h"
#include "screens/orders/slide_in_holder.h"
#include "screens/orders/table_map_widget.h"
#include "support/answer_waits.h"
#include "support/app_dialogs.h"
#include "support/flow_helpers.h"
#include "support/settle.h"
#include "support/test_main.h"
#include "support/widget_waits.h"
#include "support/width_walk.h"
#include "ui/navigation/page_frame.h"
#include "ui/shared/paged_list_view.h"

#include <QTest>

using namespace velmora::test;

namespace {

constexpr int kWait = 30000;

// A sector's map lays its tables out where they stand in the room: it scrolls both ways, its bars
// in sight, where the window is smaller than the room.
const QStringList kPlans{QStringLiteral("tableGrid")};

} // namespace

class TestWidths final : public QObject
{
    Q_OBJECT

    DemoOwnerWindow m_owner;
    AppSession *m_app = nullptr;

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

private slots:
    void initTestCase()
    {
        QVERIFY(m_owner.start());
        m_app = m_owner.app.get();
    }

    void cleanupTestCase()
    {
        ThemeNotifier::instance().setThemeMode(ThemeMode::Light);
        m_owner.app.reset();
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
        page->sectorDropDown()->pick(diningRoom(*m_app).sectorId());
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
        for (const AppDialog &dialog : appDialogs(*m_app)) {
            const QString &name = dialog.name;
            dialog.open();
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
