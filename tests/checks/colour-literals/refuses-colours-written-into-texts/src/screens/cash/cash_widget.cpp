// Colours written into texts: a style sheet's or rich text's, in each way it may write one.
void CashWidget::build()
{
    m_total->setText(QStringLiteral("<span style='color:#c33'>x</span>"));
    m_total->setText(QStringLiteral("<span style='color:#80ff0000'>x</span>"));
    m_total->setText(QStringLiteral("<span style='color: hsl(120, 50%, 50%)'>x</span>"));
    m_total->setText(QStringLiteral("<span style='color: red'>x</span>"));
    m_note->setText(QStringLiteral("<p style=\"border: 1px solid Navy\">x</p>"));
    m_note->setText(QStringLiteral("<p style=\"border: 1px solid #1A2B3C\">x</p>"));
    m_note->setText(QStringLiteral("<p style=\"background: #c33a\">x</p>"));
    m_note->setText(QStringLiteral("<p style=\"selection-background-color: teal\">x</p>"));
}
