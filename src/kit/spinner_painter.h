#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// Draws one frame of the circular progress indicator: an arc that turns with `angle` (degrees).
void paintSpinner(QPainter &painter, const QRectF &box, const QColor &color, int angle);
