// Each of the toolkit's named colours, one a line.
void CashWidget::paint(QPainter &painter)
{
    // Each call replaces the painter's pen, so no line depends on the one before it.
    painter.setPen(Qt::white);
    painter.setPen(Qt::black);
    painter.setPen(Qt::red);
    painter.setPen(Qt::darkRed);
    painter.setPen(Qt::green);
    painter.setPen(Qt::darkGreen);
    painter.setPen(Qt::blue);
    painter.setPen(Qt::darkBlue);
    painter.setPen(Qt::cyan);
    painter.setPen(Qt::darkCyan);
    painter.setPen(Qt::magenta);
    painter.setPen(Qt::darkMagenta);
    painter.setPen(Qt::yellow);
    painter.setPen(Qt::darkYellow);
    painter.setPen(Qt::gray);
    painter.setPen(Qt::darkGray);
    painter.setPen(Qt::lightGray);
    // color0 and color1 stand for the pixel values 0 and 1 of a bitmap, yet are Qt::GlobalColor
    // values too.
    painter.setPen(Qt::color0);
    painter.setPen(Qt::color1);
}
