#pragma once

#include "kit/controls/corvane_charts.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class CorvaneTheme;

// The pie of a dashboard panel in its area (at most 400 wide, 250 high), its sections labelled
// with their share of the whole, and its legend laid over the area's bottom end. The pie is made
// again only when what it shows changes.
//
// A held pie keeps what it is to show and makes its chart and legend only when released: a page
// whose pies come in faded out makes their chart views after its first frame, which does not
// show them. The area keeps its size either way.
class DashboardPie final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPie)

public:
    struct Look {
        QList<double> values;
        QList<QColor> colors; // by position, taken again from the first when there are more values
        qreal radius = 100;
        qreal hole = 0;
        QStringList names; // the legend's entries, one per value
        QStringList tooltips;
        QColor sectionBorder; // none when invalid
        QColor labelInk;      // the shares' colour; white when invalid

        bool operator==(const Look &) const = default;
    };

    explicit DashboardPie(QWidget *parent = nullptr);

    void setPie(const Look &look, const CorvaneTheme &theme);
    void hold();
    void release();
    bool held() const { return m_held; }

    const Look &look() const { return m_look; }
    CorvanePieChart *chart() const { return m_chart; }
    CorvaneChartLegendWidget *legend() const { return m_legend; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void build();

    bool m_held = false;
    // Whether a look has been given, and whether the chart shown is made from it (not yet while
    // a held pie waits).
    bool m_set = false;
    bool m_built = false;
    QColor m_legendGround;
    Look m_look;
    TextStyle m_labelStyle;
    TextStyle m_entryStyle;
    CorvanePieChart *m_chart = nullptr;
    CorvaneChartLegendWidget *m_legend = nullptr;
};
