#pragma once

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
    ~State();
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
    void schedule();
    void tick();
    QString lineFor(double lateness, double now, Clock& clock) const;

    std::vector<Sample> m_samples;
    QStringList m_hitches;
    bool m_running = false;
    Clock* m_timerClock = nullptr;
    std::uint64_t m_timerId = 0;
    std::optional<double> m_lastTick;
    double m_lastWrite = -std::numeric_limits<double>::max();
    std::function<QString()> m_openCategory;
    // Held by the pending timer's callback, which does nothing once the state is gone: a timer on
    // a clock other than the current one cannot be cancelled.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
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
