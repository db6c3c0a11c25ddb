/*
 * Makes a text style anew on each call, from a fixed family, size and weight and a colour asked of
 * the bound theme at that moment. Nothing is cached, so a style handed out earlier has to be asked
 * for again once the colours change. The theme is held by reference and must outlive the object
 * that gives the styles.
 */
#include "kit/theme/theme_typography.h"

#include "kit/theme/corvane_theme.h"

namespace {
TextStyle style(const char *family, qreal size, int weight, const QColor &color)
{
    TextStyle textStyle;
    // Reads one character per byte, which fits the plain ASCII family constants of the header.
    textStyle.family = QString::fromLatin1(family);
    textStyle.fontSize = size;
    textStyle.fontWeight = weight;
    textStyle.color = color;
    return textStyle;
}
} // namespace

TextStyle ThemeTypography::displaySmall() const
{
    return style(kOutfitFamily, 36, 600, m_theme.primaryText());
}
TextStyle ThemeTypography::headlineLarge() const
{
    return style(kOutfitFamily, 32, 600, m_theme.primaryText());
}
// Same size as headlineSmall; only the weight tells them apart, 400 here against 500.
TextStyle ThemeTypography::headlineMedium() const
{
    return style(kOutfitFamily, 24, 400, m_theme.primaryText());
}
TextStyle ThemeTypography::headlineSmall() const
{
    return style(kOutfitFamily, 24, 500, m_theme.primaryText());
}
TextStyle ThemeTypography::titleLarge() const
{
    return style(kOutfitFamily, 22, 500, m_theme.primaryText());
}
TextStyle ThemeTypography::titleMedium() const
{
    return style(kReadexProFamily, 18, 400, m_theme.primaryText());
}
TextStyle ThemeTypography::titleSmall() const
{
    return style(kReadexProFamily, 16, 500, m_theme.primaryText());
}
TextStyle ThemeTypography::labelLarge() const
{
    return style(kReadexProFamily, 16, 400, m_theme.secondaryText());
}
TextStyle ThemeTypography::labelMedium() const
{
    return style(kReadexProFamily, 14, 400, m_theme.secondaryText());
}
// The 12 here and in bodySmall is written apart from kSmallestTextPixels, so going lower means
// changing that constant too.
TextStyle ThemeTypography::labelSmall() const
{
    return style(kReadexProFamily, 12, 400, m_theme.secondaryText());
}
TextStyle ThemeTypography::bodyLarge() const
{
    return style(kReadexProFamily, 16, 400, m_theme.primaryText());
}
TextStyle ThemeTypography::bodyMedium() const
{
    return style(kReadexProFamily, 14, 400, m_theme.primaryText());
}
TextStyle ThemeTypography::bodySmall() const
{
    return style(kReadexProFamily, 12, 400, m_theme.primaryText());
}
