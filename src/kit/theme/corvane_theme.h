#pragma once

#include "kit/theme/text_style.h"

#include <QColor>

#include <memory>

class QSettings;
class QWidget;
class ThemeTypography;

enum class ThemeMode { System, Light, Dark };

// The palette and the text styles every screen draws with. Views ask `of` at every refresh
// and follow `ThemeNotifier::themeChanged`.
class CorvaneTheme
{
public:
    virtual ~CorvaneTheme();

    // The palette in effect for a view: dark when the application runs in dark brightness.
    static const CorvaneTheme &of(const QWidget *context = nullptr);
    static const CorvaneTheme &light();
    static const CorvaneTheme &dark();

    // The preferences store that keeps the chosen mode; without one the mode stays system
    // and saving does nothing. The store is not owned.
    static void initialize(QSettings *preferences);
    static ThemeMode themeMode();
    static void saveThemeMode(ThemeMode mode);

    virtual bool isDark() const = 0;

    virtual QColor primary() const = 0;
    virtual QColor secondary() const = 0;
    virtual QColor tertiary() const = 0;
    virtual QColor alternate() const = 0;
    virtual QColor primaryText() const = 0;
    virtual QColor secondaryText() const = 0;
    virtual QColor primaryBackground() const = 0;
    virtual QColor secondaryBackground() const = 0;
    virtual QColor accent1() const = 0;
    virtual QColor accent3() const = 0;
    virtual QColor accent4() const = 0;
    virtual QColor success() const = 0;
    virtual QColor warning() const = 0;
    virtual QColor error() const = 0;
    virtual QColor info() const = 0;
    virtual QColor white() const = 0;
    virtual QColor accentInfo() const = 0;
    virtual QColor errorAccent() const = 0;
    virtual QColor blackOrWhite() const = 0;
    // The ring (or edge) of the control that has the keyboard focus: a blue that stands apart
    // from the primary orange and from the error red of a field still missing, on the
    // backgrounds of its palette.
    virtual QColor focusRing() const = 0;

    const ThemeTypography &typography() const;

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

protected:
    CorvaneTheme();

private:
    mutable std::unique_ptr<ThemeTypography> m_typography;
};

inline const char *const kThemeModeKey = "__theme_mode__";
