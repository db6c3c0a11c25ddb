/*
 * The dark palette: fixed colours returned through the virtual getters of CorvaneTheme, with no
 * state of its own. CorvaneTheme::dark() keeps the shared instance.
 */
#pragma once

#include "kit/theme/corvane_theme.h"

class DarkModeTheme final : public CorvaneTheme
{
public:
    DarkModeTheme() = default;

    bool isDark() const override { return true; }

    /* The values read 0xAARRGGBB. They need fromRgba, because fromRgb would ignore the alpha byte
       and make the translucent accents below opaque. */
    QColor primary() const override { return QColor::fromRgba(0xFFFF6A00); }
    QColor secondary() const override { return QColor::fromRgba(0xFF39D2C0); }
    QColor tertiary() const override { return QColor::fromRgba(0xFFEE8B60); }
    QColor alternate() const override { return QColor::fromRgba(0xFF262D34); }
    QColor primaryText() const override { return QColor::fromRgba(0xFFFFFFFF); }
    QColor secondaryText() const override { return QColor::fromRgba(0xFF95A1AC); }
    QColor primaryBackground() const override { return QColor::fromRgba(0xFF1B1F23); }
    /* Darker than the page's background, so panels here sink below the page instead of standing
       out lighter. */
    QColor secondaryBackground() const override { return QColor::fromRgba(0xFF14181B); }
    QColor accent1() const override { return QColor::fromRgba(0x4DFF5722); }
    QColor accent3() const override { return QColor::fromRgba(0x4DEE8B60); }
    /* The alternate colour at about 70% opacity: 0xB2 is 178 of 255. A change to alternate has to
       be repeated here. */
    QColor accent4() const override { return QColor::fromRgba(0xB2262D34); }
    QColor success() const override { return QColor::fromRgba(0xFF008F5D); }
    QColor warning() const override { return QColor::fromRgba(0xFFF68524); }
    QColor error() const override { return QColor::fromRgba(0xFFEA3829); }
    QColor info() const override { return QColor::fromRgba(0xFF3892F3); }
    QColor white() const override { return QColor::fromRgba(0xFFFFFFFF); }
    QColor accentInfo() const override { return QColor::fromRgba(0x4D3892F3); }
    /* The error colour at about half opacity (0x80 is 128 of 255), as accentInfo is info at about
       30% (0x4D is 77). */
    QColor errorAccent() const override { return QColor::fromRgba(0x80EA3829); }
    QColor blackOrWhite() const override { return QColor::fromRgba(0xFF000000); }
    QColor focusRing() const override { return QColor::fromRgba(0xFF5AA8FF); }
};
