#include "ShellState.h"

#include "core/Defaults.h"

#include <QString>

namespace vl {

ShellState ShellState::lire() {
    const Defaults& d = Defaults::shared();
    ShellState s;
    s.hiddenByUser = d.boolValue(QStringLiteral("hiddenByUser"));
    s.libraryOn = d.boolValue(QStringLiteral("libraryOn"));
    // Absent means on; a stored value is read as it is.
    s.pinned = d.boolValue(QStringLiteral("pinned"), true);
    s.rackOn = d.boolValue(QStringLiteral("rackOn"), true);
    return s;
}

} // namespace vl
