#pragma once

#include "ax/Element.h"
#include "core/Installed.h"
#include "core/WiredHooks.h"

#include <QList>
#include <QRectF>

#include <functional>

namespace vl {

// One of the program's own windows, as the plug-in zone sees it. Screen points, origin at the top
// left of the first screen.
struct OwnWindow {
    QRectF frame;
    bool visible = false;
    double alpha = 1.0;
    bool floating = false;
};

// What the rack asks of subsystems that are built apart from it: the composition root sets each
// hook; an unset hook gives the quiet answer noted beside it. Main thread.
struct RackEnvironment {
    // The program's own windows in the platform's order (the floating panels among them).
    // Unset: none.
    std::function<QList<OwnWindow>()> ownWindows;

    // The environment in force: the one installed last, else a process-wide empty one.
    static RackEnvironment& current();

    QList<OwnWindow> windows() const { return ownWindows ? ownWindows() : QList<OwnWindow>{}; }

    static constexpr auto wiredHooks() {
        return std::tuple{hook("ownWindows", &RackEnvironment::ownWindows)};
    }
};

// The empty environment, while none is installed.
template <> struct ProcessDefault<RackEnvironment> { static RackEnvironment& object(); };

inline RackEnvironment& RackEnvironment::current() {
    return Installed<RackEnvironment>::get();
}

// Installs an environment for the holder's lifetime (the delegate, tests).
using ScopedRackEnvironment = Installed<RackEnvironment>::Scope;

} // namespace vl
