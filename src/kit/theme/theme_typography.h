#pragma once

#include "kit/theme/text_style.h"

class CorvaneTheme;

inline const char *const kOutfitFamily = "Outfit";
inline const char *const kReadexProFamily = "Readex Pro";

// The smallest size any text is drawn at, in logical pixels: that of the smallest styles
// (labelSmall, bodySmall). A text drawn smaller to fit its place stops at this size and breaks
// into lines instead.
inline constexpr int kSmallestTextPixels = 12;

// The thirteen text styles, coloured from the palette they are bound to.
class ThemeTypography final
{
public:
    explicit ThemeTypography(const CorvaneTheme &theme) : m_theme(theme) {}

    TextStyle displaySmall() const;
    TextStyle headlineLarge() const;
    TextStyle headlineMedium() const;
    TextStyle headlineSmall() const;
    TextStyle titleLarge() const;
    TextStyle titleMedium() const;
    TextStyle titleSmall() const;
    TextStyle labelLarge() const;
    TextStyle labelMedium() const;
    TextStyle labelSmall() const;
    TextStyle bodyLarge() const;
    TextStyle bodyMedium() const;
    TextStyle bodySmall() const;

private:
    const CorvaneTheme &m_theme;
};
