/*
 * Carries a start and an end QDateTime as one value that QVariant can hold; the constructor
 * neither orders nor checks the two, and equality compares both.
 */
#pragma once

#include <QDateTime>
#include <QMetaType>

// A span of time between two instants.
class DateTimeRange final
{
public:
    DateTimeRange() = default;
    DateTimeRange(QDateTime start, QDateTime end) : start(std::move(start)), end(std::move(end)) {}

    friend bool operator==(const DateTimeRange &a, const DateTimeRange &b)
    {
        return a.start == b.start && a.end == b.end;
    }
    friend bool operator!=(const DateTimeRange &a, const DateTimeRange &b) { return !(a == b); }

    QDateTime start;
    QDateTime end;
};

Q_DECLARE_METATYPE(DateTimeRange)
