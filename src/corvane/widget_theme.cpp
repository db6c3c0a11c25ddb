/*
 * Gives controls their colours and fonts from fixed tables. A control asks font() for the typeface
 * of a style and styleColor() for its text colour, which maps the style to a colour role and looks
 * that up through color().
 */
#include "widget_theme.h"

namespace widgetTheme {

QColor color(const QWidget *context, Color which)
{
    // The widget has no influence on the result: each caller gets the same colour for a role.
    Q_UNUSED(context)
    switch (which) {
    case Color::primary:
        return QColor(0xFF, 0x57, 0x22);
    case Color::alternate:
        return QColor(0xE0, 0xE3, 0xE7);
    case Color::primaryText:
        return QColor(0x14, 0x18, 0x1B);
    case Color::secondaryText:
        return QColor(0x57, 0x63, 0x6C);
    case Color::primaryBackground:
        return QColor(0xF1, 0xF4, 0xF8);
    case Color::secondaryBackground:
        return QColor(0xFF, 0xFF, 0xFF);
    case Color::success:
        return QColor(0x24, 0x96, 0x89);
    case Color::warning:
        return QColor(0xF9, 0xCF, 0x58);
    case Color::error:
        return QColor(0xEA, 0x38, 0x29);
    case Color::white:
        return QColor(0xFF, 0xFF, 0xFF);
    case Color::errorAccent:
        return QColor(0xDC, 0x5D, 0x5A);
    }
    // Reached only by a value outside the enum; the result is an invalid QColor.
    return {};
}

QFont font(Style style)
{
    QFont f;
    // Sizes are in pixels, so they do not follow the point size or the font resolution of the
    // screen.
    auto set = [&f](const char *family, int pixelSize, QFont::Weight weight) {
        f.setFamilies({QString::fromLatin1(family)});
        f.setPixelSize(pixelSize);
        f.setWeight(weight);
    };
    switch (style) {
    case Style::headlineMedium:
        set("Outfit", 24, QFont::Normal);
        break;
    case Style::titleSmall:
        set("Readex Pro", 16, QFont::Medium);
        break;
    case Style::labelLarge:
        set("Readex Pro", 16, QFont::Normal);
        break;
    case Style::labelMedium:
        set("Readex Pro", 14, QFont::Normal);
        break;
    case Style::bodyMedium:
        set("Readex Pro", 14, QFont::Normal);
        break;
    }
    return f;
}

// Styles not listed here take the primary text colour. labelMedium and bodyMedium share one font,
// so this colour is what sets them apart.
QColor styleColor(const QWidget *context, Style style)
{
    switch (style) {
    case Style::labelLarge:
    case Style::labelMedium:
        return color(context, Color::secondaryText);
    default:
        return color(context, Color::primaryText);
    }
}

} // namespace widgetTheme
