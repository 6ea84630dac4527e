/*
 * Answers track creation's questions by passing each one on to the installed rack or to LogicAX,
 * with no state of its own.
 */
#include "TrackCreationEnvironment.h"

#include "logic/LogicAX.h"
#include "rack/Rack.h"

namespace vl {

TrackCreationEnvironment& ProcessDefault<TrackCreationEnvironment>::object() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static TrackCreationEnvironment empty;
    return empty;
}

std::optional<QString> TrackCreationEnvironment::trackName() const {
    if (Rack* rack = Installed<Rack>::find()) return rack->selectedTrackName();
    return std::nullopt;
}

bool TrackCreationEnvironment::logic13() const {
    return LogicAX::majorVersion() >= 13;
}

QStringList TrackCreationEnvironment::skipZones() const {
    return LogicAX::zonesIgnorees();
}

} // namespace vl
