#pragma once

#include <QAction>
#include <QString>

#include <functional>

namespace vl {

class Live;
class ShellSwitches;

// The shell's own commands behind the status-bar menu. The column switches only change
// `ShellSwitches`; the menu shows their check marks by observing it. Main thread.
class ShellCommands final {
public:
    // `tick` runs one pass of the main loop, so that a switch shows at once.
    ShellCommands(ShellSwitches& switches, Live& live, std::function<void()> tick);

    void toggleRack();
    void toggleLibrary();
    void togglePinned();
    // The layout code carried by `item`; another layout than the stored one is written, flushed
    // and the program relaunched.
    void setLayout(const QAction* item);
    // The language code carried by `item`.
    void switchLanguage(const QAction* item);
    // Registers or unregisters the login item; the check mark follows the status read back.
    void toggleLoginItem(QAction* item);
    // Opens the shortcut-ideas document of the UI language.
    void montrerIdees();
    void showAbout();
    // Shows `message` as the status line for 4 s, unless a newer one replaced it.
    void showStatus(const QString& message);

    // The about panel's credits (rich text).
    static QString credits();

private:
    ShellSwitches& m_switches;
    Live& m_live;
    std::function<void()> m_tick;
};

} // namespace vl
