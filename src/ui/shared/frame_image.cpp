/*
 * Turns an image address into a rounded square pixmap, going through the application-wide pixmap
 * cache first. On a miss it loads the file, falls back to the error image and, failing that too,
 * to a plain colour, then paints through a rounded clip and stores the result.
 */
#include "ui/shared/frame_image.h"

#include "kit/theme/fixed_colors.h"
#include "kit/ui_util/named_image.h"
#include "kit/util/asset_paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QUrl>

QString errorImagePath()
{
    return assetPath(QStringLiteral("images/error_image.png"));
}

QPixmap framePicture(const QString &address, int size, qreal radius, qreal devicePixelRatio)
{
    const QUrl url(address);
    const QString localPath = url.isLocalFile() ? url.toLocalFile() : address;
    const QFileInfo file(localPath);
    const bool readable = !address.isEmpty() && file.exists();
    // The frames ask again on every resize and redraw: each picture is cut once for its size,
    // until its file changes.
    const QString key = QStringLiteral("framePicture\n") + (readable ? file.absoluteFilePath() : QString()) +
                        u'\n' + QString::number(readable ? file.lastModified().toMSecsSinceEpoch() : 0) +
                        u'\n' + QString::number(size) + u'\n' + QString::number(radius) + u'\n' +
                        QString::number(devicePixelRatio);
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;

    QPixmap source;
    if (readable)
        source.load(localPath);
    // Also reached when the file exists but cannot be decoded.
    if (source.isNull())
        source = readNamedPixmap(errorImagePath());

    // Painting is done in device pixels: size 40 at ratio 1.5 gives 60, and the radius is scaled
    // alike.
    const int pixels = qRound(size * devicePixelRatio);
    result = QPixmap(pixels, pixels);
    // A new pixmap starts with undefined content, which would show in the corners outside the
    // clip.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, pixels, pixels), radius * devicePixelRatio, radius * devicePixelRatio);
    painter.setClipPath(clip);
    if (!source.isNull())
        painter.drawPixmap(
            QRect(0, 0, pixels, pixels),
            source.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    else
        painter.fillRect(QRect(0, 0, pixels, pixels), fixedColors::missingPhoto());
    painter.end();
    // Set only after painting, so that the ratio does not scale the drawing a second time.
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}
