#pragma once

#include <QPixmap>
#include <QString>

// A picture of the frame (company logo, user photo) cut to a rounded square of `size` logical
// pixels; `radius` of size/2 makes a circle. Addresses that cannot be shown, the empty one
// included, give the error image.
QPixmap framePicture(const QString &address, int size, qreal radius, qreal devicePixelRatio);

QString errorImagePath();
