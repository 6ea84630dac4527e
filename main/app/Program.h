#pragma once

#include "capturesons/CaptureSons.h"
#include "core/Installed.h"
#include "core/Task.h"
#include "logic/LogicSession.h"
#include "measure/Mesure.h"
#include "patches/PatchFolderMenu.h"
#include "patches/TrackCreationEnvironment.h"
#include "recognition/Rappel.h"
#include "shell/AppDelegate.h"
#include "shell/SmoothScroller.h"

#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace vl {

class AideVL;
class ArtViews;
class Articulations;
class Assistant;
class Bienvenue;
class Bounces;
class BouncesMenu;
class Clock;
class Decoupage;
class Delais;
class Finition;
class FinitionWindows;
class Insertion;
class Library;
class MenuDecoupage;
class MesureLot;
class ProjectWindows;
class Rack;
class RemesureNuit;
class RenommageLogic;
class VelmorShortCuts;
class WebRequest;

// The composition root of one run: the Logic layer's state, every subsystem's owner and the shell's
// delegate over them, wired to each other by one function per subsystem (Wiring.h); it runs the
// start-up sequence. One per run; main thread.
class Program final : private MenuParts {
public:
    explicit Program(AppDelegateOptions options = {});
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The rack and library columns' contents and the plug-in insertion behind the library; before
    // launching finishes. Without it no column is built.
    void connectColumns();

    // The start-up sequence, once.
    void applicationDidFinishLaunching();
    // What the start-up sequence did, in order.
    QStringList startupSteps() const { return m_startupSteps; }
    // The way out, once the event loop has returned (a quit, an end request): the measurements in
    // progress end, and a track one left under a temporary patch's name gets its own back, within a
    // few seconds.
    void applicationWillTerminate();

    AppDelegate& delegate() { return *m_delegate; }
    Rack& rack() { return *m_rack; }
    TrackCreationEnvironment& trackCreation() { return m_trackCreation; }
    VelmorShortCuts& shortcuts() { return *m_shortcuts; }
    Library& library() { return *m_library; }
    // The project finishing, its detection started at launch.
    Finition& finition() { return *m_finition; }
    // The delay engine of the run, installed as the current one.
    Delais& delais() { return *m_delais; }
    Articulations& articulations() { return *m_articulations; }
    // The Delays panel, its grid and light, and the floating articulation window.
    ArtViews& artViews() { return *m_artViews; }
    Decoupage& decoupage() { return *m_decoupage; }
    RenommageLogic& renommage() { return *m_renommage; }
    Bounces& bounces() { return *m_bounces; }
    // The overnight re-measuring, listening from launch when its folder exists.
    RemesureNuit& remesureNuit() { return *m_remesureNuit; }
    MesureLot& mesureLot() { return *m_mesureLot; }
    MesureTarnly::Measuring& measuring() { return m_measuring; }
    // What the patch views reach of the palette, installed for the program's lifetime.
    PatchFolderHooks& patchFolders() { return m_patchFolders; }
    CaptureSons& captureSons() { return m_captureSons; }
    // The improvement data's reminder, started at launch.
    Amelioration::Reminder& reminder() { return m_reminder; }
    Assistant& assistant() { return *m_assistant; }
    AideVL& aide() { return *m_aide; }
    Bienvenue& bienvenue() { return *m_bienvenue; }
    // The rename and optimisation windows.
    ProjectWindows& projectWindows() { return *m_projectWindows; }
    // The insertion of library plug-ins, once the columns are connected.
    Insertion* insertion() { return m_insertion.get(); }

    // Title, check mark and tool tip of the status menu's two delay switches, from the delay engine.
    void majInterrupteursMenu();

private:
    void etape(const QString& nom);
    // Runs `step` on the next turn of the clock, unless the program is gone by then.
    Task<void> soon(std::function<void()> step);
    // A name the last run's measurement left on a track, given back once Logic may be driven.
    Task<void> giveLentNameBack();

    // The status menu's rows of the delay engine, the listener, the bounces and take splitting.
    void fill(MenuState& state) const override;
    MenuContributions contributions() const override;
    void attach(StatusMenuView& view) override;

    // The Logic layer's state of the run, current from first to last of the members.
    LogicSession m_logicSession;
    ScopedLogicSession m_logicScope{m_logicSession};
    TrackCreationEnvironment m_trackCreation;
    ScopedTrackCreationEnvironment m_trackCreationScope{m_trackCreation};
    // The sound capture's controller, current as long as the program.
    CaptureSons m_captureSons;
    ScopedCaptureSons m_captureScope{m_captureSons};
    // Eased wheel scrolling of every list of the program, from launch.
    SmoothScroller m_scroller;
    Amelioration::Reminder m_reminder;
    // The measurements of the run, installed for the program's lifetime.
    MesureTarnly::Measuring m_measuring;
    MesureTarnly::ScopedMeasuring m_measuringScope{m_measuring};
    PatchFolderHooks m_patchFolders;
    ScopedPatchFolderHooks m_patchFoldersScope{m_patchFolders};
    std::unique_ptr<Rack> m_rack;
    std::unique_ptr<VelmorShortCuts> m_shortcuts;
    std::unique_ptr<Finition> m_finition;
    std::unique_ptr<FinitionWindows> m_finitionWindows;
    std::unique_ptr<Delais> m_delais;
    std::unique_ptr<Library> m_library;
    // The articulation input over the current MIDI system.
    std::unique_ptr<Articulations> m_articulations;
    std::unique_ptr<ArtViews> m_artViews;
    // Take splitting, after the delay engine and the listener it reads.
    std::unique_ptr<Decoupage> m_decoupage;
    std::unique_ptr<MenuDecoupage> m_menuDecoupage;
    std::unique_ptr<RenommageLogic> m_renommage;
    std::unique_ptr<Bounces> m_bounces;
    std::unique_ptr<BouncesMenu> m_bouncesMenu;
    // The objects others reach through `current()`, installed from here to the program's end.
    Installed<Rack>::Scope m_rackInstalled{*m_rack};
    Installed<Delais>::Scope m_delaisScope{*m_delais};
    Installed<Library>::Scope m_libraryScope{*m_library};
    Installed<RenommageLogic>::Scope m_renommageScope{*m_renommage};
    Installed<Bounces>::Scope m_bouncesScope{*m_bounces};
    std::unique_ptr<Assistant> m_assistant;
    std::unique_ptr<AideVL> m_aide;
    std::unique_ptr<Bienvenue> m_bienvenue;
    std::unique_ptr<ProjectWindows> m_projectWindows;
    // The "Measure several tracks" window's model.
    std::unique_ptr<MesureLot> m_mesureLot;
    std::unique_ptr<RemesureNuit> m_remesureNuit;
    // The shell, over the shortcuts, the rack and the library.
    std::unique_ptr<AppDelegate> m_delegate;
    // Inserts through a free slot's menu; the main loop's passes prefetch with it.
    std::unique_ptr<Insertion> m_insertion;

    // The launch's download of the reading rules, given up when the run ends before it does.
    QPointer<WebRequest> m_rulesDownload;
    Clock* m_clock = nullptr;
    std::uint64_t m_launchAssistantTimer = 0;
    bool m_launched = false;
    QStringList m_startupSteps;
    // Last: the steps due after the first pass end with the program.
    TaskScope m_tasks;
};

} // namespace vl
