/*
 * Turns a decoded QVariant into text with a prefix for its kind, so one string comparison checks
 * type and content together. Built-in types are told apart by a switch on the type id, the kit's
 * own types by the comparisons after it, and date-times go through a shared helper. A type that
 * has no branch gives "unexpected" and its name, so it shows up as a plain mismatch.
 */
#pragma once

#include "kit/nav/serialization_util.h"
#include "kit/util/base_struct.h"
#include "kit/util/cv_place.h"
#include "kit/util/cv_uploaded_file.h"
#include "kit/util/date_time_range.h"
#include "kit/util/lat_lng.h"
#include "kit/util/ordered_json.h"
#include "support/local_clock.h"

#include <QColor>
#include <QDateTime>
#include <QVariant>

// One line that names a decoded value's kind and content, so that tables can hold expectations
// of every kind in one text column.
inline QString describeTime(const QDateTime &time)
{
    // The number fixes the instant but not the clock it is read on, so the suffix tells that
    // apart.
    return QString::number(time.toMSecsSinceEpoch()) +
           (velmora::test::isLocalClockTime(time) ? QStringLiteral(" local") : QStringLiteral(" not-local"));
}

inline QString describe(const QVariant &value)
{
    // A text that reads "none" gives "text:none", so it cannot be taken for a missing value.
    if (!value.isValid())
        return QStringLiteral("none");
    const QMetaType type = value.metaType();
    switch (type.id()) {
    // Whole numbers are expected as 64-bit; a plain int variant ends up as "unexpected int".
    case QMetaType::LongLong:
        return QStringLiteral("int:") + QString::number(value.toLongLong());
    case QMetaType::Double:
        return QStringLiteral("double:") + formatReal(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("bool:true") : QStringLiteral("bool:false");
    case QMetaType::QString:
        return QStringLiteral("text:") + value.toString();
    case QMetaType::QDateTime:
        return QStringLiteral("time:") + describeTime(value.toDateTime());
    case QMetaType::QColor:
        // HexArgb puts alpha first: opaque red reads "#ffff0000".
        return QStringLiteral("color:") + value.value<QColor>().name(QColor::HexArgb);
    default:
        break;
    }
    // These types get their ids at run time, so they cannot be case labels.
    if (type == QMetaType::fromType<DateTimeRange>()) {
        const auto range = value.value<DateTimeRange>();
        return QStringLiteral("range:") + describeTime(range.start) + u'|' + describeTime(range.end);
    }
    // No prefix is added, as the text already begins with "LatLng(".
    if (type == QMetaType::fromType<LatLng>())
        return value.value<LatLng>().toString();
    if (type == QMetaType::fromType<CvPlace>())
        return QStringLiteral("place:") + placeToString(value.value<CvPlace>());
    if (type == QMetaType::fromType<CvUploadedFile>())
        return QStringLiteral("file:") + value.value<CvUploadedFile>().serialize();
    if (type == QMetaType::fromType<OrderedJson>())
        return QStringLiteral("json:") + QString::fromUtf8(value.value<OrderedJson>().toCompactJson());
    if (type == QMetaType::fromType<StructPtr>()) {
        const StructPtr record = value.value<StructPtr>();
        return record ? QStringLiteral("record:") + record->serialize() : QStringLiteral("null record");
    }
    if (type == QMetaType::fromType<QList<StructPtr>>()) {
        QStringList texts;
        // Null entries keep their place, so the number of elements stays visible.
        for (const StructPtr &record : value.value<QList<StructPtr>>())
            texts << (record ? record->serialize() : QStringLiteral("null"));
        return QStringLiteral("records:") + texts.join(u' ');
    }
    return QStringLiteral("unexpected ") + QString::fromLatin1(type.name());
}
