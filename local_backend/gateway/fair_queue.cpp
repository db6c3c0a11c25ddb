#include "fair_queue.h"

#include <algorithm>

namespace gateway {

FairQueue::Turn::~Turn()
{
    m_queue.release(m_client);
}

FairQueue::FairQueue(std::size_t workers, std::size_t share, std::size_t waiting, std::size_t kept)
    : m_workers(std::max<std::size_t>(1, workers)), m_share(std::max<std::size_t>(1, share)),
      m_waiting(waiting), m_kept(std::min(kept, m_workers - 1))
{
    for (std::size_t i = 0; i < m_workers; ++i)
        m_threads.emplace_back([this] { work(); });
}

FairQueue::~FairQueue()
{
    stop();
}

bool FairQueue::enter(const std::string &client, Start start)
{
    std::lock_guard lock(m_mutex);
    if (m_stopped)
        return false;
    auto [at, added] = m_clients.try_emplace(client);
    Client &c = at->second;
    if (added)
        c.name = &at->first;
    if (c.waiting.size() >= m_waiting) {
        if (added)
            m_clients.erase(at);
        return false;
    }
    c.waiting.push_back(std::move(start));
    offer(c);
    return true;
}

void FairQueue::resume(const Turn &turn, Step step)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_resumed.emplace_back(&turn.m_client, std::move(step));
    }
    m_wake.notify_one();
}

void FairQueue::offer(Client &client)
{
    if (client.inRing || client.waiting.empty() || client.underWay >= m_share)
        return;
    client.inRing = true;
    m_ring.push_back(&client);
    m_wake.notify_one();
}

void FairQueue::forgetIfIdle(Client &client)
{
    if (client.underWay == 0 && client.working == 0 && client.waiting.empty())
        m_clients.erase(m_clients.find(*client.name));
}

void FairQueue::release(Client &client)
{
    std::lock_guard lock(m_mutex);
    --client.underWay;
    offer(client);
    forgetIfIdle(client);
}

FairQueue::Work FairQueue::next()
{
    // Past the kept workers, only a client with little being worked on may have one.
    const bool open = m_working + m_kept < m_workers;
    const auto may = [open](const Client &client) { return open || client.working < kKeptWorkerBelow; };
    Work work;
    const auto resumed = std::find_if(m_resumed.begin(), m_resumed.end(),
                                      [&](const auto &entry) { return may(*entry.first); });
    if (resumed != m_resumed.end()) {
        work.client = resumed->first;
        work.step = std::move(resumed->second);
        m_resumed.erase(resumed);
        return work;
    }
    // The first client in the ring that may have the worker starts its oldest request and, when
    // it has more waiting and a place for them, goes to the back of the ring.
    const auto turn = std::find_if(m_ring.begin(), m_ring.end(), [&](const Client *c) { return may(*c); });
    if (turn == m_ring.end())
        return work;
    Client &client = **turn;
    m_ring.erase(turn);
    client.inRing = false;
    work.client = &client;
    work.start = std::move(client.waiting.front());
    client.waiting.pop_front();
    ++client.underWay;
    offer(client);
    work.turn.reset(new Turn(*this, client));
    return work;
}

void FairQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stopped)
            return;
        Work work = next();
        if (!work.client) {
            m_wake.wait(lock);
            continue;
        }
        Client &client = *work.client;
        ++client.working;
        ++m_working;
        lock.unlock();
        // A step answers its own failures; whatever escapes it must not end the worker. What the
        // step held (a turn among them) goes before the lock is taken again.
        try {
            if (work.start)
                work.start(std::move(work.turn));
            else
                work.step();
        } catch (...) {
        }
        work = Work();
        lock.lock();
        --client.working;
        --m_working;
        forgetIfIdle(client);
        // This worker takes the next step itself; one that waits for a kept worker may now have
        // another that is free.
        if (!m_resumed.empty() || !m_ring.empty())
            m_wake.notify_one();
    }
}

void FairQueue::stop()
{
    std::deque<std::pair<Client *, Step>> resumed;
    std::vector<std::deque<Start>> waiting;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped && m_threads.empty())
            return;
        m_stopped = true;
        resumed.swap(m_resumed);
        for (auto &[name, client] : m_clients)
            waiting.push_back(std::move(client.waiting));
        m_ring.clear();
    }
    m_wake.notify_all();
    for (auto &thread : m_threads)
        if (thread.joinable())
            thread.join();
    m_threads.clear();
}

} // namespace gateway
