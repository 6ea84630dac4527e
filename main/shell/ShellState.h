#pragma once

#include <cstdint>
#include <limits>

namespace vl {

// The delegate's switches and the main loop's counters.
struct ShellState {
    // Before any real time on the clock.
    static constexpr double distantPast = -std::numeric_limits<double>::infinity();

    // The user hid the shortcut panel ("hiddenByUser").
    bool hiddenByUser = false;
    // The rack column is switched on ("rackOn", on when never set).
    bool rackOn = true;
    // The library column is switched on ("libraryOn").
    bool libraryOn = false;
    // The columns stay while Logic has a window on screen, whatever is in front ("pinned", on when
    // never set).
    bool pinned = true;

    // Passes of the main loop that were not skipped for scrolling.
    std::int64_t tickCount = 0;
    // When the last context detection started; the distant past when the focus text could not be
    // read, so that the next pass tries again.
    double derniereZone = distantPast;
    // When the rack was last read by the main loop or a gesture re-read.
    double derniereLectureRack = distantPast;

    // The four switches from the user defaults.
    static ShellState lire();
};

} // namespace vl
