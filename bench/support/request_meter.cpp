/*
 * Turns the call layer's reports of ended requests into intervals on the caller's clock and
 * answers questions about a stretch of it. watch() has to come first: until then nothing is
 * recorded and inFlight() gives 0. The counts, names and waiting time come from the recorded list,
 * while inFlight() looks at the manager's live replies.
 */
#include "request_meter.h"

#include "backend/api_requests/api_manager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

void RequestMeter::watch(ApiManager &api)
{
    m_api = &api;
    // The observer holds a bare pointer to this meter, so the meter must outlive the calls made to
    // it.
    api.setRequestObserver([this](const QString &name, std::chrono::nanoseconds waited) {
        const qint64 end = m_clock.nsecsElapsed();
        m_requests.append({name, end - qint64(waited.count()), end});
    });
}

int RequestMeter::inFlight() const
{
    if (!m_api)
        return 0;
    // The network manager is the parent of every reply it makes until the reply is deleted.
    const QList<QNetworkReply *> replies = m_api->network()->findChildren<QNetworkReply *>();
    return int(std::count_if(replies.cbegin(), replies.cend(),
                             [](const QNetworkReply *reply) { return !reply->isFinished(); }));
}

int RequestMeter::countEnded(qint64 from, qint64 to) const
{
    return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&](const Request &r) { return r.end >= from && r.end <= to; }));
}

qint64 RequestMeter::waitingWithin(qint64 from, qint64 to) const
{
    QList<Request> clipped;
    for (const Request &r : m_requests) {
        // Only the part inside the window counts: with from 0, a request from -5 to 10 becomes 0
        // to 10.
        const qint64 start = std::max(r.start, from);
        const qint64 end = std::min(r.end, to);
        if (start < end)
            clipped.append({QString(), start, end});
    }
    std::sort(clipped.begin(), clipped.end(),
              [](const Request &a, const Request &b) { return a.start < b.start; });
    // Time that overlaps counts once, which needs the order by start: 10–40, 20–30 and 35–60 add
    // 30, 0 and 20, so 50.
    qint64 total = 0;
    qint64 coveredTo = from;
    for (const Request &r : clipped) {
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
    QStringList names;
    for (const Request &r : m_requests)
        if (r.end >= from && r.end <= to)
            names << QStringLiteral("%1 %2–%3")
                         .arg(r.name)
                         .arg(double(r.start - from) / 1e6, 0, 'f', 1)
                         .arg(double(r.end - from) / 1e6, 0, 'f', 1);
    return names;
}
