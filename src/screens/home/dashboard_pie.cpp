#include "screens/home/dashboard_pie.h"

#include "kit/theme/corvane_theme.h"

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
    const QColor ink = look.labelInk.isValid() ? look.labelInk : theme.white();
    const TextStyle labels = theme.headlineSmall().override(theme.headlineSmall().family, {.color = ink});
    const TextStyle entries = theme.labelMedium();
    const QColor ground = theme.secondaryBackground();
    if (m_built && look == m_look && labels == m_labelStyle && entries == m_entryStyle &&
        ground == m_legendGround)
        return;
    m_look = look;
    m_labelStyle = labels;
    m_entryStyle = entries;
    m_legendGround = ground;
    m_set = true;
    m_built = false;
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
    QList<LegendEntry> legend;
    for (int i = 0; i < m_look.names.size(); ++i)
        legend.append({m_look.colors.isEmpty() ? QColor() : m_look.colors.at(i % m_look.colors.size()),
                       m_look.names.at(i)});
    m_legend = new CorvaneChartLegendWidget(legend, m_entryStyle, this);
    // The legend stands over the pie's corner: on the panel's own surface, so that its names stay
    // readable where a section runs under it.
    QPalette surface = m_legend->palette();
    surface.setColor(QPalette::Window, m_legendGround);
    m_legend->setPalette(surface);
    m_legend->setAutoFillBackground(true);
    place();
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
    if (!m_chart)
        return;
    m_chart->setGeometry(rect());
    m_legend->move(width() - m_legend->width(), height() - m_legend->height());
}
