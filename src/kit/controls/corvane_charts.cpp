/*
 * Turns loosely typed values into numbers, the numbers into axes, lines and pie sections, and
 * hands the finished figure to the chart factory if there is one. The line chart leaves all
 * drawing to the view it gets back. The pie chart keeps its sections, lays a label layer of its
 * own over the view and works out on each resize which labels fit. Painting and tooltips both read
 * that list of placed labels, so that a label without room on its section appears in the tooltip
 * instead. The legend stands apart and takes its size from its entries once.
 */
#include "kit/controls/corvane_charts.h"

#include "kit/controls/cv_chart_factory.h"
#include "kit/controls/cv_charts.h"
#include "kit/theme/fixed_colors.h"
#include "kit/theme/theme_typography.h"

#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

enum class TextKind { Real, Integer, DateTime, None };

// QString reads numbers in the C locale whatever the system's: "1.5" is a number, "1,5" is not.
std::optional<double> readReal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> readInteger(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<double>(double(value)) : std::nullopt;
}

// Gives milliseconds since 1970, so "1970-01-01T00:00:01Z" becomes 1000. A text without an offset
// is taken as local time.
std::optional<double> readDateTime(const QString &text)
{
    QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return when.isValid() ? std::optional<double>(double(when.toMSecsSinceEpoch())) : std::nullopt;
}

// Bool is not among these types, so chartNumbers() does not count true as 1 although QVariant
// would convert it.
bool isIntegerType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

bool isRealType(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Labels and number forms are those of the rest of the system, whatever the default locale.
QLocale numberLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// A round step (1, 2 or 5 times a power of ten) that puts about five labels on the range.
double niceInterval(double span)
{
    // Written as a negation so that NaN is caught too. The result is always above zero, which
    // labelValues() needs because it divides by it.
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double rough = span / 5;
    // A span of 12 gives a rough step of 2.4 and a power of 1, so 5 is the first factor that
    // reaches it. A span of 37 gives 7.4, which none of the three reaches, and the step becomes
    // 10.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10 * power;
}

// The values that carry a label: every `interval` from the first multiple of it in the range.
QList<double> labelValues(double minimum, double maximum, std::optional<double> interval)
{
    constexpr int kMostLabels = 200;
    double step = interval && *interval > 0 ? *interval : niceInterval(maximum - minimum);
    // A given interval can be far too fine for the range: one second over a day of milliseconds
    // would make 86,400 labels. The round step takes its place then, here 20,000,000.
    if ((maximum - minimum) / step > kMostLabels)
        step = niceInterval(maximum - minimum);
    QList<double> values;
    // From 2.5 to 12 with a step of 2 the values are 4, 6, 8, 10 and 12. Adding steps up gathers
    // rounding errors, so the end has a little slack, or the last label could be lost, and a tiny
    // remainder near zero is written as plain 0.
    for (double value = std::ceil(minimum / step) * step; value <= maximum + step * 1e-9; value += step)
        values.append(std::fabs(value) < step * 1e-9 ? 0.0 : value);
    return values;
}

// An axis labelled by the formatter at round values of its range.
CvChartAxis makeAxis(const AxisLabelInfo &info, double minimum, double maximum, bool showGrid)
{
    CvChartAxis axis;
    axis.minimum = minimum;
    axis.maximum = maximum;
    axis.title = info.title;
    if (!info.title.isEmpty())
        axis.titleFont = info.titleTextStyle.font();
    axis.showLabels = info.showLabels;
    if (info.labelTextStyle) {
        axis.labelFont = info.labelTextStyle->font();
        axis.labelColor = info.labelTextStyle->color;
    }
    axis.showGrid = showGrid;
    // Each lengthened text is looked up again, so a third equal label ends up with two invisible
    // spaces.
    QStringList used;
    for (double value : labelValues(minimum, maximum, info.labelInterval)) {
        QString label = info.labelFormatter.formatLabel(value);
        // The axis keys its labels by text; a repeated one is told apart by invisible spaces.
        while (used.contains(label))
            label += QChar(0x200B);
        used.append(label);
        axis.labels.append({value, label});
    }
    return axis;
}

// The pointer's text over a part of a chart: shown as the pointer enters, if there is one, and
// hidden as it leaves.
void showHoverText(bool entered, const QString &text, QWidget *over)
{
    // Entering a part that has no text hides the tip as well, so the text of the part before does
    // not stay over it.
    if (entered && !text.isEmpty())
        QToolTip::showText(QCursor::pos(), text, over);
    else
        QToolTip::hideText();
}

// The relative luminance of a colour, 0 for black to 1 for white.
qreal luminance(const QColor &colour)
{
    // Each channel is first taken out of the sRGB curve, as WCAG defines it; half intensity comes
    // to about 0.21. The three weights add up to 1, so white gives 1.
    const auto linear = [](qreal channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// How far apart two colours read, from 1 (the same) to 21 (black on white).
qreal contrast(const QColor &one, const QColor &other)
{
    // Putting the lighter colour on top makes the order of the arguments irrelevant. The 0.05
    // keeps black from dividing by zero and sets the upper end: 1.05 / 0.05 = 21.
    const qreal lighter = qMax(luminance(one), luminance(other));
    const qreal darker = qMin(luminance(one), luminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

// The view the module made, filling `host`; an empty placeholder without the module.
QWidget *placeView(const CvChartView &made, QWidget *host)
{
    // The layout makes the view a child of `host`, which then owns it. The result is never null,
    // so the pie chart can use it for its tooltips.
    QWidget *view = made.view ? made.view : new QWidget(host);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

} // namespace

// The first value decides how the whole list is read. A later value of another kind becomes an
// empty entry and is not dropped, so positions still match between lists: 1, "2", 3.5 gives 1,
// nothing, 3.5. If the first value is of no readable kind, the result is an empty list.
QList<std::optional<double>> chartNumbers(const QVariantList &values)
{
    QList<std::optional<double>> numbers;
    if (values.isEmpty())
        return numbers;
    const QVariant &first = values.constFirst();
    if (isRealType(first) || isIntegerType(first)) {
        for (const QVariant &value : values) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            numbers.append(ok && (isRealType(value) || isIntegerType(value)) ? std::optional<double>(number)
                                                                             : std::nullopt);
        }
        return numbers;
    }
    if (first.typeId() == QMetaType::QDateTime) {
        for (const QVariant &value : values) {
            numbers.append(value.typeId() == QMetaType::QDateTime
                               ? std::optional<double>(double(value.toDateTime().toMSecsSinceEpoch()))
                               : std::nullopt);
        }
        return numbers;
    }
    if (first.typeId() != QMetaType::QString)
        return numbers;
    const QString firstText = first.toString();
    std::optional<double> (*reader)(const QString &) = nullptr;
    // An integer text also reads as a real, so the real reading decides first.
    if (readReal(firstText))
        reader = readReal;
    else if (readInteger(firstText))
        reader = readInteger;
    else if (readDateTime(firstText))
        reader = readDateTime;
    else
        return numbers;
    // The reader found for the first text serves them all: after "12", a date text gives an empty
    // entry.
    for (const QVariant &value : values)
        numbers.append(value.typeId() == QMetaType::QString ? reader(value.toString()) : std::nullopt);
    return numbers;
}

QString LabelFormatter::defaultFormat(double value)
{
    const QLocale locale = numberLocale();
    // Zero and values that are not finite have no usable logarithm for the steps below.
    if (value == 0 || !std::isfinite(value))
        return locale.toString(value, 'g', 2);
    // Two significant digits, written as a plain decimal number in the locale's form.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    // For 1234 the magnitude is 3 and the unit 100, which gives 1200 and the text "1,200". For
    // 0.0456 they are -2 and 0.001, which gives 0.046 with three decimals.
    const double unit = std::pow(10.0, magnitude - 1);
    const double rounded = std::round(value / unit) * unit;
    const int decimals = qMax(0, 1 - magnitude);
    QString text = locale.toString(rounded, 'f', decimals);
    // Significant digits only: 2 stays "2", not "2.0".
    const QString point = locale.decimalPoint();
    // Only a text with decimals is trimmed; otherwise 20 would lose its zero and read as 2.
    if (decimals > 0 && text.contains(point)) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

QList<QPointF> CvLineChartData::spots() const
{
    // Pairs by position. A pair with an unreadable half is left out without shifting the later
    // ones, and the surplus of the longer list is ignored.
    const auto xs = chartNumbers(xValues);
    const auto ys = chartNumbers(yValues);
    QList<QPointF> points;
    for (qsizetype i = 0; i < qMin(xs.size(), ys.size()); ++i) {
        if (xs[i] && ys[i])
            points.append(QPointF(*xs[i], *ys[i]));
    }
    return points;
}

CorvaneLineChart::CorvaneLineChart(QList<CvLineChartData> series, AxisLabelInfo xAxis, AxisLabelInfo yAxis,
                                   ChartStylingInfo styling, QWidget *parent)
    : QWidget(parent)
{
    CvLineChartFigure figure;
    figure.backgroundColor = styling.backgroundColor;
    figure.borderColor = styling.borderColor;
    // The range shown when there are no points. The first point replaces the horizontal range, so
    // that times are not stretched back to 0, while the vertical axis starts at 0 and reaches at
    // least 1.
    double minX = 0, maxX = 1, maxY = 1;
    bool any = false;
    for (const CvLineChartData &line : series) {
        CvChartLine drawn;
        drawn.points = line.spots();
        for (const QPointF &point : drawn.points) {
            minX = any ? qMin(minX, point.x()) : point.x();
            maxX = any ? qMax(maxX, point.x()) : point.x();
            maxY = any ? qMax(maxY, point.y()) : qMax(1.0, point.y());
            any = true;
        }
        drawn.color = line.lineStyle.color;
        drawn.width = line.lineStyle.width;
        drawn.areaColor = line.lineStyle.areaColor;
        drawn.showPoints = line.lineStyle.showPoints;
        figure.lines.append(drawn);
    }
    // A single place along the bottom (one point, or points all at one time) gets room on both
    // sides, in proportion to its size: times are milliseconds since 1970, and a range of one
    // unit around such a number is no range at all to the chart, which then draws neither the
    // point nor the axis with its title.
    if (minX == maxX) {
        // A point at 5 gets the range 4 to 6. A time of 1.7e12 milliseconds gets 1.7e6 on each
        // side, about 28 minutes.
        const double room = qMax(1.0, std::fabs(minX) * 1e-6);
        minX -= room;
        maxX += room;
    }
    figure.horizontal = makeAxis(xAxis, minX, maxX, styling.showGrid);
    figure.vertical = makeAxis(yAxis, 0, maxY, styling.showGrid);
    // The tooltip function is looked up at each hover, so it may be set or replaced after the
    // chart is built.
    figure.pointHovered = [this](const QPointF &point, bool entered) {
        if (!m_pointTooltip)
            return;
        showHoverText(entered, m_pointTooltip(point), nullptr);
    };
    CvChartView made;
    if (CvChartFactory *charts = CvCharts::factory())
        made = charts->createLineChart(figure, this);
    m_chart = made.chart;
    placeView(made, this);
}

// An unreadable value becomes 0 and keeps its place, so that colours, radii and tooltips still
// match by position. pieSections() then draws nothing for it.
QList<double> CvPieChartData::data() const
{
    QList<double> numbers;
    for (const auto &number : chartNumbers(values))
        numbers.append(number.value_or(0));
    return numbers;
}

// Colours, radii and borders are matched by a value's place in the data, not by its place among
// the sections drawn.
QList<CvPieSection> pieSections(const CvPieChartData &pieData, PieChartSectionLabelType labelType)
{
    const QList<double> data = pieData.data();
    double sum = 0;
    for (double value : data)
        sum += value;
    QList<CvPieSection> sections;
    // A single radius stands for every section, and the first border colour then serves them all
    // too.
    const bool oneRadius = pieData.radius.size() == 1;
    for (int i = 0; i < data.size(); ++i) {
        const double value = data.at(i);
        if (value == 0)
            continue;
        CvPieSection section;
        // Zeros give no section, so the place in the data has to be kept: 3, 0, 1 makes sections 0
        // and 2, and tooltips are looked up by these numbers.
        section.index = i;
        section.value = value;
        // The colours start over when they run out: with three of them, section 4 takes the
        // second.
        if (!pieData.colors.isEmpty())
            section.color = pieData.colors.at(i % pieData.colors.size());
        if (oneRadius)
            section.radius = pieData.radius.constFirst();
        else if (i < pieData.radius.size())
            section.radius = pieData.radius.at(i);
        section.borderColor = Qt::transparent;
        if (pieData.borderColor && !pieData.borderColor->isEmpty()) {
            if (oneRadius)
                section.borderColor = pieData.borderColor->constFirst();
            else if (i < pieData.borderColor->size())
                section.borderColor = pieData.borderColor->at(i);
        }
        switch (labelType) {
        case PieChartSectionLabelType::percent:
            // The share is of the sum of all values: 3, 0, 1 gives "75%" and "25%".
            section.label = LabelFormatter::defaultFormat(value / sum * 100) + QLatin1Char('%');
            break;
        case PieChartSectionLabelType::value:
            section.label = LabelFormatter::defaultFormat(value);
            break;
        case PieChartSectionLabelType::none:
            section.label = QString::number(value);
            break;
        }
        sections.append(section);
    }
    return sections;
}

// An area of 300 by 200 gives a square of 200 that starts 50 from the left.
QRectF pieSquare(const QRectF &area)
{
    const qreal side = qMin(area.width(), area.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(area.center());
    return square;
}

// Places labels one at a time and never moves one again. Each label tries its font sizes from
// large to small, and for each size its places along the section's middle line, until a box lies
// inside its own section and clear of the boxes already placed. A label that fits nowhere is
// missing from the result, which is how sectionTooltip() knows to show it.
QList<PieLabel> pieLabels(const QList<CvPieSection> &sections, const QRectF &area, qreal holeSize,
                          const QFont &font)
{
    QList<PieLabel> placed;
    const QRectF square = pieSquare(area);
    const qreal outer = square.width() / 2;
    // `holeSize` is a fraction of the outer radius, held between 0 and 1.
    const qreal hole = outer * qBound(0.0, holeSize, 1.0);
    double total = 0;
    for (const CvPieSection &section : sections)
        total += section.value;
    if (outer <= 0 || !(total > 0))
        return placed;
    const QPointF centre = square.center();
    // Each section's start and sweep in degrees, from twelve o'clock clockwise.
    QList<std::pair<qreal, qreal>> wedges;
    qreal start = 0;
    for (const CvPieSection &section : sections) {
        // Values 3 and 1 give a sweep of 270 degrees from 0 and one of 90 from 270.
        const qreal sweep = 360.0 * section.value / total;
        wedges.append({start, sweep});
        start += sweep;
    }
    // The angle of a point seen from the centre, and whether it lies in a section's ring and
    // between its sides (half a degree clear of each, a pixel clear of the rims).
    const auto angleOf = [&centre](QPointF point) {
        // Passing x before the upward distance turns the usual angle into one that is 0 at twelve
        // o'clock and grows clockwise. The left half comes out negative: nine o'clock is -90 and
        // becomes 270.
        const qreal degrees = qRadiansToDegrees(std::atan2(point.x() - centre.x(), centre.y() - point.y()));
        return degrees < 0 ? degrees + 360 : degrees;
    };
    const auto inside = [&](QPointF point, std::pair<qreal, qreal> wedge) {
        const qreal distance = std::hypot(point.x() - centre.x(), point.y() - centre.y());
        if (distance > outer - 1 || (hole > 0 && distance < hole + 1))
            return false;
        // A section that fills the whole circle has no sides to keep clear of.
        if (wedge.second >= 360 - 1e-9)
            return true;
        // The angle is measured from the section's start, so a point before it wraps round to a
        // large number. For a section of 90 from 270, a point at 10 gives 100 and is outside.
        qreal from = angleOf(point) - wedge.first;
        if (from < 0)
            from += 360;
        return from >= 0.5 && from <= wedge.second - 0.5;
    };
    // The box's edges, walked in small steps, all inside the section; and, around a hole, the
    // box's nearest point to the centre outside it.
    const auto fits = [&](const QRectF &box, std::pair<qreal, qreal> wedge) {
        constexpr int steps = 8;
        const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
        for (int side = 0; side < 4; ++side)
            for (int step = 0; step < steps; ++step) {
                const QPointF from = corners[side];
                const QPointF to = corners[(side + 1) % 4];
                if (!inside(from + (to - from) * (qreal(step) / steps), wedge))
                    return false;
            }
        if (hole > 0) {
            // Both distances are 0 when the centre lies within the box. A box that surrounds a
            // small hole is refused here, although all its edges lie in the ring.
            const qreal dx = qMax(qMax(box.left() - centre.x(), centre.x() - box.right()), 0.0);
            const qreal dy = qMax(qMax(box.top() - centre.y(), centre.y() - box.bottom()), 0.0);
            if (std::hypot(dx, dy) < hole + 1)
                return false;
        }
        return true;
    };

    // Indices are sorted and not the sections, because `wedges` goes by the same index. The
    // largest sections choose first, and equal ones keep their order.
    QList<int> order(sections.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&sections](int one, int other) {
        return sections.at(one).value > sections.at(other).value;
    });
    // The label's own size first, then smaller ones down to two thirds of it, never under the
    // smallest readable size.
    QList<QFont> sizes;
    for (const qreal part : {1.0, 5.0 / 6.0, 2.0 / 3.0}) {
        QFont smaller = font;
        // A font set in points reports no pixel size of its own, so the resolved one is asked for.
        // A 12 pixel font tries 12, 10 and 8, less those under the smallest readable size; if none
        // is left, no label is placed.
        const int pixels = qRound(QFontInfo(font).pixelSize() * part);
        if (pixels < kSmallestTextPixels || (!sizes.isEmpty() && pixels == sizes.constLast().pixelSize()))
            continue;
        smaller.setPixelSize(pixels);
        sizes.append(smaller);
    }
    for (const int i : order) {
        const CvPieSection &section = sections.at(i);
        if (section.label.isEmpty())
            continue;
        const std::pair<qreal, qreal> wedge = wedges.at(i);
        const qreal middle = qDegreesToRadians(wedge.first + wedge.second / 2);
        QList<QPointF> places;
        // A full disc without a hole has its middle free, so the label goes there and nowhere
        // else.
        if (wedge.second >= 360 - 1e-9 && hole <= 0) {
            places.append(centre);
        } else {
            // Across the ring from its middle outwards and inwards, on the section's middle line.
            for (const qreal part : {0.5, 0.6, 0.4, 0.7, 0.3, 0.78}) {
                // With a hole of 40 and an outer radius of 100, the distances tried are 70, 76,
                // 64, 82, 58 and 86.8.
                const qreal reach = hole + (outer - hole) * part;
                places.append(centre + QPointF(reach * std::sin(middle), -reach * std::cos(middle)));
            }
        }
        const auto place = [&](const QFont &size) {
            // The box of the label's ink, with a pixel clear around it.
            const QFontMetricsF metrics(size);
            const QRectF ink = metrics.tightBoundingRect(section.label);
            // The width is the text's advance and the height that of its ink alone, so digits do
            // not claim the empty space a line keeps for descenders.
            QRectF box(QPointF(), QSizeF(metrics.horizontalAdvance(section.label) + 2, ink.height() + 2));
            for (const QPointF &at : std::as_const(places)) {
                box.moveCenter(at);
                const bool clear =
                    std::none_of(placed.cbegin(), placed.cend(),
                                 [&box](const PieLabel &label) { return label.box.intersects(box); });
                if (clear && fits(box, wedge)) {
                    // Carries the value's place in the data, as the tooltips do. The ink is left
                    // unset here and chosen in placeLabels().
                    placed.append({section.index, section.label, box, qreal(size.pixelSize()), QColor()});
                    return true;
                }
            }
            return false;
        };
        // Sizes are the outer loop, so the full size in a less central place wins over a smaller
        // one in the middle of the ring.
        for (const QFont &size : std::as_const(sizes))
            if (place(size))
                break;
    }
    return placed;
}

CorvanePieChart::CorvanePieChart(CvPieChartData pieData, qreal centerHoleRadius,
                                 PieChartSectionLabelType labelType, TextStyle sectionTextStyle,
                                 QWidget *parent)
    : QWidget(parent), m_data(std::move(pieData)), m_labelStyle(std::move(sectionTextStyle))
{
    CvPieChartFigure figure;
    m_sections = pieSections(m_data, labelType);
    figure.sections = m_sections;
    qreal largest = 0;
    for (const CvPieSection &section : figure.sections)
        largest = qMax(largest, section.radius);
    const qreal outer = largest > 0 ? largest : 100;
    // The hole as a fraction of the whole pie: a hole of 50 inside a ring of 100 gives 50 / 150, a
    // third. The cap of 0.95 leaves some ring to see. The same fraction goes to the figure and to
    // the labels, which have to agree on it.
    m_holeSize = centerHoleRadius > 0 ? qBound(0.0, centerHoleRadius / (outer + centerHoleRadius), 0.95) : 0;
    figure.holeSize = m_holeSize;
    // m_view is read when a hover arrives, so it does not matter that it is assigned further down.
    figure.sliceHovered = [this](int index, bool entered) {
        showHoverText(entered, sectionTooltip(index), m_view);
    };
    CvChartView made;
    if (CvChartFactory *charts = CvCharts::factory())
        made = charts->createPieChart(figure, this);
    m_chart = made.chart;
    m_view = placeView(made, this);
    if (m_chart) {
        // Lies over the chart's view and must let the mouse through, or the slices beneath would
        // get no hover and show no tooltip. It is a plain widget whose painting eventFilter()
        // takes over.
        m_labelLayer = new QWidget(this);
        m_labelLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_labelLayer->installEventFilter(this);
        m_labelLayer->raise();
    }
}

double CorvanePieChart::sumOfValues() const
{
    double sum = 0;
    for (double value : m_data.data())
        sum += value;
    return sum;
}

void CorvanePieChart::setSectionTooltips(const QStringList &tooltips)
{
    m_tooltips = tooltips;
}

// Adds the section's label only when it is not painted on the pie: "Rent" becomes "Rent (25%)" for
// a slice too small for its text. An index beyond the given tooltips counts as an empty one, and
// the label then stands alone.
QString CorvanePieChart::sectionTooltip(int index) const
{
    const QString given = m_tooltips.value(index);
    const bool written = std::any_of(m_shown.cbegin(), m_shown.cend(),
                                     [index](const PieLabel &label) { return label.index == index; });
    QString label;
    for (const CvPieSection &section : m_sections)
        if (section.index == index && !written)
            label = section.label;
    if (label.isEmpty())
        return given;
    return given.isEmpty() ? label : given + QStringLiteral(" (") + label + QLatin1Char(')');
}

QRectF CorvanePieChart::pieBounds() const
{
    return pieSquare(QRectF(rect()));
}

void CorvanePieChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Which labels fit depends on the size, so each resize also changes what the tooltips add.
    placeLabels();
}

void CorvanePieChart::placeLabels()
{
    // Without a chart nothing counts as written, so the tooltips carry every label.
    m_shown =
        m_chart ? pieLabels(m_sections, QRectF(rect()), m_holeSize, m_labelStyle.font()) : QList<PieLabel>();
    const QColor ink = m_labelStyle.color.isValid() ? m_labelStyle.color : QColor(Qt::white);
    for (PieLabel &label : m_shown) {
        // On a section too light for the labels' ink (a light grey, a yellow), a dark one.
        QColor section;
        for (const CvPieSection &drawn : std::as_const(m_sections))
            if (drawn.index == label.index)
                section = drawn.color;
        // The ink changes only where it is hard to read and the dark one does better. White on
        // pure yellow has a contrast of about 1.07 and falls under the limit of 2.
        const bool faint = section.isValid() && contrast(ink, section) < 2.0 &&
                           contrast(fixedColors::chartInkOnLight(), section) > contrast(ink, section);
        label.ink = faint ? fixedColors::chartInkOnLight() : ink;
    }
    if (!m_labelLayer)
        return;
    m_labelLayer->setGeometry(rect());
    m_labelLayer->update();
}

bool CorvanePieChart::eventFilter(QObject *watched, QEvent *event)
{
    // Qt allows painting on a widget only during its own paint event, which this is. Returning
    // true keeps the event from the layer itself.
    if (watched == m_labelLayer && event->type() == QEvent::Paint) {
        paintLabels(m_labelLayer);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CorvanePieChart::paintLabels(QWidget *layer) const
{
    QPainter painter(layer);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PieLabel &label : m_shown) {
        painter.setPen(label.ink);
        // The font is rebuilt at the pixel size pieLabels() settled on, so the text fills the box
        // it was measured for.
        QFont font = m_labelStyle.font();
        font.setPixelSize(qRound(label.pixels));
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // The ink centred in its box: the baseline as far under the middle as the ink's middle
        // stands over it.
        const QRectF ink = metrics.tightBoundingRect(label.text);
        // Ink is measured from the baseline and upwards is negative: ink from -9 to 0 has its
        // middle at -4.5, so a box centred at 50 puts the baseline at 54.5.
        const QPointF baseline(label.box.center().x() - metrics.horizontalAdvance(label.text) / 2,
                               label.box.center().y() - ink.center().y());
        painter.drawText(baseline, label.text);
    }
}

CorvaneChartLegendWidget::CorvaneChartLegendWidget(QList<LegendEntry> entries, TextStyle textStyle,
                                                   QWidget *parent)
    : QWidget(parent), m_entries(std::move(entries)), m_textStyle(std::move(textStyle))
{
    setFixedSize(sizeFor(m_entries, m_textStyle));
}

// The 25 is the 20 before a name plus 5 after it, and the 4 is 2 above and below the rows. Three
// rows of 16 with a widest name of 90 give 115 by 52. A short legend still takes 100 by 50.
QSize CorvaneChartLegendWidget::sizeFor(const QList<LegendEntry> &entries, const TextStyle &textStyle)
{
    const QFontMetrics metrics(textStyle.font());
    const int rowHeight = qMax(10, metrics.height());
    int widest = 0;
    for (const LegendEntry &entry : entries)
        widest = qMax(widest, metrics.horizontalAdvance(entry.name));
    return QSize(qMax(100, widest + 25), qMax(50, int(entries.size()) * rowHeight + 4));
}

void CorvaneChartLegendWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The frame in the entries' ink, so that it shows on a dark surface as on a light one.
    const QColor ink = m_textStyle.color.isValid() ? m_textStyle.color : QColor(Qt::black);
    painter.setPen(QPen(ink, 1));
    // A one pixel pen draws the right and bottom lines just outside the rectangle, where they
    // would be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(m_textStyle.font());
    const QFontMetrics metrics(painter.font());
    int y = 2;
    for (const LegendEntry &entry : m_entries) {
        // The same row height as in sizeFor(); if the two differed, the last rows could run out of
        // the fixed frame.
        const int rowHeight = qMax(10, metrics.height());
        // Centres the 10 pixel swatch in its row: a row of 16 leaves 3 above it.
        painter.fillRect(QRect(5, y + (rowHeight - 10) / 2, 10, 10), entry.color);
        painter.setPen(m_textStyle.color.isValid() ? m_textStyle.color : QColor(Qt::black));
        painter.drawText(QRect(20, y, width() - 25, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, entry.name);
        y += rowHeight;
    }
}
