#include "TrackCreationEnvironment.h"

#include "logic/LogicAX.h"

namespace vl {

TrackCreationEnvironment& ProcessDefault<TrackCreationEnvironment>::object() {
    static TrackCreationEnvironment empty;
    return empty;
}

std::optional<QString> TrackCreationEnvironment::trackName() const {
    return selectedTrackName ? selectedTrackName() : std::nullopt;
}

bool TrackCreationEnvironment::logic13() const {
    if (estLogic13) return estLogic13();
    return LogicAX::majorVersion() >= 13;
}

QStringList TrackCreationEnvironment::skipZones() const {
    return LogicAX::zonesIgnorees();
}

} // namespace vl
