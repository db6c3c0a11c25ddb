/*
 * Converts a QVariant to JSON by the type it holds, calling itself for the values inside lists and
 * maps so that nested data follows the same rules. Built-in types are matched by ID in the switch,
 * and the two project types are compared after it. A type matched by neither ends in an exception,
 * which also abandons the list or map around it.
 */
#include "kit/util/variant_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <limits>
#include <stdexcept>

OrderedJson jsonFromVariant(const QVariant &value)
{
    // Checked before the type, so a typed but null variant ends here as a default value and does
    // not reach its case below.
    if (!value.isValid() || value.isNull())
        return {};
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Above 9223372036854775807 a cast to the signed type would turn negative, so such a value
        // goes out as a double; up to that limit it stays an integer.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return static_cast<double>(value.toULongLong());
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList: {
        OrderedJson out = OrderedJson::array();
        for (const QString &s : value.toStringList())
            out.append(s);
        return out;
    }
    case QMetaType::QVariantList: {
        OrderedJson out = OrderedJson::array();
        for (const QVariant &v : value.toList())
            out.append(jsonFromVariant(v));
        return out;
    }
    case QMetaType::QVariantMap: {
        OrderedJson out = OrderedJson::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out.insert(it.key(), jsonFromVariant(it.value()));
        return out;
    }
    case QMetaType::QJsonValue:
        return OrderedJson::fromQJsonValue(value.toJsonValue());
    case QMetaType::QJsonObject:
        return OrderedJson::fromQJsonValue(QJsonValue(value.toJsonObject()));
    case QMetaType::QJsonArray:
        return OrderedJson::fromQJsonValue(QJsonValue(value.toJsonArray()));
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = value.toJsonDocument();
        return doc.isArray() ? OrderedJson::fromQJsonValue(doc.array())
                             : OrderedJson::fromQJsonValue(doc.object());
    }
    default:
        break;
    }
    // IDs of these types are only given at run time, so they cannot be case labels.
    if (type == QMetaType::fromType<OrderedJson>())
        return value.value<OrderedJson>();
    if (type == QMetaType::fromType<OrderedVariantMap>()) {
        OrderedJson out = OrderedJson::object();
        for (const auto &member : value.value<OrderedVariantMap>())
            out.insert(member.first, jsonFromVariant(member.second));
        return out;
    }
    // The type name can be null, and a null pointer must not be appended to a std::string.
    throw std::runtime_error(std::string("Converting object to an encodable object failed: ") +
                             (type.name() ? type.name() : "unknown"));
}
