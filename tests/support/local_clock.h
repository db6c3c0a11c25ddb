#pragma once

#include <QDateTime>
#include <QRegularExpression>

namespace velmora::test {

// True when the value is read on the machine's own clock (no fixed zone or offset attached).
// Qt writes a zone designator ("Z" or "+hh:mm") into the ISO form of every other kind of time,
// so its absence tells the two apart.
inline bool isLocalClockTime(const QDateTime &time)
{
    static const QRegularExpression zoneDesignator(QStringLiteral("(Z|[+-]\\d\\d:\\d\\d)$"));
    return !zoneDesignator.match(time.toString(Qt::ISODate)).hasMatch();
}

} // namespace velmora::test
