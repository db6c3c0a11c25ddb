#pragma once

#include "corvane/model/form_field_controller.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CorvaneDropDown;
class QFrame;
class QLabel;
class QWidget;

// Pieces the payment, discount and simple-order dialogs (and the simple-order settings) share.
namespace paymentViewKit {

// A full-width selection box in the theme's field colours.
CorvaneDropDown *dropDown(QWidget *parent, FormFieldController<std::optional<QString>> *controller,
                          const QStringList &values, const QStringList &labels, const QString &hint,
                          std::function<void(const std::optional<QString> &)> onChanged);
// A framed box (the card surface) holding one line of text: "Subtotal: $1,500".
QFrame *framedLine(QWidget *parent, const QString &text, QLabel **shown = nullptr);

} // namespace paymentViewKit
