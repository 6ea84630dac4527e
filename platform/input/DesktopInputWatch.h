#pragma once

#include <QString>

namespace vl {

// The user's presses, releases and keys anywhere on the desktop, fed into the program's event
// state and global monitors as `feedUserEvent` does: on X11 the XInput 2 raw events of the root
// window, read on the main thread. Elsewhere (no display, Wayland, a build without XInput 2) the
// program sees only the input of its own windows.
namespace DesktopInputWatch {

// Starts the watch once; an empty text when it runs, else why it does not.
QString start();
bool running();

} // namespace DesktopInputWatch
} // namespace vl
