#pragma once

namespace vl {

// Whether one of the program's own scroll views is being scrolled; the main loop and background
// work wait while it is. Times are on vl::Clock. Main thread only.
namespace ScrollActivity {

// A live scroll that started less than 4 s ago and has not ended, or a scroll event or scroll
// frame less than 0.4 s ago.
bool isScrolling();

// Watches the live scrolls of every scroll view of this process (wheel gestures and scroll-bar
// drags), once per process.
void watchLiveScroll();

// The two ends of a live scroll, as the watch reports them.
void liveScrollStarted();
void liveScrollEnded();

bool live();
double liveSince();
// The last scroll event or scroll frame, or the end of the last live scroll. The smooth scroller
// sets it for each wheel event it handles and each frame of its animation.
double lastScroll();
void setLastScroll(double time);

// Forgets the scroll state, as at launch (the watch stays installed).
void reset();

} // namespace ScrollActivity
} // namespace vl
