#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMenuBar;

namespace vl {

// The application's main menu: the application item with Quit, and the edit item ("Édition") whose
// commands go to the widget that has the keyboard focus, so that the program's text fields get
// the standard editing commands. A parentless menu bar: a desktop with a global menu shows it, and
// its keys work in every window of the program whether it shows or not.
namespace MainMenu {

// The menu bar; Quit calls `quit`.
std::unique_ptr<QMenuBar> build(std::function<void()> quit);

// Sends an edit command ("undo", "cut", "copy", "paste" or "selectAll") to the focused widget
// (an editable combo box's field for the box). False when no widget has the focus or it takes no
// such command.
bool sendToFocus(const char* command);

} // namespace MainMenu
} // namespace vl
