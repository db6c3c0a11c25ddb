// A style sheet with no reason right above it; a reason two lines up is not its.
void CashWidget::build()
{
    m_total->setStyleSheet(QStringLiteral("font-weight: bold"));
    // Style sheet: the chart's inner frame is reachable only by name.

    m_chart->setStyleSheet(QStringLiteral("#frame { border: none }"));
}
