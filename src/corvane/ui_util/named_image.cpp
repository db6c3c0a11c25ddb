/*
 * Reads a picture with the decoder named by its lower-cased file suffix; content detection is off,
 * so the suffix must match.
 */
#include "corvane/ui_util/named_image.h"

#include <QFileInfo>
#include <QImageReader>

QImage readNamedImage(const QString &path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap readNamedPixmap(const QString &path)
{
    return QPixmap::fromImage(readNamedImage(path));
}
