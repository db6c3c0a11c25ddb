// A screen names roles; no colour, transparency is none, and a comment may say #ff0000.
void CashWidget::paint(QPainter &painter, const CorvaneTheme &theme)
{
    painter.setPen(theme.primary);
    painter.setBrush(QColor());
    painter.setBrush(QColor(Qt::transparent)); // not #ff0000
}
