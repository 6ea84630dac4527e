/*
 * Decides whether a scroll is in progress from a live flag with its start time and the time of the
 * last scroll. The free functions pass each call to the current session's state.
 */
#include "ScrollActivity.h"

#include "LogicSession.h"
#include "core/Clock.h"

namespace vl::ScrollActivity {

namespace {
// Bounds a live scroll whose end is not reported: it stops counting after 4 s.
constexpr double liveLimit = 4.0;
constexpr double afterScroll = 0.4;

State& state() {
    return LogicSession::current().scrollActivity();
}

} // namespace

bool State::isScrolling() const {
    const double now = Clock::current().now();
    return (m_live && now - m_liveSince < liveLimit) || now - m_lastScroll < afterScroll;
}

void State::liveScrollStarted() {
    m_live = true;
    m_liveSince = Clock::current().now();
}

void State::liveScrollEnded() {
    m_live = false;
    // Counts the end as a scroll, so `isScrolling` stays true for another 0.4 s.
    m_lastScroll = Clock::current().now();
}

bool isScrolling() {
    return state().isScrolling();
}

void liveScrollStarted() {
    state().liveScrollStarted();
}

void liveScrollEnded() {
    state().liveScrollEnded();
}

bool live() {
    return state().live();
}

double liveSince() {
    return state().liveSince();
}

double lastScroll() {
    return state().lastScroll();
}

void setLastScroll(double time) {
    state().setLastScroll(time);
}

} // namespace vl::ScrollActivity
