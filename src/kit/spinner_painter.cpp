/*
 * Strokes a three-quarter circle inside the box, leaving the painter's state as it was.
 */
#include "spinner_painter.h"

#include <QPainter>
#include <QPen>

void paintSpinner(QPainter &painter, const QRectF &box, const QColor &color, int angle)
{
    const qreal stroke = qMax<qreal>(2.0, box.width() / 9.0);
    const QRectF arc = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt counts sixteenths of a degree anticlockwise, so the minus turns it clockwise: 90 starts
    // at -1440.
    painter.drawArc(arc, -angle * 16, 270 * 16);
    painter.restore();
}
