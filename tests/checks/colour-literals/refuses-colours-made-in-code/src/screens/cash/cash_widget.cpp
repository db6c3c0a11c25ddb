// A QColor of a value in parentheses, in braces, declared; the makers of a colour from numbers.
void CashWidget::paint(QPainter &painter, QImage &image)
{
    painter.setPen(QColor{255, 0, 0});
    painter.setPen(QColor(QStringLiteral("tomato")));
    const QColor tint(0x20, 0x20, 0x20);
    QColor edge{200, 40, 40};
    QColor line = 0xff336699;
    painter.setBrush(QColor::fromHsl(120, 100, 50));
    painter.setBrush(QColor::fromString(u"tomato"));
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgba(0, 0, 0, 40));
}
