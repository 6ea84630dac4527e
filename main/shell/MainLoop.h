#pragma once

#include "PanelVisibility.h"
#include "ax/Element.h"
#include "core/Task.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace vl {

class ContextDetection;
class Rack;
class ShellSwitches;

// The floating windows the main loop shows and hides; each is absent until built.
struct ShellPanels {
    QPointer<QWidget> panel;
    QPointer<QWidget> rackPanel;
    QPointer<QWidget> libraryPanel;
    // Called on each pass that shows the shortcut panel, before it is shown (fits it to its
    // content when it comes to the front).
    std::function<void()> beforePanelShown;
    // Called on each pass after the columns were shown or hidden, with what this pass shows
    // (puts locked columns back, places the compact layout's tab).
    std::function<void(bool rackShown, bool libraryShown)> afterColumns;
};

// One pass of the main loop: whether Logic is the application in use, which shortcut context
// the user works in, and which floating windows show. Main thread; never blocks beyond the short
// time-outs of the reads of Logic.
class MainLoop final {
public:
    // Before any real time on the clock.
    static constexpr double distantPast = -std::numeric_limits<double>::infinity();

    MainLoop(const ShellSwitches& switches, ContextDetection& detection, ShellPanels& panels);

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
    // Passes that were not skipped for scrolling.
    std::int64_t tickCount() const { return m_tickCount; }
    // When the last context detection started; the distant past when the focus text could not be
    // read, so that the next pass tries again.
    double derniereZone() const { return m_derniereZone; }
    // The rack the loop reads (none: no rack reads) and whether a palette category is open
    // (unset: none is).
    void setRack(Rack* rack) { m_rack = rack; }
    void setCategoryOpen(std::function<bool()> open) { m_categoryOpen = std::move(open); }
    // Locates a free effect slot ahead of an insertion from the library (unset: nothing); called
    // on the passes the rack read leaves free, while the library shows and Logic is in front.
    void setPrefetch(std::function<void()> prefetch) { m_prefetch = std::move(prefetch); }
    // A key-up or left-mouse-up: while Logic is in front, the rack is read again 0.18 s and
    // 0.5 s later, each time only when no newer gesture came in between.
    void lectureApresGeste();
    std::int64_t gesteNumero() const { return m_gesteNumero; }

    // When the rack was last read by the main loop or a gesture re-read.
    double derniereLectureRack() const { return m_derniereLectureRack; }
    void setDerniereLectureRack(double t) { m_derniereLectureRack = t; }

private:
    Task<void> rereadAfter(double seconds);
    void rereadRack();

    const ShellSwitches& m_switches;
    ContextDetection& m_detection;
    ShellPanels& m_panels;
    VisibilityInputs m_entrees;
    VisibilityDecision m_decision;
    std::int64_t m_detections = 0;
    std::int64_t m_tickCount = 0;
    double m_derniereZone = distantPast;
    double m_derniereLectureRack = distantPast;
    std::int64_t m_gesteNumero = 0;
    Rack* m_rack = nullptr;
    std::function<bool()> m_categoryOpen;
    std::function<void()> m_prefetch;
    // Last: the re-reads after the latest gesture; they end with the loop, or at the next gesture.
    TaskScope m_rereads;
};

} // namespace vl
