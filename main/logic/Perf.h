#pragma once

#include "core/Task.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vl {

class Clock;

// Smoothness of the main thread, a developer tool. `measure` records the passes of main-thread
// work that took more than 8 ms; once started, a 20 ms timer notices each time the main thread
// was held for more than 60 ms and writes a line naming what was measured just before into
// "diagnostic-fluidite.txt", only when the developer folder exists. Main thread only. The
// measurements are the current LogicSession's; the functions below act on them.
namespace Perf {

struct Sample {
    double time = 0; // clock time when the pass ended
    QString label;
    double milliseconds = 0;
};

// The measurements and the sampling timer of one session; the members mean what the functions
// of the same names below say. The timer stops with the state.
class State final {
public:
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    double begin();
    void end(const QString& label, double started);
    void start();
    void write();
    void setOpenCategory(std::function<QString()> provider) { m_openCategory = std::move(provider); }
    const std::vector<Sample>& samples() const { return m_samples; }
    const QStringList& hitches() const { return m_hitches; }

private:
    Task<void> sample();
    void tick();
    QString lineFor(double lateness, double now, Clock& clock) const;

    std::vector<Sample> m_samples;
    QStringList m_hitches;
    bool m_running = false;
    std::optional<double> m_lastTick;
    double m_lastWrite = -std::numeric_limits<double>::max();
    std::function<QString()> m_openCategory;
    // Last: the sampling ends with the state.
    TaskScope m_tasks;
};

namespace detail {
double begin();
void end(const QString& label, double started);
} // namespace detail

// Runs `work` at once and returns its result, recording the pass when it was slow.
template <typename F> std::invoke_result_t<F> measure(const QString& label, F&& work) {
    const double started = detail::begin();
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        std::forward<F>(work)();
        detail::end(label, started);
    } else {
        auto result = std::forward<F>(work)();
        detail::end(label, started);
        return result;
    }
}

// Starts the sampling timer (once per process).
void start();
// Writes the report when the developer folder exists.
void write();

// What the drawer shows: its open category, or the empty string when it is closed. The library
// installs it; without it the drawer counts as closed.
void setOpenCategory(std::function<QString()> provider);

// The recorded slow passes (at most 200) and blocking lines (at most 300), oldest first.
std::vector<Sample> samples();
QStringList hitches();

} // namespace Perf
} // namespace vl
