/*
 * Shows a pie chart with its legend over the bottom right corner. setPie replaces both child
 * widgets when the look or a text style differs from the last one, and place positions them after
 * each rebuild and on every resize.
 */
#include "pages/home/dashboard_pie.h"

#include "corvane/theme/corvane_theme.h"

DashboardPie::DashboardPie(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(250);
    setMinimumWidth(160);
    setMaximumWidth(400);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize DashboardPie::sizeHint() const
{
    return QSize(400, 250);
}

void DashboardPie::setPie(const Look &look, const CorvaneTheme &theme)
{
    // An invalid label colour stands for the theme's white.
    const QColor ink = look.labelInk.isValid() ? look.labelInk : theme.white();
    const TextStyle labels = theme.headlineSmall().override(theme.headlineSmall().family, {.color = ink});
    const TextStyle entries = theme.labelMedium();
    // Equal input keeps the current widgets; the chart test lets the first call through even when
    // the look equals the default one.
    if (m_chart && look == m_look && labels == m_labelStyle && entries == m_entryStyle)
        return;
    m_look = look;
    m_labelStyle = labels;
    m_entryStyle = entries;
    delete m_chart;
    delete m_legend;

    CvPieChartData data;
    for (double value : look.values)
        data.values.append(value);
    data.colors = look.colors;
    data.radius = {look.radius};
    if (look.sectionBorder.isValid())
        data.borderColor = QList<QColor>{look.sectionBorder};
    m_chart = new CorvanePieChart(data, look.hole, PieChartSectionLabelType::percent, labels, this);
    m_chart->setSectionTooltips(look.tooltips);
    QList<LegendEntry> legend;
    // Colours repeat when there are more names than colours: with three colours, the fifth name (i
    // = 4) takes index 1. The empty check also avoids a modulo by zero.
    for (int i = 0; i < look.names.size(); ++i)
        legend.append(
            {look.colors.isEmpty() ? QColor() : look.colors.at(i % look.colors.size()), look.names.at(i)});
    m_legend = new CorvaneChartLegendWidget(legend, entries, this);
    // The legend stands over the pie's corner: on the panel's own surface, so that its names stay
    // readable where a section runs under it.
    QPalette surface = m_legend->palette();
    surface.setColor(QPalette::Window, theme.secondaryBackground());
    m_legend->setPalette(surface);
    m_legend->setAutoFillBackground(true);
    place();
    // Children created after their parent is visible stay hidden until shown, and the legend is
    // raised last to stay above the chart.
    m_chart->show();
    m_legend->show();
    m_legend->raise();
}

void DashboardPie::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void DashboardPie::place()
{
    // A resize can come before the first setPie, when there is nothing to place.
    if (!m_chart)
        return;
    m_chart->setGeometry(rect());
    m_legend->move(width() - m_legend->width(), height() - m_legend->height());
}
