#pragma once

#include "fire_at_once.h"

#include <QList>

#include <memory>

class QThread;
class SideSession;

// Requests fired at once on a thread of their own, so that a test can act while they wait for a
// lock a side session holds.
class InFlight final
{
public:
    explicit InFlight(const QList<RawRequest> &requests);
    ~InFlight();
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;

    bool answered() const;
    // Waits until every request is answered or one of them waits for a lock `holder` holds, held
    // meaning that at least `sessions` wait for `holder`, directly or behind one that does (this
    // request behind another that the holder holds); false when neither comes within the patience.
    bool answeredOrHeldBy(const SideSession &holder, int sessions = 1) const;
    // The answers, in the order of the requests, once every one has come.
    QList<velmora::test::BackendReply> replies();

private:
    std::unique_ptr<QThread> m_thread;
    QList<velmora::test::BackendReply> m_replies;
};
