/*
 * Decodes a picture by the format its file suffix names and keeps the resulting pixmap in Qt's
 * application-wide cache, keyed by path.
 */
#include "kit/ui_util/named_image.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>

QImage readNamedImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&file, QFileInfo(path).suffix().toLower().toLatin1());
    // The suffix alone decides: content of another format gives a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap readNamedPixmap(const QString &path)
{
    // Kept, as QPixmap::load keeps what it reads: the same pictures come with every page.
    const QString key = QStringLiteral("velmora-named-image:") + path;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(readNamedImage(path));
    // A failed read is not kept, so the next call tries the file again.
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}
