/*
 * Lays out and builds a pie chart with its legend. setPie stores the look and builds both children
 * from it at once, or leaves that to release while the pie is held. The size reported to the
 * layout and the children's geometry both come from placesFor, which measures the stored look and
 * not the built children, so the area has its size before anything is built.
 */
#include "screens/home/dashboard_pie.h"

#include "kit/theme/corvane_theme.h"

namespace {
constexpr int kMostWidth = 400;
// Between the pie and its legend.
constexpr int kGap = 12;
} // namespace

DashboardPie::DashboardPie(QWidget *parent) : QWidget(parent)
{
    setMinimumWidth(160);
    setMaximumWidth(kMostWidth);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize DashboardPie::sizeHint() const
{
    return QSize(kMostWidth, heightForWidth(kMostWidth));
}

int DashboardPie::heightForWidth(int width) const
{
    return placesFor(width).height;
}

bool DashboardPie::legendBeside() const
{
    return placesFor(width()).beside;
}

QList<LegendEntry> DashboardPie::legendEntries() const
{
    QList<LegendEntry> entries;
    // Colours repeat by position: with three of them, the fourth entry (index 3) takes colour 0
    // again. The empty check keeps the remainder from dividing by zero.
    for (int i = 0; i < m_look.names.size(); ++i)
        entries.append({m_look.colors.isEmpty() ? QColor() : m_look.colors.at(i % m_look.colors.size()),
                        m_look.names.at(i)});
    return entries;
}

DashboardPie::Places DashboardPie::placesFor(int width) const
{
    const QSize legend = CorvaneChartLegendWidget::sizeFor(legendEntries(), m_entryStyle);
    const int largest = qRound(2 * (m_look.radius + m_look.hole));
    Places places;
    // With radius 100, hole 0 and a legend 120 wide, an area 400 wide leaves 268 for the pie,
    // which takes its largest 200, and left becomes 34. An area 230 wide leaves only 98, less than
    // leastPieBeside, so the legend goes under the pie.
    const int beside = qMin(largest, width - legend.width() - kGap);
    if (beside >= leastPieBeside) {
        // The pie, then the legend at its end, the two centred in the area and on one another.
        places.beside = true;
        places.height = qMax(beside, legend.height());
        const int left = (width - beside - kGap - legend.width()) / 2;
        places.pie = QRect(left, (places.height - beside) / 2, beside, beside);
        places.legend = QRect(QPoint(left + beside + kGap, (places.height - legend.height()) / 2), legend);
        return places;
    }
    const int side = qMax(0, qMin(largest, width));
    places.height = side + kGap + legend.height();
    places.pie = QRect((width - side) / 2, 0, side, side);
    places.legend = QRect(QPoint((width - legend.width()) / 2, side + kGap), legend);
    return places;
}

void DashboardPie::setPie(const Look &look, const CorvaneTheme &theme)
{
    const QColor ink = look.labelInk.isValid() ? look.labelInk : theme.white();
    const TextStyle labels = theme.headlineSmall().override(theme.headlineSmall().family, {.color = ink});
    const TextStyle entries = theme.labelMedium();
    if (m_built && look == m_look && labels == m_labelStyle && entries == m_entryStyle)
        return;
    // Must be worked out before m_look and m_entryStyle are overwritten below. Names, radius, hole
    // and entry style decide the area's size; new values or colours alone rebuild the chart
    // without asking for a new layout.
    const bool resized = !(look.names == m_look.names && look.radius == m_look.radius &&
                           look.hole == m_look.hole && entries == m_entryStyle);
    m_look = look;
    m_labelStyle = labels;
    m_entryStyle = entries;
    m_set = true;
    m_built = false;
    if (resized)
        updateGeometry();
    if (!m_held)
        build();
}

void DashboardPie::hold()
{
    m_held = true;
}

void DashboardPie::release()
{
    m_held = false;
    if (m_set && !m_built)
        build();
}

void DashboardPie::build()
{
    m_built = true;
    delete m_chart;
    delete m_legend;

    CvPieChartData data;
    for (double value : m_look.values)
        data.values.append(value);
    data.colors = m_look.colors;
    data.radius = {m_look.radius};
    if (m_look.sectionBorder.isValid())
        data.borderColor = QList<QColor>{m_look.sectionBorder};
    m_chart = new CorvanePieChart(data, m_look.hole, PieChartSectionLabelType::percent, m_labelStyle, this);
    m_chart->setSectionTooltips(m_look.tooltips);
    m_legend = new CorvaneChartLegendWidget(legendEntries(), m_entryStyle, this);
    place();
    // Children added to a parent that is already visible stay hidden until they are shown.
    m_chart->show();
    m_legend->show();
}

void DashboardPie::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void DashboardPie::place()
{
    // A resize can come before the first build. The legend needs no check of its own, since build
    // makes the two together.
    if (!m_chart)
        return;
    const Places places = placesFor(width());
    m_chart->setGeometry(places.pie);
    m_legend->setGeometry(places.legend);
}
