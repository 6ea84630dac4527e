#pragma once

#include "Ids.h"
#include "Language.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vl::sim {

// One item of Logic's menu bar: a menu of the bar, a command, a submenu or a separator.
struct MenuItem {
    ax::NodeId id = newId();
    // The element of its child menu ("AXMenu"), when it has one.
    ax::NodeId menuId = newId();

    // Stable name of the command (e.g. "view.mixer"), whatever the language.
    QString command;
    Texts titles;
    // Titles while the toggle is on ("Hide Mixer"); empty when the title does not change.
    Texts onTitles;
    // A title set by a test, shown in every language.
    std::optional<QString> overrideTitle;
    // "AXDescription" (items whose title is an icon, or empty).
    QString description;

    // Key equivalent: the character and the platform's modifier mask (`ax::cmdModifier` bits).
    // No character, no key equivalent.
    QString keyChar;
    int keyModifiers = 0;

    // Effects of pressing it.
    QString toggle; // flips a shown/on flag of the model
    QString opens;  // opens (or brings forward) a window of that kind
    QString dialog; // opens a dialog
    QString focus;  // puts the keyboard focus somewhere

    bool enabled = true;
    bool separator = false;
    // Missing from Logic's menus (fault injection).
    bool hidden = false;
    bool submenu = false;

    MenuItem* parent = nullptr;
    std::vector<std::unique_ptr<MenuItem>> children;

    MenuItem& add(std::unique_ptr<MenuItem> child);
    // Index of `child` among the children, or -1.
    int indexOf(const MenuItem* child) const;
};

// The menu bar: the system menu first, then Logic's menus.
class MenuBar {
public:
    MenuBar() = default;
    MenuBar(MenuBar&&) = default;
    MenuBar& operator=(MenuBar&&) = default;

    // Logic's real menus, from the built-in table.
    static MenuBar logic();
    // Parses a table in the format of the built-in one.
    static MenuBar parse(const QString& table);

    ax::NodeId id() const { return m_id; }
    std::vector<std::unique_ptr<MenuItem>>& menus() { return m_menus; }
    const std::vector<std::unique_ptr<MenuItem>>& menus() const { return m_menus; }

    MenuItem* byCommand(const QString& command) const;
    // Number of commands (items without a submenu, separators excluded).
    int commandCount() const;

private:
    ax::NodeId m_id = newId();
    std::vector<std::unique_ptr<MenuItem>> m_menus;
};

// The platform's modifier mask and character of a key-equivalent text such as "⇧⌘S" or "X".
std::pair<QString, int> parseKeyEquivalent(const QString& text);

} // namespace vl::sim
