#pragma once

#include "corvane/cv_icon.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Draws `icon` centred in `box`, in its own colour when it has one, else in `fallbackColor`.
void paintIcon(QPainter &painter, const CvIcon &icon, const QRectF &box, const QColor &fallbackColor,
               qreal fallbackSize);
