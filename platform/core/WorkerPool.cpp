/*
 * Runs queued jobs, oldest first, on threads that are added on demand. `start` queues a job under
 * the lock, then either adds a thread or wakes one; each thread loops in `work` until the
 * destructor sets `m_stopping`.
 */
#include "WorkerPool.h"

#include <utility>

namespace vl {

WorkerPool::WorkerPool(int maxThreads) : m_maxThreads(maxThreads < 1 ? 1 : maxThreads) {}

WorkerPool::~WorkerPool() {
    // Declared outside the locked block, so the dropped jobs and their captures are destroyed
    // after the threads have joined and without the lock held.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
    }
    m_queued.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkerPool::start(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Each idle worker takes one of the queued jobs; a new one starts for the rest.
        if (static_cast<int>(m_jobs.size()) > m_idle && static_cast<int>(m_threads.size()) < m_maxThreads) {
            m_threads.emplace_back([this] { work(); });
            return;
        }
    }
    m_queued.notify_one();
}

void WorkerPool::waitForDone() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_jobs.empty() && m_running == 0; });
}

void WorkerPool::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_queued.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        --m_idle;
        if (m_stopping) return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        ++m_running;
        lock.unlock();
        job();
        // The captures are destroyed while the lock is free, so a destructor among them may itself
        // call `start`.
        job = nullptr;
        lock.lock();
        --m_running;
        if (m_running == 0 && m_jobs.empty()) m_done.notify_all();
    }
}

} // namespace vl
