// How the home page's panels read in a window 1280 wide, in both palettes: no figure of a table
// is cut at the edge of its cell, and every section of a pie and its legend's swatch stands apart
// from the card it is drawn on.
#include "home/model/home_fixture.h"
#include "support/test_main.h"

#include "kit/controls/corvane_charts.h"
#include "kit/theme/app_fonts.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/util/asset_paths.h"
#include "screens/home/dashboard_panel.h"
#include "screens/home/dashboard_panels_widget.h"
#include "screens/home/dashboard_pie.h"
#include "screens/home/dashboard_table.h"
#include "screens/home/home_widget.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace home_test;
using Panel = DashboardPanelsWidget::Panel;

namespace {

// A busy branch: six-figure amounts with a decimal in every money column.
QJsonObject bigFigures()
{
    return QJsonDocument::fromJson(R"json({
        "vw_cash_registers_metrics": [
            {"cash_register_name": "Caja principal", "cash_register_income": 124000.2, "cash_register_egress": 18250.75, "cash_register_total": 105749.45},
            {"cash_register_name": "Caja salón", "cash_register_income": 98000.5, "cash_register_egress": 1200.25, "cash_register_total": 96800.25}],
        "vw_sales_by_user": [
            {"user_name": "Lucas", "user_surname": "Fernández", "orders": 1250, "total": 224000.2}],
        "vw_top_frequent_customers": [
            {"client_name": "Ana", "client_surname": "López", "number_visits": 44, "total_paid": 132200.8}],
        "vw_orders_by_payment_methods": [
            {"payment_method_name": "Efectivo", "orders": 900, "percentage": 0.6, "total": 176600.4},
            {"payment_method_name": "Transferencia", "orders": 600, "percentage": 0.4, "total": 130300.6}],
        "vw_orders_billing_comparison": {"orders_with_fiscal_validity": 320, "orders_without_fiscal_validity": 1180,
            "percentage_with_fiscal_validity": 0.2133, "percentage_without_fiscal_validity": 0.7867,
            "total_amount_with_fiscal_validity": 96000.5, "total_amount_without_fiscal_validity": 210900.5},
        "vw_loyal_customers_per_branch": {"loyal_customers": 30, "without_client": 120},
        "vw_recurrence_rate": {"active_clients": 12, "inactive_clients": 40}
    })json")
        .object();
}

int distance(const QColor &one, const QColor &other)
{
    return qAbs(one.red() - other.red()) + qAbs(one.green() - other.green()) +
           qAbs(one.blue() - other.blue());
}

// A colour as it shows over `under` (a translucent colour mixes with the card).
QColor over(const QColor &color, const QColor &under)
{
    const qreal a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + under.redF() * (1 - a),
                            color.greenF() * a + under.greenF() * (1 - a),
                            color.blueF() * a + under.blueF() * (1 - a));
}

// Whether a cell drawn in `row` has ink on the column of pixels where its text would run over
// (the end of a cell aligned to the start, the start of one aligned to the end, either side of a
// centred one): its text is cut there.
bool inkOnTheEdges(const QImage &row, const QRect &cell, Qt::Alignment alignment, const QColor &background)
{
    QList<int> edges;
    if (!(alignment & Qt::AlignLeft))
        edges << cell.left();
    if (!(alignment & Qt::AlignRight))
        edges << cell.right();
    for (const int x : edges)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (distance(row.pixelColor(x, y), background) > 120)
                return true;
    return false;
}

} // namespace

class TestDashboardLook final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString assets = qEnvironmentVariable("VELMORA_SOURCE_DIR") + QStringLiteral("/assets");
        setAssetsDirectory(assets);
        loadAppFonts(assets + QStringLiteral("/fonts"));
        appStyle::install(*qApp);
    }
    void cleanup() { ThemeNotifier::instance().setThemeMode(ThemeMode::Light); }

    void panelsAt1280_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void panelsAt1280()
    {
        QFETCH(bool, dark);
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        HomeBackend backend;
        const QJsonObject figures = bigFigures();
        backend.metrics = [figures](const RecordedRequest &) { return metricsReply(figures); };
        auto page = std::make_unique<HomeWidget>(*backend.session);
        page->resize(1280, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QVERIFY(QTest::qWaitFor([&] { return page->arrived(); }, 10000));
        page->finishPageLoad();
        DashboardPanelsWidget *panels = page->panels();
        QTRY_COMPARE(panels->table(Panel::cashRegisters)->shownRows().size(), 2);
        QCoreApplication::processEvents();
        const CorvaneTheme &theme = CorvaneTheme::of(page.get());
        QCOMPARE(theme.isDark(), dark);

        // Every figure whole: no cell's text reaches over its edge.
        for (const Panel which : {Panel::cashRegisters, Panel::salesByUser, Panel::frequentCustomers,
                                  Panel::paymentMethods, Panel::billing}) {
            DashboardTable *table = panels->table(which);
            QVERIFY(table->isVisible());
            for (QLabel *cell : table->findChildren<QLabel *>()) {
                if (!cell->isVisible() || cell->text().isEmpty() || !cell->parentWidget() ||
                    cell->parentWidget()->parentWidget() != table)
                    continue;
                QWidget *row = cell->parentWidget();
                const QImage picture = row->grab().toImage();
                const qreal ratio = picture.devicePixelRatio();
                const QRect box(cell->geometry().topLeft() * ratio, cell->geometry().size() * ratio);
                const QColor background = picture.pixelColor(qRound(2 * ratio), qRound(2 * ratio));
                QVERIFY2(!inkOnTheEdges(picture, box, cell->alignment(), background),
                         qPrintable(panels->panel(which)->title() + QStringLiteral(": ") + cell->text()));
            }
        }

        // Every section and swatch stands apart from the card (and from the legend's ground).
        for (const Panel which :
             {Panel::paymentMethods, Panel::loyalCustomers, Panel::recurrence, Panel::billing}) {
            DashboardPie *pie = panels->pie(which);
            QVERIFY(pie && pie->isVisible());
            for (int i = 0; i < pie->look().values.size(); ++i) {
                const QColor section = pie->look().colors.at(i % pie->look().colors.size());
                for (const QColor &ground : {theme.primaryBackground(), theme.secondaryBackground()})
                    QVERIFY2(distance(over(section, ground), ground) > 90,
                             qPrintable(panels->panel(which)->title() + QStringLiteral(" ") +
                                        pie->look().names.value(i)));
            }
            const QList<LegendEntry> swatches = pie->legend()->entries();
            QCOMPARE(swatches.size(), pie->look().names.size());
            for (const LegendEntry &swatch : swatches)
                QVERIFY2(distance(over(swatch.color, theme.secondaryBackground()),
                                  theme.secondaryBackground()) > 90,
                         qPrintable(swatch.name));
        }
    }
};

VELMORA_TEST(TestDashboardLook)
#include "tst_dashboard_look.moc"
