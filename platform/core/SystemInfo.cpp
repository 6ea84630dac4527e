/*
 * Gathers the facts about this machine that go into a support report: installed facts are returned
 * whole when there are any, otherwise each field is read from Qt, uname or sysconf on every call,
 * with nothing cached.
 */
#include "SystemInfo.h"

#include <QLocale>
#include <QSysInfo>
#include <QThread>

#include <cstring>

#include <sys/utsname.h>
#include <unistd.h>

namespace vl {

namespace {
QString machineName() {
    utsname names{};
    if (uname(&names) != 0) return {};
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // not read past its end.
    return QString::fromLocal8Bit(names.machine,
                                  static_cast<qsizetype>(strnlen(names.machine, sizeof names.machine)));
}

std::uint64_t memoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Both factors are widened before multiplying, so the product is computed in 64 bits: 2097152
    // pages of 4096 bytes give 8589934592.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}
} // namespace

SystemFacts SystemFacts::current() {
    if (const SystemFacts* installed = Installed<SystemFacts>::find()) return *installed;
    SystemFacts facts;
    facts.osVersion = QSysInfo::prettyProductName();
    facts.machine = machineName();
    facts.processorCount = QThread::idealThreadCount();
    facts.physicalMemory = memoryBytes();
    facts.languages = QLocale::system().uiLanguages();
    return facts;
}

} // namespace vl
