#pragma once

#include "kit/corvane_icon_button.h"

#include <optional>

// The look of a round icon button of the shell: `size` across, fully rounded.
inline CorvaneIconButton::Options roundIconButton(qreal size, std::optional<QColor> fill = std::nullopt)
{
    CorvaneIconButton::Options options;
    options.borderRadius = size / 2;
    options.size = size;
    options.fillColor = fill;
    return options;
}
