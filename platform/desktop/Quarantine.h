#pragma once

#include <QString>

namespace vl::Quarantine {

// Clears the download quarantine of `path` and everything inside it, waiting until done. Files
// carry no quarantine on this platform: nothing to clear.
void clear(const QString& path);

} // namespace vl::Quarantine
