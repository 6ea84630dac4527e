#include "AppDelegate.h"

#include "DisplayDiagnostic.h"
#include "FurtifMenu.h"
#include "MainMenu.h"
#include "PatchVide.h"
#include "SmoothScroller.h"
#include "StatusMenuView.h"
#include "SupportDiagnostic.h"
#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "artviews/ArticulationsFenetre.h"
#include "ax/Trust.h"
#include "bounces/BounceTexts.h"
#include "bounces/Bounces.h"
#include "bounces/BouncesMenu.h"
#include "capturesons/CaptureProcedure.h"
#include "capturesons/CaptureSons.h"
#include "capturesons/KontaktLua.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "delays/Decoupage.h"
#include "delays/Delais.h"
#include "delays/InspectorReaders.h"
#include "delays/MenuDecoupage.h"
#include "desktop/Application.h"
#include "desktop/LoginItem.h"
#include "editor/EditorView.h"
#include "finishing/Finition.h"
#include "finishing/FinitionFenetres.h"
#include "input/GlobalMonitor.h"
#include "library/Library.h"
#include "logic/AutreAppli.h"
#include "logic/PatchTrackMaker.h"
#include "logic/Perf.h"
#include "measure/MesPerso.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"
#include "measure/RemesureNuit.h"
#include "midi/MidiSystem.h"
#include "panels/ColumnLayout.h"
#include "panels/EditorWindow.h"
#include "panels/Furtif.h"
#include "panels/ShortcutPanel.h"
#include "panels/TarnlyLogo.h"
#include "patches/LibraryRefresh.h"
#include "patches/LibrarySave.h"
#include "patches/PatchLib.h"
#include "projectwindows/ProjectWindows.h"
#include "rack/OpenAll.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"
#include "recognition/AmeliorationVue.h"
#include "recognition/Archive.h"
#include "recognition/Echange.h"
#include "recognition/LireNom.h"
#include "recognition/Rappel.h"
#include "rename/FenetreLogic.h"
#include "rename/RenommageLogic.h"
#include "setup/AideVL.h"
#include "setup/Assistant.h"
#include "setup/Bienvenue.h"
#include "setup/Diagnostic.h"
#include "setup/Installation.h"
#include "shortcuts/VelmorShortCuts.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkReply>
#include <QThread>

namespace vl {

Q_LOGGING_CATEGORY(lcShell, "vl.shell", QtInfoMsg)

AppDelegate::AppDelegate(AppDelegateOptions options, QObject* parent)
    : QObject(parent), m_options(options), m_rack(std::make_unique<Rack>()),
      m_shortcuts(std::make_unique<VelmorShortCuts>()), m_finition(std::make_unique<Finition>()),
      m_finitionFenetres(std::make_unique<FinitionFenetres>(*m_finition)),
      m_delais(std::make_unique<Delais>()), m_library(std::make_unique<Library>()),
      m_articulations(std::make_unique<Articulations>(
          MidiSystem::current(), ArtListener::Hooks{[this] { m_delais->activiteMIDI(); },
                                                    [this](bool on) {
                                                        if (m_decoupage) m_decoupage->suivre(on);
                                                    },
                                                    [this] { m_artViews->fenetre().fermer(); }})),
      m_artViews(std::make_unique<ArtViews>(*m_delais, m_articulations->listener())),
      m_loop(m_switches, m_shortcuts->detection(), m_panels),
      m_shellCommands(m_switches, m_shortcuts->live(), [this] { tick(); }),
      m_renommage(std::make_unique<RenommageLogic>()),
      m_bounces(std::make_unique<Bounces>(BounceLogic{{}, {}, [] { return Delais::enregistrement.load(); }})),
      m_bouncesMenu(std::make_unique<BouncesMenu>(*m_bounces)),
      m_assistant(std::make_unique<Assistant>(
          Assistant::Actions{[this] { m_aide->montrer(); }, [this] { m_aide->ecrireSupport(); }})),
      m_aide(std::make_unique<AideVL>([this] { m_assistant->montrer(); })),
      m_bienvenue(std::make_unique<Bienvenue>()), m_projectWindows(std::make_unique<ProjectWindows>()),
      m_columnLayout(std::make_unique<ColumnLayout>()), m_furtif(std::make_unique<Furtif>()),
      m_columns(std::make_unique<ColumnPanels>(*m_library, *m_columnLayout, *m_furtif)) {
    // Logic's recording, as the delay engine follows it, pauses the finishing detection.
    m_finition->setServices({{}, [] { return Delais::enregistrement.load(); }});
    // The delay engine reads the selected track's articulation set from the listener and tells it
    // the set and Logic's Record state.
    m_delais->setListener(&m_articulations->listener());
    // The Logic 13 region writer moves the articulation window out of the way before it clicks.
    Delais::Hooks delaisHooks = m_delais->hooks();
    delaisHooks.cacherSiSous = [this](QPointF point) { return m_artViews->fenetre().cacherSiSous(point); };
    m_delais->setHooks(std::move(delaisHooks));
    // Take splitting follows the listener's takes; the delay engine hands it mixed takes and runs
    // the Piano Roll re-read after a take.
    m_decoupage = std::make_unique<Decoupage>(*m_delais);
    m_decoupage->setHooks({[this] {
        Decoupage::Prise prise;
        const ArtListener& listener = m_articulations->listener();
        for (const ArtListener::Changement& c : listener.changementsPrise())
            prise.changements.push_back({c.nom, c.date});
        prise.notes = listener.notesPrise();
        return prise;
    }});
    m_menuDecoupage = std::make_unique<MenuDecoupage>(*m_decoupage);
    {
        Delais::Hooks hooks = m_delais->hooks();
        hooks.proposer = [this](const QStringList& articulations, const QString& track) {
            return m_decoupage->proposer(articulations, track);
        };
        hooks.autoReread = [this](const QString& track, bool automatic, bool pianoRollEssaye) {
            m_delais->auto_(track, automatic, pianoRollEssaye);
        };
        m_delais->setHooks(std::move(hooks));
    }
    // The rack pauses its reads while Logic records.
    m_rackEnvironment.recording = [] { return Delais::enregistrement.load(); };
    // Reading a sound's name opens the instrument's window as the rack's Open button does.
    KontaktLecture::lectureHooks().toggle = [](Rack& rack, const RackSlot& slot) { rack.toggle(slot); };
    // The rack photographs the track's open plug-in windows by itself.
    m_rackEnvironment.autoCapture = [this](const ax::Element& app, ax::Pid pid) {
        m_rack->autoCapture(app, pid);
    };
    // Track creation reads the selected track through the rack, and Logic's version and the work
    // zones to skip through the delay engine.
    m_trackCreation.selectedTrackName = []() -> std::optional<QString> {
        Rack* rack = Rack::current();
        return rack ? rack->selectedTrackName() : std::nullopt;
    };
    m_editor->setViewFactory([this] { return new EditorView(m_shortcuts->store(), m_shortcuts->live()); });
    auto command = [this](const char* action, std::function<void(QAction*)> run) {
        m_commands.insert(QString::fromLatin1(action), std::move(run));
    };
    m_mesureLot = std::make_unique<MesureLot>();
    // A measurement reads the track through the delay engine and its set through the listener, plays
    // the set through the listener and gives the track its name back through the rename engine.
    {
        MesureTarnly::Services mesure;
        mesure.delais = m_delais.get();
        mesure.articulations = &m_articulations->listener();
        mesure.setPath = [this] { return m_articulations->listener().setPath(); };
        mesure.prechauffer = [this] { return m_articulations->listener().prechauffer(60); };
        mesure.estLogic13 = [] { return InspectorReaders::estLogic13(); };
        // The temporary patch: the save protocol from Logic 13, the Library's Save… before.
        mesure.enregistrerPourMesure = [this](QString nom, QString piste, std::optional<int> index) {
            return m_captureSons.enregistrerPourMesure(std::move(nom), std::move(piste), index);
        };
        mesure.enregistrerPatch = [](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
            PatchTrackMaker maker;
            LibrarySave save(maker);
            co_return co_await save.enregistrerPatch(std::move(nom));
        };
        mesure.renommerPisteSelectionnee = [this](QString nom) {
            return m_renommage->renommerPisteSelectionnee(std::move(nom));
        };
        mesure.ligneOutil = [this](const QString& line) { m_mesureLot->setLigneOutil(line); };
        mesure.autreTravail = [this] {
            return m_mesureLot->occupe() || (m_remesureNuit && m_remesureNuit->enCours());
        };
        MesureTarnly::setServices(std::move(mesure));
    }
    // The batch window reads the selected track through the rack and refreshes Logic's Library.
    m_mesureLot->setServices(
        {[] { return Rack::current() != nullptr; },
         [] { return Rack::current() ? Rack::current()->trackName() : QString(); },
         []() -> std::optional<QString> {
             Rack* rack = Rack::current();
             return rack ? rack->selectedTrackName() : std::nullopt;
         },
         [this](const QString& jeu) { return m_articulations->listener().cheminJeu(jeu); },
         []() -> Task<bool> {
             PatchTrackMaker maker;
             LibraryRefresh refresh(maker);
             co_return co_await refresh.rafraichirBibliotheque();
         },
         [this] { return m_remesureNuit && m_remesureNuit->enCours(); }});
    command("mesurerDelais", [](QAction*) { MesureTarnly::demarrer(); });
    command("mesurerLot", [this](QAction*) { m_mesureLot->ouvrir(); });
    // The improvement data: the window from the status menu and the reminder, which holds back
    // while an Automatic Rename runs; the archive lists the library's plug-ins.
    command("partagerMesures", [](QAction*) { Amelioration::ouvrir(false); });
    Amelioration::rappelHooks().ouvrir = [](bool rappel) { Amelioration::ouvrir(rappel); };
    Amelioration::rappelHooks().renommageEnCours = [this] { return m_renommage->occupe(); };
    Amelioration::archiveHooks().plugins = [this] {
        QList<std::pair<QString, QString>> plugins;
        for (const LibPlugin& plugin : m_library->plugins())
            plugins.append({plugin.name, m_library->category(plugin)});
        return plugins;
    };
    // The overnight run and the batch window each wait while the other measures.
    m_remesureNuit = std::make_unique<RemesureNuit>(PatchLib::current());
    m_remesureNuit->setHooks({[this] { return m_mesureLot->occupe(); }});
    // The status popover measures, associates a measured instrument and knows when a measurement runs.
    m_artViews->setMesure({[] { return MesureTarnly::enCours(); }, [] { MesureTarnly::demarrer(); },
                           [this](const QString& track, const QString& instrument) {
                               MesureTarnly::associer(*m_delais, track, instrument,
                                                      m_articulations->listener().setName());
                           },
                           [this] { m_mesureLot->ouvrir(); }});
    command("basculerMagic", [this](QAction*) { basculerMagic(); });
    command("basculerRelecture", [this](QAction*) { basculerRelecture(); });
    command("toggleArticulations", [this](QAction*) { m_artViews->fenetre().toggle(); });
    command("toggleRack", [this](QAction*) { m_shellCommands.toggleRack(); });
    command("toggleLibrary", [this](QAction*) { m_shellCommands.toggleLibrary(); });
    command("setLayout:", [this](QAction* item) { m_shellCommands.setLayout(item); });
    command("togglePinned", [this](QAction*) { m_shellCommands.togglePinned(); });
    command("choisirSourceArt:", [this](QAction* item) {
        if (item) m_articulations->listener().setSource(ArtListener::sourceFromRaw(item->data().toString()));
    });
    command("toggleShown", [this](QAction*) { toggleShown(); });
    command("openEditorAction", [this](QAction*) { openEditor(); });
    command("toggleLayoutLock", [this](QAction* item) { toggleLayoutLock(item); });
    command("resetLayout", [this](QAction*) { resetLayout(); });
    command("basculer:", [this](QAction* item) { FurtifMenu::basculer(*m_furtif, item); });
    command("choisirDelai:", [this](QAction* item) { FurtifMenu::choisirDelai(*m_furtif, item); });
    command("basculerLisere:", [this](QAction* item) { FurtifMenu::basculerLisere(*m_furtif, item); });
    command("montrerIdees", [this](QAction*) { m_shellCommands.montrerIdees(); });
    command("showDiagnostic", [this](QAction*) { showDiagnostic(); });
    command("montrerAide", [this](QAction*) { m_aide->montrer(); });
    command("renommerDansLogic", [this](QAction*) { m_renommage->lancer(); });
    command("renommerPistes", [this](QAction*) { m_projectWindows->renommage().ouvrirManuel(); });
    // "Capture Sounds…": the capture's procedure, started by its engine (a second choice stops it).
    m_captureSons.executer = [] { return CaptureProcedure::executer(); };
    command("capturerSons", [this](QAction*) { m_captureSons.lancer(); });
    command("optimiserProjet", [this](QAction*) { m_projectWindows->optimisation().ouvrir(); });
    command("montrerAssistant", [this](QAction*) { m_assistant->montrer(); });
    command("montrerBienvenue", [this](QAction*) { m_bienvenue->montrer(); });
    command("creerDiagnostic", [this](QAction*) { creerDiagnostic(); });
    command("showAbout", [this](QAction*) { m_shellCommands.showAbout(); });
    command("toggleLoginItem:", [this](QAction* item) { m_shellCommands.toggleLoginItem(item); });
    command("switchLanguage:", [this](QAction* item) { m_shellCommands.switchLanguage(item); });
    command("terminate:", [](QAction*) { Application::terminate(); });
    command("rememberSpot", [this](QAction*) { m_shellCommands.showStatus(PluginOpener::rememberSpot()); });
    command("forgetSpot", [this](QAction*) { m_shellCommands.showStatus(PluginOpener::forgetSpot()); });

    m_shortcuts->runner().setOpenAll(
        [this](bool master) { return PluginOpener::openAll(master, m_rack->tasks()); });
    m_loop.setRack(m_rack.get());
    connect(&m_switches, &ShellSwitches::rackOnChanged, this, [this] {
        if (m_switches.rackOn()) m_rack->forceRefresh();
    });
}

AppDelegate::~AppDelegate() {
    GlobalMonitor::remove(m_releaseMonitor);
    if (m_reglesDownload && m_reglesDownload->isRunning()) m_reglesDownload->abort();
    if (m_loopClock) {
        m_loopClock->cancel(m_nextPass);
        m_loopClock->cancel(m_assistantAuLancement);
    }
    m_finition->setFenetres(nullptr);
    attendreTachesDeFond();
    MesureTarnly::setServices({});
    Amelioration::arreterRappel();
    Amelioration::rappelHooks() = {};
    Amelioration::archiveHooks() = {};
    m_mesureLot.reset();
}

void AppDelegate::etape(const QString& nom) {
    m_demarrage.append(nom);
    qCDebug(lcShell) << "démarrage :" << nom;
}

void AppDelegate::applicationDidFinishLaunching() {
    if (m_launched) return;
    m_launched = true;
    Defaults& defaults = Defaults::shared();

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

    buildMainMenu();
    etape(QStringLiteral("buildMainMenu"));

    // One trust test with the system's prompt; every later step tests for itself.
    ax::isProcessTrusted(true);
    etape(QStringLiteral("autorisation d'accès"));

    buildStatusItem();
    etape(QStringLiteral("menu de la barre d'état"));

    buildPanel();
    etape(QStringLiteral("panneau de raccourcis"));

    AutreAppli::ecouter();
    etape(QStringLiteral("AutreAppli.ecouter"));

    m_remesureNuit->ecouter();
    etape(QStringLiteral("RemesureNuit.ecouter"));

    KontaktLua::ecrireScript();
    etape(QStringLiteral("KontaktLua.ecrireScript"));

    // A left-button or key release anywhere: the rack is read again shortly after, when it was a
    // gesture in Logic.
    m_releaseMonitor = GlobalMonitor::add(GlobalMonitor::releases,
                                          [this](EventType, QPointF) { m_loop.lectureApresGeste(); });
    etape(QStringLiteral("release monitor"));

    m_finition->setFenetres(m_finitionFenetres.get());
    m_finition->demarrer();
    etape(QStringLiteral("Finition.demarrer"));

    FenetreLogic::demarrer();
    etape(QStringLiteral("FenetreLogic.demarrer"));

    m_bounces->demarrer();
    etape(QStringLiteral("Bounces.demarrer"));

    Amelioration::demarrerRappel();
    etape(QStringLiteral("Amelioration.demarrerRappel"));

    // Once the first pass is made: nothing before it needs the network stack.
    auto download = std::make_shared<QMetaObject::Connection>();
    *download = connect(this, &AppDelegate::passed, this, [this, download] {
        disconnect(*download);
        m_tasks.start(soon([this] { m_reglesDownload = ReglesLecture::telecharger(); }));
    });
    etape(QStringLiteral("ReglesLecture.telecharger"));

    installerPatchVide();
    etape(QStringLiteral("PatchVide.installer"));

    buildRack();
    etape(QStringLiteral("colonnes"));

    m_artViews->fenetre().restaurer();
    etape(QStringLiteral("ArticulationsFenetre.restaurer"));

    m_bienvenue->montrerSiPremiere();
    etape(QStringLiteral("Bienvenue.montrerSiPremiere"));

    m_loopClock = &Clock::current();
    m_assistantAuLancement = m_loopClock->schedule(1.5, [this] {
        m_assistantAuLancement = 0;
        m_assistant->montrerSiNecessaire();
    });
    etape(QStringLiteral("Assistant.montrerSiNecessaire dans 1,5 s"));

    m_shortcuts->defaultShortcuts().launchSteps();
    etape(QStringLiteral("ajouts uniques aux raccourcis"));

    connect(&Workspace::current(), &Workspace::applicationActivated, this, [this] { appActivated(); });
    connect(&Workspace::current(), &Workspace::activeSpaceChanged, this, [this] { spaceChanged(); });
    etape(QStringLiteral("observateurs"));

    // The first pass runs once this sequence has returned.
    planifierPasse(0);
    etape(QStringLiteral("boucle principale"));

    if (!defaults.boolValue(QStringLiteral("loginItemAsked"))) {
        // A failed registration is not tried again at later launches.
        defaults.setValue(QStringLiteral("loginItemAsked"), true);
        LoginItem::registerApp();
        // The editor opens just after the first pass, whose context detection seeds the default
        // shortcuts it shows: built once, with them.
        auto editor = std::make_shared<QMetaObject::Connection>();
        *editor = connect(this, &AppDelegate::passed, this, [this, editor] {
            disconnect(*editor);
            m_tasks.start(soon([this] { openEditor(); }));
        });
        etape(QStringLiteral("élément de connexion"));
    }
}

void AppDelegate::creerDiagnostic() {
    Diagnostic::creer(SupportDiagnostic::collecter());
}

void AppDelegate::installerPatchVide() {
    const QString source = PatchVide::source;
    const QString destination = PatchVide::destination();
    m_patchVide.reset(QThread::create([source, destination] { PatchVide::installer(source, destination); }));
    m_patchVide->start(QThread::LowPriority);
}

void AppDelegate::attendreTachesDeFond() {
    if (m_patchVide) m_patchVide->wait();
}

void AppDelegate::planifierPasse(double delai) {
    m_loopClock = &Clock::current();
    m_nextPass = m_loopClock->schedule(delai, [this] {
        tick();
        planifierPasse(0.4);
    });
}

void AppDelegate::tick() {
    const std::int64_t avant = m_loop.tickCount();
    Perf::measure(QStringLiteral("tick : zone active de Logic"), [this] { m_loop.tickRaw(); });
    if (m_loop.tickCount() != avant) emit passed();
}

void AppDelegate::appActivated() {
    tick();
    verifierLangueLogic();
}

void AppDelegate::spaceChanged() {
    tick();
    for (const double delay : {0.35, 0.9, 1.6})
        m_tasks.start(passAfter(delay));
}

Task<void> AppDelegate::passAfter(double seconds) {
    co_await sleep(seconds);
    tick();
}

Task<void> AppDelegate::soon(std::function<void()> step) {
    co_await sleep(0);
    step();
}

void AppDelegate::buildMainMenu() {
    if (m_mainMenu) return;
    m_mainMenu = MainMenu::build([] { Application::terminate(); });
}

void AppDelegate::buildPanel() {
    if (m_shortcutPanel) return;
    ShortcutPanel::Hooks hooks;
    hooks.onRun = [this](const Raccourci& item) { m_shortcuts->runner().run(item); };
    hooks.onEdit = [this] { openEditor(); };
    hooks.rememberSpot = m_rememberSpot;
    m_shortcutPanel = std::make_unique<ShortcutPanel>(m_shortcuts->store(), m_shortcuts->live(), hooks);
    m_shortcutPanel->buildPanel();
    m_panels.panel = m_shortcutPanel->panel();
    m_panels.beforePanelShown = [this] {
        if (ShortcutPanel::needsFront(m_shortcutPanel->panel())) m_shortcutPanel->refit();
    };
}

void AppDelegate::buildRack() {
    ColumnPanels::Actions actions;
    actions.rack.onHide = [this] { m_shellCommands.toggleRack(); };
    actions.rack.onRun = [this](const Raccourci& item) { m_shortcuts->runner().run(item); };
    actions.rack.onEdit = [this] { openEditor(); };
    actions.rack.onLibrary = [this] { m_shellCommands.toggleLibrary(); };
    actions.toggleLibrary = [this] { m_shellCommands.toggleLibrary(); };
    actions.libraryOn = [this] { return m_switches.libraryOn(); };
    actions.tick = [this] { tick(); };
    m_columns->setActions(std::move(actions));
    m_columns->buildRack();
    m_panels.rackPanel = m_columns->rackPanel();
    m_panels.libraryPanel = m_columns->libraryPanel();
    m_panels.afterColumns = [this](bool rackShown, bool libraryShown) {
        if (rackShown || libraryShown) m_columnLayout->imposer(true);
        m_columns->placeCompact(rackShown, libraryShown);
    };
}

void AppDelegate::toggleLayoutLock(QAction* item) {
    const bool locked = !ColumnLayout::locked();
    ColumnLayout::setLocked(locked);
    if (locked) m_columnLayout->retenirTout();
    if (!item && m_menuView) item = m_menuView->keptItem(QStringLiteral("lockItem"));
    if (item) item->setChecked(locked);
}

void AppDelegate::resetLayout() {
    m_columns->resetLayout();
}

void AppDelegate::toggleShown() {
    m_switches.setHiddenByUser(!m_switches.hiddenByUser());
    tick();
}

void AppDelegate::openEditor() {
    m_editor->open();
}

void AppDelegate::setEditorView(std::function<QWidget*()> view) {
    m_editor->setViewFactory(std::move(view));
}

QList<MenuEntry> AppDelegate::menuEntries() const {
    const Defaults& defaults = Defaults::shared();
    MenuState state;
    state.hiddenByUser = m_switches.hiddenByUser();
    state.rackOn = m_switches.rackOn();
    state.libraryOn = m_switches.libraryOn();
    state.pinned = m_switches.pinned();
    state.layoutMode = defaults.stringValue(QStringLiteral("layoutMode"), QStringLiteral("auto"));
    state.layoutLocked = defaults.boolValue(QStringLiteral("layoutLocked"));
    state.loginEnabled = LoginItem::status() == LoginItem::Status::enabled;
    state.language = defaults.stringValue(QStringLiteral("vlLang"), QStringLiteral("en"));
    state.autoRecord = m_delais->autoRecord();
    state.autoMode = m_delais->autoMode();
    state.artSource = ArtListener::rawValue(m_articulations->listener().source());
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
    contributions.furtif = FurtifMenu::elementsMenu();
    return StatusMenu::build(
        state, [this](const QString& action) { return hasCommand(action); }, contributions);
}

void AppDelegate::buildStatusItem() {
    if (m_menuView) return;
    m_menuView = std::make_unique<StatusMenuView>(menuEntries());
    m_menuView->observe(m_switches);
    majInterrupteursMenu();
    // A switch flipped elsewhere (the Delays panel) shows here too, once back on the event loop.
    connect(m_delais.get(), &Delais::autoRecordChanged, this, &AppDelegate::majInterrupteursMenu,
            Qt::QueuedConnection);
    connect(m_delais.get(), &Delais::autoModeChanged, this, &AppDelegate::majInterrupteursMenu,
            Qt::QueuedConnection);
    if (QAction* bounces = m_menuView->keptItem(QStringLiteral("bouncesMenu")))
        m_bouncesMenu->attacher(bounces->menu());
    if (QAction* decoupage = m_menuView->keptItem(QStringLiteral("decoupageMenu")))
        m_menuDecoupage->attacher(decoupage->menu());
    const auto markSource = [view = m_menuView.get(), listener = &m_articulations->listener()] {
        for (QAction* item : view->kept(QStringLiteral("artSourceItems")))
            item->setChecked(item->data().toString() == ArtListener::rawValue(listener->source()));
    };
    connect(&m_articulations->listener(), &ArtListener::sourceChanged, m_menuView->menu(), markSource);
    connect(m_menuView.get(), &StatusMenuView::chosen, this,
            [this](const QString& action, QAction* item) { perform(action, item); });

    m_statusItem = std::make_unique<StatusItem>(m_options.statusItem);
    m_statusItem->setIcon(StatusMenuView::icon());
    m_statusItem->setAccessibleName(QStringLiteral("VelmorTarnly"));
    // The menu is attached once it is complete.
    m_statusItem->setMenu(m_menuView->menu());
}

void AppDelegate::majInterrupteursMenu() {
    if (!m_menuView) return;
    const bool record = m_delais->autoRecord();
    const bool mode = m_delais->autoMode();
    if (QAction* magic = m_menuView->keptItem(QStringLiteral("magicItem"))) {
        magic->setText(StatusMenu::titreMagic(record));
        magic->setChecked(record);
        magic->setToolTip(StatusMenu::aideMagic());
    }
    if (QAction* relecture = m_menuView->keptItem(QStringLiteral("relectureItem"))) {
        relecture->setText(StatusMenu::titreRelecture(mode));
        relecture->setChecked(mode);
        relecture->setToolTip(StatusMenu::aideRelecture());
    }
}

void AppDelegate::basculerMagic() {
    m_delais->setAutoRecord(!m_delais->autoRecord());
    majInterrupteursMenu();
}

void AppDelegate::basculerRelecture() {
    m_delais->setAutoMode(!m_delais->autoMode());
    majInterrupteursMenu();
}

QMenu* AppDelegate::statusMenu() const {
    return m_menuView ? m_menuView->menu() : nullptr;
}

bool AppDelegate::perform(const QString& action, QAction* item) {
    const auto it = m_commands.constFind(action);
    if (it == m_commands.constEnd()) return false;
    (*it)(item);
    return true;
}

void AppDelegate::showDiagnostic() {
    DisplayDiagnostic::Etat etat;
    etat.rackOn = m_switches.rackOn();
    etat.libraryOn = m_switches.libraryOn();
    etat.hiddenByUser = m_switches.hiddenByUser();
    etat.pinned = m_switches.pinned();
    etat.rackVisible = m_panels.rackPanel && m_panels.rackPanel->isVisible();
    etat.rackMessage = m_rack->message();
    DisplayDiagnostic::montrer(etat);
}

} // namespace vl
