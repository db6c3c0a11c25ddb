/*
 * Supplies the light look's colours: each role is a virtual getter that returns a constant, so the
 * class holds no state and the answers never change. The values are written as 0xAARRGGBB, with
 * opacity in the top byte.
 */
#pragma once

#include "kit/theme/corvane_theme.h"

class LightModeTheme final : public CorvaneTheme
{
public:
    /* There is nothing to set up; an instance is usable at once and can be shared, since its
       getters only build and return values. */
    LightModeTheme() = default;

    bool isDark() const override { return false; }

    QColor primary() const override { return QColor::fromRgba(0xFFFF5722); }
    QColor secondary() const override { return QColor::fromRgba(0xFF39D2C0); }
    QColor tertiary() const override { return QColor::fromRgba(0xFFEE8B60); }
    QColor alternate() const override { return QColor::fromRgba(0xFFE0E3E7); }
    QColor primaryText() const override { return QColor::fromRgba(0xFF14181B); }
    QColor secondaryText() const override { return QColor::fromRgba(0xFF57636C); }
    QColor primaryBackground() const override { return QColor::fromRgba(0xFFF1F4F8); }
    QColor secondaryBackground() const override { return QColor::fromRgba(0xFFFFFFFF); }
    /* The primary colour at about half opacity (0x80 is 128 of 255). It repeats the digits of
       primary(), so a change there must be made here too. */
    QColor accent1() const override { return QColor::fromRgba(0x80FF5722); }
    /* tertiary() at about 30% opacity (0x4D is 77 of 255), again with its digits repeated. */
    QColor accent3() const override { return QColor::fromRgba(0x4DEE8B60); }
    QColor accent4() const override { return QColor::fromRgba(0xCCFFFFFF); }
    QColor success() const override { return QColor::fromRgba(0xFF249689); }
    QColor warning() const override { return QColor::fromRgba(0xFFF9CF58); }
    QColor error() const override { return QColor::fromRgba(0xFFEA3829); }
    QColor info() const override { return QColor::fromRgba(0xFF3892F3); }
    QColor white() const override { return QColor::fromRgba(0xFFFFFFFF); }
    /* info() at the same 30%; the two must change together. */
    QColor accentInfo() const override { return QColor::fromRgba(0x4D3892F3); }
    QColor errorAccent() const override { return QColor::fromRgba(0xFFDC5D5A); }
    QColor blackOrWhite() const override { return QColor::fromRgba(0xFFFFFFFF); }
    QColor focusRing() const override { return QColor::fromRgba(0xFF1D6FD8); }
};
