#pragma once

#include <cstdint>
#include <limits>

namespace vl::sim {

class LogicModel;

// The processor time Logic uses, on the clock: a load in percent of one core that a test sets,
// possibly high for a while (instruments loading after a project opened) before it falls back.
// Every member takes the model's lock.
class ProcessorLoad {
public:
    explicit ProcessorLoad(LogicModel& model);

    // From now on, `percent` of one core.
    void set(double percent);
    // `percent` for the next `seconds`, then `after`.
    void busyFor(double seconds, double percent, double after = 2);
    // Readings fail (the reader gets 0) while set.
    void setFailing(bool failing);

    double percentNow() const;
    // Nanoseconds of processor time used so far; 0 while readings fail.
    std::uint64_t time() const;

private:
    // Folds the time used up to the clock's now into `m_used`.
    void settle();

    LogicModel& m_model;
    double m_used = 0; // nanoseconds up to m_since
    double m_since;
    double m_percent = 2;
    double m_until = std::numeric_limits<double>::infinity();
    double m_after = 2;
    bool m_failing = false;
};

} // namespace vl::sim
