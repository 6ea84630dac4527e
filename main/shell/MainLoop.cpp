/*
 * Each pass looks at which application is in front, runs context detection when it is due, decides
 * which windows show, applies that, and then spends what is left on reading the rack or preparing
 * an insertion. Reads of Logic are rationed by timestamps on one clock, by the pass counter and by
 * the user's activity. Between passes, a finished gesture schedules two rack re-reads of its own,
 * which share the last-read time with the passes so that neither repeats the other's work.
 */
#include "MainLoop.h"

#include "ShellSwitches.h"
#include "core/Clock.h"
#include "logic/AutreAppli.h"
#include "logic/LogicAX.h"
#include "logic/Perf.h"
#include "logic/ScrollActivity.h"
#include "logic/Utilisateur.h"
#include "rack/Rack.h"
#include "shortcuts/ContextDetection.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>

namespace vl {

namespace {

// Ordered to the front without taking the keyboard from the application in use.
void montrer(QWidget* window) {
    // A window already showing is left alone; otherwise every pass would raise it again.
    if (!window || window->isVisible()) return;
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    window->raise();
}

void hideIfShown(QWidget* window) {
    if (window && window->isVisible()) window->hide();
}

} // namespace

MainLoop::MainLoop(const ShellSwitches& switches, ContextDetection& detection, ShellPanels& panels)
    : m_switches(switches), m_detection(detection), m_panels(panels) {}

bool MainLoop::hasWindowOnScreen(std::optional<ax::Pid> pid) {
    if (!pid) return false;
    for (const WindowInfo& window : Workspace::current().windowList(true))
        if (window.ownerPid == *pid && window.layer == 0) return true;
    return false;
}

void MainLoop::tickRaw() {
    if (ScrollActivity::isScrolling()) return;

    const auto front = Workspace::current().frontmostApplication();
    const QString frontID = front ? front->bundleIdentifier() : QString();
    const std::optional<ax::Pid> frontPid =
        front ? std::optional<ax::Pid>(front->processIdentifier()) : std::nullopt;
    // The window list is read only once Logic is known to be in front. When this is true, frontPid
    // has a value, which the detection below relies on.
    const bool logicFront =
        !frontID.isEmpty() && frontID == LogicAX::bundleID() && hasWindowOnScreen(frontPid);
    // Holds back detection, the regular rack read and the prefetch, but not the showing and hiding
    // of windows.
    const bool busy = Utilisateur::actif(0.4) || AutreAppli::actif();

    // Context detection: at most once a second while the user neither clicks nor types, and on
    // the first idle pass after a click or key.
    const double t = now();
    // Turns "how long ago" into a moment on the clock. With t = 100 and a click 0.5 s ago this is
    // 99.5; if the last detection was at 99.2, one is due now although only 0.8 s have passed.
    const double lastGesture = t - Utilisateur::depuisClicOuTouche();
    if (logicFront && !busy && (lastGesture > m_derniereZone || t - m_derniereZone >= 1.0)) {
        m_derniereZone = t;
        ++m_detections;
        // Minus infinity makes the elapsed time infinite, so the one-second wait does not apply to
        // the next attempt.
        if (!m_detection.pass(*frontPid)) m_derniereZone = distantPast;
    }

    const auto logic = LogicAX::app();
    VisibilityInputs in;
    in.logicFront = logicFront;
    in.logicRuns = logic.has_value();
    in.ownFront = frontPid && *frontPid == std::int32_t(QCoreApplication::applicationPid());
    in.makerFront = isMakerApp(frontID);
    in.logicWindow =
        logicFront || (LogicAX::hasWindows() && logic && hasWindowOnScreen(logic->processIdentifier()));
    in.paused = AutreAppli::autreAppli();
    in.hiddenByUser = m_switches.hiddenByUser();
    in.rackOn = m_switches.rackOn();
    in.libraryOn = m_switches.libraryOn();
    in.pinned = m_switches.pinned();
    m_entrees = in;
    m_decision = decideVisibility(in);
    bool readThisPass = false;

    if (m_decision.panelShown) {
        if (m_panels.beforePanelShown) m_panels.beforePanelShown();
        montrer(m_panels.panel);
    } else
        hideIfShown(m_panels.panel);
    if (m_decision.rackShown) {
        // The column coming back shows the strip as it is now: that is this pass's read.
        if (m_rack && m_panels.rackPanel && !m_panels.rackPanel->isVisible() && !AutreAppli::actif()) {
            // Read before the column is shown, so it never appears with the old strip. The flag
            // set here stops the regular read below from repeating it in this pass.
            m_derniereLectureRack = t;
            m_rack->refresh();
            readThisPass = true;
        }
        montrer(m_panels.rackPanel);
    } else
        hideIfShown(m_panels.rackPanel);
    if (m_decision.libraryShown)
        montrer(m_panels.libraryPanel);
    else
        hideIfShown(m_panels.libraryPanel);
    if (m_panels.afterColumns) m_panels.afterColumns(m_decision.rackShown, m_decision.libraryShown);

    ++m_tickCount;

    const bool categoryOpen = m_categoryOpen && m_categoryOpen();
    const bool gestureSinceRead = lastGesture > m_derniereLectureRack;
    // Without a gesture the rack is read on passes 3, 6, 9 and so on. A click or key newer than
    // the last read makes it due on the first pass that meets the other conditions.
    if (m_rack && m_decision.rackShown && logicFront && !categoryOpen && !busy && !readThisPass &&
        (m_tickCount % 3 == 0 || gestureSinceRead)) {
        m_derniereLectureRack = t;
        m_rack->refresh();
    }
    // A third of the passes, never the rack read's.
    if (m_prefetch && m_decision.libraryShown && logicFront && m_tickCount % 3 == 1 && !categoryOpen && !busy)
        Perf::measure(QStringLiteral("emplacement libre (Logic)"), [this] { m_prefetch(); });
}

void MainLoop::lectureApresGeste() {
    const auto front = Workspace::current().frontmostApplication();
    if (!front || front->bundleIdentifier() != LogicAX::bundleID()) return;
    ++m_gesteNumero;
    // Drops the re-reads still waiting from the previous gesture, so a burst of keys leads to two
    // reads after the last one rather than two for each.
    m_rereads.cancel();
    for (double delay : {0.18, 0.5})
        m_rereads.start(rereadAfter(delay));
}

Task<void> MainLoop::rereadAfter(double seconds) {
    co_await sleep(seconds);
    rereadRack();
}

void MainLoop::rereadRack() {
    // Up to half a second has passed since the gesture, so the conditions are tested afresh, Logic
    // being in front included.
    if (!m_rack || !m_switches.rackOn() || AutreAppli::actif() || (m_categoryOpen && m_categoryOpen()) ||
        ScrollActivity::isScrolling())
        return;
    const auto now = Workspace::current().frontmostApplication();
    if (!now || now->bundleIdentifier() != LogicAX::bundleID()) return;
    m_rack->refresh();
    // The local variable hides the clock function, hence the qualified name. This stamp is later
    // than the gesture, so the next pass does not count it as unread.
    m_derniereLectureRack = vl::now();
}

} // namespace vl
