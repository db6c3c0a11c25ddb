#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <optional>

class QChart;
class QWidget;

// What the charts module offers the application: chart views built from figures that are
// already laid out (ranges, labels, sections), so that the module needs nothing of the
// application but these plain values. It is loaded with the first chart shown (see CvCharts).

struct CvChartAxis {
    double minimum = 0;
    double maximum = 1;
    QString title;
    QFont titleFont;
    bool showLabels = true;
    std::optional<QFont> labelFont;
    QColor labelColor;                        // invalid: the chart's own
    QList<std::pair<double, QString>> labels; // each text once, at its value
    bool showGrid = true;
};

struct CvChartLine {
    QList<QPointF> points;
    QColor color;
    qreal width = 2;
    std::optional<QColor> areaColor;
    bool showPoints = false; // each point marked
};

struct CvLineChartFigure {
    QList<CvChartLine> lines;
    CvChartAxis horizontal;
    CvChartAxis vertical;
    QColor backgroundColor;
    QColor borderColor;
    // Called as the pointer enters (true) or leaves (false) a point of a line.
    std::function<void(const QPointF &, bool)> pointHovered;
};

// One drawn section of a pie.
struct CvPieSection {
    int index = 0; // position in the data
    double value = 0;
    QColor color;
    qreal radius = 0;
    QColor borderColor;
    QString label; // the slice's name; the module does not draw it (see createPieChart)
};

struct CvPieChartFigure {
    QList<CvPieSection> sections;
    qreal holeSize = 0; // part of the pie's size, 0 to 1
    // Called as the pointer enters (true) or leaves (false) a slice, by its index.
    std::function<void(int, bool)> sliceHovered;
};

// A chart view and the chart it shows.
struct CvChartView {
    QWidget *view = nullptr;
    QChart *chart = nullptr;
};

class CvChartFactory
{
public:
    virtual ~CvChartFactory() = default;

    virtual CvChartView createLineChart(const CvLineChartFigure &figure, QWidget *parent) = 0;
    // The view shows the surface it sits on: no frame and no background of its own. The pie
    // fills it without margins: centred, as wide as the view's smaller side, the hole that part
    // of it, the first section from twelve o'clock on clockwise. It writes no labels: the
    // application writes each where it fits, knowing where the sections are.
    virtual CvChartView createPieChart(const CvPieChartFigure &figure, QWidget *parent) = 0;

protected:
    CvChartFactory() = default;
    CvChartFactory(const CvChartFactory &) = default;
    CvChartFactory &operator=(const CvChartFactory &) = default;
};

#define CvChartFactory_iid "com.velmora.CvChartFactory/1.0"
Q_DECLARE_INTERFACE(CvChartFactory, CvChartFactory_iid)
