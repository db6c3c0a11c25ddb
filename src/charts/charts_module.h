#pragma once

#include "kit/controls/cv_chart_factory.h"

#include <QObject>

// The charts module: the one place that links the chart library. The application loads it with
// the first chart it shows, through CvCharts.
class ChartsModule final : public QObject, public CvChartFactory
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChartsModule)
    Q_PLUGIN_METADATA(IID CvChartFactory_iid)
    Q_INTERFACES(CvChartFactory)

public:
    ChartsModule() = default;

    CvChartView createLineChart(const CvLineChartFigure &figure, QWidget *parent) override;
    CvChartView createPieChart(const CvPieChartFigure &figure, QWidget *parent) override;
};
