#include "Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace vl {

namespace {
Clock* g_current = nullptr;

RealClock& realClock() {
    static RealClock clock;
    return clock;
}
} // namespace

Clock& Clock::current() {
    return g_current ? *g_current : realClock();
}

void Clock::setCurrent(Clock* clock) {
    g_current = clock;
}

struct RealClock::State {
    QElapsedTimer elapsed;
    std::mutex lock; // guards next and waiting: `schedule` may be called from any thread
    std::uint64_t next = 1;
    // The callbacks of the wake-ups still to run; a cancelled one leaves at once, its timer then
    // finds nothing.
    std::map<std::uint64_t, Callback> waiting;
};

RealClock::RealClock() : m_state(std::make_shared<State>()) {
    m_state->elapsed.start();
}

double RealClock::now() const {
    return m_state->elapsed.nsecsElapsed() / 1e9;
}

std::uint64_t RealClock::schedule(double seconds, Callback fn) {
    std::uint64_t id = 0;
    {
        std::lock_guard guard(m_state->lock);
        id = m_state->next++;
        m_state->waiting.emplace(id, std::move(fn));
    }
    const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.5);
    std::weak_ptr<State> weak = m_state;
    auto fire = [weak, id] {
        auto state = weak.lock();
        if (!state) return;
        std::map<std::uint64_t, Callback>::node_type node;
        {
            std::lock_guard guard(state->lock);
            node = state->waiting.extract(id);
        }
        if (node) node.mapped()();
    };
    if (QObject* context = QCoreApplication::instance())
        QTimer::singleShot(ms, context, std::move(fire));
    else
        QTimer::singleShot(ms, std::move(fire));
    return id;
}

void RealClock::cancel(std::uint64_t id) {
    std::map<std::uint64_t, Callback>::node_type node; // destroyed once the lock is released
    std::lock_guard guard(m_state->lock);
    node = m_state->waiting.extract(id);
}

void RealClock::block(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double RealClock::wallTime() const {
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

ManualClock::ManualClock(double start, double wallStart)
    : m_start(start), m_now(start), m_wallStart(wallStart) {}

std::uint64_t ManualClock::schedule(double seconds, Callback fn) {
    const std::uint64_t id = m_next++;
    m_queue.emplace(std::make_pair(m_now + (seconds < 0 ? 0 : seconds), id), std::move(fn));
    return id;
}

void ManualClock::cancel(std::uint64_t id) {
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->first.second == id) {
            m_queue.erase(it);
            return;
        }
    }
}

void ManualClock::awaitWorker(const std::function<bool()>& ready) {
    QElapsedTimer real;
    real.start();
    while (!ready() && real.elapsed() < 60'000)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

bool ManualClock::step() {
    if (m_queue.empty()) return false;
    auto node = m_queue.extract(m_queue.begin());
    if (node.key().first > m_now) m_now = node.key().first;
    node.mapped()();
    return true;
}

bool ManualClock::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        if (!step()) break;
    }
    return done();
}

void ManualClock::advance(double seconds) {
    const double end = m_now + seconds;
    while (!m_queue.empty() && m_queue.begin()->first.first <= end)
        step();
    if (end > m_now) m_now = end;
}

void ManualClock::runAll(int limit) {
    for (int i = 0; i < limit && step(); ++i) {
    }
}

ScopedClock::ScopedClock(Clock& clock) : m_previous(g_current) {
    g_current = &clock;
}

ScopedClock::~ScopedClock() {
    g_current = m_previous;
}

} // namespace vl
