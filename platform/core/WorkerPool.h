#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vl {

// Threads that run jobs in the order given, at most `maxThreads` at once. Its threads are started
// as jobs need them and then kept until the pool goes. Built on the standard library's threads and
// locks, so that a thread sanitizer sees every hand-over: the job is made before `start` and run
// after the worker takes it under the pool's lock; a worker drops a job (its captures with it)
// before it counts it done.
class WorkerPool {
public:
    explicit WorkerPool(int maxThreads);
    // Lets the running jobs end, drops those not started, and joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void start(std::function<void()> job);
    // Blocks until no job is queued or running.
    void waitForDone();

private:
    void work();

    const int m_maxThreads;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    int m_idle = 0;
    int m_running = 0;
    bool m_stopping = false;
};

} // namespace vl
