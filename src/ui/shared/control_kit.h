#pragma once

#include "kit/theme/app_style.h"
#include "kit/theme/control_roles.h"
#include "kit/util/busy_action.h"

#include <QString>

#include <functional>
#include <optional>

class AppSettings;
class CorvaneCountController;
class CorvaneIconButton;
class CvButtonWidget;
class QFrame;
class QLabel;
class QWidget;

// The small controls views are built from, so that every screen looks alike: labels in the
// application style, round icon buttons and text buttons by their role, a divider and the
// quantity counter. Each control's colours come from the theme in effect when it paints, so a
// view built once follows a light/dark switch.
namespace controlKit {

QLabel *label(QWidget *parent, appStyle::Text text, appStyle::Tone tone = appStyle::Tone::primaryText,
              const QString &content = QString());
// A view's title, in its title row: it breaks between its words onto another line rather than
// being cut where the row is too narrow for it. Added to its row with a stretch, it takes the
// row's free width.
QLabel *title(QWidget *parent, appStyle::Text text, const QString &content);
// A round icon button `size` across; its icon takes a little over half of it.
CorvaneIconButton *iconButton(QWidget *parent, const QString &glyph, CvAsyncAction action, qreal size = 36,
                              appStyle::IconRole role = appStyle::IconRole::soft);
// The cross of a view's title row, `size` across, named "closeButton" and read "Cerrar". In a
// dialog or sheet it is the last stop of the Tab round, where the keyboard does not start
// (CvModalOverlay::markAsTitleControl).
CorvaneIconButton *closeButton(QWidget *parent, CvAsyncAction close, qreal size = 36);
// The "?" that opens a page of the user manual, `size` across and named "helpButton"; hidden
// while the manual's address is not set (`manualIsSet`), as the other links to such addresses.
// In a dialog's title row it comes before the close control at the end of the Tab round.
CorvaneIconButton *helpButton(QWidget *parent, const AppSettings &settings, CvAsyncAction open,
                              qreal size = 32, appStyle::IconRole role = appStyle::IconRole::soft);
// A row's pencil, 36 across in a thin ring of the theme's border colour, named and explained by
// `label` for a screen reader and a hover.
CorvaneIconButton *pencilButton(QWidget *parent, CvAsyncAction edit, const QString &label);
// A full-width text button in a role, with an optional icon before its label.
CvButtonWidget *button(QWidget *parent, appStyle::ButtonRole role, const QString &text, CvAsyncAction action,
                       const QString &glyph = QString());
// The same, for the three roles: filled with the primary colour; outlined in it; filled with the
// colour of what cancels.
CvButtonWidget *filledButton(QWidget *parent, const QString &text, CvAsyncAction action);
CvButtonWidget *outlinedButton(QWidget *parent, const QString &text, CvAsyncAction action,
                               const QString &glyph = QString());
CvButtonWidget *dangerButton(QWidget *parent, const QString &text, CvAsyncAction action);
QFrame *divider(QWidget *parent);
// Minus, value and plus, from 1 up to `maximum` (none: no upper bound) in steps of `step`; a
// button that does not work is drawn in the theme's alternate colour.
CorvaneCountController *counter(QWidget *parent, int count, std::function<void(int)> onCountChanged,
                                int step = 1, std::optional<int> maximum = std::nullopt);

} // namespace controlKit
