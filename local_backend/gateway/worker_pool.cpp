/*
 * Threads share one queue under a mutex: post appends a job and wakes one thread, loop runs the
 * front job outside the lock, and stop lets the queue drain before it joins the threads.
 */
#include "worker_pool.h"

#include <algorithm>

namespace gateway {

WorkerPool::WorkerPool(std::size_t threads)
{
    // A count of 0 still starts one thread; otherwise posted jobs would never run.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, threads); ++i)
        m_threads.emplace_back([this] { loop(); });
}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_ready.notify_one();
}

void WorkerPool::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_ready.notify_all();
    for (auto &t : m_threads)
        if (t.joinable())
            t.join();
    // With the list empty, a second stop, such as the destructor's, joins nothing.
    m_threads.clear();
}

void WorkerPool::loop()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace gateway
