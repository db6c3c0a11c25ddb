#pragma once

#include "kit/model/form_field_controller.h"
#include "kit/model/text_bound.h"
#include "kit/theme/control_roles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CorvaneDropDown;
class CorvaneTextField;
class QFrame;
class QLabel;
class QWidget;

// The pieces of forms beside the text field: a selection box bound to the model's controller,
// a record's description field, and a framed line that shows one figure ("Subtotal: $1,500").
namespace formKit {

// A selection box offering `values` under `labels`, full width in a form (or 40 high among a
// list's filters); its colours come from the theme in effect when it paints. `onChanged` hears
// every change of the controller.
CorvaneDropDown *dropDown(QWidget *parent, FormFieldController<std::optional<QString>> *controller,
                          const QStringList &values, const QStringList &labels, const QString &hint,
                          std::function<void(const std::optional<QString> &)> onChanged,
                          appStyle::FieldRole role = appStyle::FieldRole::form);
// The optional description of a record ("Descripción (Opcional)"), two lines high, growing to
// `maxLines` (0: without end) as it fills, up to the `bound` of its column; `hint` stands in it
// while empty.
CorvaneTextField *descriptionField(QWidget *parent, FormFieldController<QString> *controller, TextBound bound,
                                   const QString &hint = QStringLiteral("Ingrese una descripción..."),
                                   int maxLines = 0);
// A framed box (the card surface) holding one line of text.
QFrame *framedLine(QWidget *parent, const QString &text, QLabel **shown = nullptr);

} // namespace formKit
