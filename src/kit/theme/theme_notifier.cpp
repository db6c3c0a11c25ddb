/*
 * Decides whether the dark or the light look is in effect and carries that choice into the
 * application palette. A fixed mode answers directly; system mode asks the installed query or,
 * without one, the platform. Changing the mode stores it, rebuilds the palette and then tells the
 * listeners.
 */
#include "kit/theme/theme_notifier.h"

#include <QApplication>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

ThemeNotifier &ThemeNotifier::instance()
{
    // Created on first use and never deleted, so it outlives other static objects that may still
    // use it while the program exits.
    static ThemeNotifier *notifier = new ThemeNotifier;
    return *notifier;
}

bool ThemeNotifier::isDark() const
{
    switch (m_mode) {
    case ThemeMode::Dark:
        return true;
    case ThemeMode::Light:
        return false;
    case ThemeMode::System:
        break;
    }
    // Asked afresh on each call, so a change in the system's setting shows in the next answer.
    return m_systemQuery ? m_systemQuery() : systemPrefersDark();
}

void ThemeNotifier::setThemeMode(ThemeMode mode)
{
    // The mode is stored first because the palette is built from it, and the signal comes last so
    // that listeners find the new palette in place. It is sent even when the mode is unchanged.
    m_mode = mode;
    applyApplicationPalette();
    emit themeChanged();
}

bool ThemeNotifier::systemPrefersDark()
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // 0 means dark. When the value is absent, the platform checks below decide.
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (light.isValid())
        return light.toInt() == 0;
#endif
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // The platform is asked, never the application palette: that one is set here from the
    // mode in effect, and reading it back would keep a dark window dark in system mode.
    const QPlatformTheme *platform = QGuiApplicationPrivate::platformTheme();
    if (!platform)
        return false;
    switch (platform->appearance()) {
    case QPlatformTheme::Appearance::Dark:
        return true;
    case QPlatformTheme::Appearance::Light:
        return false;
    case QPlatformTheme::Appearance::Unknown:
        break;
    }
    // A platform that names no appearance may still hand out a dark palette: light text on
    // dark windows. One that has neither is taken as light.
    const QPalette *palette = platform->palette(QPlatformTheme::SystemPalette);
    if (!palette)
        return false;
    // Window lightness 40 under text lightness 230 gives dark; equal values give light.
    return palette->color(QPalette::Window).lightness() < palette->color(QPalette::WindowText).lightness();
}

void ThemeNotifier::setSystemBrightnessQuery(std::function<bool()> query)
{
    // Only stored: no palette is rebuilt and no signal sent. An empty function brings back
    // systemPrefersDark().
    m_systemQuery = std::move(query);
}

void ThemeNotifier::applyApplicationPalette() const
{
    // Widget palettes need a QApplication; a mode set before one exists is kept, but its palette
    // is not applied then.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const CorvaneTheme &theme = CorvaneTheme::of();
    // Starting from the style's own palette gives the roles not set below sensible colours.
    // Setting a role without a group covers active, inactive and disabled alike, so disabled text
    // gets the same colour here.
    QPalette palette = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    palette.setColor(QPalette::Window, theme.primaryBackground());
    palette.setColor(QPalette::WindowText, theme.primaryText());
    palette.setColor(QPalette::Base, theme.secondaryBackground());
    palette.setColor(QPalette::AlternateBase, theme.primaryBackground());
    palette.setColor(QPalette::Text, theme.primaryText());
    palette.setColor(QPalette::PlaceholderText, theme.secondaryText());
    palette.setColor(QPalette::Button, theme.secondaryBackground());
    palette.setColor(QPalette::ButtonText, theme.primaryText());
    palette.setColor(QPalette::Highlight, theme.primary());
    palette.setColor(QPalette::HighlightedText, theme.white());
    palette.setColor(QPalette::ToolTipBase, theme.secondaryBackground());
    palette.setColor(QPalette::ToolTipText, theme.primaryText());
    QApplication::setPalette(palette);
}
