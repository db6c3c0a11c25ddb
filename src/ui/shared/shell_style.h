#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

// Small drawing helpers shared by the shell's views.
namespace shellStyle {

inline QString css(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// The font of the icon glyphs (ligature names such as "person" or "dashboard").
inline QFont iconFont(int pixelSize)
{
    QFont font(QStringLiteral("Material Icons Round"));
    font.setPixelSize(pixelSize);
    return font;
}

// A label showing one icon glyph in the given colour.
inline QLabel *iconLabel(const QString &glyph, int pixelSize, QWidget *parent = nullptr)
{
    auto *label = new QLabel(glyph, parent);
    label->setFont(iconFont(pixelSize));
    label->setFixedSize(pixelSize + 4, pixelSize + 4);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

inline void setIconColor(QLabel *label, const QColor &color)
{
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(color)));
}

// A text label in a text style's font and colour.
template <typename Style> void applyTextStyle(QLabel *label, const Style &style, const QColor &color)
{
    label->setFont(style.font());
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(color)));
}

} // namespace shellStyle
