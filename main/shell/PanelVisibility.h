#pragma once

#include <QString>

namespace vl {

// What one pass of the main loop knows about who is in front and what the user switched on.
struct VisibilityInputs {
    // Logic is the frontmost application and has a window of layer 0 on screen.
    bool logicFront = false;
    // Logic runs.
    bool logicRuns = false;
    // This program is the frontmost application.
    bool ownFront = false;
    // Another application of the same maker is the frontmost application.
    bool makerFront = false;
    // Logic has a window on screen (true whenever logicFront).
    bool logicWindow = false;
    // Another application of the maker announced that it drives Logic.
    bool paused = false;
    bool hiddenByUser = false;
    bool rackOn = true;
    bool libraryOn = false;
    bool pinned = true;
};

// Which of the program's floating windows show after that pass.
struct VisibilityDecision {
    // The shortcut panel.
    bool panelShown = false;
    // The program comes out of hiding (without being activated).
    bool unhide = false;
    // The rack and library columns may show.
    bool columnsShown = false;
    bool rackShown = false;
    bool libraryShown = false;

    bool operator==(const VisibilityDecision&) const = default;
};

// The shortcut panel shows beside Logic in front, or while this program is in front and Logic
// runs, unless the user hid it, the rack lists the shortcuts itself, or another application of
// the maker holds the pause. The columns show with Logic in front; while this or another of the
// maker's applications is in front, or when pinned, they stay as long as Logic has a window on
// screen; never during the pause.
VisibilityDecision decideVisibility(const VisibilityInputs& in);

// Whether `bundleIdentifier` is an application of the same maker that counts as in front with
// the columns: "com.dorlinquest." followed by anything but "velmorkast".
bool isMakerApp(const QString& bundleIdentifier);

} // namespace vl
