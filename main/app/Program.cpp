/*
 * Composition root of the application: it owns the engines and windows, links them, starts them in
 * a fixed order and takes them apart again. The constructor builds the parts and runs the wiring
 * functions, but starting the services is left to applicationDidFinishLaunching. Parts that need
 * one another get lambdas that read the member when called, because one of the two is built first.
 * The program also supplies the status menu with its switch states and submenus. Quitting first
 * ends any measurement and gives a borrowed track name back; the destructor then cuts links before
 * destroying what they point to.
 */
#include "Program.h"

#include "Wiring.h"
#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "artviews/ArticulationsFenetre.h"
#include "ax/Trust.h"
#include "bounces/BounceTexts.h"
#include "bounces/Bounces.h"
#include "bounces/BouncesMenu.h"
#include "capturesons/KontaktLua.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "delays/Decoupage.h"
#include "delays/Delais.h"
#include "delays/MenuDecoupage.h"
#include "desktop/Application.h"
#include "finishing/Finition.h"
#include "finishing/FinitionWindows.h"
#include "insertion/Insertion.h"
#include "library/Library.h"
#include "logic/AutreAppli.h"
#include "logic/LogicFree.h"
#include "logic/Perf.h"
#include "measure/LentName.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"
#include "measure/RemesureNuit.h"
#include "midi/MidiSystem.h"
#include "palette/PaletteState.h"
#include "panels/TarnlyLogo.h"
#include "patches/PatchLib.h"
#include "projectwindows/ProjectWindows.h"
#include "rack/Rack.h"
#include "recognition/Archive.h"
#include "recognition/Echange.h"
#include "recognition/Rappel.h"
#include "rename/FenetreLogic.h"
#include "rename/RenommageLogic.h"
#include "setup/AideVL.h"
#include "setup/Assistant.h"
#include "setup/Bienvenue.h"
#include "setup/Installation.h"
#include "shell/SmoothScroller.h"
#include "shell/StatusMenuView.h"
#include "shortcuts/VelmorShortCuts.h"
#include "web/WebRequest.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMenu>

namespace vl {

// The threshold is info, so the debug lines written by etape stay silent unless logging rules
// enable them.
Q_LOGGING_CATEGORY(lcShell, "vl.shell", QtInfoMsg)

Program::Program(AppDelegateOptions options)
    : m_rack(std::make_unique<Rack>()), m_shortcuts(std::make_unique<VelmorShortCuts>()),
      m_finition(std::make_unique<Finition>()),
      m_finitionWindows(std::make_unique<FinitionWindows>(*m_finition)), m_delais(std::make_unique<Delais>()),
      m_library(std::make_unique<Library>()),
      m_articulations(std::make_unique<Articulations>(
          MidiSystem::current(), ArtListener::Hooks{[this] { m_artViews->fenetre().fermer(); }})),
      m_artViews(std::make_unique<ArtViews>(*m_delais, m_articulations->listener())),
      m_decoupage(std::make_unique<Decoupage>(*m_delais)),
      m_menuDecoupage(std::make_unique<MenuDecoupage>(*m_decoupage)),
      m_renommage(std::make_unique<RenommageLogic>()), m_bounces(std::make_unique<Bounces>()),
      m_bouncesMenu(std::make_unique<BouncesMenu>(*m_bounces)),
      m_assistant(std::make_unique<Assistant>(
          Assistant::Actions{[this] { m_aide->montrer(); }, [this] { m_aide->ecrireSupport(); }})),
      m_aide(std::make_unique<AideVL>([this] { m_assistant->montrer(); })),
      m_bienvenue(std::make_unique<Bienvenue>()), m_projectWindows(std::make_unique<ProjectWindows>()),
      m_mesureLot(std::make_unique<MesureLot>()),
      m_remesureNuit(std::make_unique<RemesureNuit>(PatchLib::current())),
      m_delegate(std::make_unique<AppDelegate>(*m_shortcuts, *m_rack, *m_library, options)) {
    // The shell asks this object for menu content through fill, contributions and attach.
    m_delegate->setMenuParts(this);

    wireDelays(*this);
    wireMeasure(*this);
    wireRecognition(*this);
    wireCapture(*this);
    wireRename(*this);
    wireSetup(*this);
    wireShortcuts(*this);
    wirePatches(*this);
}

// The order matters: pending work is stopped and links are cleared first, then the parts that hold
// references to others are destroyed explicitly, and the remaining members follow on their own.
Program::~Program() {
    // Null until the first pass after launch has started the download.
    if (m_rulesDownload && m_rulesDownload->isRunning()) m_rulesDownload->abort();
    // Null when the launch never got as far as scheduling the assistant.
    if (m_clock) m_clock->cancel(m_launchAssistantTimer);
    // Takes back the pointer given at launch, so Finition no longer refers to the windows while
    // both are being destroyed.
    m_finition->setWindows(nullptr);
    // Take splitting ends before the listener that tells it of takes.
    m_articulations->listener().setTakeFollowing(nullptr);
    m_delegate->waitForBackgroundTasks();
    // Drops the adapter that holds references to the delay engine, the listener and the batch,
    // before the batch is destroyed below.
    m_measuring.setServices({});
    m_reminder.stopReminder();
    // The link is set through the class, not through an object of this program, so it would
    // otherwise outlast the library.
    Amelioration::setLibrary(nullptr);
    // Insertion was built on the library and the rack, and the shell on the shortcuts, rack and
    // library; both go while those still exist.
    m_insertion.reset();
    m_delegate.reset();
    m_mesureLot.reset();
}

// The insertion must exist before paletteHooks runs, since the hooks capture a reference to it.
// The column's callbacks therefore depend on m_insertion staying in place.
void Program::connectColumns() {
    connectRack(*this);
    m_insertion = makeInsertion(*this);
    connectPalette(m_delegate->columns(), *m_library, *m_rack, m_delegate->columnLayout(),
                   paletteHooks(*this, *m_insertion), PaletteState::current(), PatchLib::current());
}

// Each step is recorded in m_startupSteps whether or not the log line is shown.
void Program::etape(const QString& nom) {
    m_startupSteps.append(nom);
    qCDebug(lcShell) << "démarrage :" << nom;
}

// The step is taken by value so that it lives in the coroutine's frame across the sleep; a
// reference to the caller's temporary would be dangling by then.
Task<void> Program::soon(std::function<void()> step) {
    co_await sleep(0);
    step();
}

// The launch version waits until Logic is free before touching the track. The one run at quit does
// not wait for that, as its time is limited.
Task<void> Program::giveLentNameBack() {
    co_await awaitLogicFree({});
    const bool back = co_await MesureTarnly::giveLentNameBack();
    (void)back;
}

// Does nothing if the launch never ran. Both kinds of measurement are ended first, so that neither
// is still at work while the name is given back.
void Program::applicationWillTerminate() {
    if (!m_launched) return;
    m_mesureLot->end();
    m_measuring.end();
    TaskScope scope;
    const auto giving = scope.spawn(MesureTarnly::giveLentNameBack());
    // The wait is bounded: if the clock reads 100 here, the loop stops at 108 even if the name has
    // not been given back.
    const double until = Clock::current().now() + 8;
    // The task advances through the event loop, which is why events are processed here; blocking
    // the thread would keep it from ever finishing.
    while (!giving->done && Clock::current().now() < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Starts the services one after another, recording each step, and runs at most once because
// m_launched is set before anything else. Many steps rely on earlier ones: fonts are registered
// before any menu or window is built, and the main loop starts after the columns and observers are
// ready.
void Program::applicationDidFinishLaunching() {
    if (m_launched) return;
    m_launched = true;
    AppDelegate& shell = *m_delegate;
    Defaults& defaults = Defaults::current();

    // No entry in the task bar when "masquerDock" is on; a change applies at the next launch.
    Application::setActivationPolicy(defaults.boolValue(QStringLiteral("masquerDock"))
                                         ? Application::ActivationPolicy::accessory
                                         : Application::ActivationPolicy::regular);
    etape(QStringLiteral("politique d'activation"));

    TarnlyLogo::registerFonts();
    etape(QStringLiteral("polices"));
    if (Installation::proposerApplications()) {
        // The copy in the applications folder takes over; this instance builds nothing more.
        etape(QStringLiteral("Installation : la copie démarre"));
        return;
    }
    etape(QStringLiteral("Installation.proposerApplications"));

    m_scroller.start();
    etape(QStringLiteral("SmoothScroller.start"));

    if (defaults.boolValue(QStringLiteral("perfDiagnostic"))) {
        Perf::start();
        etape(QStringLiteral("Perf.start"));
    }

    shell.buildMainMenu();
    etape(QStringLiteral("buildMainMenu"));

    // One trust test with the system's prompt; every later step tests for itself.
    ax::isProcessTrusted(true);
    etape(QStringLiteral("autorisation d'accès"));

    shell.buildStatusItem();
    etape(QStringLiteral("menu de la barre d'état"));

    shell.preparePanel();
    etape(QStringLiteral("panneau de raccourcis"));

    AutreAppli::ecouter();
    etape(QStringLiteral("AutreAppli.ecouter"));

    m_remesureNuit->ecouter();
    etape(QStringLiteral("RemesureNuit.ecouter"));

    KontaktLua::ecrireScript();
    etape(QStringLiteral("KontaktLua.ecrireScript"));

    shell.watchReleases();
    etape(QStringLiteral("release monitor"));

    // The windows are handed over before Finition starts, so it has them from its first action.
    m_finition->setWindows(m_finitionWindows.get());
    m_finition->demarrer();
    etape(QStringLiteral("Finition.demarrer"));

    FenetreLogic::demarrer();
    etape(QStringLiteral("FenetreLogic.demarrer"));

    m_bounces->demarrer();
    etape(QStringLiteral("Bounces.demarrer"));

    m_reminder.demarrerRappel();
    etape(QStringLiteral("Amelioration.demarrerRappel"));

    // Once the first pass is made: nothing before it needs the network stack.
    auto download = std::make_shared<QMetaObject::Connection>();
    *download = QObject::connect(&shell, &AppDelegate::passed, &shell, [this, download] {
        // Disconnecting first limits this to a single pass; otherwise each later pass would start
        // the download and the clean-up again.
        QObject::disconnect(*download);
        m_tasks.start(soon([this] { m_rulesDownload = ReglesLecture::telecharger(); }));
        // What a measurement interrupted by the last quit left among the user's patches, and the
        // name it left on a track.
        m_tasks.start(soon([] { MesureTarnly::removeLeftoverPatches(); }));
        m_tasks.start(giveLentNameBack());
    });
    // Marks that the work has been arranged, not that the download is done. The assistant's step
    // below is recorded in the same way.
    etape(QStringLiteral("ReglesLecture.telecharger"));

    shell.installEmptyPatch();
    etape(QStringLiteral("PatchVide.installer"));

    shell.buildRack();
    etape(QStringLiteral("colonnes"));

    m_artViews->fenetre().restaurer();
    etape(QStringLiteral("ArticulationsFenetre.restaurer"));

    m_bienvenue->montrerSiPremiere();
    etape(QStringLiteral("Bienvenue.montrerSiPremiere"));

    // Keeps the clock that holds the timer, so that the destructor cancels on that same clock even
    // if another has become current.
    m_clock = &Clock::current();
    m_launchAssistantTimer = m_clock->schedule(1.5, [this] {
        // Zero means that no launch timer is pending any more.
        m_launchAssistantTimer = 0;
        m_assistant->montrerSiNecessaire();
    });
    etape(QStringLiteral("Assistant.montrerSiNecessaire dans 1,5 s"));

    m_shortcuts->defaultShortcuts().launchSteps();
    etape(QStringLiteral("ajouts uniques aux raccourcis"));

    shell.observeWorkspace();
    etape(QStringLiteral("observateurs"));

    shell.startLoop();
    etape(QStringLiteral("boucle principale"));

    if (!defaults.boolValue(QStringLiteral("loginItemAsked"))) {
        shell.firstLaunch();
        etape(QStringLiteral("élément de connexion"));
    }
}

// Reads the switches and the articulation source straight from the engines; the menu keeps no
// separate truth of its own.
void Program::fill(MenuState& state) const {
    state.autoRecord = m_delais->autoRecord();
    state.autoMode = m_delais->autoMode();
    state.artSource = ArtListener::rawValue(m_articulations->listener().source());
}

// Declares two submenus with a title and no content. The keptIn names must match the ones attach
// looks up, because that is where the submenus are filled.
MenuContributions Program::contributions() const {
    MenuContributions contributions;
    MenuEntry bounces;
    bounces.kind = MenuEntry::Kind::submenu;
    bounces.title = BounceTexts::titre();
    bounces.keptIn = QStringLiteral("bouncesMenu");
    contributions.bounces = {bounces};
    MenuEntry decoupage;
    decoupage.kind = MenuEntry::Kind::submenu;
    decoupage.title = MenuDecoupage::titre();
    decoupage.keptIn = QStringLiteral("decoupageMenu");
    contributions.decoupage = {decoupage};
    return contributions;
}

// Sets the switches once by hand, since the connections made here report only later changes. The
// view is the context of both, so Qt removes them when it is destroyed.
void Program::attach(StatusMenuView& view) {
    majInterrupteursMenu();
    // A switch flipped elsewhere (the Delays panel) shows here too, once back on the event loop.
    QObject::connect(
        m_delais.get(), &Delais::autoRecordChanged, &view, [this] { majInterrupteursMenu(); },
        Qt::QueuedConnection);
    QObject::connect(
        m_delais.get(), &Delais::autoModeChanged, &view, [this] { majInterrupteursMenu(); },
        Qt::QueuedConnection);
    // A menu built without this entry returns null, and the submenu is then left out.
    if (QAction* bounces = view.keptItem(QStringLiteral("bouncesMenu")))
        m_bouncesMenu->attacher(bounces->menu());
    if (QAction* decoupage = view.keptItem(QStringLiteral("decoupageMenu")))
        m_menuDecoupage->attacher(decoupage->menu());
    // Compares each item's stored text with the raw form of the current source, the same text
    // choisirSourceArt: turns back into a source when an item is picked.
    const auto markSource = [view = &view, listener = &m_articulations->listener()] {
        for (QAction* item : view->kept(QStringLiteral("artSourceItems")))
            item->setChecked(item->data().toString() == ArtListener::rawValue(listener->source()));
    };
    // The menu is the context object, so the lambda's bare pointer to the view is no longer used
    // once the menu is gone.
    QObject::connect(&m_articulations->listener(), &ArtListener::sourceChanged, view.menu(), markSource);
}

// Copies the delay engine's two switches into the menu. The menu commands flip the engine and then
// call this, and the change signals call it too; since it sets values rather than toggling them, a
// repeated call gives the same result.
void Program::majInterrupteursMenu() {
    StatusMenuView* view = m_delegate->statusMenuView();
    // Before the status menu exists there is nothing to update; attach brings it up to date later.
    if (!view) return;
    const bool record = m_delais->autoRecord();
    const bool mode = m_delais->autoMode();
    if (QAction* magic = view->keptItem(QStringLiteral("magicItem"))) {
        magic->setText(StatusMenu::magicTitle(record));
        magic->setChecked(record);
        magic->setToolTip(StatusMenu::aideMagic());
    }
    if (QAction* relecture = view->keptItem(QStringLiteral("relectureItem"))) {
        relecture->setText(StatusMenu::rereadTitle(mode));
        relecture->setChecked(mode);
        relecture->setToolTip(StatusMenu::aideRelecture());
    }
}

} // namespace vl
