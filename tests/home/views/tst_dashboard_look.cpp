// How the home page's panels read in a window 1280 wide, in both palettes: no figure of a table
// is cut at the edge of its cell, and every section of a pie and its legend's swatch stands apart
// from the card it is drawn on. At 1280 and at the narrower widths the page takes, no text is
// drawn below the smallest readable size nor cut, no two labels of a pie meet, and no legend
// lies over its pie.
#include "support/home_fixture.h"
#include "support/patience.h"
#include "support/test_main.h"

#include "kit/controls/corvane_charts.h"
#include "kit/theme/app_fonts.h"
#include "kit/theme/app_style.h"
#include "kit/theme/corvane_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/theme/theme_typography.h"
#include "kit/util/asset_paths.h"
#include "screens/home/dashboard_panel.h"
#include "screens/home/dashboard_panels_widget.h"
#include "screens/home/dashboard_pie.h"
#include "screens/home/dashboard_table.h"
#include "screens/home/finance_widget.h"
#include "screens/home/home_widget.h"
#include "ui/shared/fit_to_cell.h"

#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <cmath>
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

// The page over `figures`, `width` wide, arrived and with every panel in its place.
std::unique_ptr<HomeWidget> openPage(HomeBackend &backend, const QJsonObject &figures, int width)
{
    backend.metrics = [figures](const RecordedRequest &) { return metricsReply(figures); };
    auto page = std::make_unique<HomeWidget>(*backend.session);
    page->resize(width, 900);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get(), velmora::test::kPatience) ||
        !QTest::qWaitFor([&] { return page->arrived(); }, velmora::test::kPatience))
        return nullptr;
    page->finishPageLoad();
    if (!QTest::qWaitFor([&] { return page->panels()->table(Panel::cashRegisters)->shownRows().size() == 2; },
                         velmora::test::kPatience))
        return nullptr;
    QCoreApplication::processEvents();
    return page;
}

// Whether a row of `picture` (a cell's last, where a line too many would be cut) has ink between
// `from` and `to`.
bool inkAlong(const QImage &picture, int y, int from, int to, const QColor &background)
{
    for (int x = from; x <= to; ++x)
        if (distance(picture.pixelColor(x, y), background) > 120)
            return true;
    return false;
}

qreal widestWord(const QLabel *label)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QFontMetricsF metrics(label->font());
    qreal widest = 0;
    for (const QString &word : label->text().split(blanks, Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    return widest;
}

// How far apart two colours read, from 1 (the same) to 21 (black on white), by their relative
// luminance.
qreal contrast(const QColor &one, const QColor &other)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](qreal c) {
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const qreal lighter = qMax(luminance(one), luminance(other));
    const qreal darker = qMin(luminance(one), luminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

// A figure set whose pies have thin sections beside wide ones, and a share on the fifth colour
// (a yellow in the light palette).
QJsonObject thinSections()
{
    QJsonObject figures = bigFigures();
    figures.insert(QStringLiteral("vw_orders_by_payment_methods"), QJsonDocument::fromJson(R"json([
            {"payment_method_name": "Efectivo", "orders": 90, "percentage": 0.6, "total": 176600.4},
            {"payment_method_name": "Tarjeta de débito", "orders": 30, "percentage": 0.2, "total": 1300.6},
            {"payment_method_name": "Tarjeta de crédito", "orders": 12, "percentage": 0.08, "total": 1300.6},
            {"payment_method_name": "Transferencia", "orders": 12, "percentage": 0.08, "total": 130300.6},
            {"payment_method_name": "QR", "orders": 24, "percentage": 0.14, "total": 100},
            {"payment_method_name": "Cheque", "orders": 3, "percentage": 0.02, "total": 100}])json")
                                                                       .array());
    figures.insert(QStringLiteral("vw_loyal_customers_per_branch"),
                   QJsonObject{{"loyal_customers", 3}, {"without_client", 197}});
    figures.insert(QStringLiteral("vw_recurrence_rate"),
                   QJsonObject{{"active_clients", 0}, {"inactive_clients", 9}});
    return figures;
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
        QVERIFY(QTest::qWaitForWindowExposed(page.get(), velmora::test::kPatience));
        QVERIFY(QTest::qWaitFor([&] { return page->arrived(); }, velmora::test::kPatience));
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

    // At 1280 and at the narrower widths the page takes, in both palettes, every text of the
    // cards and panels is drawn at the smallest readable size or larger, and none is cut: a cell
    // too narrow for its word at that size breaks it into lines and grows to hold them, and a
    // text that is no cell holds its widest word.
    void noTextBelowTheSmallestSize_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        for (const int width : {1280, 1100, 991, 800, 767, 600, 479, 420, 360})
            QTest::addRow("light %d", width) << false << width;
        QTest::addRow("dark 1280") << true << 1280;
    }
    void noTextBelowTheSmallestSize()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        HomeBackend backend;
        auto page = openPage(backend, bigFigures(), width);
        QVERIFY(page);
        QList<QLabel *> texts = page->panels()->findChildren<QLabel *>();
        for (FinanceWidget *card : page->amountCards())
            texts << card->findChildren<QLabel *>();
        int cells = 0;
        for (QLabel *label : std::as_const(texts)) {
            if (!label->isVisible() || label->text().trimmed().isEmpty() || !label->pixmap().isNull())
                continue;
            const QString where = label->text() + QStringLiteral(" at ") + QString::number(width);
            QVERIFY2(cellTextPixels(label) >= kSmallestTextPixels - 1e-6,
                     qPrintable(where + QStringLiteral(": ") + QString::number(cellTextPixels(label))));
            if (!label->property("fitsToCell").toBool()) {
                // An icon is one sign of the icon font, named by its text.
                if (label->font().family() == QString::fromLatin1(kMaterialIconsRoundFamily))
                    continue;
                QVERIFY2(widestWord(label) <= label->contentsRect().width() + 0.5, qPrintable(where));
                continue;
            }
            ++cells;
            // A cell's text reaches neither side nor its bottom: its lines are whole. The cells
            // of a line stand 12 clear of its start, on its ground.
            const QImage picture = label->parentWidget()->grab().toImage();
            const qreal ratio = picture.devicePixelRatio();
            const QRect box(label->geometry().topLeft() * ratio, label->geometry().size() * ratio);
            const QColor background = picture.pixelColor(qRound(2 * ratio), qRound(2 * ratio));
            QVERIFY2(!inkAlong(picture, box.bottom(), box.left(), box.right(), background),
                     qPrintable(where));
            QVERIFY2(!inkOnTheEdges(picture, box, label->alignment(), background), qPrintable(where));
        }
        QVERIFY(cells > 20);
    }

    // At 1280 and at the narrower widths, each pie's labels stand inside it and clear of one
    // another, never under the smallest readable size; a section whose label has no room tells
    // its share in its tooltip, and the legend
    // stands beside the pie or under it, never over it: what the pie draws in its sections'
    // colours lies outside the legend.
    void piesKeepTheirLabelsAndLegendsApart_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("thin");
        for (const bool dark : {false, true})
            for (const int width : {1280, 991, 767, 479, 420})
                for (const bool thin : {false, true})
                    if (!dark || width == 1280)
                        QTest::addRow("%s %d %s", dark ? "dark" : "light", width,
                                      thin ? "thin sections" : "wide sections")
                            << dark << width << thin;
    }
    void piesKeepTheirLabelsAndLegendsApart()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(bool, thin);
        ThemeNotifier::instance().setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        HomeBackend backend;
        auto page = openPage(backend, thin ? thinSections() : bigFigures(), width);
        QVERIFY(page);
        DashboardPanelsWidget *panels = page->panels();
        for (const Panel which :
             {Panel::paymentMethods, Panel::loyalCustomers, Panel::recurrence, Panel::billing}) {
            const QString name = panels->panel(which)->title();
            DashboardPie *pie = panels->pie(which);
            QVERIFY2(pie && pie->isVisible() && pie->chart(), qPrintable(name));
            CorvanePieChart *chart = pie->chart();
            const QRectF square = chart->pieBounds();
            QVERIFY(square.width() >= DashboardPie::leastPieBeside);

            // The labels: whole inside the pie, no two meeting; the others in the tooltips.
            const QList<PieLabel> labels = chart->shownLabels();
            for (qsizetype i = 0; i < labels.size(); ++i) {
                QVERIFY(labels.at(i).pixels >= kSmallestTextPixels);
                // Each reads on its section: white on the dark ones, dark on a light grey.
                const QColor section = pie->look().colors.at(labels.at(i).index % pie->look().colors.size());
                QVERIFY2(contrast(labels.at(i).ink, section) >= 2.0,
                         qPrintable(name + QLatin1Char(' ') + labels.at(i).text));
                QVERIFY2(square.contains(labels.at(i).box),
                         qPrintable(name + QLatin1Char(' ') + labels.at(i).text));
                for (qsizetype j = i + 1; j < labels.size(); ++j)
                    QVERIFY2(!labels.at(i).box.intersects(labels.at(j).box),
                             qPrintable(name + QLatin1Char(' ') + labels.at(i).text + QLatin1Char(' ') +
                                        labels.at(j).text));
            }
            CvPieChartData data;
            for (const double value : pie->look().values)
                data.values.append(value);
            for (const CvPieSection &section : pieSections(data, PieChartSectionLabelType::percent)) {
                const bool written =
                    std::any_of(labels.cbegin(), labels.cend(),
                                [&section](const PieLabel &label) { return label.index == section.index; });
                if (!written)
                    QVERIFY2(chart->sectionTooltip(section.index).contains(section.label),
                             qPrintable(name + QLatin1Char(' ') + chart->sectionTooltip(section.index)));
            }

            // The legend within the pie's area and clear of the pie's square.
            const QRect legend = pie->legend()->geometry();
            const QRect drawn = chart->geometry();
            const QRectF pieInArea = square.translated(drawn.topLeft());
            QVERIFY2(pie->rect().contains(legend), qPrintable(name));
            QVERIFY2(!pieInArea.intersects(QRectF(legend)), qPrintable(name));
            QCOMPARE(pie->legendBeside(), legend.left() >= pieInArea.right());

            // What is drawn in the sections' colours, once the pie has grown to its size, fills
            // the square the pie is said to take and stays off the legend.
            QList<QColor> colours;
            for (const LegendEntry &entry : pie->legend()->entries())
                colours << entry.color;
            QRect painted;
            const auto paintedArea = [&] {
                const QImage picture = pie->grab().toImage();
                const qreal ratio = picture.devicePixelRatio();
                painted = QRect();
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x) {
                        const QPoint at(qFloor(x / ratio), qFloor(y / ratio));
                        if (legend.contains(at))
                            continue;
                        const QColor pixel = picture.pixelColor(x, y);
                        if (std::any_of(colours.cbegin(), colours.cend(), [&pixel](const QColor &colour) {
                                return distance(pixel, colour) < 6;
                            }))
                            painted |= QRect(at, QSize(1, 1));
                    }
                return painted;
            };
            QTRY_VERIFY2(qAbs(paintedArea().width() - square.width()) <= 4 &&
                             qAbs(painted.height() - square.height()) <= 4,
                         qPrintable(name + QStringLiteral(" painted %1x%2 at %3,%4 of %5")
                                               .arg(painted.width())
                                               .arg(painted.height())
                                               .arg(painted.left())
                                               .arg(painted.top())
                                               .arg(square.width())));
            QVERIFY2(QRectF(painted).adjusted(-2, -2, 2, 2).contains(pieInArea.adjusted(2, 2, -2, -2)),
                     qPrintable(name));
            QVERIFY2(!painted.intersects(legend), qPrintable(name));
        }
    }
};

VELMORA_TEST(TestDashboardLook)
#include "tst_dashboard_look.moc"
