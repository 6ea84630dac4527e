/*
 * Turns the track numbers and positions read after each wheel step into the next move: go on,
 * reverse or stop. `Climb` and `Descent` remember the previous read, so they need one call per
 * step, in order.
 */
#include "WheelRules.h"

#include <algorithm>

namespace vl::driver {

// From 12, reads of 8, 8 and 8 go on, reverse, then stop. After a wrong step to 11, a read of 9 is
// progress again.
WheelTurn Climb::after(int lowest) {
    WheelTurn turn;
    if (lowest < m_previous) {
        m_stalled = 0;
    } else {
        turn.reverse = true;
        if (++m_stalled >= 2) {
            turn.stop = true;
            return turn;
        }
    }
    m_previous = lowest;
    if (lowest < 2) turn.stop = true;
    return turn;
}

// Reads of 20, 20 and 17 go on, reverse on trial, then stop with a step back, as 17 is below 20.
WheelTurn Descent::after(int highest) {
    WheelTurn turn;
    if (highest > m_previous) {
        m_stalled = false;
        m_trialReversal = false;
        m_previous = highest;
        return turn;
    }
    if (m_stalled) {
        turn.stop = true;
        if (m_trialReversal) {
            turn.reverse = true;
            turn.stepBack = highest < m_previous;
        }
        return turn;
    }
    m_trialReversal = highest == m_previous;
    // After a step the wrong way, progress is measured from where it left the list.
    m_previous = highest;
    m_stalled = true;
    turn.reverse = true;
    return turn;
}

// A header 100 high in a zone ending at 500 may start as low as 461.
bool inView(const QRectF& header, const QRectF& zone) {
    return header.top() >= zone.top() - 1 &&
           header.top() + std::min(40.0, header.height()) <= zone.bottom() + 1;
}

// `shown` must be in ascending order, since its ends are taken as lowest and highest.
RevealAim revealAim(const QList<int>& shown, int target) {
    if (shown.isEmpty()) return {target >= 1 ? 1 : -1, 0};
    if (shown.last() < target) return {1, shown.last()};
    return {-1, shown.first()};
}

bool revealReverses(const RevealAim& aim, bool hadHeaders, const QList<int>& shownAfter) {
    if (aim.direction > 0) {
        const int highest = shownAfter.isEmpty() ? 0 : shownAfter.last();
        return highest < aim.reference || (hadHeaders && highest == aim.reference);
    }
    const int lowest = shownAfter.isEmpty() ? 0 : shownAfter.first();
    return lowest > aim.reference || (hadHeaders && lowest == aim.reference);
}

bool movedAway(double distanceBefore, double distanceAfter) {
    return distanceAfter > distanceBefore + 1;
}

} // namespace vl::driver
