/*
 * Draws an icon centred in a box; the QIcon helpers run the same drawing on a transparent pixmap,
 * glyphIcon by way of iconImage.
 */
#include "icon_painter.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

void paintIcon(QPainter &painter, const CvIcon &icon, const QRectF &box, const QColor &fallbackColor,
               qreal fallbackSize)
{
    const qreal size = icon.size.value_or(fallbackSize);
    const QColor color = icon.color.value_or(fallbackColor);
    const QRectF target(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    painter.save();
    // A glyph wins over an image when both are set, and with neither nothing is drawn. The colour
    // reaches only the glyph.
    if (!icon.glyph.isEmpty()) {
        QFont font;
        font.setFamilies({icon.fontFamily});
        // Qt refuses a pixel size of zero or less.
        font.setPixelSize(qMax(1, qRound(size)));
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(target, Qt::AlignCenter, icon.glyph);
    } else if (!icon.image.isNull()) {
        icon.image.paint(&painter, target.toRect());
    }
    painter.restore();
}

QIcon glyphIcon(const QString &glyph, const QColor &color)
{
    return iconImage(CvIcon::fromGlyph(glyph, 32, color), color, 40);
}

QIcon iconImage(const CvIcon &icon, const QColor &fallbackColor, int pixels)
{
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The fallback size leaves a margin: 48 pixels give an icon of 40.
    paintIcon(painter, icon, QRectF(pixmap.rect()), fallbackColor, pixels * 5 / 6.0);
    painter.end();
    return QIcon(pixmap);
}
