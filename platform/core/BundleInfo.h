#pragma once

#include "Plist.h"

#include <QString>

namespace vl {

// The information property list of the bundle at `bundlePath` ("Contents/Info.plist", else
// "Info.plist" at its top), when it reads as a dictionary.
std::optional<PlistValue::Dictionary> bundleInfo(const QString& bundlePath);

// The bundle's "CFBundleShortVersionString"; "?" when the bundle cannot be read or the key is
// missing or not a string.
QString bundleShortVersion(const QString& bundlePath);

} // namespace vl
