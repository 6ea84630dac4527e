#pragma once

#include "ChannelStrips.h"
#include "Dialogs.h"
#include "Faults.h"
#include "Focus.h"
#include "InsertMenu.h"
#include "KeyRouting.h"
#include "Language.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "MenuItem.h"
#include "Menus.h"
#include "PianoRoll.h"
#include "PluginWindows.h"
#include "PointerRouting.h"
#include "ProcessorLoad.h"
#include "ProjectFiles.h"
#include "Regions.h"
#include "TrackEditing.h"
#include "TrackRenaming.h"
#include "TracksArea.h"
#include "View.h"
#include "WindowStack.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vl::sim {

// The state of the simulated Logic: its project, its language and what was done to it, and the
// parts that model one concern each (menus, windows, focus, keys, pointer, dialogs, renaming,
// tracks area, channel strips). The members below the project's are the API of tests and of the
// builder; they hand over to those parts.
// It knows nothing of Accessibility; LogicAccessibility shows it as an element tree.
// Every member locks `mutex()`, so a background reader may go through the adapter meanwhile.
class LogicModel {
public:
    LogicModel();
    LogicModel(const LogicModel&) = delete;
    LogicModel& operator=(const LogicModel&) = delete;

    std::recursive_mutex& mutex() const { return m_mutex; }
    // Changes whenever elements appear or disappear.
    std::uint64_t revision() const;
    void touch();

    // ---- Language and names ----
    Language language() const;
    // Re-titles the menus and windows.
    void setLanguage(Language language);
    // The project's name as the title bar shows it ("Untitled" when unnamed).
    QString projectName() const;
    void setProjectName(const QString& name);
    // The open project's package folder (an absolute path ending ".logicx"); empty when no project
    // is open. Setting it names an unnamed project after the package.
    QString projectPath() const;
    void setProjectPath(const QString& path);
    // The "AXDocument" of the project's main window: the package's file URL, escaped, ending "/";
    // empty when no project is open.
    QString documentURL() const;
    QString selectedTrackName() const;
    void setSelectedTrackName(const QString& name);

    // Things that happened beyond presses ("beep", "saved as …", "renamed track …").
    QStringList events() const;
    void note(const QString& event);

    // ---- The parts ----
    Menus& menus() { return m_menus; }
    WindowStack& windowStack() { return m_windows; }
    Focus& focus() { return m_focus; }
    KeyRouting& keys() { return m_keys; }
    PointerRouting& pointer() { return m_pointer; }
    Dialogs& dialogs() { return m_dialogs; }
    TrackRenaming& renaming() { return m_renaming; }
    TracksArea& tracks() { return *m_tracks; }
    ChannelStrips& strips() { return *m_strips; }
    PianoRoll& pianoRoll() { return m_pianoRoll; }
    PluginWindows& pluginWindows() { return m_pluginWindows; }
    Faults& faults() { return m_faults; }
    ProcessorLoad& load() { return m_load; }
    TrackEditing& editing() { return m_editing; }
    ProjectFiles& projectFiles() { return m_projectFiles; }
    LibraryPanel& library() { return m_library; }
    Regions& regions() { return m_regions; }
    // Told of each rename (old name, new name) after the regions follow it: the MIDI port's key
    // switches follow it too.
    std::function<void(const QString&, const QString&)> onTrackRenamed;
    InsertMenu& insertMenu() { return m_insertMenu; }

    // ---- Menus ----
    MenuBar& menuBar() { return m_menus.bar(); }
    MenuItem* item(const QString& command) const { return m_menus.item(command); }
    QString titleOf(const MenuItem& item) const { return m_menus.titleOf(item); }
    QString markOf(const MenuItem& item) const { return m_menus.markOf(item); }
    QStringList pathOf(const QString& command) const { return m_menus.pathOf(command); }
    void setEnabled(const QString& command, bool enabled) { m_menus.setEnabled(command, enabled); }
    void setHidden(const QString& command, bool hidden) { m_menus.setHidden(command, hidden); }
    void setTitle(const QString& command, const QString& title) { m_menus.setTitle(command, title); }
    MenuItem& addCommand(const QStringList& path, const QString& command = {}, const QString& key = {}) {
        return m_menus.addCommand(path, command, key);
    }
    void addRecentProjects(int count) { m_menus.addRecentProjects(count); }
    bool isOn(const QString& toggle) const { return m_menus.isOn(toggle); }
    void setOn(const QString& toggle, bool on) { m_menus.setOn(toggle, on); }

    using Pressed = Menus::Pressed;
    bool press(MenuItem& item) { return m_menus.press(item); }
    QList<Pressed> pressed() const { return m_menus.pressed(); }
    QStringList pressedCommands() const { return m_menus.pressedCommands(); }

    // ---- Windows, front to back ----
    const std::vector<std::unique_ptr<Window>>& windows() const { return m_windows.all(); }
    Window* mainWindow() const { return m_windows.main(); }
    Window* window(const QString& kind) const { return m_windows.byKind(kind); }
    Window* focusedWindow() const { return m_windows.focused(); }
    Window& openWindow(const QString& kind) { return m_windows.open(kind); }
    void closeWindow(Window* window) { m_windows.close(window); }
    void raise(Window* window) { m_windows.raise(window); }
    void setMinimized(Window* window, bool minimized) { m_windows.setMinimized(window, minimized); }
    View* view(ax::NodeId id) const { return m_windows.view(id); }
    View* hit(QPointF point) const { return m_windows.hit(point); }

    // ---- Focus ----
    View* focusedView() const { return m_focus.view(); }
    void setFocus(View* view) { m_focus.set(view); }

    // ---- Keyboard and mouse ----
    bool keyDown(std::uint16_t keyCode, std::uint64_t flags, const QString& characters,
                 const QString& plain) {
        return m_keys.keyDown(keyCode, flags, characters, plain);
    }
    void typeText(const QString& text) { m_keys.typeText(text); }
    bool rightClick(QPointF point) { return m_pointer.rightClick(point); }
    bool click(QPointF point, std::uint64_t flags = 0, int clickCount = 1) {
        return m_pointer.click(point, flags, clickCount);
    }
    bool scroll(QPointF point, double pixels) { return m_pointer.scroll(point, pixels); }

private:
    mutable std::recursive_mutex m_mutex;
    std::uint64_t m_revision = 1;
    Language m_language = Language::en;
    QString m_projectName;
    QString m_projectPath;
    QString m_selectedTrackName = QStringLiteral("Audio 1");
    QStringList m_events;
    Faults m_faults;
    Menus m_menus;
    Focus m_focus;
    WindowStack m_windows;
    std::unique_ptr<TracksArea> m_tracks;
    std::unique_ptr<ChannelStrips> m_strips;
    MainWindow m_mainWindow;
    PianoRoll m_pianoRoll{*this};
    PluginWindows m_pluginWindows{*this};
    Dialogs m_dialogs;
    TrackRenaming m_renaming;
    KeyRouting m_keys;
    PointerRouting m_pointer;
    ProcessorLoad m_load;
    TrackEditing m_editing;
    ProjectFiles m_projectFiles;
    LibraryPanel m_library{*this};
    Regions m_regions{*this};
    InsertMenu m_insertMenu{*this};
};

} // namespace vl::sim
