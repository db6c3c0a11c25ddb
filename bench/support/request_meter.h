#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <chrono>

class ApiManager;

// Keeps every request the session's call layer ends, with when it was waiting on the clock.
class RequestMeter final
{
public:
    explicit RequestMeter(const QElapsedTimer &clock) : m_clock(clock) {}

    void watch(ApiManager &api);
    void clear() { m_requests.clear(); }

    // Requests of the watched manager that have been sent and not yet answered.
    int inFlight() const;
    // Every request kept so far.
    int count() const { return int(m_requests.size()); }

    // Requests that ended within [from, to] (nanoseconds on the clock).
    int countEnded(qint64 from, qint64 to) const;
    // How long within [from, to] at least one request was waiting for its answer.
    qint64 waitingWithin(qint64 from, qint64 to) const;
    // The requests that ended within [from, to], in order: each name with its start and end in
    // milliseconds after from.
    QStringList namesEnded(qint64 from, qint64 to) const;

private:
    struct Request {
        QString name;
        qint64 start;
        qint64 end;
    };
    const QElapsedTimer &m_clock;
    ApiManager *m_api = nullptr;
    QList<Request> m_requests;
};
