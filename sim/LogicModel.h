#pragma once

#include "ChannelStrips.h"
#include "Faults.h"
#include "Language.h"
#include "MenuItem.h"
#include "TracksArea.h"
#include "View.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vl::sim {

// The state of the simulated Logic: language, menu bar, windows, focus and what was done to it.
// It knows nothing of Accessibility; LogicAccessibility shows it as an element tree.
// Every member locks `mutex()`, so a background reader may go through the adapter meanwhile.
class LogicModel {
public:
    LogicModel();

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

    // ---- Menus ----
    MenuBar& menuBar() { return m_menuBar; }
    MenuItem* item(const QString& command) const;
    // The title shown now (override, toggle state and language applied).
    QString titleOf(const MenuItem& item) const;
    // "✓" for an on toggle whose title does not change, else empty.
    QString markOf(const MenuItem& item) const;
    // Titles from the menu bar down to `command`, in the current language; empty when unknown.
    QStringList pathOf(const QString& command) const;
    void setEnabled(const QString& command, bool enabled);
    // Hides an item (and everything under it) from Logic's menus.
    void setHidden(const QString& command, bool hidden);
    void setTitle(const QString& command, const QString& title);
    // Adds a command at `path` (top menu first), creating the menus on the way with the same
    // titles in every language. Returns the new item.
    MenuItem& addCommand(const QStringList& path, const QString& command = {}, const QString& key = {});
    // Adds `count` recent projects under File > Open Recent (a large catalogue).
    void addRecentProjects(int count);

    // ---- Toggles (View > Show Mixer…) ----
    bool isOn(const QString& toggle) const;
    void setOn(const QString& toggle, bool on);

    // ---- Windows, front to back ----
    const std::vector<std::unique_ptr<Window>>& windows() const { return m_windows; }
    Window* mainWindow() const;
    Window* window(const QString& kind) const;
    // The frontmost window that is not minimised.
    Window* focusedWindow() const;
    Window& openWindow(const QString& kind);
    void closeWindow(Window* window);
    void raise(Window* window);
    void setMinimized(Window* window, bool minimized);
    // Any view by element id, in any window (hidden ones included).
    View* view(ax::NodeId id) const;

    // ---- Focus ----
    // The view with the keyboard focus, in the focused window; null when none.
    View* focusedView() const;
    // Focuses `view` (null clears the focus) and brings its window to the front.
    void setFocus(View* view);

    // ---- Commands ----
    struct Pressed {
        QString command;
        QStringList path;
        double time = 0;
    };
    // Presses a menu command. False (nothing done) when it is disabled or hidden.
    bool press(MenuItem& item);
    QList<Pressed> pressed() const;
    QStringList pressedCommands() const;
    // Things that happened beyond presses ("beep", "saved as …", "renamed track …").
    QStringList events() const;
    void note(const QString& event);

    // ---- Keyboard and mouse ----
    // A key down with the platform's modifier flags; `characters` as typed, `plain` without
    // modifiers. True when Logic used it.
    bool keyDown(std::uint16_t keyCode, std::uint64_t flags, const QString& characters, const QString& plain);
    // Text typed into the focused text input.
    void typeText(const QString& text);
    // A click: focuses a text input, presses a button, raises the window. False outside Logic.
    bool click(QPointF point);
    // A click carrying the platform's modifier flags (Shift-click, Option-click…): the deepest
    // view under the point that handles clicks gets it.
    bool click(QPointF point, std::uint64_t flags);
    // A scroll-wheel event at a screen point, in pixels: the view under it that scrolls (or one of
    // its ancestors) moves. False when nothing there scrolls.
    bool scroll(QPointF point, double pixels);
    // The deepest view at a screen point, in the frontmost window that holds it.
    View* hit(QPointF point) const;

    Faults& faults() { return m_faults; }

    // ---- Tracks and channel strips ----
    TracksArea& tracks() { return *m_tracks; }
    ChannelStrips& strips() { return *m_strips; }

private:
    QString windowTitle(const Window& window) const;
    void retitle();
    void buildMainWindow(Window& window);
    void buildContent(Window& window);
    void syncPanels();
    void openDialog(const QString& dialog);
    void startTrackRename();
    void insertText(View& field, const QString& text);
    MenuItem* keyEquivalent(const QString& character, std::uint64_t flags) const;
    static QString tr3(const char* en, const char* fr, const char* es, Language l);

    mutable std::recursive_mutex m_mutex;
    std::uint64_t m_revision = 1;
    Language m_language = Language::en;
    QString m_projectName;
    QString m_projectPath;
    QString m_selectedTrackName = QStringLiteral("Audio 1");
    MenuBar m_menuBar;
    QSet<QString> m_on;
    std::vector<std::unique_ptr<Window>> m_windows;
    ax::NodeId m_focus = 0;
    QList<Pressed> m_pressed;
    QStringList m_events;
    Faults m_faults;
    std::unique_ptr<TracksArea> m_tracks;
    std::unique_ptr<ChannelStrips> m_strips;
};

} // namespace vl::sim
