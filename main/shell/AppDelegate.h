#pragma once

#include "LangueLogic.h"
#include "MainLoop.h"
#include "ShellCommands.h"
#include "ShellSwitches.h"
#include "StatusMenu.h"
#include "core/Task.h"
#include "desktop/StatusItem.h"
#include "panels/ColumnPanels.h"
#include "panels/EditorWindow.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;

namespace vl {

class Clock;
class WorkerPool;
class ColumnLayout;
class Furtif;
class Library;
class Rack;
class ShortcutPanel;
class StatusMenuView;
class VelmorShortCuts;

struct AppDelegateOptions {
    // Where the status-bar menu lives: the desktop's status area, or a window of its own.
    StatusItem::Mode statusItem = StatusItem::Mode::automatic;
};

// What the subsystems outside the shell show in the status menu; the composition root gives it.
class MenuParts {
public:
    virtual ~MenuParts() = default;
    // Their values on the shell's rows (the delay switches, the articulation source).
    virtual void fill(MenuState& state) const = 0;
    // The rows they build themselves.
    virtual MenuContributions contributions() const = 0;
    // Once the menu is built: their submenus attached, their check marks kept up to date.
    virtual void attach(StatusMenuView& view) = 0;
};

// The application delegate: the shell's windows and the 0.4 s main loop over the shortcuts, the
// rack and the library it is given; it answers the status-bar menu from its table of commands,
// which the composition root fills with the other subsystems' own. One per run; main thread.
// Other subsystems never call it: it hands its actions to views as closures.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // Reads the shell's switches.
    AppDelegate(VelmorShortCuts& shortcuts, Rack& rack, Library& library, AppDelegateOptions options = {},
                QObject* parent = nullptr);
    ~AppDelegate() override;

    // The start-up steps that are the shell's, each called once at its place in the sequence.
    void buildMainMenu();
    // The status-bar item and its menu.
    void buildStatusItem();
    // The global monitor of left-button and key releases: the rack is read again shortly after a
    // gesture in Logic.
    void watchReleases();
    // Copies the empty patch into place on a thread of its own.
    void installEmptyPatch();
    // Follows the workspace: another application in front, another desktop.
    void observeWorkspace();
    // The first pass runs once the start-up sequence has returned, then one every 0.4 s.
    void startLoop() { planifierPasse(0); }
    // At the first launch: the login item, and the editor's window just after the first pass.
    void firstLaunch();

    // One pass of the main loop, timed for the smoothness report.
    void tick();
    // Another application came to the front: a pass at once, then the check of Logic's language.
    void appActivated();
    void verifierLangueLogic() { m_langueLogic.verifier(); }
    // The user moved to another desktop: a pass at once, then 0.35 s, 0.9 s and 1.6 s later, while
    // windows settle on the new desktop.
    void spaceChanged();

    // The application's main menu (Quit, and the edit commands for the focused text field).
    QMenuBar* mainMenu() const { return m_mainMenu.get(); }

    // What the other subsystems show in the status menu; before the menu is built.
    void setMenuParts(MenuParts* parts) { m_menuParts = parts; }
    // The menu's rows for the current state.
    QList<MenuEntry> menuEntries() const;
    QMenu* statusMenu() const;
    StatusItem* statusItem() const { return m_statusItem.get(); }
    StatusMenuView* statusMenuView() const { return m_menuView.get(); }

    // Runs the menu command `action` as choosing `item` would. False when there is no such
    // command in this program.
    bool perform(const QString& action, QAction* item = nullptr);
    bool hasCommand(const QString& action) const { return m_commands.contains(action); }
    // Adds a command of another subsystem to the table.
    void addCommand(const QString& action, std::function<void(QAction*)> run);

    void showDiagnostic();

    // The floating shortcut panel (see ShortcutPanel), built once, at the first pass that shows it
    // or when first asked for: with the rack column on, the usual case, it may never show.
    // `preparePanel` readies the main loop for it at launch.
    void preparePanel();
    ShortcutPanel* shortcutPanel();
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
    const MainLoop& mainLoop() const { return m_loop; }
    MainLoop& mainLoop() { return m_loop; }
    Rack& rack() { return m_rack; }
    VelmorShortCuts& shortcuts() { return m_shortcuts; }
    Library& library() { return m_library; }
    ShellPanels& panels() { return m_panels; }
    ShellCommands& commands() { return m_shellCommands; }
    const LangueLogic& langueLogic() const { return m_langueLogic; }
    // Waits for the work started on background threads at launch (tests, quitting).
    void waitForBackgroundTasks();

signals:
    // After each pass of the main loop that was not skipped.
    void passed();

private:
    Task<void> passAfter(double seconds);
    // Runs `step` on the next turn of the clock, unless the delegate is gone by then.
    Task<void> soon(std::function<void()> step);
    void planifierPasse(double delai);

    VelmorShortCuts& m_shortcuts;
    Rack& m_rack;
    Library& m_library;
    AppDelegateOptions m_options;
    MenuParts* m_menuParts = nullptr;
    ShellSwitches m_switches;
    ShellPanels m_panels;
    MainLoop m_loop;
    ShellCommands m_shellCommands;
    LangueLogic m_langueLogic;
    QHash<QString, std::function<void(QAction*)>> m_commands;

    std::unique_ptr<StatusMenuView> m_menuView;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<WorkerPool> m_patchVide;
    std::unique_ptr<QMenuBar> m_mainMenu;
    // The global monitor of left-button and key releases, installed at launch.
    int m_releaseMonitor = 0;
    std::unique_ptr<EditorWindow> m_editor = std::make_unique<EditorWindow>();
    std::function<QString()> m_rememberSpot;
    std::unique_ptr<ShortcutPanel> m_shortcutPanel;
    std::unique_ptr<ColumnLayout> m_columnLayout;
    std::unique_ptr<Furtif> m_furtif;
    std::unique_ptr<ColumnPanels> m_columns;

    Clock* m_loopClock = nullptr;
    std::uint64_t m_nextPass = 0;
    // Last: the passes still due after a change of desktop end with the delegate.
    TaskScope m_tasks;
};

} // namespace vl
