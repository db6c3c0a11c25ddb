#pragma once

#include "kit/theme/text_style.h"

#include <QColor>

// A theme text style drawn in another colour.
inline TextStyle styledText(TextStyle style, const QColor &color)
{
    style.color = color;
    return style;
}
