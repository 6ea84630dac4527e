#include "TrackCreationEnvironment.h"

#include "logic/LogicAX.h"

#include "core/BundleInfo.h"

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
    const auto major = logicMajorVersion();
    return major && *major >= 13;
}

QStringList TrackCreationEnvironment::skipZones() const {
    return zonesIgnorees ? zonesIgnorees() : QStringList{};
}

ScopedTrackCreationEnvironment::ScopedTrackCreationEnvironment(TrackCreationEnvironment& environment)
    : m_previous(installed()) {
    installed() = &environment;
}

ScopedTrackCreationEnvironment::~ScopedTrackCreationEnvironment() {
    installed() = m_previous;
}

std::optional<int> logicMajorVersion() {
    const auto logic = LogicAX::app();
    if (!logic) return std::nullopt;
    const QString version = bundleShortVersion(logic->bundleLocation());
    bool ok = false;
    const int major = version.section(QLatin1Char('.'), 0, 0).toInt(&ok);
    if (!ok) return std::nullopt;
    return major;
}

} // namespace vl
