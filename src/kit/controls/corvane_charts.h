#pragma once

#include "kit/controls/cv_chart_factory.h"
#include "kit/theme/text_style.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <optional>

class QChart;

// The figures of the system: the price history as a line chart, the dashboard's shares as pie
// charts, and the small legend laid over a pie.

// A list of values turned into numbers; the kind of its first element decides for the whole
// list (reals, integers, date-times as milliseconds since the epoch, or texts read as one of
// those). An element that does not read that way gives none at its place.
QList<std::optional<double>> chartNumbers(const QVariantList &values);

// Turns a value into its label; without a function, the number with 2 significant digits in
// the en_US form that every number of the system uses ("1,200", "0.12").
struct LabelFormatter {
    std::function<QString(double)> format;

    static QString defaultFormat(double value);
    QString formatLabel(double value) const { return format ? format(value) : defaultFormat(value); }
};

struct CvLineStyle {
    QColor color = Qt::blue;
    qreal width = 2;
    std::optional<QColor> areaColor; // the filled area below the line
    bool showPoints = false;         // each point marked
};

struct CvLineChartData {
    QVariantList xValues;
    QVariantList yValues;
    CvLineStyle lineStyle;

    // The points where both values are numbers, up to the shorter list.
    QList<QPointF> spots() const;
};

struct AxisLabelInfo {
    QString title;
    TextStyle titleTextStyle;
    bool showLabels = true;
    std::optional<TextStyle> labelTextStyle;
    std::optional<double> labelInterval;
    LabelFormatter labelFormatter;
};

struct ChartStylingInfo {
    QColor backgroundColor = Qt::white;
    bool showGrid = true;
    bool enableTooltip = true;
    QColor borderColor = Qt::black;
};

class CorvaneLineChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneLineChart)

public:
    CorvaneLineChart(QList<CvLineChartData> series, AxisLabelInfo xAxis, AxisLabelInfo yAxis,
                     ChartStylingInfo styling, QWidget *parent = nullptr);

    // The chart shown; none when the charts module could not be loaded.
    QChart *chart() const { return m_chart; }

    // What the pointer over a point of a line shows; an empty text shows nothing.
    void setPointTooltip(std::function<QString(const QPointF &)> tooltip)
    {
        m_pointTooltip = std::move(tooltip);
    }

private:
    QChart *m_chart = nullptr;
    std::function<QString(const QPointF &)> m_pointTooltip;
};

struct CvPieChartData {
    QVariantList values;
    QList<QColor> colors;
    QList<qreal> radius;
    std::optional<QList<QColor>> borderColor;

    // The values as reals; one that is no number counts as 0.
    QList<double> data() const;
};

enum class PieChartSectionLabelType { none, value, percent };

// The sections a pie draws: zero values are left out, and a pie of zeros draws none.
QList<CvPieSection> pieSections(const CvPieChartData &data, PieChartSectionLabelType labelType);

// A section's label written on the pie: the section's place in the data, its text, the box the
// text takes, its size in logical pixels and its colour.
struct PieLabel {
    int index = 0;
    QString text;
    QRectF box;
    qreal pixels = 0;
    QColor ink;
};

// The square a pie takes in `area`: centred, as wide as the area's smaller side.
QRectF pieSquare(const QRectF &area);
// Where the labels of `sections` go on a pie filling `area` (the hole `holeSize` of it, the
// first section from twelve o'clock on clockwise), written in `font`, the largest sections'
// first: each label stands whole inside its own section, so that no two meet and none covers
// another section or the hole. A label with no room there at its size is written smaller, down
// to two thirds of it and never under the smallest readable size; one with no room even so is
// left out.
QList<PieLabel> pieLabels(const QList<CvPieSection> &sections, const QRectF &area, qreal holeSize,
                          const QFont &font);

// A pie filling its area, each section labelled where the label fits inside it (pieLabels), in
// the style's colour or, on a section too light for that colour, a dark one; the label of a
// section too small for it is told by the section's tooltip instead.
class CorvanePieChart final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvanePieChart)

public:
    CorvanePieChart(CvPieChartData pieData, qreal centerHoleRadius, PieChartSectionLabelType labelType,
                    TextStyle sectionTextStyle, QWidget *parent = nullptr);

    double sumOfValues() const;
    // The chart shown; none when the charts module could not be loaded.
    QChart *chart() const { return m_chart; }

    // What the pointer over a section shows, by the section's place in the data: the text given,
    // and the section's label when the pie has no room for it; a section without either shows
    // nothing.
    void setSectionTooltips(const QStringList &tooltips);
    QString sectionTooltip(int index) const;

    // The square the pie takes and the labels written on it, in this widget's coordinates.
    QRectF pieBounds() const;
    const QList<PieLabel> &shownLabels() const { return m_shown; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeLabels();
    void paintLabels(QWidget *layer) const;

    CvPieChartData m_data;
    QList<CvPieSection> m_sections;
    qreal m_holeSize = 0;
    TextStyle m_labelStyle;
    QWidget *m_view = nullptr;
    QChart *m_chart = nullptr;
    // Over the view, where the labels are written; the pointer goes through it to the sections.
    QWidget *m_labelLayer = nullptr;
    QList<PieLabel> m_shown;
    QStringList m_tooltips;
};

struct LegendEntry {
    QColor color;
    QString name;
};

// A box of at least 100 by 50 with one row per entry, a colour square and the entry's name; it
// grows to hold every entry.
class CorvaneChartLegendWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CorvaneChartLegendWidget)

public:
    CorvaneChartLegendWidget(QList<LegendEntry> entries, TextStyle textStyle, QWidget *parent = nullptr);

    // The size of a legend of `entries` in `textStyle`, made or not.
    static QSize sizeFor(const QList<LegendEntry> &entries, const TextStyle &textStyle);
    const QList<LegendEntry> &entries() const { return m_entries; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<LegendEntry> m_entries;
    TextStyle m_textStyle;
};
