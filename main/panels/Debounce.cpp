/*
 * Restarts a one-shot timer on every trigger, so a burst ends in a single run.
 */
#include "Debounce.h"

#include "core/Clock.h"

namespace vl {

Debounce::Debounce(double delay, std::function<void()> action)
    : m_delay(delay), m_action(std::move(action)) {}

Debounce::~Debounce() {
    cancel();
}

void Debounce::trigger() {
    cancel();
    m_clock = &Clock::current();
    m_id = m_clock->schedule(m_delay, [this] {
        // Cleared first, so the action may trigger again.
        m_clock = nullptr;
        m_action();
    });
}

void Debounce::cancel() {
    if (m_clock) m_clock->cancel(m_id);
    m_clock = nullptr;
}

} // namespace vl
