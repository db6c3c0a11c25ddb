#include "ui/shared/frame_image.h"

#include "corvane/theme/fixed_colors.h"
#include "corvane/ui_util/named_image.h"
#include "corvane/util/asset_paths.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

QString errorImagePath()
{
    return assetPath(QStringLiteral("images/error_image.png"));
}

QPixmap framePicture(const QString &address, int size, qreal radius, qreal devicePixelRatio)
{
    QPixmap source;
    const QUrl url(address);
    const QString localPath = url.isLocalFile() ? url.toLocalFile() : address;
    if (!address.isEmpty() && QFileInfo::exists(localPath))
        source.load(localPath);
    if (source.isNull())
        source = readNamedPixmap(errorImagePath());

    const int pixels = qRound(size * devicePixelRatio);
    QPixmap result(pixels, pixels);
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
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}
