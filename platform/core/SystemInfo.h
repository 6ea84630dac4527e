#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vl {

// What the support report says of the machine.
struct SystemFacts {
    // The operating system's name and version.
    QString osVersion;
    // The hardware name of the kernel's identification ("x86_64", "arm64").
    QString machine;
    int processorCount = 0;
    std::uint64_t physicalMemory = 0;
    // The user's preferred languages, most preferred first.
    QStringList languages;

    // This machine's, or the facts a test installed.
    static SystemFacts current();
    // Installs facts that `current` then returns; null gives the machine's back (tests).
    static void setOverride(const SystemFacts* facts);
};

} // namespace vl
