#pragma once

#include "Installed.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace vl {

// The posting end of a hand-over (see `Clock::handOver`), kept by the work on another thread.
// Copies share one end, which posts once; the last copy dropped unposted posts it, so a waiter is
// never left waiting for work that will not run.
class HandOver {
public:
    HandOver() = default;
    explicit HandOver(std::function<void()> deliver);
    // Any thread; only the first post counts.
    void post() const;

private:
    struct End;
    std::shared_ptr<End> m_end;
};

// The one source of time of the program. Nothing reads the system clock or sleeps directly:
// procedures wait through `sleep` (see Task.h), blocking waits go through `block`.
class Clock {
public:
    using Callback = std::function<void()>;

    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    // Seconds since an arbitrary origin, monotonic.
    virtual double now() const = 0;
    // Calls `fn` on the main thread once `seconds` have passed. Returns an id for `cancel`.
    virtual std::uint64_t schedule(double seconds, Callback fn) = 0;
    // Drops a wake-up that has not run yet, and its callback with it; an id that already ran, or
    // was never given, is ignored.
    virtual void cancel(std::uint64_t id) = 0;
    // Blocks the calling thread for `seconds` (the few waits that must hold the main thread).
    virtual void block(double seconds) = 0;
    // Calls `fn` on the main thread once `end` is posted, from any thread: how work done elsewhere
    // hands its result back. `cancel` with the id drops `fn`.
    struct Opened {
        std::uint64_t id;
        HandOver end;
    };
    virtual Opened handOver(Callback fn) = 0;
    // Wall-clock time in seconds since 1970, for dates written into files.
    virtual double wallTime() const = 0;

    // The clock in use: the real one unless a test installed another (see ScopedClock).
    static Clock& current();

    // Expires when this clock is destroyed: whoever keeps a wake-up id beyond the clock's lifetime
    // checks it before calling `cancel`.
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const void> m_lifetime = std::make_shared<char>(0);
};

// The real clock, unless a scope installs another.
template <> struct ProcessDefault<Clock> { static Clock& object(); };

inline Clock& Clock::current() {
    return Installed<Clock>::get();
}

// Real time on Qt's event loop.
class RealClock final : public Clock {
public:
    RealClock();
    double now() const override;
    std::uint64_t schedule(double seconds, Callback fn) override;
    void cancel(std::uint64_t id) override;
    void block(double seconds) override;
    Opened handOver(Callback fn) override;
    double wallTime() const override;

private:
    struct State;
    // Keeps `fn` until its wake-up, which the returned call runs (once, unless cancelled).
    std::function<void()> keep(Callback fn, std::uint64_t& id);
    std::shared_ptr<State> m_state;
};

// Virtual time for tests: nothing happens until the test runs the clock, which then jumps straight
// to the next wake-up. A procedure with a minute of waits runs in microseconds, always the same way.
// Work on another thread takes no virtual time: while a hand-over is open, the clock runs what is
// due now, then waits (in real time) for the oldest open hand-over before it moves time on.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1000.0, double wallStart = 1.8e9);
    double now() const override { return m_now; }
    std::uint64_t schedule(double seconds, Callback fn) override;
    void cancel(std::uint64_t id) override;
    // Blocking on the manual clock only moves time on; no other wake-up runs meanwhile.
    void block(double seconds) override { m_now += seconds < 0 ? 0 : seconds; }
    Opened handOver(Callback fn) override;
    double wallTime() const override { return m_wallStart + (m_now - m_start); }
    // Sets the wall-clock time now; it goes on with the manual time.
    void setWallTime(double seconds) { m_wallStart = seconds - (m_now - m_start); }

    // Runs the next wake-up: one due now, else the oldest open hand-over once posted, else the next
    // one, jumping time to it. False when none is pending.
    bool step();
    // Runs wake-ups until `done` holds or none is left, at most `limit` of them.
    // Returns whether `done` holds.
    bool runUntil(const std::function<bool()>& done, int limit = 1'000'000);
    // Runs every wake-up due within the next `seconds` and every open hand-over, then sets time to
    // now + seconds.
    void advance(double seconds);
    // Runs until nothing is pending (or `limit` wake-ups ran).
    void runAll(int limit = 1'000'000);
    // Wake-ups and open hand-overs.
    std::size_t pending() const { return m_queue.size() + m_open.size(); }

private:
    struct Posts;

    double m_start;
    double m_now;
    double m_wallStart;
    std::uint64_t m_next = 1;
    // Ordered by due time, then by order of scheduling.
    std::map<std::pair<double, std::uint64_t>, Callback> m_queue;
    // Open hand-overs, oldest first; their posts arrive in `m_posts` from any thread.
    std::map<std::uint64_t, Callback> m_open;
    std::shared_ptr<Posts> m_posts;
};

// Runs `fn` on the main thread's event loop, from any thread, in real time whatever the clock; nothing
// without an application. The call travels in an event of ours, so that a thread sanitizer sees the
// hand-over (a queued call's slot object, made by Qt's inline code on the posting thread, would not be).
void postToMain(std::function<void()> fn);

// Installs a clock for the lifetime of this object (tests).
using ScopedClock = Installed<Clock>::Scope;

inline double now() {
    return Clock::current().now();
}

} // namespace vl
