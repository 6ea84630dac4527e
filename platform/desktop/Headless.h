#pragma once

#include <QString>

namespace vl::Headless {

// Before the application object exists. Where no display is named (neither DISPLAY nor
// WAYLAND_DISPLAY) and no platform is asked for, chooses Qt's offscreen platform, so that the
// program runs unseen instead of aborting. True when it did.
bool chooseOffscreenWithoutDisplay();

// Before the application object exists. Where XDG_RUNTIME_DIR is not set, points it at a private
// folder of this process (mode 0700), removed when the process ends.
void ensureRuntimeFolder();

// Whether `message` is one of the offscreen platform's notes about what it cannot do ("This
// plugin does not support raise()"…), the sound backend's note that no sound server answers, or
// the network backend's second report of a request failed for want of a network, which tell a user
// nothing.
bool isPlatformChatter(const QString& message);
// Installs a message handler that drops those notes and passes every other message on.
void quietPlatformChatter();

} // namespace vl::Headless
