/*
 * Chooses the palette in effect, keeps the user's mode in a settings store and hands out the text
 * styles. The palette follows the ThemeNotifier, not the store: saving a mode here writes the
 * preference and does nothing else. Each palette is one shared object that builds its typography
 * on first use, and the text style getters all go through it.
 */
#include "kit/theme/corvane_theme.h"

#include "kit/theme/dark_mode_theme.h"
#include "kit/theme/light_mode_theme.h"
#include "kit/theme/theme_notifier.h"
#include "kit/theme/theme_typography.h"

#include <QPointer>
#include <QSettings>

namespace {
// The store is owned by whoever opened it at start-up; a guard keeps a store that went away
// from being used.
QPointer<QSettings> &preferencesStore()
{
    static QPointer<QSettings> store;
    return store;
}
} // namespace

// Defaulted here rather than in the header, because the unique_ptr member needs the complete
// ThemeTypography to destroy it.
CorvaneTheme::CorvaneTheme() = default;
CorvaneTheme::~CorvaneTheme() = default;

const CorvaneTheme &CorvaneTheme::of(const QWidget *)
{
    return ThemeNotifier::instance().isDark() ? dark() : light();
}

const CorvaneTheme &CorvaneTheme::light()
{
    // Built on first call and kept until the program ends, so callers may hold the reference;
    // after a theme change, though, it still names the old palette.
    static const LightModeTheme theme;
    return theme;
}

const CorvaneTheme &CorvaneTheme::dark()
{
    static const DarkModeTheme theme;
    return theme;
}

void CorvaneTheme::initialize(QSettings *preferences)
{
    preferencesStore() = preferences;
}

ThemeMode CorvaneTheme::themeMode()
{
    QSettings *store = preferencesStore();
    if (!store)
        return ThemeMode::System;
    const QVariant stored = store->value(QLatin1String(kThemeModeKey));
    // A missing key means the system's mode, which is why a plain bool is enough for three modes:
    // absent is System, true is Dark, false is Light.
    if (!stored.isValid())
        return ThemeMode::System;
    return stored.toBool() ? ThemeMode::Dark : ThemeMode::Light;
}

void CorvaneTheme::saveThemeMode(ThemeMode mode)
{
    QSettings *store = preferencesStore();
    if (!store)
        return;
    // System is saved by removing the key, since a stored false would be read back as Light.
    if (mode == ThemeMode::System)
        store->remove(QLatin1String(kThemeModeKey));
    else
        store->setValue(QLatin1String(kThemeModeKey), mode == ThemeMode::Dark);
}

const ThemeTypography &CorvaneTheme::typography() const
{
    // Made on demand, when the derived palette is fully constructed and its virtual colours can be
    // called through *this.
    if (!m_typography)
        m_typography = std::make_unique<ThemeTypography>(*this);
    return *m_typography;
}

TextStyle CorvaneTheme::displaySmall() const
{
    return typography().displaySmall();
}
TextStyle CorvaneTheme::headlineLarge() const
{
    return typography().headlineLarge();
}
TextStyle CorvaneTheme::headlineMedium() const
{
    return typography().headlineMedium();
}
TextStyle CorvaneTheme::headlineSmall() const
{
    return typography().headlineSmall();
}
TextStyle CorvaneTheme::titleLarge() const
{
    return typography().titleLarge();
}
TextStyle CorvaneTheme::titleMedium() const
{
    return typography().titleMedium();
}
TextStyle CorvaneTheme::titleSmall() const
{
    return typography().titleSmall();
}
TextStyle CorvaneTheme::labelLarge() const
{
    return typography().labelLarge();
}
TextStyle CorvaneTheme::labelMedium() const
{
    return typography().labelMedium();
}
TextStyle CorvaneTheme::labelSmall() const
{
    return typography().labelSmall();
}
TextStyle CorvaneTheme::bodyLarge() const
{
    return typography().bodyLarge();
}
TextStyle CorvaneTheme::bodyMedium() const
{
    return typography().bodyMedium();
}
TextStyle CorvaneTheme::bodySmall() const
{
    return typography().bodySmall();
}
