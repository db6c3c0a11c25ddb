/*
 * Moves record fields between JSON and their typed form. Backend answers hold typed JSON values,
 * so readBackend checks the JSON kind; persisted scalars are text, which persistedText writes and
 * restore parses back. Both readers keep one contract: an absent value returns true and leaves the
 * output untouched, a wrong JSON kind returns false with the key and reason in the error, and
 * stored text that is no number is not a failure. Nested records and lists are first unpacked to
 * JSON objects and arrays.
 */
#include "backend/schema/util/record_impl.h"
#include "kit/util/log_categories.h"

#include <QDebug>
#include <QStringList>

#include <cmath>
#include <limits>

namespace record::impl {

namespace {

void setError(QString *error, const char *key, const char *what)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QLatin1String(key), QLatin1String(what));
}

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// A JSON number as an exact integer: integers as they were read, reals only when whole.
std::optional<qint64> exactInteger(const QJsonValue &value)
{
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong || variant.typeId() == QMetaType::Int)
        return variant.toLongLong();
    // 2.5 differs from its truncation 2 and gives none, while a whole 1e3 gives 1000. The range
    // check has to come before the cast, since casting a double outside the qint64 range is
    // undefined behaviour.
    const double real = value.toDouble();
    if (!std::isfinite(real) || std::trunc(real) != real)
        return std::nullopt;
    // 2^63 itself does not fit.
    if (real < -9223372036854775808.0 || real >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(real);
}

// A stored scalar is a text; nothing else is ever written for one.
bool storedText(const QJsonValue &value, const char *key, std::optional<QString> &text, QString *error)
{
    // Success with `text` still unset tells the callers that nothing was stored; false is kept for
    // a wrong kind.
    if (isAbsent(value))
        return true;
    if (!value.isString()) {
        setError(error, key, "a stored value must be text");
        return false;
    }
    text = value.toString();
    return true;
}

void printDeserializingError(const QString &what)
{
    qCWarning(lcRecords).noquote() << QStringLiteral("Error deserializing parameter: ") + what;
}

} // namespace

QString persistedText(const QString &value)
{
    return value;
}
QString persistedText(qint64 value)
{
    return QString::number(value);
}
QString persistedText(double value)
{
    return formatReal(value);
}
QString persistedText(bool value)
{
    // The boolean restore compares with exactly "true", so this spelling must stay in step with
    // it.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The elements arrive as text and stay JSON strings, so the integers 1 and 2 are kept as
// ["1","2"], not [1,2].
QString persistedListText(const QStringList &elementTexts)
{
    OrderedJson list = OrderedJson::array();
    for (const QString &text : elementTexts)
        list.append(text);
    return QString::fromUtf8(list.toCompactJson());
}

bool readBackend(const QJsonValue &value, const char *key, std::optional<QString> &out, QString *error)
{
    if (isAbsent(value))
        return true;
    if (!value.isString()) {
        setError(error, key, "expected text");
        return false;
    }
    out = value.toString();
    return true;
}

bool readBackend(const QJsonValue &value, const char *key, std::optional<qint64> &out, QString *error)
{
    if (isAbsent(value))
        return true;
    const std::optional<qint64> integer = value.isDouble() ? exactInteger(value) : std::nullopt;
    if (!integer) {
        setError(error, key, "expected an integer");
        return false;
    }
    out = integer;
    return true;
}

bool readBackend(const QJsonValue &value, const char *key, std::optional<double> &out, QString *error)
{
    if (isAbsent(value))
        return true;
    if (!value.isDouble()) {
        setError(error, key, "expected a number");
        return false;
    }
    out = value.toDouble();
    return true;
}

bool readBackend(const QJsonValue &value, const char *key, std::optional<bool> &out, QString *error)
{
    if (isAbsent(value))
        return true;
    if (!value.isBool()) {
        setError(error, key, "expected a boolean");
        return false;
    }
    out = value.toBool();
    return true;
}

bool restore(const QJsonValue &value, const char *key, std::optional<QString> &out, QString *error)
{
    return storedText(value, key, out, error);
}

bool restore(const QJsonValue &value, const char *key, std::optional<qint64> &out, QString *error)
{
    std::optional<QString> text;
    if (!storedText(value, key, text, error))
        return false;
    if (text) {
        // Not an integer text: the field stays unset, quietly.
        bool ok = false;
        // " 42 " gives 42; "4.5" or a number past 64 bits turns `ok` false.
        const qint64 integer = text->trimmed().toLongLong(&ok);
        if (ok)
            out = integer;
    }
    return true;
}

bool restore(const QJsonValue &value, const char *key, std::optional<double> &out, QString *error)
{
    std::optional<QString> text;
    if (!storedText(value, key, text, error))
        return false;
    if (!text)
        return true;
    const QString trimmed = text->trimmed();
    if (trimmed == QLatin1String("NaN")) {
        out = std::numeric_limits<double>::quiet_NaN();
    } else if (trimmed == QLatin1String("Infinity") || trimmed == QLatin1String("+Infinity")) {
        out = std::numeric_limits<double>::infinity();
    } else if (trimmed == QLatin1String("-Infinity")) {
        out = -std::numeric_limits<double>::infinity();
    } else {
        bool ok = false;
        const double real = trimmed.toDouble(&ok);
        if (ok && std::isfinite(real))
            out = real;
        else
            printDeserializingError(QStringLiteral("invalid double: %1").arg(*text));
    }
    return true;
}

bool restore(const QJsonValue &value, const char *key, std::optional<bool> &out, QString *error)
{
    std::optional<QString> text;
    if (!storedText(value, key, text, error))
        return false;
    // An exact match without trimming: any other stored text, " true" and "1" included, gives
    // false rather than an unset field.
    if (text)
        out = (*text == QLatin1String("true"));
    return true;
}

// Fills `object` only when it returns Object. An absent value, or text that holds no record, gives
// None and leaves `error` alone; a value that is neither text nor an object gives Failed with
// `error` set.
Decoded decodeNested(const QJsonValue &value, const char *key, QJsonObject &object, QString *error)
{
    if (isAbsent(value))
        return Decoded::None;
    if (value.isObject()) {
        object = value.toObject();
        return Decoded::Object;
    }
    if (!value.isString()) {
        setError(error, key, "a stored record must be text or an object");
        return Decoded::Failed;
    }
    const QString text = value.toString();
    // Tested before parsing because QJsonDocument takes only an object or an array at the top, so
    // a bare null would end as a parse error and None.
    if (text.trimmed() == QLatin1String("null")) {
        // The text "null" stands for a record with every field unset.
        object = QJsonObject();
        return Decoded::Object;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        printDeserializingError(parseError.errorString());
        return Decoded::None;
    }
    if (document.isObject()) {
        object = document.object();
        return Decoded::Object;
    }
    printDeserializingError(QStringLiteral("a stored record is not a JSON object"));
    return Decoded::None;
}

// Takes a list as a JSON array or as the text of one, the form persistedListText writes. False
// leaves `array` untouched and sets no error, so reporting is up to the caller; null and undefined
// give false as well.
bool decodeList(const QJsonValue &value, QJsonArray &array)
{
    if (value.isArray()) {
        array = value.toArray();
        return true;
    }
    if (!value.isString())
        return false;
    // Text that does not parse gives a null document, for which isArray() is false too.
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    if (!document.isArray())
        return false;
    array = document.array();
    return true;
}

// A reason already in `error`, such as a more exact one from reading the element, is kept, so the
// string must be empty before the list is read.
void setListElementError(const char *key, QString *error)
{
    if (error && error->isEmpty())
        setError(error, key, "a stored list element is not a record");
}

size_t hashOf(double value)
{
    // 0.0 and -0.0 are equal and must hash alike.
    return value == 0.0 ? 0 : qHash(value);
}

namespace {

// Calls itself for nested values. Strings and member names go out without quotes or escapes, so
// the result is for reading and cannot be parsed back: a member a with the list 1, x gives {a: [1,
// x]}.
void appendText(QString &out, const OrderedJson &value)
{
    switch (value.kind()) {
    case OrderedJson::Kind::Null:
        out += QLatin1String("null");
        break;
    case OrderedJson::Kind::Bool:
        out += value.toBool() ? QLatin1String("true") : QLatin1String("false");
        break;
    case OrderedJson::Kind::Integer:
        out += QString::number(value.toInteger());
        break;
    case OrderedJson::Kind::Real:
        out += formatReal(value.toReal());
        break;
    case OrderedJson::Kind::String:
        out += value.toString();
        break;
    case OrderedJson::Kind::Array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const OrderedJson &element : value.elements()) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            appendText(out, element);
        }
        out += QLatin1Char(']');
        break;
    }
    case OrderedJson::Kind::Object: {
        out += QLatin1Char('{');
        bool first = true;
        for (const auto &member : value.members()) {
            if (!first)
                out += QLatin1String(", ");
            first = false;
            out += member.first;
            out += QLatin1String(": ");
            appendText(out, member.second);
        }
        out += QLatin1Char('}');
        break;
    }
    }
}

} // namespace

// The type name Foo and a map with a set to 1 give Foo({a: 1}).
QString recordText(const char *typeName, const OrderedJson &map)
{
    QString out = QLatin1String(typeName);
    out += QLatin1Char('(');
    appendText(out, map);
    out += QLatin1Char(')');
    return out;
}

QString memberName(const char *spelling)
{
    // A member that would be a C++ keyword is spelled with a trailing underscore.
    QString name = QLatin1String(spelling);
    // Only one underscore goes: class_ becomes class, and a__ becomes a_.
    if (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    return name;
}

} // namespace record::impl
