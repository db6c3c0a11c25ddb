#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class BaseStruct;
class CvPlace;
class DateTimeRange;
class LatLng;
class QJsonObject;

// The one text encoding of typed values: the persisted form of records, the stored sign-in
// user and the route parameters all turn values into text and back through serializeParam and
// deserializeParam.
//
// Values travel as QVariant: integers (any integer type; qint64 on reading), double, QString,
// bool, QDateTime, DateTimeRange, LatLng, QColor, CvPlace, CvUploadedFile, JSON (OrderedJson,
// QJsonValue/Object/Array, QVariantList/Map) and records (StructPtr). An invalid QVariant is
// "no value".
//
// Records are handled type-erased: a record travels as a StructPtr, and a record builder turns
// a JSON object into a StructPtr of one record type (nullptr when it gives no record). Typed
// wrappers for record code (RecordBuilder<R>, structParam, deserializeStruct...) are in
// backend/schema/util/schema_util.h.

enum class ParamType {
    Int,
    Double,
    String,
    Bool,
    DateTime,
    DateTimeRange,
    LatLng,
    Color,
    CvPlace,
    CvUploadedFile,
    JSON,
    DataStruct,
};

// "ParamType.int", "ParamType.DataStruct", ...
QString paramTypeName(ParamType type);

using StructPtr = std::shared_ptr<const BaseStruct>;
using StructBuilder = std::function<StructPtr(const QJsonObject &)>;

// The text of `param` in `paramType`, or none for no value. In list mode `param` must be a list;
// each element is written with list mode off, elements that give none are dropped, and the
// result is the compact JSON array of the remaining texts. Never throws: a failure prints
// "Error serializing parameter: <error>" to the debug output and gives none. A DataStruct value
// that is not a record gives none without a message.
std::optional<QString> serializeParam(const QVariant &param, ParamType paramType, bool isList = false);

// The value of `param` read as `paramType`, or an invalid QVariant for none. Never throws:
// a malformed text prints "Error deserializing parameter: <error>" and gives none; the cases
// that simply have no value (an int text that is not a number, a range or point with the
// wrong number of parts, DataStruct without a builder) give none quietly. DataStruct gives a
// StructPtr; JSON gives an OrderedJson.
QVariant deserializeParam(const std::optional<QString> &param, ParamType paramType,
                          const StructBuilder &structBuilder = {});

// Reads a nested record (list mode off: a JSON object goes to the builder, a text is read by
// deserializeParam) or a list of records (list mode on: a JSON array, or a text holding one;
// anything else gives none quietly). Gives an invalid QVariant for none, a StructPtr, or a
// QList<StructPtr>. Throws std::runtime_error when a value that must be text is not, and when
// a list element gives no record.
QVariant deserializeStructParam(const QJsonValue &param, ParamType paramType, bool isList,
                                const StructBuilder &structBuilder);

// A place as the JSON text {"latLng":"lat,lng","name":..,"address":..,"city":..,"state":..,
// "country":..,"zipCode":..}, and back. placeFromString throws std::runtime_error when the
// text is not such an object, a member has the wrong kind or the point cannot be read.
QString placeToString(const CvPlace &place);
CvPlace placeFromString(const QString &text);

// "lat,lng" back to a point: none unless there are exactly two parts; throws
// std::runtime_error when a part (trimmed) is not a real number.
std::optional<LatLng> latLngFromString(const QString &text);

// "startMs|endMs" (milliseconds since the epoch, UTC) and back; reading gives local times.
// dateTimeRangeFromString gives none unless there are exactly two parts, and throws
// std::runtime_error when a part is not an integer or lies out of range.
QString dateTimeRangeToString(const DateTimeRange &range);
std::optional<DateTimeRange> dateTimeRangeFromString(const QString &text);
