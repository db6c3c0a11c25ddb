// A reason is words after "Style sheet:": the marker alone, or with blanks after it, says none;
// nor does a reason at the end of the call's own line.
void CashWidget::build()
{
    // Style sheet:
    m_total->setStyleSheet(QStringLiteral("font-weight: bold"));
    // Style sheet:   
    m_chart->setStyleSheet(QStringLiteral("#frame { border: none }"));
    m_note->setStyleSheet(QStringLiteral("#frame { border: none }")); // Style sheet: reachable by name.
}
