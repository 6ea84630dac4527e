#include "Perf.h"

#include "DateText.h"
#include "ScrollActivity.h"
#include "core/Clock.h"
#include "core/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace vl::Perf {

namespace {
constexpr double slowPass = 8.0;        // ms
constexpr double hitchThreshold = 60.0; // ms of lateness
constexpr double period = 0.02;         // s
constexpr double recentSamples = 0.6;   // s
constexpr double writeInterval = 2.0;   // s
constexpr std::size_t maxSamples = 200;
constexpr std::size_t maxHitches = 300;
constexpr double distantPast = -std::numeric_limits<double>::max();

struct State {
    std::vector<Sample> samples;
    QStringList hitches;
    bool running = false;
    Clock* timerClock = nullptr;
    std::uint64_t timerId = 0;
    std::optional<double> lastTick;
    double lastWrite = distantPast;
    std::function<QString()> openCategory;
};

State& state() {
    static State s;
    return s;
}

// Milliseconds between two clock readings, to the microsecond: a pass of 8 ms must not count as
// slow because of rounding in the clock's seconds.
double millisecondsBetween(double from, double to) {
    return std::round((to - from) * 1.0e6) / 1.0e3;
}

// A timer left on a clock that `reset` could not reach ends at its next firing.
std::uint64_t g_generation = 0;

QString lineFor(double lateness, double now, Clock& clock) {
    State& s = state();
    const QString category = s.openCategory ? s.openCategory() : QString();
    QString line = heureMillis(clock.wallTime());
    line += QStringLiteral("  blocage %1 ms · ").arg(qint64(std::trunc(lateness)));
    line += QStringLiteral("tiroir=") + (category.isEmpty() ? QStringLiteral("fermé") : category);
    line += QStringLiteral(" défilement=") +
            (ScrollActivity::isScrolling() ? QStringLiteral("oui") : QStringLiteral("non"));
    line += QStringLiteral(" · ");
    QStringList recent;
    for (const Sample& sample : s.samples)
        if (now - sample.time < recentSamples)
            recent.append(sample.label + QLatin1Char(' ') +
                          QString::number(qint64(std::trunc(sample.milliseconds))) + QStringLiteral(" ms"));
    line += recent.isEmpty() ? QStringLiteral("rien de mesuré (Qt / affichage)")
                             : recent.join(QStringLiteral(", "));
    return line;
}

void tick() {
    State& s = state();
    Clock& clock = Clock::current();
    const double now = clock.now();
    const double lateness = millisecondsBetween(s.lastTick.value_or(now), now) - period * 1000.0;
    s.lastTick = now;
    if (lateness <= hitchThreshold) return;
    s.hitches.append(lineFor(lateness, now, clock));
    if (std::size_t(s.hitches.size()) > maxHitches)
        s.hitches.remove(0, s.hitches.size() - qsizetype(maxHitches));
    if (now - s.lastWrite > writeInterval) write();
}

void schedule() {
    State& s = state();
    s.timerClock = &Clock::current();
    s.timerId = s.timerClock->schedule(period, [generation = g_generation] {
        if (generation != g_generation || !state().running) return;
        tick();
        schedule();
    });
}
} // namespace

namespace detail {
double begin() {
    State& s = state();
    const double now = Clock::current().now();
    if (!s.lastTick) s.lastTick = now;
    return now;
}

void end(const QString& label, double started) {
    const double now = Clock::current().now();
    const double ms = millisecondsBetween(started, now);
    if (ms <= slowPass) return;
    State& s = state();
    s.samples.push_back({now, label, ms});
    if (s.samples.size() > maxSamples) s.samples.erase(s.samples.begin(), s.samples.end() - maxSamples);
}
} // namespace detail

void start() {
    State& s = state();
    if (s.running) return;
    s.running = true;
    s.lastTick = Clock::current().now();
    schedule();
}

void write() {
    State& s = state();
    Clock& clock = Clock::current();
    s.lastWrite = clock.now();
    const QString folder = Folders::current().developer();
    if (!QFileInfo(folder).isDir()) return;
    QString text =
        QStringLiteral("Blocages du fil principal (> 60 ms) — ") + dateDescription(clock.wallTime());
    text += QStringLiteral("\n\n") + s.hitches.join(QLatin1Char('\n'));
    QSaveFile file(QDir(folder).filePath(QStringLiteral("diagnostic-fluidite.txt")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.toUtf8());
    file.commit();
}

void setOpenCategory(std::function<QString()> provider) {
    state().openCategory = std::move(provider);
}

std::vector<Sample> samples() {
    return state().samples;
}

QStringList hitches() {
    return state().hitches;
}

void reset() {
    State& s = state();
    // The timer lives on the clock it was scheduled on; another clock cannot cancel it.
    if (s.running && s.timerClock == &Clock::current()) s.timerClock->cancel(s.timerId);
    ++g_generation;
    s = State{};
}

} // namespace vl::Perf
