/*
 * Turns typed navigation parameters into text and back, choosing the conversion by `ParamType`.
 * The helpers report a bad value by throwing through `fail`; `serializeParam` and
 * `deserializeParam` catch that, log it and give no value, while `deserializeStructParam` and the
 * place, point and range functions let it reach their caller. A list is written as a JSON array
 * holding the text of each element. The writing and reading halves share their formats, so a
 * change to one needs the same change in the other.
 */
#include "kit/nav/serialization_util.h"

#include "kit/util/base_struct.h"
#include "kit/util/cv_place.h"
#include "kit/util/cv_uploaded_file.h"
#include "kit/util/date_time_range.h"
#include "kit/util/lat_lng.h"
#include "kit/util/log_categories.h"
#include "kit/util/ordered_json.h"
#include "kit/util/variant_json.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// The furthest instant from the epoch that a date-time may hold, in milliseconds.
constexpr qint64 kMaxMillisecondsFromEpoch = Q_INT64_C(8640000000000000);

// Being `[[noreturn]]`, it can end a case of `serializeOne` without a break or a return after it.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Booleans are left out, so `true` given for an Int parameter is refused instead of being written
// as 1.
bool isIntegerType(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isRealType(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
}

QString typeNameOf(const QVariant &value)
{
    return QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "none");
}

// A decimal integer text, blanks around it ignored; none for anything else.
std::optional<qint64> parseIntegerText(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    // Digits that match the pattern may still overflow 64 bits: "9223372036854775808" gives none.
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A decimal real text (sign, fraction, exponent), NaN or Infinity, blanks around it ignored.
double parseRealText(const QString &text)
{
    // Digits may stand on one side of the point alone: "5." and ".5" match, "." does not.
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    // The special words are compared in this exact case; "nan" goes on to the pattern and fails
    // there.
    if (trimmed == u"NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (trimmed == u"Infinity" || trimmed == u"+Infinity")
        return std::numeric_limits<double>::infinity();
    if (trimmed == u"-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (pattern.match(trimmed).hasMatch()) {
        bool ok = false;
        const double value = trimmed.toDouble(&ok);
        if (ok)
            return value;
        // Out of the range of a double: a decimal that large reads as infinity.
        if (!trimmed.contains(u'e') && !trimmed.contains(u'E'))
            return trimmed.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                            : std::numeric_limits<double>::infinity();
        // With an exponent the text may be too large or too small for a double, and the toolkit's
        // own result tells the two apart: infinity for "1e999", zero for "1e-999".
        return trimmed.toDouble();
    }
    fail(QStringLiteral("FormatException: Invalid double: ") + text);
}

QDateTime instantFromMilliseconds(qint64 milliseconds)
{
    if (milliseconds > kMaxMillisecondsFromEpoch || milliseconds < -kMaxMillisecondsFromEpoch)
        fail(QStringLiteral("Invalid argument: the instant %1 ms lies out of range").arg(milliseconds));
    // Local time changes only how the instant is shown; `millisecondsOf` gives the same number
    // back.
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime);
}

qint64 millisecondsOf(const QDateTime &instant)
{
    // Checked first, because a number taken from an invalid date-time would read back as a real
    // instant.
    if (!instant.isValid())
        fail(QStringLiteral("an invalid date-time has no instant"));
    return instant.toMSecsSinceEpoch();
}

// Colours. The value type lives in the GUI module, which this layer does not link; the GUI
// module registers the conversions between a colour and its "#rrggbb" / "#aarrggbb" text, and
// those are what we go through.
QMetaType colorType()
{
    // Built from the type's number alone, so it compiles without the GUI module; `colorFromCss`
    // checks that the type is really there at run time.
    return QMetaType(QMetaType::QColor);
}

QString colorToCss(const QVariant &color)
{
    QString qtName;
    if (!QMetaType::convert(color.metaType(), color.constData(), QMetaType::fromType<QString>(), &qtName))
        fail(QStringLiteral("the colour cannot be written"));
    qtName = qtName.toLower();
    // For example, "#80ff0000" becomes "#ff000080".
    if (qtName.size() == 9) // "#aarrggbb" from the toolkit; CSS puts the alpha last
        return u'#' + qtName.mid(3) + qtName.mid(1, 2);
    return qtName;
}

QVariant colorFromCss(const QString &text)
{
    const QMetaType type = colorType();
    if (!type.isValid())
        fail(QStringLiteral("colours are not available"));
    // The lengths with a CSS meaning: three or four digits in the short form, six or eight in the
    // long one. Any other text, such as a colour name, goes to the toolkit unchanged.
    static const QRegularExpression hex(
        QStringLiteral("^#([0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    QString qtName = text.trimmed();
    if (hex.match(qtName).hasMatch()) {
        QString digits = qtName.mid(1);
        // The short form doubles each digit, and an alpha then moves to the front as the toolkit
        // expects: "#f008" becomes "ff000088" and then "#88ff0000".
        if (digits.size() <= 4) {
            QString doubled;
            for (const QChar c : digits)
                doubled += QString(2, c);
            digits = doubled;
        }
        qtName = digits.size() == 8 ? u'#' + digits.mid(6) + digits.left(6) : u'#' + digits;
    }
    // A default colour of the run-time type, which serves as the storage that the conversion
    // writes into.
    QVariant color(type);
    if (!QMetaType::convert(QMetaType::fromType<QString>(), &qtName, type, color.data()))
        fail(QStringLiteral("Invalid colour: ") + text);
    // The toolkit gives an invalid colour for a name it does not know.
    QString check;
    if (!QMetaType::convert(type, color.constData(), QMetaType::fromType<QString>(), &check) ||
        !(check.startsWith(u'#') && check.size() >= 7))
        fail(QStringLiteral("Invalid colour: ") + text);
    return color;
}

// A value of the wrong type fails rather than being converted, so the text "12" is refused as an
// Int although QVariant could turn it into a number. Two cases differ: JSON takes whatever
// `jsonFromVariant` makes of the value, and DataStruct gives no text, without an error, for a null
// record or a value that is no record.
std::optional<QString> serializeOne(const QVariant &param, ParamType paramType)
{
    switch (paramType) {
    case ParamType::Int:
        if (isIntegerType(param))
            return QString::number(param.toLongLong());
        // A real without a fraction passes as an integer: 3.0 gives "3", 3.5 fails. The limit lies
        // just under the largest 64-bit number, about 9.22e18, so the cast cannot overflow. NaN
        // fails the equality and infinity fails the limit.
        if (isRealType(param) && std::trunc(param.toDouble()) == param.toDouble() &&
            std::abs(param.toDouble()) < 9.2e18)
            return QString::number(static_cast<qint64>(param.toDouble()));
        fail(QStringLiteral("type '%1' is not an integer").arg(typeNameOf(param)));
    case ParamType::Double:
        if (isRealType(param) || isIntegerType(param))
            return formatReal(param.toDouble());
        fail(QStringLiteral("type '%1' is not a number").arg(typeNameOf(param)));
    case ParamType::String:
        if (param.metaType().id() == QMetaType::QString)
            return param.toString();
        fail(QStringLiteral("type '%1' is not a text").arg(typeNameOf(param)));
    case ParamType::Bool:
        if (param.metaType().id() == QMetaType::Bool)
            return param.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        fail(QStringLiteral("type '%1' is not a boolean").arg(typeNameOf(param)));
    case ParamType::DateTime:
        if (param.metaType().id() == QMetaType::QDateTime)
            return QString::number(millisecondsOf(param.toDateTime()));
        fail(QStringLiteral("type '%1' is not a date-time").arg(typeNameOf(param)));
    case ParamType::DateTimeRange:
        if (param.metaType() == QMetaType::fromType<DateTimeRange>())
            return dateTimeRangeToString(param.value<DateTimeRange>());
        fail(QStringLiteral("type '%1' is not a date-time range").arg(typeNameOf(param)));
    case ParamType::LatLng:
        if (param.metaType() == QMetaType::fromType<LatLng>())
            return param.value<LatLng>().serialize();
        fail(QStringLiteral("type '%1' is not a point").arg(typeNameOf(param)));
    case ParamType::Color:
        if (param.metaType().id() == QMetaType::QColor)
            return colorToCss(param);
        fail(QStringLiteral("type '%1' is not a colour").arg(typeNameOf(param)));
    case ParamType::CvPlace:
        if (param.metaType() == QMetaType::fromType<CvPlace>())
            return placeToString(param.value<CvPlace>());
        fail(QStringLiteral("type '%1' is not a place").arg(typeNameOf(param)));
    case ParamType::CvUploadedFile:
        if (param.metaType() == QMetaType::fromType<CvUploadedFile>())
            return param.value<CvUploadedFile>().serialize();
        fail(QStringLiteral("type '%1' is not an uploaded file").arg(typeNameOf(param)));
    case ParamType::JSON:
        return QString::fromUtf8(jsonFromVariant(param).toCompactJson());
    case ParamType::DataStruct:
        if (param.metaType() == QMetaType::fromType<StructPtr>()) {
            const StructPtr record = param.value<StructPtr>();
            if (record)
                return record->serialize();
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// A bad text ends in one of two ways. For Int and DateTime, a text that is no integer gives an
// invalid value quietly; for Double, Color and JSON it throws, which `deserializeParam` logs. A
// range or a point does either: the wrong number of parts gives an invalid value, a part that is
// no number throws.
QVariant deserializeOne(const QString &param, ParamType paramType, const StructBuilder &structBuilder)
{
    switch (paramType) {
    case ParamType::Int: {
        const auto value = parseIntegerText(param);
        return value ? QVariant(*value) : QVariant();
    }
    case ParamType::Double:
        return parseRealText(param);
    case ParamType::String:
        return param;
    case ParamType::Bool:
        // Any text but exactly "true" reads as false, "TRUE" and an empty text included, so a
        // boolean never comes back invalid.
        return param == u"true";
    case ParamType::DateTime: {
        const auto milliseconds = parseIntegerText(param);
        return milliseconds ? QVariant(instantFromMilliseconds(*milliseconds)) : QVariant();
    }
    case ParamType::DateTimeRange: {
        const auto range = dateTimeRangeFromString(param);
        return range ? QVariant::fromValue(*range) : QVariant();
    }
    case ParamType::LatLng: {
        const auto point = latLngFromString(param);
        return point ? QVariant::fromValue(*point) : QVariant();
    }
    case ParamType::Color:
        return colorFromCss(param);
    case ParamType::CvPlace:
        return QVariant::fromValue(placeFromString(param));
    case ParamType::CvUploadedFile:
        return QVariant::fromValue(CvUploadedFile::deserialize(param));
    case ParamType::JSON: {
        QString error;
        const auto json = OrderedJson::parse(param.toUtf8(), &error);
        if (!json)
            fail(QStringLiteral("FormatException: ") + error);
        return QVariant::fromValue(*json);
    }
    case ParamType::DataStruct: {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(param.toUtf8(), &error);
        QJsonObject object;
        if (error.error != QJsonParseError::NoError) {
            // JSON null is not a document; it stands for an empty record.
            if (param.trimmed() != u"null")
                fail(QStringLiteral("FormatException: ") + error.errorString());
        } else if (document.isObject()) {
            object = document.object();
        } else {
            fail(QStringLiteral("a record must be a JSON object, not an array"));
        }
        // Tested only after the parsing, so a broken text is still reported when no builder was
        // given.
        if (!structBuilder)
            return {};
        const StructPtr record = structBuilder(object);
        return record ? QVariant::fromValue(record) : QVariant();
    }
    }
    return {};
}

// A null member reads as an empty text. One of another type, such as a zip code written as a
// number, fails the whole place instead of being converted.
OrderedJson textMember(const OrderedJson &object, const QString &key)
{
    const OrderedJson value = object.value(key);
    if (value.isNull())
        return QString();
    if (!value.isString())
        fail(QStringLiteral("the member \"%1\" of a place is not a text").arg(key));
    return value;
}

} // namespace

// The texts do not follow the enumerators' casing throughout (`Int` gives "ParamType.int",
// `String` gives "ParamType.String"), so a new type needs its own case; without one the result is
// a null text.
QString paramTypeName(ParamType type)
{
    switch (type) {
    case ParamType::Int:
        return QStringLiteral("ParamType.int");
    case ParamType::Double:
        return QStringLiteral("ParamType.double");
    case ParamType::String:
        return QStringLiteral("ParamType.String");
    case ParamType::Bool:
        return QStringLiteral("ParamType.bool");
    case ParamType::DateTime:
        return QStringLiteral("ParamType.DateTime");
    case ParamType::DateTimeRange:
        return QStringLiteral("ParamType.DateTimeRange");
    case ParamType::LatLng:
        return QStringLiteral("ParamType.LatLng");
    case ParamType::Color:
        return QStringLiteral("ParamType.Color");
    case ParamType::CvPlace:
        return QStringLiteral("ParamType.CvPlace");
    case ParamType::CvUploadedFile:
        return QStringLiteral("ParamType.CvUploadedFile");
    case ParamType::JSON:
        return QStringLiteral("ParamType.JSON");
    case ParamType::DataStruct:
        return QStringLiteral("ParamType.DataStruct");
    }
    return {};
}

// No value means either that the parameter was absent or that it could not be written; only the
// log tells the two apart. For a list it calls itself once for each element with `isList` false.
std::optional<QString> serializeParam(const QVariant &param, ParamType paramType, bool isList)
{
    try {
        if (!param.isValid())
            return std::nullopt;
        if (!isList)
            return serializeOne(param, paramType);

        // Texts and byte arrays are ruled out before the general question of convertibility, so
        // that neither is ever taken for a list of its characters.
        const int id = param.metaType().id();
        const bool isListValue =
            id != QMetaType::QString && id != QMetaType::QByteArray &&
            (id == QMetaType::QVariantList || id == QMetaType::QStringList ||
             param.metaType() == QMetaType::fromType<QList<StructPtr>>() ||
             QMetaType::canConvert(param.metaType(), QMetaType::fromType<QVariantList>()));
        if (!isListValue)
            fail(QStringLiteral("type '%1' is not a list").arg(typeNameOf(param)));
        QVariantList elements;
        // A list of records is unpacked by hand, so it does not depend on `toList` knowing that
        // type.
        if (param.metaType() == QMetaType::fromType<QList<StructPtr>>()) {
            for (const StructPtr &record : param.value<QList<StructPtr>>())
                elements.append(QVariant::fromValue(record));
        } else {
            elements = param.toList();
        }
        OrderedJson texts = OrderedJson::array();
        // Each element has its own catch in the inner call, so one that cannot be written is left
        // out and the rest move up: the Int list 1, "x", 3 becomes ["1","3"]. A list whose
        // elements all fail gives an empty array, not a missing value.
        for (const QVariant &element : elements) {
            const auto text = serializeParam(element, paramType, false);
            if (text)
                texts.append(*text);
        }
        return QString::fromUtf8(texts.toCompactJson());
    } catch (const std::exception &error) {
        qCDebug(lcRouter).noquote() << QStringLiteral("Error serializing parameter: ") +
                                           QString::fromStdString(error.what());
        return std::nullopt;
    }
}

// Reads a single value and has no list mode. An invalid result stands for an absent parameter as
// well as for an unreadable one, and only failures that throw leave a warning in the log.
QVariant deserializeParam(const std::optional<QString> &param, ParamType paramType,
                          const StructBuilder &structBuilder)
{
    try {
        if (!param)
            return {};
        return deserializeOne(*param, paramType, structBuilder);
    } catch (const std::exception &error) {
        qCWarning(lcRouter).noquote()
            << QStringLiteral("Error deserializing parameter: ") + QString::fromStdString(error.what());
        return {};
    }
}

// Reads a nested record, or a list of them, given as JSON objects or as their text. Failures
// raised here are not caught, so a caller must be ready for an exception as well as for an invalid
// value.
QVariant deserializeStructParam(const QJsonValue &param, ParamType paramType, bool isList,
                                const StructBuilder &structBuilder)
{
    if (param.isUndefined() || param.isNull())
        return {};

    // An object goes straight to the builder, whatever `paramType` says, and an exception from the
    // builder escapes. A text goes through `deserializeParam`, so broken JSON inside it is logged
    // and comes back as an invalid value.
    const auto readOne = [&](const QJsonValue &value) -> QVariant {
        if (value.isObject())
            return structBuilder ? QVariant::fromValue(structBuilder(value.toObject())) : QVariant();
        if (!value.isString())
            fail(QStringLiteral("a nested record must be a JSON object or its text"));
        return deserializeParam(value.toString(), paramType, structBuilder);
    };

    if (!isList) {
        QVariant record = readOne(param);
        // A builder may return a null pointer, which still makes a valid variant; callers get an
        // invalid one instead, so testing `isValid` is enough.
        if (record.isValid() && !record.value<StructPtr>())
            return {};
        return record;
    }

    QJsonArray elements;
    if (param.isArray()) {
        elements = param.toArray();
    } else {
        // Besides an array, the list may be the text that `serializeParam` writes, whose elements
        // are themselves texts that `readOne` parses in turn. A text that holds no JSON array
        // gives no value rather than an error.
        if (!param.isString())
            return {};
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(param.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return {};
        elements = document.array();
    }
    QList<StructPtr> records;
    records.reserve(elements.size());
    for (const QJsonValue &element : elements) {
        const QVariant record = readOne(element);
        const StructPtr pointer = record.isValid() ? record.value<StructPtr>() : StructPtr();
        // One bad element fails the whole list here, whereas `serializeParam` leaves such an
        // element out. The records returned therefore match the elements read one for one, in the
        // same order.
        if (!pointer)
            fail(QStringLiteral("an element of a list of records gives no record"));
        records.append(pointer);
    }
    // This is the list type that `serializeParam` recognises, so the result can be written again
    // as it is.
    return QVariant::fromValue(records);
}

// The point is stored as its own text, not as a nested object, and `placeFromString` accepts no
// other form of it.
QString placeToString(const CvPlace &place)
{
    const OrderedJson object = OrderedJson::object({
        {QStringLiteral("latLng"), place.latLng.serialize()},
        {QStringLiteral("name"), place.name},
        {QStringLiteral("address"), place.address},
        {QStringLiteral("city"), place.city},
        {QStringLiteral("state"), place.state},
        {QStringLiteral("country"), place.country},
        {QStringLiteral("zipCode"), place.zipCode},
    });
    return QString::fromUtf8(object.toCompactJson());
}

// Throws on a text that is no JSON object or has a member of the wrong type, so a place is read
// whole or not at all.
CvPlace placeFromString(const QString &text)
{
    QString error;
    const auto parsed = OrderedJson::parse(text.toUtf8(), &error);
    if (!parsed)
        fail(QStringLiteral("FormatException: ") + error);
    if (!parsed->isObject())
        fail(QStringLiteral("a place must be a JSON object"));

    CvPlace place;
    const OrderedJson point = parsed->value(QStringLiteral("latLng"));
    // With a null point the place keeps the one it was constructed with.
    if (!point.isNull()) {
        if (!point.isString())
            fail(QStringLiteral("the member \"latLng\" of a place is not a text"));
        const auto latLng = latLngFromString(point.toString());
        // Reached when the text does not have exactly two parts; a part that is no number has
        // already thrown inside `latLngFromString`.
        if (!latLng)
            fail(QStringLiteral("the point of a place cannot be read: ") + point.toString());
        place.latLng = *latLng;
    }
    place.name = textMember(*parsed, QStringLiteral("name")).toString();
    place.address = textMember(*parsed, QStringLiteral("address")).toString();
    place.city = textMember(*parsed, QStringLiteral("city")).toString();
    place.state = textMember(*parsed, QStringLiteral("state")).toString();
    place.country = textMember(*parsed, QStringLiteral("country")).toString();
    place.zipCode = textMember(*parsed, QStringLiteral("zipCode")).toString();
    return place;
}

// "19.4,-99.1" gives a point with those two numbers in that order. Without exactly one comma there
// is no value, while a part that is not a number throws from `parseRealText`, so callers meet both
// outcomes.
std::optional<LatLng> latLngFromString(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    return LatLng(parseRealText(parts.at(0).trimmed()), parseRealText(parts.at(1).trimmed()));
}

// Writes both instants in milliseconds since the epoch, as in "0|1000" for the first second after
// it. An invalid start or end throws.
QString dateTimeRangeToString(const DateTimeRange &range)
{
    return QString::number(millisecondsOf(range.start)) + u'|' + QString::number(millisecondsOf(range.end));
}

std::optional<DateTimeRange> dateTimeRangeFromString(const QString &text)
{
    const QStringList parts = text.split(u'|');
    if (parts.size() != 2)
        return std::nullopt;
    QDateTime instants[2];
    for (int i = 0; i < 2; ++i) {
        const auto milliseconds = parseIntegerText(parts.at(i));
        // The two parts are there, so a bad number is an error and not a missing range: "5" gives
        // no value, but "5|x" throws.
        if (!milliseconds)
            fail(QStringLiteral("FormatException: Invalid integer: ") + parts.at(i));
        instants[i] = instantFromMilliseconds(*milliseconds);
    }
    return DateTimeRange(instants[0], instants[1]);
}
