// How the charts turn data into points, sections and labels.
#include "support/patience.h"
#include "support/test_main.h"

#include "kit/controls/corvane_charts.h"
#include "kit/theme/app_style.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>

// Runs the chart controls from the data in to what is drawn. Points, label texts and pie sections
// are first checked as plain values, then charts are built and their Qt Charts axes and slices are
// read back. A function ending in `_data` fills the table whose rows the test of the same name
// fetches one at a time. Two settings reach beyond a single test: the default locale, set before
// the first test, and the application style, which one pie test installs on qApp and leaves in
// force for the tests that run after it.
class TestCharts final : public QObject
{
    Q_OBJECT

private slots:
    // The application runs with Spanish as its default locale; the charts must not follow it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish)); }
    // The default locale belongs to the whole process, so it is put back to the system's once the
    // tests are done.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }

    void spots_data()
    {
        QTest::addColumn<QVariantList>("xs");
        QTest::addColumn<QVariantList>("ys");
        QTest::addColumn<QList<QPointF>>("points");
        // Values pair up by index until the shorter list ends: x 4 and 5 have no y and give no
        // point.
        QTest::newRow("shorter list decides") << QVariantList{1, 2, 3, 4, 5} << QVariantList{10.5, 20, 30}
                                              << QList<QPointF>{{1, 10.5}, {2, 20}, {3, 30}};
        // A text that is no number drops its whole pair, so the rest stay aligned: 14 keeps its
        // own y of 3 and does not slide onto the 2 of "abc".
        QTest::newRow("real texts, a word among them")
            << QVariantList{"12.5", "abc", "14"} << QVariantList{1, 2, 3}
            << QList<QPointF>{{12.5, 1}, {14, 3}};
        // Dates become milliseconds since 1970 in UTC, so the two midnights lie 86400000 apart.
        QTest::newRow("iso dates") << QVariantList{"2024-01-01T00:00:00Z", "2024-01-02T00:00:00Z"}
                                   << QVariantList{100, 150}
                                   << QList<QPointF>{{1704067200000.0, 100}, {1704153600000.0, 150}};
        QTest::newRow("date-times") << QVariantList{QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC)}
                                    << QVariantList{7} << QList<QPointF>{{5000, 7}};
        // With a word in first place even "1" gives no point, unlike the row above where "abc"
        // comes after a number and only its own pair is lost.
        QTest::newRow("texts that read as nothing")
            << QVariantList{"hola", "1"} << QVariantList{1, 2} << QList<QPointF>{};
        // Booleans are left out rather than read as 1 and 0.
        QTest::newRow("other kinds") << QVariantList{true, false} << QVariantList{1, 2} << QList<QPointF>{};
        QTest::newRow("empty") << QVariantList{} << QVariantList{1} << QList<QPointF>{};
    }
    void spots()
    {
        QFETCH(QVariantList, xs);
        QFETCH(QVariantList, ys);
        QFETCH(QList<QPointF>, points);
        // The outer parentheses keep the commas inside the braces from splitting QCOMPARE's
        // arguments.
        QCOMPARE((CvLineChartData{xs, ys, {}}.spots()), points);
    }

    // The expected texts keep two significant digits, drop trailing zeros after the point and
    // group thousands with a comma: 1234 gives 1,200 and 0.1234 gives 0.12, while 2.0 is just 2.
    // The comma for thousands and the point for decimals also show that the Spanish default locale
    // is not used.
    void defaultFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 1234.0 << "1,200";
        QTest::newRow("a third") << 33.33 << "33";
        QTest::newRow("two thirds") << 66.67 << "67";
        QTest::newRow("small") << 0.1234 << "0.12";
        QTest::newRow("whole") << 100.0 << "100";
        QTest::newRow("single digit") << 2.0 << "2";
        QTest::newRow("tenths kept") << 2.5 << "2.5";
        QTest::newRow("a tenth") << 0.1 << "0.1";
        QTest::newRow("millions") << 1234567.0 << "1,200,000";
        QTest::newRow("negative") << -1234.0 << "-1,200";
    }
    void defaultFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(LabelFormatter::defaultFormat(value), text);
    }

    void pieSections_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("drawnIndices");
        QTest::newRow("quarter") << QVariantList{1, 3} << QStringList{"25%", "75%"} << QList<int>{0, 1};
        QTest::newRow("thirds") << QVariantList{1, 2} << QStringList{"33%", "67%"} << QList<int>{0, 1};
        // The share is rounded to two significant digits: 999 of 1000 is 99.9, shown as 100%, so
        // the labels of one pie can add up to more than 100.
        QTest::newRow("a tenth") << QVariantList{1, 999} << QStringList{"0.1%", "100%"} << QList<int>{0, 1};
        // A zero value gets no section, but the sections left keep their place in the input: the
        // only one drawn has index 1, not 0.
        QTest::newRow("zero slice") << QVariantList{0, 4} << QStringList{"100%"} << QList<int>{1};
        // The total is zero here, so there is no share to work out and the result is empty.
        QTest::newRow("all zero") << QVariantList{0, 0.0} << QStringList{} << QList<int>{};
        // The total is 2 + 0 + 2 = 4, so each readable value is 50%; "x" is left out as a zero is,
        // and the third value keeps index 2.
        QTest::newRow("unreadable counts as zero")
            << QVariantList{"2", "x", "2"} << QStringList{"50%", "50%"} << QList<int>{0, 2};
    }
    void pieSections()
    {
        QFETCH(QVariantList, values);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, drawnIndices);
        const CvPieChartData data{values, {Qt::red}, {40}, {}};
        QStringList shown;
        QList<int> indices;
        // The leading `::` is needed because this test method has the same name and would hide the
        // free function.
        for (const CvPieSection &section : ::pieSections(data, PieChartSectionLabelType::percent)) {
            shown << section.label;
            indices << section.index;
        }
        QCOMPARE(shown, labels);
        QCOMPARE(indices, drawnIndices);

        // The widget draws exactly these sections.
        CorvanePieChart pie(data, 50, PieChartSectionLabelType::percent, {});
        // The cast is unchecked and constFirst() needs a non-empty list, so the pie series must
        // come first and must exist even for the row where no section is drawn.
        auto *series = static_cast<QPieSeries *>(pie.chart()->series().constFirst());
        QStringList drawn;
        for (QPieSlice *slice : series->slices())
            drawn << slice->label();
        QCOMPARE(drawn, labels);
    }

    void pieColoursAndRadii()
    {
        const CvPieChartData data{{1, 2, 3}, {Qt::red, Qt::blue}, {40}, QList<QColor>{Qt::black}};
        const auto sections = ::pieSections(data, PieChartSectionLabelType::value);
        QCOMPARE(sections.size(), 3);
        // Colours repeat when there are fewer than values: index 2 with two colours wraps to 2 % 2
        // = 0, the red one.
        QCOMPARE(sections[2].color, QColor(Qt::red));
        for (const auto &section : sections) {
            QCOMPARE(section.radius, 40.0);
            QCOMPARE(section.borderColor, QColor(Qt::black));
        }
        QCOMPARE(sections[1].label, QStringLiteral("2"));
        const CvPieChartData perSection{{1, 2}, {Qt::red}, {30, 50}, {}};
        const auto own = ::pieSections(perSection, PieChartSectionLabelType::none);
        QCOMPARE(own[1].radius, 50.0);
        // With no border colours given the border is transparent.
        QCOMPARE(own[1].borderColor, QColor(Qt::transparent));
    }

    // Under the application style the pie draws no background of its own: the surface it sits
    // on shows around it.
    void pieShowsTheSurfaceBehindIt()
    {
        appStyle::install(*qApp);
        QWidget surface;
        // Makes the surface paint itself from the palette's Window colour, which is the green
        // looked for below.
        surface.setAutoFillBackground(true);
        QPalette green = surface.palette();
        green.setColor(QPalette::Window, QColor(0, 128, 0));
        surface.setPalette(green);
        const CvPieChartData data{{1, 2}, {Qt::red, Qt::blue}, {40}, {}};
        auto *pie = new CorvanePieChart(data, 0, PieChartSectionLabelType::none, {}, &surface);
        pie->setGeometry(0, 0, 300, 300);
        surface.resize(300, 300);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface, velmora::test::kPatience));
        const QImage shot = surface.grab().toImage();
        // Both pixels lie by opposite corners of the 300 by 300 chart, outside the round pie,
        // where a background of the chart's own would cover the green.
        QCOMPARE(shot.pixelColor(2, 2), QColor(0, 128, 0));
        QCOMPARE(shot.pixelColor(297, 297), QColor(0, 128, 0));
    }

    void lineChartAxesStartAtZero()
    {
        AxisLabelInfo x;
        x.title = QStringLiteral("Fecha");
        AxisLabelInfo y;
        CorvaneLineChart chart({{QVariantList{1, 2, 3}, QVariantList{500, 1500.0, 900}, {}}}, x, y, {});
        chart.resize(400, 300);
        chart.show();
        const auto axes = chart.chart()->axes(Qt::Vertical);
        QCOMPARE(axes.size(), 1);
        // The range is read by property name because QAbstractAxis has no numeric getters; value
        // and category axes both have `min` and `max`. The smallest y is 500, yet the axis starts
        // at 0, and it ends exactly at the largest, 1500.
        QCOMPARE(axes.first()->property("min").toDouble(), 0.0);
        QCOMPARE(axes.first()->property("max").toDouble(), 1500.0);
        QCOMPARE(chart.chart()->axes(Qt::Horizontal).first()->titleText(), QStringLiteral("Fecha"));
    }

    void lineChartLabelsComeFromTheFormatters()
    {
        // Dates along the bottom, labelled by the caller's formatter; prices up the side in the
        // default form.
        AxisLabelInfo x;
        // One day in milliseconds, the same step as between the dates below, so each date gets one
        // label.
        x.labelInterval = 86400000.0;
        x.labelFormatter.format = [](double value) {
            // Formatting in UTC matches the Z of the input; in local time a zone west of it would
            // show the day before.
            return QDateTime::fromMSecsSinceEpoch(qint64(value), Qt::UTC).toString(QStringLiteral("dd/MM"));
        };
        AxisLabelInfo y;
        y.labelInterval = 600;
        const QVariantList days{"2024-03-01T00:00:00Z", "2024-03-02T00:00:00Z", "2024-03-03T00:00:00Z"};
        CorvaneLineChart chart({{days, QVariantList{1000, 1800.0, 1500}, {}}}, x, y, {});
        chart.resize(400, 300);
        chart.show();

        auto *horizontal = qobject_cast<QCategoryAxis *>(chart.chart()->axes(Qt::Horizontal).constFirst());
        QVERIFY(horizontal);
        QCOMPARE(horizontal->categoriesLabels(), (QStringList{"01/03", "02/03", "03/03"}));
        auto *vertical = qobject_cast<QCategoryAxis *>(chart.chart()->axes(Qt::Vertical).constFirst());
        QVERIFY(vertical);
        // Steps of 600 from 0 reach 1800, which is also the largest price, so the label at the
        // very top is included.
        QCOMPARE(vertical->categoriesLabels(), (QStringList{"0", "600", "1,200", "1,800"}));
        // A category's end value is where its label stands, so this ties the text to its place on
        // the axis.
        QCOMPARE(vertical->endValue(QStringLiteral("1,200")), 1200.0);
    }

    // One place along the bottom, be it a small number or a time (milliseconds since 1970): the
    // axis spans it with room on both sides, so that the chart draws the point and the axis with
    // its title.
    void aSinglePlaceAlongTheBottomHasARange_data()
    {
        QTest::addColumn<QVariantList>("xs");
        QTest::addColumn<double>("x");
        QTest::newRow("one small number") << QVariantList{5} << 5.0;
        QTest::newRow("one time") << QVariantList{"2026-12-15T10:00:00Z"}
                                  << double(QDateTime::fromString(QStringLiteral("2026-12-15T10:00:00Z"),
                                                                  Qt::ISODate)
                                                .toMSecsSinceEpoch());
        // Two rows at the same x leave the data as narrow as a single point does.
        QTest::newRow("two rows at one time")
            << QVariantList{"2026-12-15T10:00:00Z", "2026-12-15T10:00:00Z"}
            << double(QDateTime::fromString(QStringLiteral("2026-12-15T10:00:00Z"), Qt::ISODate)
                          .toMSecsSinceEpoch());
    }
    void aSinglePlaceAlongTheBottomHasARange()
    {
        QFETCH(QVariantList, xs);
        QFETCH(double, x);
        AxisLabelInfo dates;
        dates.title = QStringLiteral("Fechas");
        QVariantList ys;
        // One y for each x, since an x without a partner would give no point.
        for (qsizetype i = 0; i < xs.size(); ++i)
            ys << 9500.0;
        CorvaneLineChart chart({{xs, ys, {}}}, dates, {}, {});
        chart.resize(400, 300);
        chart.show();
        QAbstractAxis *horizontal = chart.chart()->axes(Qt::Horizontal).constFirst();
        const double min = horizontal->property("min").toDouble();
        const double max = horizontal->property("max").toDouble();
        QVERIFY2(min < x && x < max,
                 qPrintable(QStringLiteral("%1 .. %2").arg(min, 0, 'f').arg(max, 0, 'f')));
        // qFuzzyCompare is relative, about one part in 10^12. A time here is near 1.8 * 10^12, so
        // a range one millisecond wide would still count as equal, though the same width around 5
        // would not. The margin therefore has to grow with the size of x.
        QVERIFY2(!qFuzzyCompare(min, max), "a range the chart takes for none");
        QVERIFY(horizontal->isTitleVisible());
        QCOMPARE(horizontal->titleText(), QStringLiteral("Fechas"));
    }

    void repeatedLabelsAllShow()
    {
        // A formatter that gives the same text twice still labels both places.
        AxisLabelInfo x;
        x.labelInterval = 1;
        x.labelFormatter.format = [](double value) {
            return value < 2 ? QStringLiteral("bajo") : QStringLiteral("alto");
        };
        CorvaneLineChart chart({{QVariantList{0, 1, 2, 3}, QVariantList{1, 2, 3, 4}, {}}}, x, {}, {});
        auto *horizontal = qobject_cast<QCategoryAxis *>(chart.chart()->axes(Qt::Horizontal).constFirst());
        // Places 0 and 1 read "bajo", 2 and 3 "alto". QCategoryAxis ignores a label it already
        // holds, so appending the bare texts would leave only two categories; the repeats must
        // differ from the first while that one stays as the formatter gave it.
        QCOMPARE(horizontal->count(), 4);
        QCOMPARE(horizontal->categoriesLabels().first(), QStringLiteral("bajo"));
    }
};

VELMORA_TEST(TestCharts)
#include "tst_charts.moc"
