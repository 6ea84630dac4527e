#pragma once

#include <cstdint>
#include <functional>

namespace vl {

class Clock;

// Runs an action once, `delay` seconds after the last of a burst of triggers, on the clock
// current at each trigger. Pending runs end with the object. Main thread.
class Debounce final {
public:
    Debounce(double delay, std::function<void()> action);
    ~Debounce();
    Debounce(const Debounce&) = delete;
    Debounce& operator=(const Debounce&) = delete;

    void trigger();
    void cancel();
    bool pending() const { return m_clock != nullptr; }

private:
    double m_delay;
    std::function<void()> m_action;
    Clock* m_clock = nullptr;
    std::uint64_t m_id = 0;
};

} // namespace vl
