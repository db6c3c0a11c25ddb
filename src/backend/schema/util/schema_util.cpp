/*
 * Strict number casts for JSON values: no value gives none, a number that fits the wanted type is
 * returned, and anything else throws with the value's kind named in the message.
 */
#include "backend/schema/util/schema_util.h"

#include <stdexcept>

namespace {

const char *kindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return "bool";
    case QJsonValue::Double:
        return "double";
    case QJsonValue::String:
        return "String";
    case QJsonValue::Array:
        return "List";
    case QJsonValue::Object:
        return "Map";
    // Covers null and undefined, for which both casts return before they need a name.
    default:
        return "Null";
    }
}

} // namespace

template <> std::optional<qint64> castToType<qint64>(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble()) {
        // toInteger() gives the exact integer for a whole number that fits 64 bits and the
        // fallback otherwise; two different fallbacks tell the cases apart.
        const qint64 first = value.toInteger(0);
        // For 2.5 the two calls give 0 and 1, so the cast goes on to throw; for a real 0 both give
        // 0, which one call alone could not tell from its fallback.
        const qint64 second = value.toInteger(1);
        if (first == second)
            return first;
    }
    throw std::runtime_error(std::string("type '") + kindName(value) + "' is not a subtype of type 'int'");
}

template <> std::optional<double> castToType<double>(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble())
        return value.toDouble();
    throw std::runtime_error(std::string("type '") + kindName(value) + "' is not a subtype of type 'double'");
}
