// Every way of writing a colour in a screen.
void CashWidget::paint(QPainter &painter)
{
    painter.setPen(QColor(255, 0, 0));
    painter.setPen(QColor("#ff0000"));
    painter.setPen(QColor(Qt::red));
    painter.setBrush(QColor::fromRgb(0x20, 0x20, 0x20));
    painter.setBrush(Qt::darkGray);
    m_label->setText(QStringLiteral("<span style='color:#1A2B3C'>x</span>"));
    m_label->setText(QStringLiteral("<span style='color: rgba(0, 0, 0, 0.5)'>x</span>"));
}
