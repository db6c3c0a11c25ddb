#include "in_flight.h"

#include "side_session.h"

#include <QTest>
#include <QThread>

InFlight::InFlight(const QList<RawRequest> &requests)
    : m_thread(QThread::create([this, requests] { m_replies = fireAtOnce(requests); }))
{
    m_thread->start();
}

InFlight::~InFlight()
{
    m_thread->wait();
}

bool InFlight::answered() const
{
    return m_thread->isFinished();
}

bool InFlight::answeredOrHeldBy(const SideSession &holder, int timeoutMs) const
{
    return answeredOrHeldBy(holder, 1, timeoutMs);
}

bool InFlight::answeredOrHeldBy(const SideSession &holder, int sessions, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return answered() || holder.holdsUp(sessions); }, timeoutMs);
}

QList<velmora::test::BackendReply> InFlight::replies()
{
    m_thread->wait();
    return m_replies;
}
