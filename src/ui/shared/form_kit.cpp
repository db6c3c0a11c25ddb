/*
 * Builds ready-made form pieces: the first two functions fill an options struct and hand it to the
 * control's constructor together with the caller's controller, while the third assembles a frame
 * and a label directly. Nothing is kept between calls, and what comes back is a new widget under
 * the given parent.
 */
#include "ui/shared/form_kit.h"

#include "kit/controls/corvane_drop_down.h"
#include "kit/controls/corvane_text_field.h"
#include "kit/cv_button_options.h"
#include "kit/theme/app_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace formKit {

CorvaneDropDown *dropDown(QWidget *parent, FormFieldController<std::optional<QString>> *controller,
                          const QStringList &values, const QStringList &labels, const QString &hint,
                          std::function<void(const std::optional<QString> &)> onChanged,
                          appStyle::FieldRole role)
{
    CorvaneDropDown::Options options;
    options.controller = controller;
    options.options = values;
    options.optionLabels = labels;
    options.hintText = hint;
    options.onChanged = std::move(onChanged);
    options.role = role;
    // Only the form role asks for unlimited width; with another role the width stays at the
    // default of the options.
    if (role == appStyle::FieldRole::form)
        options.width = CvButtonOptions::infinity;
    return new CorvaneDropDown(options, parent);
}

CorvaneTextField *descriptionField(QWidget *parent, FormFieldController<QString> *controller, TextBound bound,
                                   const QString &hint, int maxLines)
{
    CorvaneTextField::Options description;
    description.label = QStringLiteral("Descripción (Opcional)");
    description.hint = hint;
    description.mode = CorvaneTextField::Mode::MultiLine;
    description.lines = 2;
    description.maxLines = maxLines;
    description.bound = bound;
    auto *field = new CorvaneTextField(controller, description, parent);
    // The name is the same for each description field, so a search by name under a parent holding
    // two of them cannot tell them apart.
    field->setObjectName(QStringLiteral("descriptionField"));
    return field;
}

// Through `shown` a caller gets the inner label, to change its text later, for example when a
// subtotal is recalculated. The label belongs to the box and is deleted with it, so that pointer
// must not be used after the box is gone.
QFrame *framedLine(QWidget *parent, const QString &text, QLabel **shown)
{
    auto *box = new QFrame(parent);
    appStyle::setSurface(box, appStyle::Surface::card);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    auto *label = new QLabel(text, box);
    appStyle::setText(label, appStyle::Text::titleMedium);
    row->addWidget(label, 1);
    if (shown)
        *shown = label;
    return box;
}

} // namespace formKit
