#pragma once

#include "kit/theme/corvane_theme.h"

#include <QObject>

#include <functional>

// The theme mode in effect for the running application. Views connect to `themeChanged` and
// refresh their colours and fonts; `CorvaneTheme::of` reads the brightness from here.
class ThemeNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThemeNotifier)

public:
    static ThemeNotifier &instance();

    ThemeMode themeMode() const { return m_mode; }
    // Dark for the dark mode, and for the system mode when the operating system is dark.
    bool isDark() const;

    // Puts a mode into effect: the application palette follows and `themeChanged` fires.
    void setThemeMode(ThemeMode mode);

    // Whether the operating system prefers dark windows: on Windows the personalisation
    // setting; elsewhere the platform theme's appearance, else its own palette. The palette
    // this application sets plays no part.
    static bool systemPrefersDark();
    // Replaces the operating-system query (tests, platforms with their own setting); an empty
    // function restores the default.
    void setSystemBrightnessQuery(std::function<bool()> query);

signals:
    void themeChanged();

private:
    ThemeNotifier() = default;
    void applyApplicationPalette() const;

    ThemeMode m_mode = ThemeMode::System;
    std::function<bool()> m_systemQuery;
};
