// The reason on the line right above; a call in a comment is none.
void CashWidget::build()
{
    // Style sheet: the chart's inner frame is reachable only by name.
    m_chart->setStyleSheet(QStringLiteral("#frame { border: none }"));
    // m_total->setStyleSheet(...) was the old way.
}
