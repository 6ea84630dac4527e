/*
 * Adds up simulated processor time from a load that changes at known moments on the clock.
 * settle() charges the time since m_since at the loads then in force, so it has to run before a
 * load is changed.
 */
#include "ProcessorLoad.h"

#include "LogicModel.h"

#include "core/Clock.h"

#include <algorithm>

namespace vl::sim {

namespace {
// A Logic that has been running for a while.
constexpr double startingTime = 40e9;
} // namespace

ProcessorLoad::ProcessorLoad(LogicModel& model)
    : m_model(model), m_used(startingTime), m_since(Clock::current().now()) {}

void ProcessorLoad::settle() {
    const double now = Clock::current().now();
    if (now <= m_since) return;
    const double busyEnd = std::clamp(m_until, m_since, now);
    // One percent of a core for one second is 1e7 nanoseconds. With 80 percent until second 5 and
    // 2 after it, settling from 0 to 10 adds 4e9 and 1e8. An infinite m_until charges it all at
    // m_percent.
    m_used += (busyEnd - m_since) * m_percent * 1e7 + (now - busyEnd) * m_after * 1e7;
    if (now >= m_until) {
        m_percent = m_after;
        m_until = std::numeric_limits<double>::infinity();
    }
    m_since = now;
}

void ProcessorLoad::set(double percent) {
    std::lock_guard guard(m_model.mutex());
    settle();
    m_percent = m_after = percent;
    m_until = std::numeric_limits<double>::infinity();
}

void ProcessorLoad::busyFor(double seconds, double percent, double after) {
    std::lock_guard guard(m_model.mutex());
    settle();
    m_percent = percent;
    m_after = after;
    m_until = m_since + seconds;
}

void ProcessorLoad::setFailing(bool failing) {
    std::lock_guard guard(m_model.mutex());
    m_failing = failing;
}

double ProcessorLoad::percentNow() const {
    std::lock_guard guard(m_model.mutex());
    return Clock::current().now() < m_until ? m_percent : m_after;
}

std::uint64_t ProcessorLoad::time() const {
    std::lock_guard guard(m_model.mutex());
    // Nothing is settled while failing, but the time is not lost: the next good reading includes
    // it.
    if (m_failing) return 0;
    const_cast<ProcessorLoad*>(this)->settle();
    return std::uint64_t(m_used);
}

} // namespace vl::sim
