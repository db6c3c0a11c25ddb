/*
 * Turns one text style into the two forms Qt takes, a QFont and a style sheet fragment, and
 * derives new styles from it. Both forms round the size alike, so 14.6 becomes 15 pixels in
 * either.
 */
#include "kit/theme/text_style.h"

namespace {
QFont::Weight toQtWeight(int weight)
{
    // Clamped before the cast: 950 becomes 900 and 0 becomes 100.
    return static_cast<QFont::Weight>(qBound(100, weight, 900));
}
} // namespace

QFont TextStyle::font() const
{
    QFont font(family);
    font.setPixelSize(qRound(fontSize));
    font.setWeight(toQtWeight(fontWeight));
    font.setItalic(italic);
    font.setUnderline(decoration == TextDecoration::Underline);
    font.setStrikeOut(decoration == TextDecoration::LineThrough);
    font.setOverline(decoration == TextDecoration::Overline);
    // Absolute spacing adds pixels between letters, so 0 leaves the font's own spacing; percentage
    // spacing would need 100 for that.
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QString TextStyle::styleSheet() const
{
    QString decorationText = QStringLiteral("none");
    if (decoration == TextDecoration::Underline)
        decorationText = QStringLiteral("underline");
    else if (decoration == TextDecoration::LineThrough)
        decorationText = QStringLiteral("line-through");
    else if (decoration == TextDecoration::Overline)
        decorationText = QStringLiteral("overline");
    // The colour is written as #AARRGGBB, so a translucent one keeps its opacity.
    return QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3; font-style: %4; "
                          "text-decoration: %5; color: %6;")
        .arg(family)
        .arg(qRound(fontSize))
        .arg(fontWeight)
        .arg(italic ? QStringLiteral("italic") : QStringLiteral("normal"), decorationText,
             color.name(QColor::HexArgb));
}

TextStyle TextStyle::override(const QString &newFamily, const TextStyleOverride &changes) const
{
    TextStyle style;
    style.family = newFamily;
    // An unset field falls back to this style, while a set one wins even when it is false or 0:
    // italic = false makes an italic style upright.
    style.color = changes.color.value_or(color);
    style.fontSize = changes.fontSize.value_or(fontSize);
    style.fontWeight = changes.fontWeight.value_or(fontWeight);
    style.italic = changes.italic.value_or(italic);
    style.decoration = changes.decoration.value_or(TextDecoration::None);
    style.letterSpacing = 0;
    return style;
}
