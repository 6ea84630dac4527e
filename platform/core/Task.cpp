/*
 * Steps started coroutines and tears them down. A wait books a wake-up on the clock, whose
 * callback holds a share of the record, clears `m_wake` and resumes the chain. Cancelling drops
 * that wake-up and destroys the root frame, whose promise then calls `rootDestroyed`; while the
 * chain is running, the destruction is left to `resume`.
 */
#include "Task.h"

#include <QtGlobal>

#include <algorithm>

namespace vl {

namespace detail {

void TaskRecord::wait(double seconds, std::coroutine_handle<> h) {
    // Cancelled while running: no wake-up, the chain is destroyed as soon as it has suspended.
    if (m_cancelled) return;
    Clock& clock = Clock::current();
    m_clock = &clock;
    m_clockAlive = clock.lifetime();
    m_wake = clock.schedule(seconds, [self = shared_from_this(), h] {
        self->m_wake = 0;
        self->resume(h);
    });
}

void TaskRecord::awaitHandOver(const std::function<void(HandOver)>& begin, std::coroutine_handle<> h) {
    if (m_cancelled) return;
    Clock& clock = Clock::current();
    m_clock = &clock;
    m_clockAlive = clock.lifetime();
    Clock::Opened opened = clock.handOver([self = shared_from_this(), h] {
        self->m_wake = 0;
        self->resume(h);
    });
    m_wake = opened.id;
    // `m_wake` is set before `begin` runs, so a cancel made from inside `begin` finds the wake-up
    // to drop.
    begin(std::move(opened.end));
}

void TaskRecord::resume(std::coroutine_handle<> h) {
    if (m_cancelled || !root) return;
    // A chain that ends here destroys its own root frame and that frame's share of the record;
    // this share keeps the members valid for the lines after `h.resume()`.
    const auto keep = shared_from_this();
    m_running = true;
    h.resume();
    m_running = false;
    // A chain that ended has already emptied `root` through `rootDestroyed`, so its frame is not
    // destroyed twice.
    if (m_cancelled && root) std::exchange(root, {}).destroy();
}

void TaskRecord::cancel() {
    if (m_cancelled) return;
    const auto keep = shared_from_this();
    m_cancelled = true;
    m_scope = nullptr;
    if (m_wake != 0) {
        // `m_clock` is a plain pointer, used only while the clock's lifetime token shows that it
        // still exists.
        if (!m_clockAlive.expired()) m_clock->cancel(m_wake);
        m_wake = 0;
    }
    if (!m_running && root) std::exchange(root, {}).destroy();
}

void TaskRecord::attach(TaskScope& scope) {
    m_scope = &scope;
    scope.m_records.push_back(shared_from_this());
}

void TaskRecord::rootDestroyed() {
    root = {};
    TaskScope* scope = std::exchange(m_scope, nullptr);
    if (!scope) return;
    auto& records = scope->m_records;
    const auto it =
        std::find_if(records.begin(), records.end(), [this](const auto& r) { return r.get() == this; });
    if (it == records.end()) return;
    // The runner frame still holds the record: dropping the scope's share cannot free it here.
    *it = std::move(records.back());
    records.pop_back();
}

void Runner::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        qCritical("task ended by an exception: %s", e.what());
    } catch (...) {
        qCritical("task ended by an unknown exception");
    }
}

} // namespace detail

void TaskScope::cancel() {
    // A frame destroyed here may start tasks in this scope: they are cancelled too.
    while (!m_records.empty()) {
        const auto records = std::exchange(m_records, {});
        for (const auto& record : records)
            record->cancel();
    }
}

Task<bool> poll(std::function<bool()> condition, int tries, double interval) {
    for (int i = 0; i < tries; ++i) {
        if (condition()) co_return true;
        // With 3 tries there are 2 waits; with 0 tries the answer is false and `condition` is not
        // called.
        if (i + 1 < tries) co_await sleep(interval);
    }
    co_return false;
}

} // namespace vl
