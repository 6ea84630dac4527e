#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace vl {

// One row of the status-bar menu, as data: the view turns it into a menu item.
struct MenuEntry {
    enum class Kind { section, item, submenu, separator };

    Kind kind = Kind::item;
    QString title;
    // The command the item runs ("toggleRack", "setLayout:"…); empty for none.
    QString action;
    // Key equivalent, a plain character with the default modifier.
    QString key;
    // The check mark; none for an item that never shows one.
    std::optional<bool> checked;
    // The text code a choice carries (layout mode, language code, articulation source).
    QVariant represented;
    QString toolTip;
    // Name of the delegate's reference to this item ("rackItem"…); empty when it keeps none.
    QString keptIn;
    // The application's own command, with no target (Quit).
    bool toApplication = false;
    // Levels of indentation under the row above.
    int indentation = 0;
    QList<MenuEntry> children;

    bool operator==(const MenuEntry&) const = default;
};

// What the check marks and switch titles show when the menu is built.
struct MenuState {
    bool hiddenByUser = false;
    bool rackOn = true;
    bool libraryOn = false;
    bool pinned = true;
    // "layoutMode", "auto" when absent.
    QString layoutMode = QStringLiteral("auto");
    bool layoutLocked = false;
    bool loginEnabled = false;
    // UiLanguage::stored(): "en" until the user chooses.
    QString language = QStringLiteral("en");
    // The articulation listener's source: "auto", "mac" or "ipad".
    QString artSource = QStringLiteral("auto");
    // The delay engine's two switches.
    bool autoRecord = false;
    bool autoMode = false;
};

// Rows that their own subsystems build entirely; each is put in its place as given.
struct MenuContributions {
    QList<MenuEntry> decoupage;
    QList<MenuEntry> bounces;
    QList<MenuEntry> furtif;
};

namespace StatusMenu {

// The status-bar menu, in order: five titled sections, then the login item, the language
// submenu and Quit, separated by separators. A row appears only when its command is available;
// a section without rows is left out with its separator.
QList<MenuEntry> build(const MenuState& state, const std::function<bool(const QString& action)>& available,
                       const MenuContributions& contributions = {});

// Every command the menu can name, in menu order.
QStringList actions();

// The titles and tool tips of the two delay switches in the UI language.
QString magicTitle(bool on);
QString aideMagic();
QString rereadTitle(bool on);
QString aideRelecture();

} // namespace StatusMenu
} // namespace vl
