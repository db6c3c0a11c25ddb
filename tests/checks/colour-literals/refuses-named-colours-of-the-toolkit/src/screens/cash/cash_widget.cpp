// The toolkit's named colours, however they are reached.
void CashWidget::paint(QPainter &painter)
{
    painter.setPen(Qt::GlobalColor::red);
    painter.setPen(Qt::color1);
    painter.setBrush(static_cast<Qt::GlobalColor>(7));
    painter.setBrush(Qt::GlobalColor(7));
    painter.setPen(QColorConstants::Red);
    painter.setPen(QColorConstants::Svg::tomato);
}
