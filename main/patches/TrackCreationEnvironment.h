#pragma once

#include "core/Installed.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vl {

// What track creation and patch saving ask of the rest: the selected track's name through the rack,
// Logic's version and the zones the Library search skips. Main thread.
struct TrackCreationEnvironment {
    // The environment in force: the one installed last, else a process-wide empty one.
    static TrackCreationEnvironment& current();

    // The name of the track selected in Logic, as the installed rack reads it; none without a rack
    // (the new track is then recognised by counting headers).
    std::optional<QString> trackName() const;
    // Logic 13 or later: the running Logic's major version is 13 or more.
    bool logic13() const;
    // Logic's work zones that the first walk of the Library search skips.
    QStringList skipZones() const;
};

// The empty environment, while none is installed.
template <> struct ProcessDefault<TrackCreationEnvironment> { static TrackCreationEnvironment& object(); };

inline TrackCreationEnvironment& TrackCreationEnvironment::current() {
    return Installed<TrackCreationEnvironment>::get();
}

// Installs an environment for the holder's lifetime (the delegate, tests).
using ScopedTrackCreationEnvironment = Installed<TrackCreationEnvironment>::Scope;

} // namespace vl
