#include "TrackCreationEnvironment.h"

#include "logic/LogicAX.h"

namespace vl {

namespace {
TrackCreationEnvironment*& installed() {
    static TrackCreationEnvironment* environment = nullptr;
    return environment;
}
} // namespace

TrackCreationEnvironment& TrackCreationEnvironment::current() {
    static TrackCreationEnvironment empty;
    return installed() ? *installed() : empty;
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

ScopedTrackCreationEnvironment::ScopedTrackCreationEnvironment(TrackCreationEnvironment& environment)
    : m_previous(installed()) {
    installed() = &environment;
}

ScopedTrackCreationEnvironment::~ScopedTrackCreationEnvironment() {
    installed() = m_previous;
}

} // namespace vl
