#pragma once

#include <QString>

#include <optional>

namespace vl {
class InProcessWorkspace;
}

namespace vl::sim {

// What the machine has installed, as the set-up checks and the support report find it: bundles
// with an information list, registered with the workspace when they are applications.

// Writes a bundle at `path` whose "Contents/Info.plist" holds `version` as its short version
// string (none: no such key). False when it cannot.
bool writeBundle(const QString& path, const std::optional<QString>& version);

// A copy of Logic named `fileName` in `folder`, registered under Logic's bundle identifier.
// Returns its path.
QString installLogic(InProcessWorkspace& workspace, const QString& folder, const QString& fileName,
                     const std::optional<QString>& version);

// An Audio Unit component `name` (".component" included) in `folder`. Returns its path.
QString installComponent(const QString& folder, const QString& name, const std::optional<QString>& version);

} // namespace vl::sim
