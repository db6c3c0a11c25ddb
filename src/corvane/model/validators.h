#pragma once

#include <QString>

#include <functional>
#include <optional>

class QObject;

// A model's validator sees the view it validates for; a form field's sees only the text.
using ModelValidator = std::function<std::optional<QString>(QObject *context, const QString &text)>;
using FieldValidator = std::function<std::optional<QString>(const QString &text)>;

// The field validator of a model validator, bound to the view; no validator gives none.
inline FieldValidator asValidator(const ModelValidator &validator, QObject *context)
{
    if (!validator)
        return {};
    return [validator, context](const QString &text) { return validator(context, text); };
}

// The required-text rule of the forms: "Campo requerido" for an empty text; any other text
// passes, blanks alone included.
inline std::optional<QString> requiredText(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    return std::nullopt;
}
