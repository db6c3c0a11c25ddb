#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The application's own pictures, read in the format their file name ends with (".png"). Left
// to guess, the image reader asks every image plug-in whether it reads that format, which loads
// them all, with their libraries, on the first picture shown.
QImage readNamedImage(const QString &path);
// The pixmap is kept in the pixmap cache, as QPixmap::load keeps what it reads.
QPixmap readNamedPixmap(const QString &path);
