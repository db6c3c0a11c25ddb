/*
 * Builds Qt Charts views from plain figure structs. createLineChart makes both axes with makeAxis,
 * adds them to the chart and then ties each added series to them; createPieChart strips margins
 * and backgrounds so that little but the pie is seen. Hover callbacks are connected only when the
 * figure has them. The view takes over its chart, and the chart takes over the axes and series
 * added to it.
 */
#include "charts/charts_module.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>

namespace {

void animate(QChart *chart)
{
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(150);
    chart->setAnimationEasingCurve(QEasingCurve::Linear);
}

QCategoryAxis *makeAxis(const CvChartAxis &figure)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(figure.minimum, figure.maximum);
    axis->setStartValue(figure.minimum);
    axis->setTitleText(figure.title);
    if (!figure.title.isEmpty())
        axis->setTitleFont(figure.titleFont);
    axis->setLabelsVisible(figure.showLabels);
    if (figure.labelFont)
        axis->setLabelsFont(*figure.labelFont);
    if (figure.labelColor.isValid())
        axis->setLabelsColor(figure.labelColor);
    // Qt skips a category whose label is already taken or whose value is not above the one before,
    // so labels must be unique and rising: with values 0, 10, 5 the third is dropped.
    for (const auto &[value, label] : figure.labels)
        axis->append(label, value);
    axis->setGridLineVisible(figure.showGrid);
    return axis;
}

} // namespace

CvChartView ChartsModule::createLineChart(const CvLineChartFigure &figure, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setBackgroundBrush(figure.backgroundColor);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setPlotAreaBackgroundPen(QPen(figure.borderColor, 1));
    chart->setPlotAreaBackgroundBrush(figure.backgroundColor);
    chart->legend()->hide();
    animate(chart);

    QCategoryAxis *horizontal = makeAxis(figure.horizontal);
    QCategoryAxis *vertical = makeAxis(figure.vertical);
    chart->addAxis(horizontal, Qt::AlignBottom);
    chart->addAxis(vertical, Qt::AlignLeft);
    for (const CvChartLine &line : figure.lines) {
        auto *upper = new QLineSeries;
        upper->append(line.points);
        upper->setPen(QPen(line.color, line.width));
        if (figure.pointHovered)
            QObject::connect(upper, &QLineSeries::hovered, upper, figure.pointHovered);
        QAbstractSeries *shown = upper;
        if (line.areaColor) {
            // With no lower line given, the area reaches from the line to the horizontal axis.
            // Only the area is added to the chart, so it needs the pen and point setting itself.
            auto *area = new QAreaSeries(upper);
            area->setBrush(*line.areaColor);
            area->setPen(QPen(line.color, line.width));
            area->setPointsVisible(line.showPoints);
            shown = area;
        } else {
            upper->setPointsVisible(line.showPoints);
        }
        chart->addSeries(shown);
        // attachAxis works only for a series that is already in the chart, hence after addSeries.
        shown->attachAxis(horizontal);
        shown->attachAxis(vertical);
    }
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return {view, chart};
}

CvChartView ChartsModule::createPieChart(const CvPieChartFigure &figure, QWidget *parent)
{
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    // The pie fills the view to its edges, where the application expects its sections.
    chart->setMargins(QMargins());
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    animate(chart);
    auto *series = new QPieSeries;
    for (const CvPieSection &one : figure.sections) {
        auto *slice = series->append(one.label, one.value);
        // Carries the figure's own index, which need not match the slice's position; the hover
        // handler reads it back.
        slice->setProperty("sectionIndex", one.index);
        slice->setBrush(one.color);
        slice->setPen(QPen(one.borderColor, 0));
        slice->setLabelVisible(false);
    }
    series->setPieStartAngle(0);
    series->setPieEndAngle(360);
    series->setPieSize(1.0);
    // Measured on the same scale as the pie size of 1.0: 0.6 leaves a ring from 60 % of the radius
    // to the edge.
    series->setHoleSize(figure.holeSize);
    chart->addSeries(series);
    if (figure.sliceHovered) {
        // The callback is copied into the lambda because the figure may be gone by the time a
        // slice is hovered.
        QObject::connect(series, &QPieSeries::hovered, series,
                         [hovered = figure.sliceHovered](QPieSlice *slice, bool entered) {
                             hovered(slice->property("sectionIndex").toInt(), entered);
                         });
    }
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setBackgroundBrush(Qt::NoBrush);
    view->viewport()->setAutoFillBackground(false);
    return {view, chart};
}
