#include "fair_queue.h"

#include <algorithm>

namespace gateway {

FairQueue::Turn::~Turn()
{
    m_queue.release(m_client);
}

FairQueue::FairQueue(std::size_t workers, std::size_t share, std::size_t waiting)
    : m_share(std::max<std::size_t>(1, share)), m_waiting(waiting)
{
    for (std::size_t i = 0; i < std::max<std::size_t>(1, workers); ++i)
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
        if (c.underWay == 0 && c.waiting.empty())
            m_clients.erase(at);
        return false;
    }
    c.waiting.push_back(std::move(start));
    offer(c);
    return true;
}

void FairQueue::resume(Step step)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_resumed.push_back(std::move(step));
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

void FairQueue::release(Client &client)
{
    std::lock_guard lock(m_mutex);
    --client.underWay;
    offer(client);
    if (client.underWay == 0 && client.waiting.empty())
        m_clients.erase(m_clients.find(*client.name));
}

void FairQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopped || !m_resumed.empty() || !m_ring.empty(); });
        if (m_stopped)
            return;
        Step step;
        Start start;
        std::shared_ptr<Turn> turn;
        if (!m_resumed.empty()) {
            step = std::move(m_resumed.front());
            m_resumed.pop_front();
        } else {
            // The client at the head of the ring starts its oldest request and, when it has more
            // waiting and a place for them, goes to the back of the ring.
            Client &client = *m_ring.front();
            m_ring.pop_front();
            client.inRing = false;
            start = std::move(client.waiting.front());
            client.waiting.pop_front();
            ++client.underWay;
            offer(client);
            turn.reset(new Turn(*this, client));
        }
        lock.unlock();
        // A step answers its own failures; whatever escapes it must not end the worker. What the
        // step held (a turn among them) goes before the lock is taken again.
        try {
            if (start)
                start(std::move(turn));
            else
                step();
        } catch (...) {
        }
        turn.reset();
        start = nullptr;
        step = nullptr;
        lock.lock();
    }
}

void FairQueue::stop()
{
    std::deque<Step> resumed;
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
