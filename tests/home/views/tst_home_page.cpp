// The home page driven through its widgets over a loopback backend: the amount cards and the
// panels as the metrics say (and their empty texts without any), the grid at the window widths
// the page changes at, the period row and the custom range through the pickers, and the arrival
// duties in their order.
#include "support/answer_waits.h"
#include "support/home_fixture.h"
#include "support/patience.h"
#include "support/restyle_counter.h"
#include "support/test_main.h"

#include "backend/api_requests/api_manager.h"
#include "backend/schema/structs/metrics_struct.h"
#include "kit/controls/corvane_drop_down.h"
#include "kit/corvane_icon_button.h"
#include "kit/cv_button_widget.h"
#include "kit/cv_date_picker.h"
#include "kit/cv_modal_overlay.h"
#include "kit/cv_time_picker.h"
#include "kit/masonry_layout.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "screens/home/dashboard_panel.h"
#include "screens/home/dashboard_panels_model.h"
#include "screens/home/dashboard_panels_widget.h"
#include "screens/home/dashboard_pie.h"
#include "screens/home/dashboard_table.h"
#include "screens/home/finance_widget.h"
#include "screens/home/header_widget.h"
#include "screens/home/home_widget.h"
#include "screens/home/load_in_holder.h"
#include "screens/home/period_row_widget.h"
#include "screens/home/range_field_button.h"
#include "ui/alert_dialogs/error_dialog_widget.h"
#include "ui/alert_dialogs/widget_dialog_host.h"
#include "ui/shared/empty_list_widget.h"
#include "ui/shared/warning_card_widget.h"

#include <QCalendarWidget>
#include <QCoroTimer>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>

#include <ctime>
#include <memory>

using namespace home_test;
using Panel = DashboardPanelsWidget::Panel;

namespace {

// The window's prompts, except that the token renewal's notice stays open until the test lets
// it go, and every notice is kept.
class HoldingPrompts final : public CvPrompts
{
public:
    QCoro::Task<bool> confirm(QString, QString) override { co_return false; }
    QCoro::Task<bool> confirmDelete(QString, QString) override { co_return false; }
    QCoro::Task<bool> confirmSecureDelete(QString, QString, QString) override { co_return false; }
    QCoro::Task<> showError(ErrorDialogRequest request) override
    {
        shown << request.title;
        while (request.title == QStringLiteral("JWT Actualizado") && !released)
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    }
    QCoro::Task<> showPermissionDenied() override { co_return; }
    void showSnackBar(const SnackBarRequest &) override {}
    void hideSnackBar() override {}
    QCoro::Task<> showAccessBlocked(QString) override { co_return; }
    QCoro::Task<std::optional<UserRolesStruct>> chooseUserRole() override { co_return std::nullopt; }

    QStringList shown;
    bool released = false;
};

std::unique_ptr<HomeWidget> openPage(HomeBackend &backend, int width = 1280, bool waitForArrival = true)
{
    auto page = std::make_unique<HomeWidget>(*backend.session);
    page->resize(width, 900);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get(), velmora::test::kPatience))
        return nullptr;
    if (waitForArrival && !QTest::qWaitFor([&] { return page->arrived(); }, velmora::test::kPatience))
        return nullptr;
    page->finishPageLoad();
    QCoreApplication::processEvents();
    return page;
}

void holdMetrics(HomeBackend &backend, const QJsonObject &metrics)
{
    backend.metrics = [metrics](const RecordedRequest &) { return metricsReply(metrics); };
}

QStringList texts(const QList<FinanceWidget *> &cards)
{
    QStringList shown;
    for (const FinanceWidget *card : cards)
        shown << card->title() + QStringLiteral(" ") + card->amountText();
    return shown;
}

CvModalOverlay *openOverlay(QWidget *window)
{
    CvModalOverlay *overlay = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            overlay = window->findChild<CvModalOverlay *>();
            return overlay && overlay->isVisible();
        },
        velmora::test::kPatience);
    return overlay;
}

// Picks a day and a time for one end of the range through its pickers.
bool pickThroughThePickers(HomeWidget *page, HomeModel::RangeSide side, QDate day, QTime time)
{
    QTest::mouseClick(page->periodRow()->rangeField(side), Qt::LeftButton);
    CvModalOverlay *overlay = openOverlay(page);
    auto *dates = overlay ? overlay->findChild<CvDatePicker *>() : nullptr;
    if (!dates)
        return false;
    dates->calendar()->setSelectedDate(day);
    QTest::mouseClick(overlay->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")), Qt::LeftButton);
    CvTimePicker *times = nullptr;
    if (!QTest::qWaitFor([&] { return (times = page->findChild<CvTimePicker *>()) && times->isVisible(); },
                         velmora::test::kPatience))
        return false;
    times->timeEdit()->setTime(time);
    QTest::mouseClick(times->findChild<CvButtonWidget *>(QStringLiteral("acceptButton")), Qt::LeftButton);
    return QTest::qWaitFor([&] { return !page->findChild<CvTimePicker *>(); }, velmora::test::kPatience);
}

} // namespace

class TestHomePage final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("TZ", "ART3");
        tzset();
        // The application's look, as the window has it, so that the panels draw in the theme.
        appStyle::install(*qApp);
    }

    // Every card and panel shows the figure the metrics give, as the backend sent it; the client
    // adds only the registers' totals and names the products from the cached menu.
    void cardsAndPanelsShowTheFigures()
    {
        HomeBackend backend;
        holdMetrics(backend, sampleMetrics());
        auto page = openPage(backend);
        QVERIFY(page);
        QCOMPARE(texts(page->amountCards()),
                 (QStringList{"Ventas Brutas $1,234.5", "Por Cobrar $60,000", "Canceladas $-250.75"}));
        DashboardPanelsWidget *panels = page->panels();
        QStringList titles;
        for (int i = 0; i < DashboardPanelsWidget::panelCount; ++i)
            titles << panels->panel(Panel(i))->title();
        QCOMPARE(titles,
                 (QStringList{"Arqueos de cajas", "Top 10 Productos más vendidos", "Métodos de Pago",
                              "Ventas por usuario", "Top 10 clientes más frecuentes", "Clientes fidelizados",
                              "Tasa de Recurrencia", "Facturación Electrónica"}));

        QCOMPARE(panels->cashTotalText(), QStringLiteral("$300.5"));
        QCOMPARE(panels->table(Panel::cashRegisters)->shownRows(),
                 (QList<QStringList>{{"Caja principal", "$11,700", "$0", "$100.5"},
                                     {"Caja vacía", "$0", "$0", "$0"},
                                     {"Caja salón", "$300", "$100", "$200"}}));
        QCOMPARE(panels->table(Panel::topProducts)->shownRows(),
                 (QList<QStringList>{{"Cerveza rubia - Pinta", "6", "$19,200"},
                                     {"Flan casero", "3", "$12,600"},
                                     {"", "1", "$10"}}));
        QCOMPARE(panels->table(Panel::salesByUser)->shownRows(),
                 (QList<QStringList>{{"Lucas Fernández", "7", "$109,700.5"},
                                     {"Martina Gómez", "1250", "$49,300"}}));
        QCOMPARE(panels->table(Panel::frequentCustomers)->shownRows(),
                 (QList<QStringList>{{"Ana López", "4", "$32,200"}}));
        QCOMPARE(panels->table(Panel::paymentMethods)->shownRows().first(),
                 (QStringList{"Efectivo", "9", "25%", "$76,600"}));
        QCOMPARE(panels->table(Panel::paymentMethods)->header()->captions().last()->text(),
                 QStringLiteral(" Total"));

        // Seven methods: the seventh takes the first colour again, in the pie and its legend.
        const CorvaneTheme &theme = CorvaneTheme::of(page.get());
        DashboardPie *methods = panels->pie(Panel::paymentMethods);
        QVERIFY(panels->showsPie(Panel::paymentMethods));
        QCOMPARE(methods->legend()->entries().size(), 7);
        QCOMPARE(methods->legend()->entries().at(6).color, DashboardPanelsWidget::pieColors(theme).at(0));
        QCOMPARE(methods->legend()->entries().at(2).color, theme.success());
        QCOMPARE(methods->chart()->sectionTooltip(0), QStringLiteral("Efectivo: 9 órdenes"));

        // No registered client: the other part fills the pie, both entries stay in the legend.
        QVERIFY(panels->showsPie(Panel::loyalCustomers));
        QCOMPARE(
            pieSections(CvPieChartData{{0.0, 12.0}, {}, {75}, {}}, PieChartSectionLabelType::percent).size(),
            1);
        QCOMPARE(panels->pie(Panel::loyalCustomers)->look().values, (QList<double>{0, 12}));
        QCOMPARE(panels->pie(Panel::loyalCustomers)->legend()->entries().size(), 2);
        QCOMPARE(panels->recurrenceLines(), (QStringList{"Regresaron: 4", "No Regresaron: 2"}));
        // Invoicing: the pie of the amounts, the table of the server's figures, both rows.
        QCOMPARE(panels->pie(Panel::billing)->look().values, (QList<double>{118800, 0}));
        QCOMPARE(panels->table(Panel::billing)->shownRows(),
                 (QList<QStringList>{{"Con validez fiscal", "8", "100%", "$118,800"},
                                     {"Sin validez fiscal", "0", "0%", "$0"}}));
        QVERIFY(!panels->showsEmptyText(Panel::billing));

        // The information icons explain their panels; the trend panels have none.
        QCOMPARE(panels->panel(Panel::cashRegisters)->explanation(),
                 QStringLiteral("Solamente se contemplan arqueos de caja cerrados."));
        QVERIFY(panels->panel(Panel::paymentMethods)->informationButton());
        QVERIFY(!panels->panel(Panel::topProducts)->informationButton());
        QVERIFY(panels->panel(Panel::recurrence)
                    ->explanation()
                    .startsWith(QStringLiteral("Mide la Lealtad de tus Clientes\n\nEsta métrica")));
    }

    // Without figures every panel says so: the tables under their headers, the pies with their
    // own wording; zeros show only where the page shows money.
    // A page built again over the metrics held in the state (back home from another page) knows
    // its pies at once but makes their charts only after its first frame, in which the panels
    // are still faded out; the same figures arriving again make no pie anew.
    void piesAreMadeAfterTheFirstFrame()
    {
        HomeBackend backend;
        holdMetrics(backend, sampleMetrics());
        QVERIFY(openPage(backend));

        auto page = std::make_unique<HomeWidget>(*backend.session);
        DashboardPanelsWidget *panels = page->panels();
        const QList<Panel> pies{Panel::paymentMethods, Panel::loyalCustomers, Panel::recurrence,
                                Panel::billing};
        for (Panel which : pies) {
            QVERIFY(!panels->pie(which)->look().values.isEmpty());
            QVERIFY(!panels->pie(which)->chart());
        }
        QCOMPARE(panels->pie(Panel::billing)->look().values, (QList<double>{118800, 0}));

        page->resize(1280, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get(), velmora::test::kPatience));
        QVERIFY(QTest::qWaitFor([&] { return panels->pie(Panel::paymentMethods)->chart() != nullptr; },
                                velmora::test::kPatience));
        QList<CorvanePieChart *> made;
        for (Panel which : pies) {
            QVERIFY(panels->pie(which)->chart());
            made << panels->pie(which)->chart();
        }
        QVERIFY(QTest::qWaitFor([&] { return page->arrived(); }, velmora::test::kPatience));
        page->finishPageLoad();
        QCoreApplication::processEvents();
        for (int i = 0; i < pies.size(); ++i)
            QCOMPARE(panels->pie(pies.at(i))->chart(), made.at(i));
        QCOMPARE(panels->pie(Panel::paymentMethods)->chart()->sectionTooltip(0),
                 QStringLiteral("Efectivo: 9 órdenes"));
    }

    // A page built again over the metrics held in the state makes its tables' rows only after its
    // first frame, in which the panels are still faded out; each cell is then made in its place
    // and styled once.
    void tableRowsAreMadeAfterTheFirstFrame()
    {
        HomeBackend backend;
        holdMetrics(backend, sampleMetrics());
        QList<QStringList> expected;
        {
            auto first = openPage(backend);
            QVERIFY(first);
            expected = first->panels()->table(Panel::topProducts)->shownRows();
        }
        QVERIFY(!expected.isEmpty());

        velmora::test::RestyleCounter restyled;
        auto page = std::make_unique<HomeWidget>(*backend.session);
        DashboardTable *table = page->panels()->table(Panel::topProducts);
        const auto *header = table->findChild<HeaderWidget *>();
        const auto cells = [table, header] {
            QList<QLabel *> made;
            for (QLabel *label : table->findChildren<QLabel *>())
                if (!header->isAncestorOf(label) && !table->emptyText()->isAncestorOf(label))
                    made << label;
            return made;
        };
        QVERIFY(cells().isEmpty());
        QVERIFY(table->shownRows().isEmpty());

        page->resize(1280, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get(), velmora::test::kPatience));
        QTRY_COMPARE(table->shownRows(), expected);
        QVERIFY(!table->showsEmptyText());
        QTRY_VERIFY(!cells().isEmpty());
        for (QLabel *cell : cells())
            QTRY_VERIFY2(cell->isVisible(), qPrintable(cell->text()));
        const QStringList again = restyled.restyledIn(table);
        QVERIFY2(again.isEmpty(), qPrintable(again.join(QStringLiteral(", "))));
    }

    void emptyFiguresShowTheEmptyTexts()
    {
        HomeBackend backend;
        auto page = openPage(backend);
        QVERIFY(page);
        QCOMPARE(texts(page->amountCards()),
                 (QStringList{"Ventas Brutas $0", "Por Cobrar $0", "Canceladas $0"}));
        DashboardPanelsWidget *panels = page->panels();
        QCOMPARE(panels->cashTotalText(), QStringLiteral("$0"));
        for (Panel which : {Panel::cashRegisters, Panel::topProducts, Panel::paymentMethods,
                            Panel::salesByUser, Panel::frequentCustomers}) {
            QVERIFY(panels->showsEmptyText(which));
            QVERIFY(panels->table(which)->header()->isVisible());
            QCOMPARE(panels->emptyText(which)->shownTitle(), QStringLiteral("Sin resultados"));
            QCOMPARE(panels->emptyText(which)->shownDescription(),
                     QStringLiteral("No hay resultados para el período especificado."));
        }
        QVERIFY(!panels->showsPie(Panel::paymentMethods));
        for (Panel which : {Panel::loyalCustomers, Panel::recurrence, Panel::billing}) {
            QVERIFY(panels->showsEmptyText(which));
            QVERIFY(!panels->showsPie(which));
            QCOMPARE(panels->emptyText(which)->shownDescription(),
                     QStringLiteral("No hay resultados para el período elegido."));
        }
        QVERIFY(!panels->table(Panel::billing)->isVisible());
    }

    // A role that may not read the metrics is told so in place of the figures, never shown
    // zeros that read as a day without sales; a role that may, or whose permissions are not
    // cached (the backend decides), sees the figures and no notice.
    void aRoleWithoutTheRightIsToldSo_data()
    {
        QTest::addColumn<QString>("permission"); // "" when the role's permissions are not cached
        QTest::addColumn<bool>("told");
        QTest::newRow("may not read them") << "denied" << true;
        QTest::newRow("may read them") << "granted" << false;
        QTest::newRow("permissions not cached") << "" << false;
    }

    void aRoleWithoutTheRightIsToldSo()
    {
        QFETCH(QString, permission);
        QFETCH(bool, told);
        HomeBackend backend;
        holdMetrics(backend, sampleMetrics());
        if (!permission.isEmpty()) {
            RolePermissionsStruct permissions;
            permissions.setRoleId(kRole);
            permissions.setReadMetrics(permission == QStringLiteral("granted"));
            backend.session->appState().updateCacheManagerStruct([&](CacheManagerStruct &cache) {
                cache.setRolePermissions(QList<RolePermissionsStruct>{permissions});
            });
        }
        auto page = openPage(backend);
        QVERIFY(page);
        QCOMPARE(page->showsMetricsNotice(), told);
        QCOMPARE(page->metricsNotice()->isVisible(), told);
        QCOMPARE(page->amountCards().first()->isVisible(), !told);
        QCOMPARE(page->panels()->isVisible(), !told);
        QCOMPARE(page->periodRow()->isVisible(), !told);
        if (told) {
            QCOMPARE(page->metricsNotice()->shownTitle(), QStringLiteral("Estadísticas no disponibles"));
            QVERIFY(
                page->metricsNotice()->shownDescription().contains(QStringLiteral("\"Ver estadísticas\"")));
        } else {
            QCOMPARE(texts(page->amountCards()).first(), QStringLiteral("Ventas Brutas $1,234.5"));
        }
    }

    // In either theme, the window's width decides the most columns (one below 479, two below 991,
    // else three), of which the grid takes as many as keep every panel 300 wide (the side
    // navigation takes its part from 767 on); each panel goes where a column ends highest (the
    // first on a tie), 12 below what it holds; narrow windows keep room at the end for the bottom
    // navigation.
    void gridAtTheBreakpoints_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("endSpace");
        const struct {
            int width, columns, endSpace;
        } widths[] = {{478, 1, 99}, {479, 1, 99}, {766, 2, 99}, {767, 1, 0},
                      {990, 2, 0},  {991, 2, 0},  {1280, 3, 0}, {1600, 3, 0}};
        for (const bool dark : {false, true})
            for (const auto &w : widths)
                QTest::addRow("%s %d", dark ? "dark" : "light", w.width)
                    << dark << w.width << w.columns << w.endSpace;
    }
    void gridAtTheBreakpoints()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, endSpace);
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        const auto lightAgain = qScopeGuard([] { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); });
        HomeBackend backend;
        holdMetrics(backend, sampleMetrics());
        auto page = openPage(backend, width);
        QVERIFY(page);
        DashboardPanelsWidget *panels = page->panels();
        QCOMPARE(panels->grid()->columnCount(), columns);
        QCOMPARE(page->endSpace(), endSpace);
        // One column more would make the panels narrower than 300.
        if (columns < dashboardPanels::gridColumns(width))
            QVERIFY((panels->width() - 12 * columns) / (columns + 1) <
                    DashboardPanelsWidget::leastPanelWidth);
        if (columns > 1)
            QVERIFY((panels->width() - 12 * (columns - 1)) / columns >=
                    DashboardPanelsWidget::leastPanelWidth);
        // Nothing runs off the page's side: the grid fits the scrolling area, whose content scrolls
        // only down.
        const auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QVERIFY(scroll);
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        for (int i = 0; i < DashboardPanelsWidget::panelCount; ++i) {
            const QWidget *holder = panels->holder(Panel(i));
            const int right = holder->mapTo(scroll->viewport(), QPoint(holder->width(), 0)).x();
            QVERIFY2(right <= scroll->viewport()->width(),
                     qPrintable(QStringLiteral("panel %1 ends at %2 of %3")
                                    .arg(i)
                                    .arg(right)
                                    .arg(scroll->viewport()->width())));
        }

        // Each panel is drawn in the theme in effect: its surface, its frame and its title.
        const CorvaneTheme &theme = CorvaneTheme::of();
        QCOMPARE(theme.isDark(), dark);
        for (int i = 0; i < DashboardPanelsWidget::panelCount; ++i) {
            DashboardPanel *panel = panels->panel(Panel(i));
            const QImage look = panel->grab().toImage();
            QCOMPARE(QColor(look.pixel(look.width() / 2, 0)).rgb(), theme.alternate().rgb());
            QCOMPARE(QColor(look.pixel(look.width() - 4, look.height() - 4)).rgb(),
                     theme.secondaryBackground().rgb());
            const auto *title = panel->findChild<QLabel *>();
            QVERIFY(title);
            QCOMPARE(title->palette().color(QPalette::WindowText).rgb(), theme.primaryText().rgb());
        }

        // Replay the placing from the panels' own places: each starts where the column that ended
        // highest before it ended (the first on a tie), and fills that column's width.
        QList<int> ends(columns, 0);
        QList<int> lefts;
        for (int i = 0; i < DashboardPanelsWidget::panelCount; ++i) {
            const QRect place = panels->holder(Panel(i))->geometry();
            const int shortest = int(std::min_element(ends.cbegin(), ends.cend()) - ends.cbegin());
            QCOMPARE(panels->grid()->columnOf(i), shortest);
            QCOMPARE(place.top(), ends.at(shortest) + (ends.at(shortest) > 0 ? 12 : 0));
            if (lefts.size() <= shortest)
                lefts.resize(shortest + 1, -1);
            if (lefts.at(shortest) < 0)
                lefts[shortest] = place.left();
            QCOMPARE(place.left(), lefts.at(shortest));
            QCOMPARE(place.width(), (panels->width() - 12 * (columns - 1)) / columns);
            ends[shortest] = place.bottom() + 1;
        }
        QCOMPARE(lefts.count(-1), 0);
    }

    // The backend's message, when there is one, stands above the period row.
    void databaseMessage()
    {
        HomeBackend backend;
        backend.databaseMessage = QStringLiteral("Mantenimiento programado a las 23 h.");
        auto page = openPage(backend);
        QVERIFY(page);
        QVERIFY(page->showsWarningCard());
        QCOMPARE(page->warningCard()->message(), backend.databaseMessage);
        backend.session->appState().update([&] {
            backend.session->appState().updateAppValuesStruct(
                [](AppValuesStruct &v) { v.setDatabaseMessage(QString()); });
        });
        QVERIFY(!page->showsWarningCard());
        // Its place goes with it: the period row starts the page.
        const auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QVERIFY(scroll);
        QTRY_COMPARE(page->periodRow()->mapTo(scroll->widget(), QPoint()).y(), 0);
    }

    // The period row: the hint until a period is chosen, the eighteen periods in order; the
    // custom range through the pickers, "Buscar" only once both ends are set.
    void periodRowAndCustomRange()
    {
        HomeBackend backend;
        holdMetrics(backend, sampleMetrics());
        auto page = openPage(backend);
        QVERIFY(page);
        CorvaneDropDown *period = page->periodRow()->periodDropDown();
        QVERIFY(period->showsHint());
        QCOMPARE(period->displayedText(), QStringLiteral("Seleccione un período"));
        QCOMPARE(period->choices().size(), 18);
        QCOMPARE(period->labelOf(QStringLiteral("3M")), QStringLiteral("Últimos 3 meses"));
        QCOMPARE(period->labelOf(QStringLiteral("lifetime")), QStringLiteral("Histórico"));
        QVERIFY(!page->periodRow()->showsCustomRange());

        period->pick(QStringLiteral("custom"));
        QTRY_VERIFY(page->periodRow()->showsCustomRange());
        QVERIFY(page->showsRangeNotice());
        RangeFieldButton *start = page->periodRow()->rangeField(HomeModel::RangeSide::start);
        RangeFieldButton *end = page->periodRow()->rangeField(HomeModel::RangeSide::end);
        QCOMPARE(start->text(), QStringLiteral("Desde: Ingrese una fecha"));
        QCOMPARE(end->text(), QStringLiteral("Hasta: Ingrese una fecha"));
        QVERIFY(start->isMissing());
        QVERIFY(!page->periodRow()->searchButton()->isEnabled());

        QVERIFY(
            pickThroughThePickers(page.get(), HomeModel::RangeSide::start, QDate(2024, 3, 5), QTime(22, 30)));
        QCOMPARE(start->text(), QStringLiteral("Desde: 05/03/24 - 22:30"));
        QVERIFY(!start->isMissing());
        QVERIFY(!page->periodRow()->searchButton()->isEnabled());
        QVERIFY(pickThroughThePickers(page.get(), HomeModel::RangeSide::end, QDate(2024, 3, 7), QTime(8, 0)));
        QVERIFY(page->periodRow()->searchButton()->isEnabled());
        QTest::mouseClick(page->periodRow()->searchButton(), Qt::LeftButton);
        QTRY_COMPARE(texts(page->amountCards()).first(), QStringLiteral("Ventas Brutas $1,234.5"));
        const QJsonObject sent = backend.metricsBodies().last();
        QCOMPARE(sent.value("period_filter").toString(), QStringLiteral("custom"));
        QCOMPARE(sent.value("start_date").toString(), QStringLiteral("2024-03-06 01:30:00.000Z"));
        QCOMPARE(sent.value("end_date").toString(), QStringLiteral("2024-03-07 11:00:00.000Z"));
        QCOMPARE(backend.session->appState().userPreferences().metricPeriod(), QStringLiteral("custom"));
    }

    // The custom period says it waits for its range, in place of zeros and empty panels, from
    // the moment it is chosen (or the page opens on it) until a searched range's figures come;
    // one date picked, or both, is still waiting. A preset shows its figures again, and
    // "custom" chosen anew waits again.
    void customPeriodWaitsForItsRange_data()
    {
        QTest::addColumn<bool>("openedOnIt");
        QTest::newRow("chosen on the page") << false;
        QTest::newRow("the page opens on it") << true;
    }
    void customPeriodWaitsForItsRange()
    {
        QFETCH(bool, openedOnIt);
        HomeBackend backend;
        holdMetrics(backend, sampleMetrics());
        if (openedOnIt)
            backend.session->appState().updateUserPreferencesStruct([](UserPreferencesStruct &preferences) {
                preferences.setMetricPeriod(QStringLiteral("custom"));
            });
        auto page = openPage(backend);
        QVERIFY(page);
        CorvaneDropDown *period = page->periodRow()->periodDropDown();
        const auto waits = [&page] {
            return page->showsRangeNotice() && page->rangeNotice()->isVisible() &&
                   page->periodRow()->isVisible() && !page->amountCards().first()->isVisible() &&
                   !page->panels()->isVisible();
        };
        const auto showsFigures = [&page](const QString &paid) {
            return !page->showsRangeNotice() && page->amountCards().first()->isVisible() &&
                   page->panels()->isVisible() && texts(page->amountCards()).first() == paid;
        };
        if (!openedOnIt) {
            QVERIFY(showsFigures(QStringLiteral("Ventas Brutas $1,234.5")));
            period->pick(QStringLiteral("custom"));
        }
        QTRY_VERIFY(waits());
        QCOMPARE(page->rangeNotice()->shownTitle(), QStringLiteral("Período personalizado"));
        QCOMPARE(page->rangeNotice()->shownDescription(),
                 QStringLiteral("Seleccione las dos fechas y presione \"Buscar\" para ver las ventas."));

        QVERIFY(
            pickThroughThePickers(page.get(), HomeModel::RangeSide::start, QDate(2024, 3, 5), QTime(9, 0)));
        QVERIFY(waits());
        QVERIFY(pickThroughThePickers(page.get(), HomeModel::RangeSide::end, QDate(2024, 3, 7), QTime(8, 0)));
        QVERIFY(waits());
        QTest::mouseClick(page->periodRow()->searchButton(), Qt::LeftButton);
        QTRY_VERIFY(showsFigures(QStringLiteral("Ventas Brutas $1,234.5")));

        period->pick(QStringLiteral("7d"));
        QTRY_COMPARE(backend.metricsBodies().last().value("period_filter").toString(), QStringLiteral("7d"));
        QTRY_VERIFY(showsFigures(QStringLiteral("Ventas Brutas $1,234.5")));
        period->pick(QStringLiteral("custom"));
        QTRY_VERIFY(waits());
    }

    // The arrival: the home entry marked, a token whose time has come renewed and announced
    // before the cached lists and the metrics are asked for (they wait for the notice to close),
    // or, when the renewal is refused, the error shown and the rest done all the same.
    void arrivalDuties_data()
    {
        QTest::addColumn<int>("refreshStatus");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("renewed") << 200 << QStringList{"JWT Actualizado"};
        QTest::newRow("refused") << 400 << QStringList{"400"};
    }
    void arrivalDuties()
    {
        QFETCH(int, refreshStatus);
        QFETCH(QStringList, notices);
        HomeBackend backend(QDateTime::currentDateTime().addSecs(-1));
        backend.refresh.status = refreshStatus;
        backend.refresh.body =
            refreshStatus == 200 ? QByteArray(R"({"access_token":"access-new","refresh_token":"refresh-new",)"
                                              R"("expires_at":4102444800,"user":{"id":"user-1"}})")
                                 : QByteArray(R"({"error_code":"refresh_token_not_found","msg":"Invalid"})");
        HoldingPrompts prompts;
        backend.session->setPrompts(&prompts);
        auto page = openPage(backend, 1280, false);
        QVERIFY(page);
        QTRY_VERIFY(!prompts.shown.isEmpty());
        QCOMPARE(backend.trail().first(), QStringLiteral("token"));
        QCOMPARE(prompts.shown.first(), notices.first());
        QCOMPARE(backend.session->appState().appValues().uiIndex(), 0);
        if (refreshStatus == 200) {
            // Held open: nothing else is asked meanwhile. Whatever the page has sent by the time
            // the client waits for no answer has reached the server.
            QVERIFY(velmora::test::quiet(*backend.session->api().network()));
            QCOMPARE(backend.server.requests().size(), 1);
            QCOMPARE(backend.session->auth().authenticationToken(), std::optional<QString>("access-new"));
            prompts.released = true;
        }
        QTRY_VERIFY(page->arrived());
        const QStringList trail = backend.trail();
        QCOMPARE(trail.last(), QStringLiteral("fn_metrics"));
        QVERIFY(trail.contains(QStringLiteral("CACHE_MANAGER_STATUS")));
        QVERIFY(trail.contains(QStringLiteral("fn_database_status")));
        if (refreshStatus == 200) {
            QCOMPARE(trail.count(QStringLiteral("token")), 1);
            QCOMPARE(backend.server.requests().last().header("Authorization"),
                     QByteArray("Bearer access-new"));
        }
        backend.session->setPrompts(&backend.session.prompts);
    }

    // The renewal's notice closes with "Ok".
    void renewalNoticeClosesWithOk()
    {
        HomeBackend backend;
        QWidget window;
        window.resize(800, 600);
        window.show();
        WidgetDialogHost host(&window, *backend.session);
        ErrorDialogRequest alert;
        alert.title = QStringLiteral("JWT Actualizado");
        alert.acceptText = QStringLiteral("Ok");
        auto showing = host.showError(alert);
        ErrorDialogWidget *card = nullptr;
        QTRY_VERIFY((card = window.findChild<ErrorDialogWidget *>()));
        auto *accept = card->findChild<CvButtonWidget *>(QStringLiteral("acceptButton"));
        QCOMPARE(accept->shownText(), std::optional<QString>(QStringLiteral("Ok")));
        QTest::mouseClick(accept, Qt::LeftButton);
        QTRY_VERIFY(!window.findChild<ErrorDialogWidget *>());
    }
};

VELMORA_TEST(TestHomePage)
#include "tst_home_page.moc"
