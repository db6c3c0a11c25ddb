/*
 * Fires a batch of requests from a worker thread that fills m_replies, which replies() reads only
 * after waiting for that thread.
 */
#include "in_flight.h"
#include "support/patience.h"

#include "side_session.h"

#include <QTest>
#include <QThread>

InFlight::InFlight(const QList<RawRequest> &requests)
    : m_thread(QThread::create([this, requests] { m_replies = fireAtOnce(requests); }))
{
    // Started only now, once m_replies, declared after m_thread, is constructed for the thread to
    // write.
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

bool InFlight::answeredOrHeldBy(const SideSession &holder, int sessions) const
{
    return QTest::qWaitFor([&] { return answered() || holder.holdsUp(sessions); }, velmora::test::kPatience);
}

QList<velmora::test::BackendReply> InFlight::replies()
{
    m_thread->wait();
    return m_replies;
}
