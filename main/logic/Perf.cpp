/*
 * Measures how long the main thread is held and reports it in a text file. Two paths fill the
 * session's state: `begin` and `end` bracket one pass of work and keep it when it was slow, while
 * the `sample` coroutine calls `tick` after each sleep and turns a late wake-up into a line. That
 * line quotes the slow passes that ended shortly before, so that the block can be traced to its
 * work. The free functions look up the current session's state on each call and hold nothing
 * themselves.
 */
#include "Perf.h"

#include "LogicSession.h"
#include "ScrollActivity.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "texts/DateText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace vl::Perf {

namespace {
constexpr double slowPass = 8.0;        // ms
constexpr double hitchThreshold = 60.0; // ms of lateness
constexpr double period = 0.02;         // s
constexpr double recentSamples = 0.6;   // s
constexpr double writeInterval = 2.0;   // s
constexpr std::size_t maxSamples = 200;
constexpr std::size_t maxHitches = 300;

// Milliseconds between two clock readings, to the microsecond: a pass of 8 ms must not count as
// slow because of rounding in the clock's seconds.
double millisecondsBetween(double from, double to) {
    return std::round((to - from) * 1.0e6) / 1.0e3;
}

State& state() {
    return LogicSession::current().perf();
}
} // namespace

QString State::lineFor(double lateness, double now, Clock& clock) const {
    const QString category = m_openCategory ? m_openCategory() : QString();
    QString line = timeWithMillis(clock.wallTime());
    line += QStringLiteral("  blocage %1 ms · ").arg(qint64(std::trunc(lateness)));
    line += QStringLiteral("tiroir=") + (category.isEmpty() ? QStringLiteral("fermé") : category);
    line += QStringLiteral(" défilement=") +
            (ScrollActivity::isScrolling() ? QStringLiteral("oui") : QStringLiteral("non"));
    line += QStringLiteral(" · ");
    QStringList recent;
    // Work that held the thread has ended by the time the late tick runs, so its sample is already
    // stored and falls inside the 0.6 s window. With no such sample the line says that nothing
    // measured was running.
    for (const Sample& sample : m_samples)
        if (now - sample.time < recentSamples)
            recent.append(sample.label + QLatin1Char(' ') +
                          QString::number(qint64(std::trunc(sample.milliseconds))) + QStringLiteral(" ms"));
    line += recent.isEmpty() ? QStringLiteral("rien de mesuré (Qt / affichage)")
                             : recent.join(QStringLiteral(", "));
    return line;
}

void State::tick() {
    Clock& clock = Clock::current();
    const double now = clock.now();
    // The gap since the last tick less the 20 ms slept: a gap of 95 ms is 75 ms late and gets a
    // line, a gap of 80 ms is exactly 60 ms late and does not. With no earlier tick the gap is 0,
    // so the lateness is negative.
    const double lateness = millisecondsBetween(m_lastTick.value_or(now), now) - period * 1000.0;
    m_lastTick = now;
    if (lateness <= hitchThreshold) return;
    m_hitches.append(lineFor(lateness, now, clock));
    if (std::size_t(m_hitches.size()) > maxHitches)
        m_hitches.remove(0, m_hitches.size() - qsizetype(maxHitches));
    // `m_lastWrite` starts at the lowest double, so the first block is written at once. Blocks
    // less than 2 s after a write stay in the list and reach the file with a later write.
    if (now - m_lastWrite > writeInterval) write();
}

Task<void> State::sample() {
    for (;;) {
        co_await sleep(period);
        tick();
    }
}

double State::begin() {
    const double now = Clock::current().now();
    // Sets the tick only when there is none: moving an existing one would shorten the gap `tick`
    // measures and hide the block.
    if (!m_lastTick) m_lastTick = now;
    return now;
}

void State::end(const QString& label, double started) {
    const double now = Clock::current().now();
    const double ms = millisecondsBetween(started, now);
    if (ms <= slowPass) return;
    m_samples.push_back({now, label, ms});
    // Keeps the newest 200 samples, dropping from the front so that the order stays oldest first.
    if (m_samples.size() > maxSamples) m_samples.erase(m_samples.begin(), m_samples.end() - maxSamples);
}

void State::start() {
    // A second loop would share `m_lastTick` with the first, and each would cut short the gap the
    // other measures.
    if (m_running) return;
    m_running = true;
    m_lastTick = Clock::current().now();
    m_tasks.start(sample());
}

void State::write() {
    Clock& clock = Clock::current();
    // Set before the folder and file are tried, so that after a failure too `tick` waits 2 s
    // before trying again.
    m_lastWrite = clock.now();
    const QString folder = Folders::current().developer();
    if (!QFileInfo(folder).isDir()) return;
    QString text =
        QStringLiteral("Blocages du fil principal (> 60 ms) — ") + dateDescription(clock.wallTime());
    text += QStringLiteral("\n\n") + m_hitches.join(QLatin1Char('\n'));
    // The old report is replaced only at `commit`, so a reader never finds a half-written one.
    QSaveFile file(QDir(folder).filePath(QStringLiteral("diagnostic-fluidite.txt")));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.toUtf8());
    file.commit();
}

namespace detail {
double begin() {
    return state().begin();
}

void end(const QString& label, double started) {
    state().end(label, started);
}
} // namespace detail

void start() {
    state().start();
}

void write() {
    state().write();
}

void setOpenCategory(std::function<QString()> provider) {
    state().setOpenCategory(std::move(provider));
}

std::vector<Sample> samples() {
    return state().samples();
}

QStringList hitches() {
    return state().hitches();
}

} // namespace vl::Perf
