#pragma once

#include "kit/nav/serialization_util.h"
#include "kit/util/log_categories.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// Readers the records use on backend answers and persisted forms, and typed wrappers over the
// type-erased record handling of serialization_util.h.
//
// A record builder turns a JSON object into one record of type R, or gives none; the records'
// fromMap and fromSerializableMap are builders. The wrappers below erase R to a StructPtr for
// the encoding and cast the results back, so record code stays typed:
//
//   serializeParam(structParam(nested), ParamType::DataStruct);
//   serializeParam(structListParam(items), ParamType::DataStruct, true);
//   auto nested = deserializeStruct<FooStruct>(data.value("foo"), &FooStruct::fromSerializableMap);
//   auto items = deserializeStructList<FooStruct>(data.value("foos"), &FooStruct::fromSerializableMap);
//   auto rows = getStructList<FooStruct>(data.value("foos"), &FooStruct::fromMap);
template <typename R> using RecordBuilder = std::function<std::optional<R>(const QJsonObject &)>;

template <typename R> StructBuilder eraseRecordBuilder(RecordBuilder<R> builder)
{
    return [builder = std::move(builder)](const QJsonObject &object) -> StructPtr {
        std::optional<R> record = builder(object);
        return record ? std::make_shared<const R>(std::move(*record)) : StructPtr();
    };
}

// A record as a value for serializeParam with ParamType::DataStruct.
template <typename R> QVariant structParam(const R &record)
{
    return QVariant::fromValue(StructPtr(std::make_shared<const R>(record)));
}

// A list of records as a value for serializeParam with ParamType::DataStruct in list mode.
template <typename R> QVariant structListParam(const QList<R> &records)
{
    QList<StructPtr> erased;
    erased.reserve(records.size());
    for (const R &record : records)
        erased.append(std::make_shared<const R>(record));
    return QVariant::fromValue(erased);
}

// A record read back from what deserializeParam or deserializeStructParam gave.
template <typename R> std::optional<R> structFromParam(const QVariant &value)
{
    if (!value.isValid() || value.metaType() != QMetaType::fromType<StructPtr>())
        return std::nullopt;
    const StructPtr record = value.value<StructPtr>();
    if (!record)
        return std::nullopt;
    return *std::static_pointer_cast<const R>(record);
}

// deserializeStructParam with list mode off, typed. Throws as deserializeStructParam does.
template <typename R> std::optional<R> deserializeStruct(const QJsonValue &value, RecordBuilder<R> builder)
{
    return structFromParam<R>(deserializeStructParam(value, ParamType::DataStruct, false,
                                                     eraseRecordBuilder<R>(std::move(builder))));
}

// deserializeStructParam in list mode, typed. Throws as deserializeStructParam does.
template <typename R>
std::optional<QList<R>> deserializeStructList(const QJsonValue &value, RecordBuilder<R> builder)
{
    const QVariant records =
        deserializeStructParam(value, ParamType::DataStruct, true, eraseRecordBuilder<R>(std::move(builder)));
    if (!records.isValid())
        return std::nullopt;
    QList<R> typed;
    for (const StructPtr &record : records.value<QList<StructPtr>>())
        typed.append(*std::static_pointer_cast<const R>(record));
    return typed;
}

// One JSON value as the wanted number type (qint64 or double), or none for no value (undefined
// or null). A real is accepted as an integer when it is whole (3.0 gives 3), an integer as a
// real (5 gives 5.0); anything else throws std::runtime_error (2.5 or "3" as an integer, a
// text or boolean as a real). 64-bit integers stay exact.
template <typename T> std::optional<T> castToType(const QJsonValue &value);
template <> std::optional<qint64> castToType<qint64>(const QJsonValue &value);
template <> std::optional<double> castToType<double>(const QJsonValue &value);

// The records of a JSON array: each element that is a JSON object goes to the builder in
// order, and the records it gives form the list; other elements, and objects the builder gives
// no record for, are left out with a warning under velmora.records that counts them. A value
// that is not an array gives none. The builder's own exceptions pass through.
template <typename R>
std::optional<QList<R>> getStructList(const QJsonValue &value, const RecordBuilder<R> &builder)
{
    if (!value.isArray())
        return std::nullopt;
    QList<R> records;
    int leftOut = 0;
    for (const QJsonValue &element : value.toArray()) {
        std::optional<R> record = element.isObject() ? builder(element.toObject()) : std::nullopt;
        if (record)
            records.append(std::move(*record));
        else
            ++leftOut;
    }
    if (leftOut > 0)
        qCWarning(lcRecords) << leftOut << "elements of a list did not read as records and were left out";
    return records;
}
