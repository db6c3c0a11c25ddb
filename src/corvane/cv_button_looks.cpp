/*
 * Builds button options from the theme; the quiet look starts from the filled one and so shares
 * its height, padding and width.
 */
#include "corvane/cv_button_looks.h"

#include "corvane/theme/corvane_theme.h"

namespace cvButtonLooks {

CvButtonOptions filled(const CorvaneTheme &theme, const QColor &fill)
{
    CvButtonOptions look;
    look.textStyle = theme.titleSmall();
    look.textStyle.color = theme.white();
    look.height = 44;
    look.width = CvButtonOptions::infinity;
    look.padding = QMargins(12, 0, 12, 0);
    look.color = fill;
    return look;
}

CvButtonOptions quiet(const CorvaneTheme &theme)
{
    CvButtonOptions look = filled(theme, theme.primaryBackground());
    // Replaces the whole text style, so the white set by filled() is not carried over.
    look.textStyle = theme.labelLarge().override(theme.labelLarge().family, {.fontWeight = 400});
    return look;
}

} // namespace cvButtonLooks
