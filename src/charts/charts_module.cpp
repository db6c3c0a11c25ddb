#include "charts/charts_module.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEasingCurve>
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

QCategoryAxis *makeAxis(const CvChartAxis &spec)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setRange(spec.minimum, spec.maximum);
    axis->setStartValue(spec.minimum);
    axis->setTitleText(spec.title);
    if (!spec.title.isEmpty())
        axis->setTitleFont(spec.titleFont);
    axis->setLabelsVisible(spec.showLabels);
    if (spec.labelFont)
        axis->setLabelsFont(*spec.labelFont);
    if (spec.labelColor.isValid())
        axis->setLabelsColor(spec.labelColor);
    for (const auto &[value, label] : spec.labels)
        axis->append(label, value);
    axis->setGridLineVisible(spec.showGrid);
    return axis;
}

} // namespace

CvChartView ChartsModule::createLineChart(const CvLineChartSpec &spec, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setBackgroundBrush(spec.backgroundColor);
    chart->setPlotAreaBackgroundVisible(true);
    chart->setPlotAreaBackgroundPen(QPen(spec.borderColor, 1));
    chart->setPlotAreaBackgroundBrush(spec.backgroundColor);
    chart->legend()->hide();
    animate(chart);

    QCategoryAxis *horizontal = makeAxis(spec.horizontal);
    QCategoryAxis *vertical = makeAxis(spec.vertical);
    chart->addAxis(horizontal, Qt::AlignBottom);
    chart->addAxis(vertical, Qt::AlignLeft);
    for (const CvChartLine &line : spec.lines) {
        auto *upper = new QLineSeries;
        upper->append(line.points);
        upper->setPen(QPen(line.color, line.width));
        if (spec.pointHovered)
            QObject::connect(upper, &QLineSeries::hovered, upper, spec.pointHovered);
        QAbstractSeries *shown = upper;
        if (line.areaColor) {
            auto *area = new QAreaSeries(upper);
            area->setBrush(*line.areaColor);
            area->setPen(QPen(line.color, line.width));
            area->setPointsVisible(line.showPoints);
            shown = area;
        } else {
            upper->setPointsVisible(line.showPoints);
        }
        chart->addSeries(shown);
        shown->attachAxis(horizontal);
        shown->attachAxis(vertical);
    }
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return {view, chart};
}

CvChartView ChartsModule::createPieChart(const CvPieChartSpec &spec, QWidget *parent)
{
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    animate(chart);
    auto *series = new QPieSeries;
    for (const CvPieSlice &one : spec.slices) {
        auto *slice = series->append(one.label, one.value);
        slice->setProperty("sectionIndex", one.index);
        slice->setBrush(one.color);
        slice->setPen(QPen(one.borderColor, 0));
        slice->setLabelVisible(true);
        slice->setLabelFont(spec.labelFont);
        if (spec.labelColor.isValid())
            slice->setLabelColor(spec.labelColor);
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
    }
    series->setPieSize(1.0);
    series->setHoleSize(spec.holeSize);
    chart->addSeries(series);
    if (spec.sliceHovered) {
        QObject::connect(series, &QPieSeries::hovered, series,
                         [hovered = spec.sliceHovered](QPieSlice *slice, bool entered) {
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
