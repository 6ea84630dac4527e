#pragma once

#include "Installed.h"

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

    // The installed facts, else this machine's, read anew.
    static SystemFacts current();
};

// Makes `current` give these facts for the lifetime of the scope (tests).
using ScopedSystemFacts = Installed<SystemFacts>::Scope;

} // namespace vl
