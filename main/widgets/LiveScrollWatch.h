#pragma once

namespace vl {

// Watches the live scrolls of every scroll view of this process (wheel gestures and scroll-bar
// drags), once per process; what it sees goes to the scroll state of the session current at that
// moment (ScrollActivity).
void watchLiveScroll();

} // namespace vl
