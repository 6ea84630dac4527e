#pragma once

#include <limits>

namespace vl {

// Whether one of the program's own scroll views is being scrolled; the main loop and background
// work wait while it is. Times are on vl::Clock. Main thread only. The state is the current
// LogicSession's; the functions below act on it.
namespace ScrollActivity {

// The scroll state of one session; the members mean what the functions of the same names below
// say.
class State final {
public:
    bool isScrolling() const;
    void liveScrollStarted();
    void liveScrollEnded();
    bool live() const { return m_live; }
    double liveSince() const { return m_liveSince; }
    double lastScroll() const { return m_lastScroll; }
    void setLastScroll(double time) { m_lastScroll = time; }

private:
    static constexpr double distantPast = -std::numeric_limits<double>::max();
    bool m_live = false;
    double m_liveSince = distantPast;
    double m_lastScroll = distantPast;
};

// A live scroll that started less than 4 s ago and has not ended, or a scroll event or scroll
// frame less than 0.4 s ago.
bool isScrolling();

// The two ends of a live scroll, as the watch (widgets/LiveScrollWatch.h) reports them.
void liveScrollStarted();
void liveScrollEnded();

bool live();
double liveSince();
// The last scroll event or scroll frame, or the end of the last live scroll. The smooth scroller
// sets it for each wheel event it handles and each frame of its animation.
double lastScroll();
void setLastScroll(double time);

} // namespace ScrollActivity
} // namespace vl
