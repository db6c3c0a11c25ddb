#pragma once

#include "kit/theme/control_roles.h"
#include "kit/theme/text_style.h"

#include <QColor>
#include <QMargins>

#include <limits>
#include <optional>

struct CvBorderSide {
    QColor color;
    qreal width = 1;
};

enum class CvIconAlignment { start, end };

// The look of a CvButtonWidget. A width of infinity fills the width offered; no width lets the
// button take the width of its content.
struct CvButtonOptions {
    static constexpr qreal infinity = std::numeric_limits<qreal>::infinity();

    // Its colour (when valid) is the button's foreground; a size of 0 hides the label.
    TextStyle textStyle;
    qreal elevation = 0;
    qreal height = 40;
    std::optional<qreal> width;
    QMargins padding;
    QColor color;
    std::optional<QColor> disabledColor;
    std::optional<QColor> disabledTextColor;
    CvIconAlignment iconAlignment = CvIconAlignment::start;
    qreal borderRadius = 8;
    std::optional<CvBorderSide> borderSide;
    std::optional<QColor> hoverColor;
    // What the button is. With a role its fill, label, border and disabled colours come from the
    // theme in effect whenever it paints (the colours above are then not used, but for the hover
    // colour and the border's width) and follow the theme's changes.
    std::optional<appStyle::ButtonRole> role;
};
