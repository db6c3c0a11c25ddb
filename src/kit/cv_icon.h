#pragma once

#include "kit/theme/app_fonts.h"

#include <QColor>
#include <QIcon>
#include <QString>

#include <optional>

// An icon as the buttons show it: a glyph of the icon font (by its text, a ligature name or a
// code point) or an image icon, with an optional size and colour.
struct CvIcon {
    QString glyph;
    QString fontFamily = QString::fromLatin1(kMaterialIconsRoundFamily);
    QIcon image;
    std::optional<qreal> size;
    std::optional<QColor> color;

    bool isNull() const { return glyph.isEmpty() && image.isNull(); }

    static CvIcon fromGlyph(const QString &glyph, std::optional<qreal> size = std::nullopt,
                            std::optional<QColor> color = std::nullopt)
    {
        CvIcon icon;
        icon.glyph = glyph;
        icon.size = size;
        icon.color = color;
        return icon;
    }
    static CvIcon fromImage(const QIcon &image, std::optional<qreal> size = std::nullopt,
                            std::optional<QColor> color = std::nullopt)
    {
        CvIcon icon;
        icon.image = image;
        icon.size = size;
        icon.color = color;
        return icon;
    }
};
