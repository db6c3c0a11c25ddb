#pragma once

#include "kit/util/log_categories.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Reading a backend answer into records, the one way every action, model and list does it: a
// list answer's rows (`recordsFromRows`), its first row (`firstRecordOf`), an answer that is one
// object (`recordOf`), and one row for a list that keeps its own (`readRecord`). What does not
// read as its record (an element that is no object, a value of the wrong kind) is left out with a
// warning under velmora.records saying why, never dropped silently.

// One row as its record, or none with the reason in `why` (when given).
template <class Record> std::optional<Record> readRecord(const QJsonValue &row, QString *why = nullptr)
{
    if (!row.isObject()) {
        if (why)
            *why = QStringLiteral("the row is no object");
        return std::nullopt;
    }
    if constexpr (requires(QString * error) { Record::fromMapWithError(row.toObject(), error); })
        return Record::fromMapWithError(row.toObject(), why);
    else
        return Record::fromMap(row.toObject());
}

// The rows of a list answer that read as records, in order; the others are left out with a
// warning. An answer that is no list (an error's object) gives no rows, with a warning too; an
// empty answer (a write that returns nothing) gives none quietly.
template <class Record> QList<Record> recordsFromRows(const QJsonValue &body)
{
    QList<Record> records;
    if (!body.isArray()) {
        if (!body.isNull() && !body.isUndefined())
            qCWarning(lcRecords) << "An answer read for its rows is no list";
        return records;
    }
    int dropped = 0;
    QString firstWhy;
    for (const QJsonValue &row : body.toArray()) {
        QString why;
        if (std::optional<Record> record = readRecord<Record>(row, &why)) {
            records.append(std::move(*record));
        } else {
            if (dropped++ == 0)
                firstWhy = why;
        }
    }
    if (dropped > 0)
        qCWarning(lcRecords).noquote()
            << dropped
            << "rows of an answer did not read as records and were left out; the first:" << firstWhy;
    return records;
}

// The first row of a list answer as its record; none for an empty list, and none with a warning
// when that row does not read.
template <class Record> std::optional<Record> firstRecordOf(const QJsonValue &body)
{
    const QJsonArray rows = body.toArray();
    if (rows.isEmpty())
        return std::nullopt;
    QString why;
    std::optional<Record> record = readRecord<Record>(rows.first(), &why);
    if (!record)
        qCWarning(lcRecords).noquote() << "The first row of an answer did not read as its record:" << why;
    return record;
}

// An answer that is one object (a sign-in's tokens) as its record; none with a warning when it
// does not read.
template <class Record> std::optional<Record> recordOf(const QJsonValue &body)
{
    QString why;
    std::optional<Record> record = readRecord<Record>(body, &why);
    if (!record)
        qCWarning(lcRecords).noquote() << "An answer did not read as its record:" << why;
    return record;
}
