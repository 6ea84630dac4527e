/*
 * Holds the application shell together: a table of named commands answers the status menu, and a
 * timer that renews itself drives the passes over Logic, the rack and the panels. The constructor
 * fills the table, then the start-up steps are called one by one from outside. A menu choice
 * reaches perform(), which looks up its action and runs the closure. The timer, application
 * changes and desktop changes meet in tick(), which emits passed() when a pass really ran. The
 * main loop finds its windows through m_panels, so each builder here stores its panel there.
 */
#include "AppDelegate.h"

#include "DisplayDiagnostic.h"
#include "FurtifMenu.h"
#include "MainMenu.h"
#include "PatchVide.h"
#include "StatusMenuView.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/WorkerPool.h"
#include "desktop/Application.h"
#include "desktop/LoginItem.h"
#include "input/GlobalMonitor.h"
#include "logic/Perf.h"
#include "panels/ColumnLayout.h"
#include "panels/EditorWindow.h"
#include "panels/Furtif.h"
#include "panels/ShortcutPanel.h"
#include "rack/PluginPlacement.h"
#include "rack/Rack.h"
#include "shortcuts/VelmorShortCuts.h"
#include "texts/UiLanguage.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vl {

// The initialisers depend on the order of the members in the class: m_loop and m_shellCommands are
// handed m_switches and m_panels, and m_columns is handed the objects behind m_columnLayout and
// m_furtif. Those must stay declared first, so that they exist here and outlive their users at
// destruction.
AppDelegate::AppDelegate(VelmorShortCuts& shortcuts, Rack& rack, Library& library, AppDelegateOptions options,
                         QObject* parent)
    : QObject(parent), m_shortcuts(shortcuts), m_rack(rack), m_library(library), m_options(options),
      m_loop(m_switches, m_shortcuts.detection(), m_panels),
      m_shellCommands(m_switches, m_shortcuts.live(), [this] { tick(); }),
      m_columnLayout(std::make_unique<ColumnLayout>()), m_furtif(std::make_unique<Furtif>()),
      m_columns(std::make_unique<ColumnPanels>(m_library, *m_columnLayout, *m_furtif)) {
    // The keys must match the action names of the menu rows to the letter, final colon included:
    // perform("setLayout") finds nothing, perform("setLayout:") does. The closures capture the
    // delegate, not this helper, so they remain valid once the constructor returns.
    auto command = [this](const char* action, std::function<void(QAction*)> run) {
        addCommand(QString::fromLatin1(action), std::move(run));
    };
    command("toggleRack", [this](QAction*) { m_shellCommands.toggleRack(); });
    command("toggleLibrary", [this](QAction*) { m_shellCommands.toggleLibrary(); });
    command("setLayout:", [this](QAction* item) { m_shellCommands.setLayout(item); });
    command("togglePinned", [this](QAction*) { m_shellCommands.togglePinned(); });
    command("toggleShown", [this](QAction*) { toggleShown(); });
    command("openEditorAction", [this](QAction*) { openEditor(); });
    command("toggleLayoutLock", [this](QAction* item) { toggleLayoutLock(item); });
    command("resetLayout", [this](QAction*) { resetLayout(); });
    command("basculer:", [this](QAction* item) { FurtifMenu::basculer(*m_furtif, item); });
    command("choisirDelai:", [this](QAction* item) { FurtifMenu::choisirDelai(*m_furtif, item); });
    command("basculerLisere:", [this](QAction* item) { FurtifMenu::basculerLisere(*m_furtif, item); });
    command("montrerIdees", [this](QAction*) { m_shellCommands.montrerIdees(); });
    command("showDiagnostic", [this](QAction*) { showDiagnostic(); });
    command("showAbout", [this](QAction*) { m_shellCommands.showAbout(); });
    command("toggleLoginItem:", [this](QAction* item) { m_shellCommands.toggleLoginItem(item); });
    command("switchLanguage:", [this](QAction* item) { m_shellCommands.switchLanguage(item); });
    command("terminate:", [](QAction*) { Application::terminate(); });
    command("rememberSpot", [this](QAction*) { m_shellCommands.showStatus(PluginOpener::rememberSpot()); });
    command("forgetSpot", [this](QAction*) { m_shellCommands.showStatus(PluginOpener::forgetSpot()); });

    m_loop.setRack(&m_rack);
    // Switching the rack on forces a fresh reading; switching it off needs nothing here.
    connect(&m_switches, &ShellSwitches::rackOnChanged, this, [this] {
        if (m_switches.rackOn()) m_rack.forceRefresh();
    });
}

// Stops what could still call into the delegate before its members go: the release monitor, then
// the pending pass (m_loopClock is null if the loop was never started), then the patch copy, which
// is waited for.
AppDelegate::~AppDelegate() {
    GlobalMonitor::remove(m_releaseMonitor);
    if (m_loopClock) m_loopClock->cancel(m_nextPass);
    waitForBackgroundTasks();
}

// A name already in the table is replaced, so the last command added under it wins.
void AppDelegate::addCommand(const QString& action, std::function<void(QAction*)> run) {
    m_commands.insert(action, std::move(run));
}

// The identifier is kept for the destructor to remove. Call this once: a second call would
// overwrite it and leave the first monitor installed.
void AppDelegate::watchReleases() {
    m_releaseMonitor = GlobalMonitor::add(GlobalMonitor::releases,
                                          [this](EventType, QPointF) { m_loop.lectureApresGeste(); });
}

void AppDelegate::observeWorkspace() {
    connect(&Workspace::current(), &Workspace::applicationActivated, this, [this] { appActivated(); });
    connect(&Workspace::current(), &Workspace::activeSpaceChanged, this, [this] { spaceChanged(); });
}

void AppDelegate::firstLaunch() {
    Defaults& defaults = Defaults::current();
    // The flag is stored before the registration is tried, so this whole step, editor included,
    // happens at one launch only.
    if (defaults.boolValue(QStringLiteral("loginItemAsked"))) return;
    // A failed registration is not tried again at later launches.
    defaults.setValue(QStringLiteral("loginItemAsked"), true);
    LoginItem::registerApp();
    // The editor opens just after the first pass, whose context detection seeds the default
    // shortcuts it shows: built once, with them.
    auto editor = std::make_shared<QMetaObject::Connection>();
    *editor = connect(this, &AppDelegate::passed, this, [this, editor] {
        // Cut at the first pass, or the editor would open again every 0.4 s. The connection sits
        // in a shared pointer because the closure needs a handle that exists only after connect()
        // returns.
        disconnect(*editor);
        // Left to a later turn of the clock, so that the window does not open inside the tick()
        // that emitted the signal.
        m_tasks.start(soon([this] { openEditor(); }));
    });
}

// Both paths are worked out on the calling thread and captured by value, so the worker touches no
// member of the delegate. The pool has one thread: repeated calls copy one after the other.
void AppDelegate::installEmptyPatch() {
    const QString source = PatchVide::source;
    const QString destination = PatchVide::destination();
    if (!m_patchVide) m_patchVide = std::make_unique<WorkerPool>(1);
    m_patchVide->start([source, destination] { PatchVide::installer(source, destination); });
}

// Blocks until the copy has ended; returns at once when none was started.
void AppDelegate::waitForBackgroundTasks() {
    if (m_patchVide) m_patchVide->waitForDone();
}

// Books a single pass, which books the next one after tick() returns. Passes of this timer
// therefore never overlap, and a pass lasting 0.1 s puts the starts about 0.5 s apart. m_nextPass
// follows the latest booking, the one the destructor has to cancel.
void AppDelegate::planifierPasse(double delai) {
    m_loopClock = &Clock::current();
    m_nextPass = m_loopClock->schedule(delai, [this] {
        tick();
        planifierPasse(0.4);
    });
}

void AppDelegate::tick() {
    // tickRaw() may skip its pass, in which case the count does not move. Comparing it before and
    // after keeps passed() for passes that ran, which firstLaunch() relies on.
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
    // Each delay runs from now, not from the pass before it. The tasks belong to m_tasks, so those
    // still waiting end with the delegate.
    for (const double delay : {0.35, 0.9, 1.6})
        m_tasks.start(passAfter(delay));
}

Task<void> AppDelegate::passAfter(double seconds) {
    co_await sleep(seconds);
    tick();
}

// `step` is taken by value so that it lives in the coroutine's frame: a reference to the caller's
// temporary would dangle after the wait.
Task<void> AppDelegate::soon(std::function<void()> step) {
    co_await sleep(0);
    step();
}

void AppDelegate::buildMainMenu() {
    if (m_mainMenu) return;
    m_mainMenu = MainMenu::build([] { Application::terminate(); });
}

void AppDelegate::preparePanel() {
    // The hook gets the panel through shortcutPanel(), so its first call builds it and stores it
    // in m_panels.panel. The size is then adjusted only if the panel needs to come to the front.
    m_panels.beforePanelShown = [this] {
        ShortcutPanel* shortcuts = shortcutPanel();
        if (ShortcutPanel::needsFront(shortcuts->panel())) shortcuts->refit();
    };
}

ShortcutPanel* AppDelegate::shortcutPanel() {
    if (m_shortcutPanel) return m_shortcutPanel.get();
    // The hooks are filled once, when the panel is built. m_rememberSpot is copied here, so a
    // later setRememberSpot() does not reach an existing panel.
    ShortcutPanel::Hooks hooks;
    hooks.onRun = [this](const Raccourci& item) { m_shortcuts.runner().run(item); };
    hooks.onEdit = [this] { openEditor(); };
    hooks.rememberSpot = m_rememberSpot;
    m_shortcutPanel = std::make_unique<ShortcutPanel>(m_shortcuts.store(), m_shortcuts.live(), hooks);
    m_shortcutPanel->buildPanel();
    m_panels.panel = m_shortcutPanel->panel();
    return m_shortcutPanel.get();
}

// The order matters: the actions are given before the columns are built, and the panel pointers
// are read after, since they are what the build produces. They may stay null when no content was
// set.
void AppDelegate::buildRack() {
    ColumnPanels::Actions actions;
    actions.rack.onHide = [this] { m_shellCommands.toggleRack(); };
    actions.rack.onRun = [this](const Raccourci& item) { m_shortcuts.runner().run(item); };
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
        // The layout is imposed only while a column is showing; the compact tab is placed in
        // either case, as it depends on which columns are hidden.
        if (rackShown || libraryShown) m_columnLayout->imposer(true);
        m_columns->placeCompact(rackShown, libraryShown);
    };
}

void AppDelegate::toggleLayoutLock(QAction* item) {
    const bool locked = !ColumnLayout::locked();
    ColumnLayout::setLocked(locked);
    if (locked) m_columnLayout->retenirTout();
    // Without an item, as when perform() is called by name alone, the menu's own row is looked up
    // so that its check mark still follows the lock.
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
    const Defaults& defaults = Defaults::current();
    MenuState state;
    state.hiddenByUser = m_switches.hiddenByUser();
    state.rackOn = m_switches.rackOn();
    state.libraryOn = m_switches.libraryOn();
    state.pinned = m_switches.pinned();
    state.layoutMode = defaults.stringValue(QStringLiteral("layoutMode"), QStringLiteral("auto"));
    state.layoutLocked = defaults.boolValue(QStringLiteral("layoutLocked"));
    state.loginEnabled = LoginItem::status() == LoginItem::Status::enabled;
    state.language = UiLanguage::chosen().stored();
    MenuContributions contributions;
    // The other subsystems fill in their values after the shell's. The stealth rows are set last
    // and replace whatever the contributions held in that place.
    if (m_menuParts) {
        m_menuParts->fill(state);
        contributions = m_menuParts->contributions();
    }
    contributions.furtif = FurtifMenu::elementsMenu();
    // The builder receives a test on the command table, so commands must be added before the rows
    // are built.
    return StatusMenu::build(
        state, [this](const QString& action) { return hasCommand(action); }, contributions);
}

// Built once; later calls return at once. The menu parts have to be set beforehand, because the
// rows are computed here and the parts attached straight after. In the class, m_statusItem is
// declared after m_menuView, so it is destroyed before the menu it shows.
void AppDelegate::buildStatusItem() {
    if (m_menuView) return;
    m_menuView = std::make_unique<StatusMenuView>(menuEntries());
    m_menuView->observe(m_switches);
    if (m_menuParts) m_menuParts->attach(*m_menuView);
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

// `item` may be null, and is passed on as it is: a command that uses it must allow for that.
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
    // The rack panel is null until buildRack() has made one; that counts as not visible.
    etat.rackVisible = m_panels.rackPanel && m_panels.rackPanel->isVisible();
    etat.rackMessage = m_rack.message();
    DisplayDiagnostic::montrer(etat);
}

} // namespace vl

#include "moc_AppDelegate.cpp"
