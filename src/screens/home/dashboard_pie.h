#pragma once

#include "kit/controls/corvane_charts.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

class CorvaneTheme;

// The pie of a dashboard panel in its area (at most 400 wide), its sections labelled with their
// share of the whole where the share fits inside the section (else the section's tooltip tells
// it), and its legend beside it, never over it: at the pie's end, both centred, while the pie
// keeps at least `leastPieBeside` across that way; under it otherwise. The pie is at most as wide
// as its look's radius and hole make it, and the area as high as the pie and legend need. The
// pie is made again only when what it shows changes.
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
        qreal radius = 100;   // the ring's width; with the hole, half the pie's largest width
        qreal hole = 0;
        QStringList names; // the legend's entries, one per value
        QStringList tooltips;
        QColor sectionBorder; // none when invalid
        QColor labelInk;      // the shares' colour; white when invalid

        bool operator==(const Look &) const = default;
    };
    // The smallest pie that stands beside its legend.
    static constexpr int leastPieBeside = 100;

    explicit DashboardPie(QWidget *parent = nullptr);

    void setPie(const Look &look, const CorvaneTheme &theme);
    void hold();
    void release();
    bool held() const { return m_held; }

    const Look &look() const { return m_look; }
    CorvanePieChart *chart() const { return m_chart; }
    CorvaneChartLegendWidget *legend() const { return m_legend; }
    // Whether the legend stands beside the pie (else under it) at the area's width.
    bool legendBeside() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the pie and the legend go in an area `width` wide, and how high it is.
    struct Places {
        QRect pie;
        QRect legend;
        int height = 0;
        bool beside = false;
    };
    Places placesFor(int width) const;
    QList<LegendEntry> legendEntries() const;
    void place();
    void build();

    bool m_held = false;
    // Whether a look has been given, and whether the chart shown is made from it (not yet while
    // a held pie waits).
    bool m_set = false;
    bool m_built = false;
    Look m_look;
    TextStyle m_labelStyle;
    TextStyle m_entryStyle;
    CorvanePieChart *m_chart = nullptr;
    CorvaneChartLegendWidget *m_legend = nullptr;
};
