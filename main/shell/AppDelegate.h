#pragma once

#include "LangueLogic.h"
#include "MainLoop.h"
#include "ShellCommands.h"
#include "ShellSwitches.h"
#include "SmoothScroller.h"
#include "StatusMenu.h"
#include "capturesons/CaptureSons.h"
#include "core/Installed.h"
#include "core/Task.h"
#include "desktop/StatusItem.h"
#include "logic/LogicSession.h"
#include "panels/ColumnPanels.h"
#include "panels/EditorWindow.h"
#include "patches/TrackCreationEnvironment.h"
#include "rack/RackEnvironment.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QNetworkReply;
class QThread;

namespace vl {

class Bounces;
class BouncesMenu;
class Articulations;
class ArtViews;
class Clock;
class ColumnLayout;
class Furtif;
class AideVL;
class Assistant;
class Bienvenue;
class ProjectWindows;
class MesureLot;
class Finition;
class FinitionFenetres;
class Decoupage;
class Delais;
class MenuDecoupage;
class Library;
class Rack;
class RemesureNuit;
class RenommageLogic;
class ShortcutPanel;
class StatusMenuView;
class VelmorShortCuts;

struct AppDelegateOptions {
    // Where the status-bar menu lives: the desktop's status area, or a window of its own.
    StatusItem::Mode statusItem = StatusItem::Mode::automatic;
};

// The application delegate: owns the shared models and the shell's windows, brings the system up
// in a fixed order when launching has finished, runs the 0.4 s main loop and answers the
// status-bar menu. One per run; main thread. Other subsystems never call it: it hands its actions
// to views as closures.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // Creates the shortcut store and live state and the plug-in library, and reads the shell's
    // switches.
    explicit AppDelegate(AppDelegateOptions options = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The start-up sequence, once.
    void applicationDidFinishLaunching();
    // What the start-up sequence did, in order.
    QStringList demarrage() const { return m_demarrage; }

    // One pass of the main loop, timed for the smoothness report.
    void tick();
    // Another application came to the front: a pass at once, then the check of Logic's language.
    void appActivated();
    void verifierLangueLogic() { m_langueLogic.verifier(); }
    // The user moved to another desktop: a pass at once, then 0.35 s, 0.9 s and 1.6 s later, while
    // windows settle on the new desktop.
    void spaceChanged();

    // The application's main menu (Quit, and the edit commands for the focused text field).
    void buildMainMenu();
    QMenuBar* mainMenu() const { return m_mainMenu.get(); }

    // The status-bar item and its menu.
    void buildStatusItem();
    // The menu's rows for the current state.
    QList<MenuEntry> menuEntries() const;
    QMenu* statusMenu() const;
    StatusItem* statusItem() const { return m_statusItem.get(); }

    // Runs the menu command `action` as choosing `item` would. False when there is no such
    // command in this program.
    bool perform(const QString& action, QAction* item = nullptr);
    bool hasCommand(const QString& action) const { return m_commands.contains(action); }

    void showDiagnostic();
    // Title, check mark and tool tip of the two delay switches, from the delay engine.
    void majInterrupteursMenu();
    void basculerMagic();
    void basculerRelecture();
    // Writes the support report with the shell's own lines.
    void creerDiagnostic();

    // The floating shortcut panel, built once at launch (see ShortcutPanel).
    void buildPanel();
    ShortcutPanel* shortcutPanel() const { return m_shortcutPanel.get(); }
    // Shows or hides the shortcut panel for good ("hiddenByUser"), then runs a pass at once.
    void toggleShown();
    // Opens the shortcut editor's window; nothing while no editor view is set.
    void openEditor();
    EditorWindow& editor() { return *m_editor; }
    // What other subsystems put in the panel: the editor's view and the remember-position
    // sentence of the plug-in windows. Set from the composition root before launching finishes.
    void setEditorView(std::function<QWidget*()> view);
    void setRememberSpot(std::function<QString()> rememberSpot) { m_rememberSpot = std::move(rememberSpot); }

    // The rack and library columns, the drawer and the compact tab, built once at launch from the
    // views their owners set (none set: no column is built), with the column layout and stealth
    // mode.
    void buildRack();
    void setColumnContent(ColumnPanels::Content content) { m_columns->setContent(std::move(content)); }
    void setPalette(ColumnPanels::Palette palette) { m_columns->setPalette(std::move(palette)); }
    ColumnPanels& columns() { return *m_columns; }
    ColumnLayout& columnLayout() { return *m_columnLayout; }
    Furtif& furtif() { return *m_furtif; }
    // Flips the column lock (remembering the columns first when locking) and its check mark.
    void toggleLayoutLock(QAction* item = nullptr);
    void resetLayout();

    ShellSwitches& switches() { return m_switches; }
    Delais& delais() { return *m_delais; }
    const MainLoop& mainLoop() const { return m_loop; }
    MainLoop& mainLoop() { return m_loop; }
    Rack& rack() { return *m_rack; }
    // The hooks the rack asks of subsystems built apart from it.
    RackEnvironment& rackEnvironment() { return m_rackEnvironment; }
    VelmorShortCuts& shortcuts() { return *m_shortcuts; }
    // The project finishing, its detection started at launch.
    Finition& finition() { return *m_finition; }
    Library& library() { return *m_library; }
    Bounces& bounces() { return *m_bounces; }
    // The overnight re-measuring, listening from launch when its folder exists.
    RemesureNuit& remesureNuit() { return *m_remesureNuit; }
    ShellPanels& panels() { return m_panels; }
    ShellCommands& commands() { return m_shellCommands; }
    Articulations& articulations() { return *m_articulations; }
    // The Delays panel, its grid and light, and the floating articulation window.
    ArtViews& artViews() { return *m_artViews; }
    Decoupage& decoupage() { return *m_decoupage; }
    // The "Measure several tracks" window's model.
    MesureLot& mesureLot() { return *m_mesureLot; }
    const LangueLogic& langueLogic() const { return m_langueLogic; }
    Assistant& assistant() { return *m_assistant; }
    AideVL& aide() { return *m_aide; }
    Bienvenue& bienvenue() { return *m_bienvenue; }
    // The rename and optimisation windows.
    ProjectWindows& projectWindows() { return *m_projectWindows; }
    // Waits for the work started on background threads at launch (tests, quitting).
    void attendreTachesDeFond();

signals:
    // After each pass of the main loop that was not skipped.
    void passed();

private:
    Task<void> passAfter(double seconds);
    // Runs `step` on the next turn of the clock, unless the delegate is gone by then.
    Task<void> soon(std::function<void()> step);
    void etape(const QString& nom);
    void planifierPasse(double delai);
    void installerPatchVide();

    // The Logic layer's state of the run, current from first to last of the delegate's members.
    LogicSession m_logicSession;
    ScopedLogicSession m_logicScope{m_logicSession};
    AppDelegateOptions m_options;
    RackEnvironment m_rackEnvironment;
    ScopedRackEnvironment m_rackScope{m_rackEnvironment};
    TrackCreationEnvironment m_trackCreation;
    ScopedTrackCreationEnvironment m_trackCreationScope{m_trackCreation};
    // The sound capture's controller, current as long as the delegate.
    CaptureSons m_captureSons;
    ScopedCaptureSons m_captureScope{m_captureSons};
    std::unique_ptr<Rack> m_rack;
    std::unique_ptr<VelmorShortCuts> m_shortcuts;
    std::unique_ptr<Finition> m_finition;
    std::unique_ptr<FinitionFenetres> m_finitionFenetres;
    // The delay engine of the run, installed as the shared one.
    std::unique_ptr<Delais> m_delais;
    std::unique_ptr<Library> m_library;
    // The articulation input over the current MIDI system; its calls into the delay engine, take
    // splitting and the articulation window are set once those exist.
    std::unique_ptr<Articulations> m_articulations;
    std::unique_ptr<ArtViews> m_artViews;
    // Take splitting, after the delay engine and the listener it reads.
    std::unique_ptr<Decoupage> m_decoupage;
    std::unique_ptr<MenuDecoupage> m_menuDecoupage;
    ShellSwitches m_switches;
    ShellPanels m_panels;
    MainLoop m_loop;
    ShellCommands m_shellCommands;
    LangueLogic m_langueLogic;
    // Eased wheel scrolling of every list of the program, from launch.
    SmoothScroller m_scroller;
    QHash<QString, std::function<void(QAction*)>> m_commands;
    std::unique_ptr<RenommageLogic> m_renommage;
    std::unique_ptr<Bounces> m_bounces;
    std::unique_ptr<BouncesMenu> m_bouncesMenu;
    std::unique_ptr<RemesureNuit> m_remesureNuit;

    std::unique_ptr<StatusMenuView> m_menuView;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<QThread> m_patchVide;
    std::unique_ptr<Assistant> m_assistant;
    std::unique_ptr<AideVL> m_aide;
    std::unique_ptr<Bienvenue> m_bienvenue;
    std::unique_ptr<ProjectWindows> m_projectWindows;
    // The "Measure several tracks" window's model.
    std::unique_ptr<MesureLot> m_mesureLot;
    std::uint64_t m_assistantAuLancement = 0;
    std::unique_ptr<QMenuBar> m_mainMenu;
    // The global monitor of left-button and key releases, installed at launch.
    int m_releaseMonitor = 0;
    // The launch's download of the reading rules, given up when the run ends before it does.
    QPointer<QNetworkReply> m_reglesDownload;
    std::unique_ptr<EditorWindow> m_editor = std::make_unique<EditorWindow>();
    std::function<QString()> m_rememberSpot;
    std::unique_ptr<ShortcutPanel> m_shortcutPanel;
    std::unique_ptr<ColumnLayout> m_columnLayout;
    std::unique_ptr<Furtif> m_furtif;
    std::unique_ptr<ColumnPanels> m_columns;
    // The delegate's objects that others reach through `current()`, installed as long as it lives.
    Installed<Delais>::Scope m_delaisScope{*m_delais};
    Installed<Library>::Scope m_libraryScope{*m_library};
    Installed<RenommageLogic>::Scope m_renommageScope{*m_renommage};
    Installed<Bounces>::Scope m_bouncesScope{*m_bounces};

    Clock* m_loopClock = nullptr;
    std::uint64_t m_nextPass = 0;
    bool m_launched = false;
    QStringList m_demarrage;
    // Last: the passes still due after a change of desktop end with the delegate.
    TaskScope m_tasks;
};

} // namespace vl
