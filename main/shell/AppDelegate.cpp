#include "AppDelegate.h"

#include "DisplayDiagnostic.h"
#include "PatchVide.h"
#include "StatusMenuView.h"
#include "ax/Trust.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "desktop/Application.h"
#include "desktop/LoginItem.h"
#include "finishing/Finition.h"
#include "finishing/FinitionFenetres.h"
#include "logic/AutreAppli.h"
#include "logic/Perf.h"
#include "rack/OpenAll.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"
#include "shortcuts/VelmorShortCuts.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QLoggingCategory>
#include <QMenu>
#include <QThread>

namespace vl {

Q_LOGGING_CATEGORY(lcShell, "vl.shell", QtInfoMsg)

AppDelegate::AppDelegate(AppDelegateOptions options, QObject* parent)
    : QObject(parent), m_options(options), m_rack(std::make_unique<Rack>()),
      m_shortcuts(std::make_unique<VelmorShortCuts>()), m_finition(std::make_unique<Finition>()),
      m_finitionFenetres(std::make_unique<FinitionFenetres>(*m_finition)),
      m_loop(m_switches, m_shortcuts->detection(), m_panels),
      m_shellCommands(m_switches, m_shortcuts->live(), [this] { tick(); }) {
    auto command = [this](const char* action, std::function<void(QAction*)> run) {
        m_commands.insert(QString::fromLatin1(action), std::move(run));
    };
    command("toggleRack", [this](QAction*) { m_shellCommands.toggleRack(); });
    command("toggleLibrary", [this](QAction*) { m_shellCommands.toggleLibrary(); });
    command("setLayout:", [this](QAction* item) { m_shellCommands.setLayout(item); });
    command("togglePinned", [this](QAction*) { m_shellCommands.togglePinned(); });
    command("montrerIdees", [this](QAction*) { m_shellCommands.montrerIdees(); });
    command("showDiagnostic", [this](QAction*) { showDiagnostic(); });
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
    if (m_loopClock) m_loopClock->cancel(m_nextPass);
    m_finition->setFenetres(nullptr);
    attendreTachesDeFond();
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

    if (defaults.boolValue(QStringLiteral("perfDiagnostic"))) {
        Perf::start();
        etape(QStringLiteral("Perf.start"));
    }

    // One trust test with the system's prompt; every later step tests for itself.
    ax::isProcessTrusted(true);
    etape(QStringLiteral("autorisation d'accès"));

    buildStatusItem();
    etape(QStringLiteral("menu de la barre d'état"));

    AutreAppli::ecouter();
    etape(QStringLiteral("AutreAppli.ecouter"));

    m_finition->setFenetres(m_finitionFenetres.get());
    m_finition->demarrer();
    etape(QStringLiteral("Finition.demarrer"));

    installerPatchVide();
    etape(QStringLiteral("PatchVide.installer"));

    m_shortcuts->defaultShortcuts().launchSteps();
    etape(QStringLiteral("ajouts uniques aux raccourcis"));

    connect(&Workspace::current(), &Workspace::applicationActivated, this, [this] { appActivated(); });
    etape(QStringLiteral("observateurs"));

    // The first pass runs once this sequence has returned.
    planifierPasse(0);
    etape(QStringLiteral("boucle principale"));

    if (!defaults.boolValue(QStringLiteral("loginItemAsked"))) {
        // A failed registration is not tried again at later launches.
        defaults.setValue(QStringLiteral("loginItemAsked"), true);
        LoginItem::registerApp();
        etape(QStringLiteral("élément de connexion"));
    }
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
    return StatusMenu::build(state, [this](const QString& action) { return hasCommand(action); });
}

void AppDelegate::buildStatusItem() {
    if (m_menuView) return;
    m_menuView = std::make_unique<StatusMenuView>(menuEntries());
    m_menuView->observe(m_switches);
    connect(m_menuView.get(), &StatusMenuView::chosen, this,
            [this](const QString& action, QAction* item) { perform(action, item); });

    m_statusItem = std::make_unique<StatusItem>(m_options.statusItem);
    m_statusItem->setIcon(StatusMenuView::icon());
    m_statusItem->setAccessibleName(QStringLiteral("VelmorTarnly"));
    // The menu is attached once it is complete.
    m_statusItem->setMenu(m_menuView->menu());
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
