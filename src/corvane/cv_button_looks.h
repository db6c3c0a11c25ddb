#pragma once

#include "corvane/cv_button_options.h"

class CorvaneTheme;

// The two looks of the buttons at the foot of dialogs, cards and pickers, from the theme.
namespace cvButtonLooks {

// The main action: filled with `fill`, the label in the theme's small title style in white,
// as wide as it is offered.
CvButtonOptions filled(const CorvaneTheme &theme, const QColor &fill);
// The way out ("Cancelar"): filled with the page's background, the label in the large label
// style.
CvButtonOptions quiet(const CorvaneTheme &theme);

} // namespace cvButtonLooks
