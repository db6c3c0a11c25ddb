#include "kit/controls/corvane_charts.h"

#include "kit/controls/cv_chart_factory.h"
#include "kit/controls/cv_charts.h"

#include <QCursor>
#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

enum class TextKind { Real, Integer, DateTime, None };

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

std::optional<double> readDateTime(const QString &text)
{
    QDateTime when = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return when.isValid() ? std::optional<double>(double(when.toMSecsSinceEpoch())) : std::nullopt;
}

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
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double rough = span / 5;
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
    if ((maximum - minimum) / step > kMostLabels)
        step = niceInterval(maximum - minimum);
    QList<double> values;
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
    if (entered && !text.isEmpty())
        QToolTip::showText(QCursor::pos(), text, over);
    else
        QToolTip::hideText();
}

// The view the module made, filling `host`; an empty placeholder without the module.
QWidget *placeView(const CvChartView &made, QWidget *host)
{
    QWidget *view = made.view ? made.view : new QWidget(host);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

} // namespace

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
    for (const QVariant &value : values)
        numbers.append(value.typeId() == QMetaType::QString ? reader(value.toString()) : std::nullopt);
    return numbers;
}

QString LabelFormatter::defaultFormat(double value)
{
    const QLocale locale = numberLocale();
    if (value == 0 || !std::isfinite(value))
        return locale.toString(value, 'g', 2);
    // Two significant digits, written as a plain decimal number in the locale's form.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const double unit = std::pow(10.0, magnitude - 1);
    const double rounded = std::round(value / unit) * unit;
    const int decimals = qMax(0, 1 - magnitude);
    QString text = locale.toString(rounded, 'f', decimals);
    // Significant digits only: 2 stays "2", not "2.0".
    const QString point = locale.decimalPoint();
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
        const double room = qMax(1.0, std::fabs(minX) * 1e-6);
        minX -= room;
        maxX += room;
    }
    figure.horizontal = makeAxis(xAxis, minX, maxX, styling.showGrid);
    figure.vertical = makeAxis(yAxis, 0, maxY, styling.showGrid);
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

QList<double> CvPieChartData::data() const
{
    QList<double> numbers;
    for (const auto &number : chartNumbers(values))
        numbers.append(number.value_or(0));
    return numbers;
}

QList<CvPieSection> pieSections(const CvPieChartData &pieData, PieChartSectionLabelType labelType)
{
    const QList<double> data = pieData.data();
    double sum = 0;
    for (double value : data)
        sum += value;
    QList<CvPieSection> sections;
    const bool oneRadius = pieData.radius.size() == 1;
    for (int i = 0; i < data.size(); ++i) {
        const double value = data.at(i);
        if (value == 0)
            continue;
        CvPieSection section;
        section.index = i;
        section.value = value;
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

CorvanePieChart::CorvanePieChart(CvPieChartData pieData, qreal centerHoleRadius,
                                 PieChartSectionLabelType labelType, TextStyle sectionTextStyle,
                                 QWidget *parent)
    : QWidget(parent), m_data(std::move(pieData))
{
    CvPieChartFigure figure;
    figure.sections = pieSections(m_data, labelType);
    qreal largest = 0;
    for (const CvPieSection &section : figure.sections)
        largest = qMax(largest, section.radius);
    const qreal outer = largest > 0 ? largest : 100;
    figure.holeSize =
        centerHoleRadius > 0 ? qBound(0.0, centerHoleRadius / (outer + centerHoleRadius), 0.95) : 0;
    figure.labelFont = sectionTextStyle.font();
    figure.labelColor = sectionTextStyle.color;
    figure.sliceHovered = [this](int index, bool entered) {
        showHoverText(entered, sectionTooltip(index), m_view);
    };
    CvChartView made;
    if (CvChartFactory *charts = CvCharts::factory())
        made = charts->createPieChart(figure, this);
    m_chart = made.chart;
    m_view = placeView(made, this);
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

CorvaneChartLegendWidget::CorvaneChartLegendWidget(QList<LegendEntry> entries, TextStyle textStyle,
                                                   QWidget *parent)
    : QWidget(parent), m_entries(std::move(entries)), m_textStyle(std::move(textStyle))
{
    const QFontMetrics metrics(m_textStyle.font());
    const int rowHeight = qMax(10, metrics.height());
    int widest = 0;
    for (const LegendEntry &entry : m_entries)
        widest = qMax(widest, metrics.horizontalAdvance(entry.name));
    setFixedSize(qMax(100, widest + 25), qMax(50, int(m_entries.size()) * rowHeight + 4));
}

void CorvaneChartLegendWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The frame in the entries' ink, so that it shows on a dark surface as on a light one.
    const QColor ink = m_textStyle.color.isValid() ? m_textStyle.color : QColor(Qt::black);
    painter.setPen(QPen(ink, 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(m_textStyle.font());
    const QFontMetrics metrics(painter.font());
    int y = 2;
    for (const LegendEntry &entry : m_entries) {
        const int rowHeight = qMax(10, metrics.height());
        painter.fillRect(QRect(5, y + (rowHeight - 10) / 2, 10, 10), entry.color);
        painter.setPen(m_textStyle.color.isValid() ? m_textStyle.color : QColor(Qt::black));
        painter.drawText(QRect(20, y, width() - 25, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, entry.name);
        y += rowHeight;
    }
}
