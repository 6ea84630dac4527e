#pragma once

#include "PanelVisibility.h"
#include "ShellState.h"
#include "ax/Element.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace vl {

class ContextDetection;

// The floating windows the main loop shows and hides; each is absent until built.
struct ShellPanels {
    QPointer<QWidget> panel;
    QPointer<QWidget> rackPanel;
    QPointer<QWidget> libraryPanel;
};

// One pass of the main loop: whether Logic is the application in use, which shortcut context
// the user works in, and which floating windows show. Main thread; never blocks beyond the short
// time-outs of the reads of Logic.
class MainLoop final {
public:
    MainLoop(ShellState& state, ContextDetection& detection, ShellPanels& panels);

    // One pass (skipped entirely while the user scrolls).
    void tickRaw();

    // Whether process `pid` has a window of layer 0 on screen; false without a process or when
    // the window list cannot be read.
    static bool hasWindowOnScreen(std::optional<ax::Pid> pid);

    // What the last pass that was not skipped decided and saw.
    const VisibilityInputs& entrees() const { return m_entrees; }
    const VisibilityDecision& decision() const { return m_decision; }
    // Context detections started so far.
    std::int64_t detections() const { return m_detections; }

private:
    ShellState& m_state;
    ContextDetection& m_detection;
    ShellPanels& m_panels;
    VisibilityInputs m_entrees;
    VisibilityDecision m_decision;
    std::int64_t m_detections = 0;
};

} // namespace vl
