/*
 * Reports the processor time of a process in nanoseconds, asking a source registered for the pid
 * first and otherwise adding the user and system ticks from /proc. The system reading is also 0
 * when the record cannot be read or parsed.
 */
#include "ProcessorTime.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>

#include <unistd.h>

namespace vl {

namespace {

QHash<std::int32_t, ProcessorTimeSource>& sources() {
    static QHash<std::int32_t, ProcessorTimeSource> table;
    return table;
}

} // namespace

std::uint64_t processorTime(std::int32_t pid) {
    if (auto it = sources().constFind(pid); it != sources().constEnd()) return (*it)();
    return systemProcessorTime(pid);
}

void setProcessorTimeSource(std::int32_t pid, ProcessorTimeSource source) {
    if (source)
        sources().insert(pid, std::move(source));
    else
        sources().remove(pid);
}

std::uint64_t systemProcessorTime(std::int32_t pid) {
    if (pid <= 0) return 0;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray record = file.read(4096);
    // The command name (field 2) may hold spaces and parentheses: the fields resume after the last ')'.
    const qsizetype close = record.lastIndexOf(')');
    if (close < 0) return 0;
    // Simplifying strips the leading space, so the state field lands at index 0 and field n at
    // index n - 3.
    const QList<QByteArray> fields = record.mid(close + 1).simplified().split(' ');
    // After the name: state (3), …, utime (14), stime (15).
    constexpr qsizetype utime = 14 - 3, stime = 15 - 3;
    // The system time sits at index 12, so at least 13 fields are needed.
    if (fields.size() <= stime) return 0;
    bool okUser = false, okSystem = false;
    const std::uint64_t user = fields[utime].toULongLong(&okUser);
    const std::uint64_t system = fields[stime].toULongLong(&okSystem);
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (!okUser || !okSystem || ticks <= 0) return 0;
    // At 100 ticks per second, 150 user and 50 system ticks give 200 × 10,000,000 = 2,000,000,000
    // ns.
    return (user + system) * (1'000'000'000ULL / std::uint64_t(ticks));
}

} // namespace vl
