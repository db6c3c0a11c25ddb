#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// A text style as the controls take it: family, size in logical pixels, weight and an optional
// colour. A size of 0 is meaningful (a button hides its label), so it is kept apart from QFont,
// which cannot hold it.
struct CvTextStyle {
    QString family;
    qreal fontSize = 14;
    QFont::Weight weight = QFont::Normal;
    std::optional<QColor> color;
    bool italic = false;

    QFont toFont(std::optional<qreal> size = std::nullopt) const
    {
        QFont font;
        if (!family.isEmpty())
            font.setFamilies({family});
        font.setPixelSize(qMax(1, qRound(size.value_or(fontSize))));
        font.setWeight(weight);
        font.setItalic(italic);
        return font;
    }

    static CvTextStyle fromFont(const QFont &font, std::optional<QColor> color = std::nullopt)
    {
        CvTextStyle style;
        style.family = font.family();
        style.fontSize = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
        style.weight = font.weight();
        style.italic = font.italic();
        style.color = color;
        return style;
    }
};
