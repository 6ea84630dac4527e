/*
 * Runs a child process on a dedicated thread that launches it, reads its output and reports its
 * end. The owner's calls never touch the QProcess: they set or read flags in a state shared with
 * that thread. Starting waits until the launch has succeeded or failed, and from then on the
 * handlers run on the reading thread. The thread announces each chunk and the end through an event
 * count and a condition variable, which wake a waiting caller.
 */
#include "PipedProcess.h"

#include <QProcess>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace vl {

struct PipedProcess::Shared {
    std::mutex mutex;
    std::condition_variable news;
    std::uint64_t events = 0;
    std::atomic<bool> terminateAsked{false};
    std::atomic<bool> ended{false};
    std::thread reader;

    // The count changes under the mutex, so a waiter can't miss it between testing its condition
    // and going to sleep.
    void signal() {
        {
            std::lock_guard lock(mutex);
            ++events;
        }
        news.notify_all();
    }
};

PipedProcess::PipedProcess() : m_shared(std::make_shared<Shared>()) {}

PipedProcess::~PipedProcess() {
    if (m_shared->reader.joinable()) {
        m_shared->terminateAsked = true;
        m_shared->reader.join();
    }
}

bool PipedProcess::start(const QString& program, const QStringList& arguments, Handlers handlers,
                         QString* error) {
    // A joinable thread marks a launch that succeeded, even after the child has ended.
    if (m_shared->reader.joinable()) {
        if (error) *error = QStringLiteral("already started");
        return false;
    }
    std::promise<QString> launched;
    std::future<QString> launch = launched.get_future();
    // The QProcess lives on the reading thread, which owns it from launch to end.
    m_shared->reader = std::thread([shared = m_shared, program, arguments, handlers = std::move(handlers),
                                    launched = std::move(launched)]() mutable {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments, QIODevice::ReadOnly);
        if (!process.waitForStarted(-1)) {
            // An empty string means success to `start`, so a failure without a text gets one here.
            launched.set_value(process.errorString().isEmpty() ? QStringLiteral("could not start")
                                                               : process.errorString());
            return;
        }
        launched.set_value(QString());
        std::optional<std::chrono::steady_clock::time_point> terminating;
        while (true) {
            // The time is noted once, so the child is asked once. If asked at 10 s, it is killed
            // on the first pass after 15 s.
            if (shared->terminateAsked && !terminating) {
                terminating = std::chrono::steady_clock::now();
                process.terminate();
            } else if (terminating &&
                       std::chrono::steady_clock::now() - *terminating > std::chrono::seconds(5)) {
                // A child that ignores the request is killed, so the end always comes.
                process.kill();
            }
            // The timeout bounds how long a quiet child delays the look at `terminateAsked`.
            process.waitForReadyRead(50);
            const QByteArray chunk = process.readAll();
            if (!chunk.isEmpty()) {
                if (handlers.output) handlers.output(chunk);
                shared->signal();
            }
            if (process.state() == QProcess::NotRunning) break;
        }
        // What the child wrote just before ending.
        const QByteArray rest = process.readAll();
        if (!rest.isEmpty() && handlers.output) handlers.output(rest);
        std::optional<int> status;
        // Left empty after a crash or a kill, when the exit code means nothing.
        if (process.exitStatus() == QProcess::NormalExit) status = process.exitCode();
        if (handlers.ended) handlers.ended(status);
        // Set before the signal, so that a waiter woken by it finds the end.
        shared->ended = true;
        shared->signal();
    });
    // Blocks until the reading thread reports how the launch went.
    const QString failure = launch.get();
    if (failure.isEmpty()) return true;
    // The thread returns right after a failed launch. Clearing it lets `start` be called again.
    m_shared->reader.join();
    m_shared->reader = std::thread();
    if (error) *error = failure;
    return false;
}

void PipedProcess::terminate() {
    // Only leaves a request: the reading thread owns the QProcess and acts on its next pass.
    m_shared->terminateAsked = true;
}

bool PipedProcess::hasEnded() const {
    return m_shared->ended;
}

void PipedProcess::waitForNews(double seconds) {
    std::unique_lock lock(m_shared->mutex);
    // Only events after this point end the wait early, and a child that has already ended makes it
    // return at once. The condition also guards against spurious wake-ups.
    const std::uint64_t seen = m_shared->events;
    m_shared->news.wait_for(lock, std::chrono::duration<double>(seconds),
                            [&] { return m_shared->events != seen || m_shared->ended; });
}

} // namespace vl
