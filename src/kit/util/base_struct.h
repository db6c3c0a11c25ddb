#pragma once

#include "kit/util/ordered_json.h"

#include <QString>

// The base of every record. A record's persisted form is an ordered object whose members are
// the texts of its fields; serialize() writes it compactly, members in the record's own order.
class BaseStruct
{
public:
    virtual ~BaseStruct() = default;

    virtual OrderedJson toSerializableMap() const = 0;
    QString serialize() const { return QString::fromUtf8(toSerializableMap().toCompactJson()); }

protected:
    BaseStruct() = default;
    BaseStruct(const BaseStruct &) = default;
    BaseStruct &operator=(const BaseStruct &) = default;
};
