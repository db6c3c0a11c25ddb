#pragma once

#include "kit/model/number_bound.h"

#include <QString>

#include <functional>
#include <limits>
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
inline std::optional<QString> requiredTextRule(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Campo requerido");
    return std::nullopt;
}

// The whole number a field of digits holds (leading zeros drop out); none for an empty text, a
// text with anything but the digits 0 to 9, or a number too large for 64 bits.
inline std::optional<qint64> wholeNumberOf(const QString &digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// A number typed in a field of digits past `bound` (its column's), or too large for 64 bits: the
// bound's message (the bound of 64 bits without one), so that what the user typed is never sent
// as something else. None for an empty text.
inline std::optional<QString> wholeNumberBoundRule(const QString &digits, NumberBound bound)
{
    if (!bound)
        bound = {NumberBound::Kind::wholeNumber, std::numeric_limits<qint64>::max()};
    const std::optional<qint64> number = wholeNumberOf(digits);
    if (!digits.isEmpty() && (!number || !bound.takesWhole(*number)))
        return bound.message(true);
    return std::nullopt;
}

// A required number typed in a field of digits: "Campo requerido" when empty, and the bound's
// message when it is past its column's bound.
inline std::optional<QString> requiredWholeNumberRule(const QString &digits, NumberBound bound = {})
{
    if (const std::optional<QString> missing = requiredTextRule(digits))
        return missing;
    return wholeNumberBoundRule(digits, bound);
}
