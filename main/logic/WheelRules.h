#pragma once

#include <QList>
#include <QRectF>

namespace vl::driver {

// What the driver does after one wheel step over Logic's track list.
struct WheelTurn {
    // The wheel direction is reversed.
    bool reverse = false;
    // The walk over the list ends.
    bool stop = false;
    // One more step, in the reversed direction, before the end.
    bool stepBack = false;

    bool operator==(const WheelTurn&) const = default;
};

// The climb to the top of the list, fed the lowest number shown after each step. A step that does
// not lower it has met the wrong direction (or the top): the direction is reversed; two such
// steps in a row end the climb, as does reaching track 1.
class Climb {
public:
    explicit Climb(int lowest) : m_previous(lowest) {}
    // A list whose lowest number shown is below 2 is at its top already.
    static bool needed(int lowest) { return lowest >= 2; }
    WheelTurn after(int lowest);

private:
    int m_previous;
    int m_stalled = 0;
};

// The descent that collects the headers, fed the highest number shown by the first read and after
// each step. The first step without a higher number reverses the direction (the wheel may have
// pushed against the top); a second one ends the descent. A reversal made after a step that did
// not move the list is undone when it brought nothing either: the list was at its end, and when
// the trial moved it back from there, one step returns it.
class Descent {
public:
    WheelTurn after(int highest);

private:
    int m_previous = -1;
    bool m_stalled = false;
    bool m_trialReversal = false;
};

// The header reaches into the visible zone: its top within the zone and 40 points of it (or all of
// a lower header) above the zone's bottom, with one point of slack at each edge.
bool inView(const QRectF& header, const QRectF& zone);

// Where a reveal steps when its header is not shown: towards higher numbers when every shown
// number lies below it (measured from the highest), else towards lower ones (from the lowest);
// with nothing shown, down the list for a track number of 1 or more.
struct RevealAim {
    int direction;
    int reference;

    bool operator==(const RevealAim&) const = default;
};
RevealAim revealAim(const QList<int>& shown, int target);
// A reveal step reverses the direction when it moved the list the wrong way, or when headers were
// shown before it (`hadHeaders`) and it did not move the list at all.
bool revealReverses(const RevealAim& aim, bool hadHeaders, const QList<int>& shownAfter);
// A step aimed at a shown header reverses the direction when the header ended more than one point
// farther from its aim than it started.
bool movedAway(double distanceBefore, double distanceAfter);

} // namespace vl::driver
