#pragma once

#include "sim/Language.h"
#include "workspace/RunningApplication.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <map>
#include <memory>

class QWidget;

namespace vl {

class Program;
class SimulationWindow;
namespace sim {
class MidiController;
class SimulatedLogic;
struct KeySwitchSet;
} // namespace sim

// The simulation mode: the simulated Logic and a stand-in for the desktop's file manager run in
// this process, so that the whole program can be used and watched without Logic. The actions
// below are shared by the simulation window's buttons and the control commands.
class Simulation final : public QObject {
    Q_OBJECT
public:
    // `logicVersion` is the major version of the simulated Logic (12, or 13 and its Browser and
    // inspector layout).
    explicit Simulation(sim::Language language, int logicVersion = 12, QObject* parent = nullptr);
    ~Simulation() override;

    sim::SimulatedLogic& logic() { return *m_logic; }
    RunningApplication finder() const { return m_finder; }

    // Shows the simulation window beside the running program.
    void attach(Program& program);
    Program* program() const { return m_program; }
    SimulationWindow* window() const { return m_window.get(); }

    // Brings Logic, the file manager or this program to the front.
    void logicDevant();
    void finderDevant();
    void programmeDevant();
    // Opens (or brings to the front) Logic's window of `kind` ("main", "pianoRoll", "mixer"…).
    bool fenetre(const QString& kind);
    // Another of the maker's applications announces that it drives Logic, or that it is done.
    void pause(bool debut);
    void minimiserLogic(bool minimised);
    // The remote controller "MetaGrid" sends the key switch of the articulation after the one Logic
    // has on the selected track. False when that track has no set.
    bool remoteKeySwitch();
    sim::MidiController& remote() { return *m_remote; }
    // The articulation set the simulated Logic gives its string tracks.
    static sim::KeySwitchSet cordes();
    int logicVersion() const { return m_logicVersion; }

    // ---- Playing Logic as a user does ----
    // Selects the tracks named `names` as a click, then ⌘-clicks on their headers do. False when a
    // name is no track's (nothing selected then).
    bool selectTracks(const QStringList& names);
    // A composer's click on the header of the track named `name` (scrolled into view first): Logic
    // takes the press and the release, and the program sees the gesture. False when no track has
    // that name or Logic is not in front.
    bool clickTrack(const QString& name);
    // Logic's Record button.
    void record(bool on);
    bool recording() const;
    void setTempo(double bpm);
    // The outside MIDI device named `name` (made on first use; "Keyboard" is the window's own).
    sim::MidiController& source(const QString& name);
    // A note of `velocity` played and released on `source`.
    bool playNote(const QString& source, int note, int velocity = 90);
    // The key switch of `articulation` in the selected track's set, played on `source`. False when
    // the set has no such articulation.
    bool playKeySwitch(const QString& source, const QString& articulation);
    bool sendController(const QString& source, int number, int value);
    // Logic opens the project package at `path` with its tracks. False when it is no package.
    bool openProject(const QString& path);
    // File ▸ Bounce ▸ Project or Section…: Logic writes a bounce of the project shortly after.
    bool bounce();
    // A patch another application saves into the user's patch folder ("Velmor/Velmor Demo"): Logic's
    // Library lists it once refreshed. False when it cannot be written.
    bool addPatch(const QString& name);
    // The selected track's articulations (empty without a set).
    QStringList articulations() const;

    // Shows the Delays panel of Logic's selected track in a window of its own (until the rack hosts
    // it), following the selected track.
    void showDelaysPanel();
    QWidget* delaysWindow() const { return m_delaysWindow.get(); }
    // Opens by hand the window of the inspected track's first effect (else its instrument).
    bool openPluginByHand();
    // A click released in Logic, as the user's event feed reports it: the program reads the rack
    // again shortly after.
    void gesture();
    // Moves to the desktop next to Logic's, or back to Logic's: away from it, Logic's windows are
    // off screen.
    void otherDesktop();
    bool onLogicsDesktop() const;
    // The user's pointer, in screen coordinates (origin at the top left of the main screen), and
    // the left button: what stealth mode and the column moves read.
    void movePointer(QPointF position);
    void holdLeftButton(bool held);
    // A press of the user's left button at `position`, as the global monitors see it.
    void pressLeft(QPointF position);
    // A second 1920 x 1080 screen right of the main one, plugged in or unplugged.
    void setSecondScreen(bool plugged);
    bool secondScreen() const;

    // The program's state in one line: passes, front application, detected context, windows.
    QString etat() const;
    // The name of the context the shortcut panel follows now, or "-".
    QString contexteDetecte() const;

signals:
    void changed();

private:
    // Effect bundles in the simulation's home, for the plug-in library.
    void installComponents();
    // What the delay engine tells the listener: the selected track's set. The track itself it learns
    // as the program does (the Delays panel, the key switches, the takes).
    void informerArticulations();

    std::unique_ptr<sim::SimulatedLogic> m_logic;
    std::unique_ptr<sim::MidiController> m_remote;
    std::map<QString, std::unique_ptr<sim::MidiController>> m_sources;
    int m_logicVersion = 12;
    RunningApplication m_finder;
    // The desktop Logic's windows are on.
    int m_logicDesktop = 0;
    Program* m_program = nullptr;
    std::unique_ptr<SimulationWindow> m_window;
    std::unique_ptr<QWidget> m_delaysWindow;
};

} // namespace vl
