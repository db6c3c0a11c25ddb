/*
 * Logs each reported request as a span on the shared clock, then answers questions about a window
 * of that clock, in nanoseconds.
 */
#include "request_meter.h"

#include "backend/api_requests/api_manager.h"

#include <algorithm>

void RequestMeter::watch(ApiManager &api)
{
    api.setRequestObserver([this](const QString &name, std::chrono::nanoseconds waited) {
        // The observer gives only the wait, so the start is worked back from the moment of the
        // report.
        const qint64 end = m_clock.nsecsElapsed();
        m_requests.append({name, end - qint64(waited.count()), end});
    });
}

int RequestMeter::countEnded(qint64 from, qint64 to) const
{
    // Both bounds count, so adjoining windows must not share one.
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&](const Request &r) { return r.end >= from && r.end <= to; }));
}

qint64 RequestMeter::waitingWithin(qint64 from, qint64 to) const
{
    QList<Request> clipped;
    for (const Request &r : m_requests) {
        const qint64 start = std::max(r.start, from);
        const qint64 end = std::min(r.end, to);
        if (start < end)
            clipped.append({QString(), start, end});
    }
    std::sort(clipped.begin(), clipped.end(),
              [](const Request &a, const Request &b) { return a.start < b.start; });
    qint64 total = 0;
    qint64 coveredTo = from;
    for (const Request &r : clipped) {
        // Overlapping waits count once: spans 10–40, 30–60 and 35–50 add 30, 20 and 0. This relies
        // on the sort by start.
        const qint64 start = std::max(r.start, coveredTo);
        if (r.end > start) {
            total += r.end - start;
            coveredTo = r.end;
        }
    }
    return total;
}

QStringList RequestMeter::namesEnded(qint64 from, qint64 to) const
{
    // Times are relative to from; a request begun earlier shows a negative start.
    QStringList names;
    for (const Request &r : m_requests)
        if (r.end >= from && r.end <= to)
            names << QStringLiteral("%1 %2–%3")
                         .arg(r.name)
                         .arg(double(r.start - from) / 1e6, 0, 'f', 1)
                         .arg(double(r.end - from) / 1e6, 0, 'f', 1);
    return names;
}
