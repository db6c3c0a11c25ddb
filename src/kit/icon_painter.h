#pragma once

#include "kit/cv_icon.h"

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

// Draws `icon` centred in `box`, in its own colour when it has one, else in `fallbackColor`.
void paintIcon(QPainter &painter, const CvIcon &icon, const QRectF &box, const QColor &fallbackColor,
               qreal fallbackSize);

// `icon` drawn into an image icon of `pixels` square (its own colour, else `fallbackColor`), for
// the places that take a QIcon: line-edit actions, tool buttons.
QIcon iconImage(const CvIcon &icon, const QColor &fallbackColor, int pixels = 48);

// A glyph of the icon font as the icon of a line edit's action (a search field's magnifier and
// clear mark): 40 square, the glyph 32 high, in `color`.
QIcon glyphIcon(const QString &glyph, const QColor &color);
