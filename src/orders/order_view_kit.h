#pragma once

#include "corvane/cv_button_options.h"
#include "corvane/theme/app_style.h"
#include "corvane/util/busy_action.h"

#include <QString>

class CorvaneCountController;
class CorvaneIconButton;
class CvButtonWidget;
class QFrame;
class QLabel;
class QWidget;

// The small pieces the order views are built from, so that they look alike: labels in the
// application style, round icon buttons, the filled and outlined buttons, a divider and the
// cutlery and quantity counter.
namespace orderViewKit {

QLabel *label(QWidget *parent, appStyle::Text text, appStyle::Tone tone = appStyle::Tone::primaryText,
              const QString &content = QString());
CorvaneIconButton *iconButton(QWidget *parent, const QString &glyph, CvAsyncAction action, qreal size = 36);
// A full-width button filled with `fill` (the theme's primary colour when invalid).
CvButtonWidget *filledButton(QWidget *parent, const QString &text, CvAsyncAction action,
                             const QColor &fill = QColor());
// A full-width button with the primary colour's outline on the card's surface.
CvButtonWidget *outlinedButton(QWidget *parent, const QString &text, CvAsyncAction action,
                               const QString &glyph = QString());
QFrame *divider(QWidget *parent);
// Minus, value and plus, from 1 up without an upper bound; a button that does not work is
// drawn in the theme's alternate colour.
CorvaneCountController *counter(QWidget *parent, int count, std::function<void(int)> onCountChanged);

} // namespace orderViewKit
