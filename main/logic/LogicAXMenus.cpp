/*
 * Navigates an application's menu bar through accessibility to list its commands, find one by path
 * and press it. Listing starts at the bar and descends recursively into submenus, while finding
 * goes level by level and accepts the opposite show/hide wording for the last title. Pressing
 * tries the given path first, then falls back to the listing and the last title alone. The bar's
 * titles also serve to tell the language of the menus.
 */
#include "LogicAX.h"

#include "ax/Attributes.h"
#include "core/Clock.h"

namespace vl::LogicAX {

namespace {

using namespace vl::ax::attr;

// Titles compare as the platform compares strings: canonically equivalent forms are equal.
bool sameTitle(const QString& a, const QString& b) {
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool anyOf(const QString& title, const QStringList& candidates) {
    for (const QString& c : candidates)
        if (sameTitle(title, c)) return true;
    return false;
}

bool startsWith(const QString& text, const QString& prefix) {
    return text.startsWith(prefix) || text.normalized(QString::NormalizationForm_C)
                                          .startsWith(prefix.normalized(QString::NormalizationForm_C));
}

ax::Element applicationElement(ax::Pid pid, float timeout) {
    const ax::Element app = ax::Element::application(pid);
    app.setMessagingTimeout(timeout);
    return app;
}

// A shortcut's glyphs from a menu item's command character and modifiers; empty without a character.
QString shortcutFrom(const QString& character, const ax::Value& modifiers) {
    if (character.isEmpty()) return {};
    QString glyphs;
    // Command is implied unless the mask says otherwise: with only the shift bit set, S gives ⇧⌘S.
    // Modifiers that can't be read as an integer count as plain command.
    if (const auto mask = modifiers.toInt()) {
        namespace mod = ax::cmdModifier;
        if (*mask & mod::kControl) glyphs += QStringLiteral("⌃");
        if (*mask & mod::kOption) glyphs += QStringLiteral("⌥");
        if (*mask & mod::kShift) glyphs += QStringLiteral("⇧");
        if (!(*mask & mod::kNoCommand)) glyphs += QStringLiteral("⌘");
    } else {
        glyphs = QStringLiteral("⌘");
    }
    return glyphs + character;
}

// Appends the commands of `menu`, whose owner has `path`, at `depth` below the menu bar's menus.
// Each item is read in one request: its title, children, state and shortcut.
void collect(const ax::Element& menu, const QStringList& path, int depth, QList<MenuNode>& out) {
    static const QStringList itemAttributes{kTitle, kChildren, kEnabled, kMenuItemCmdChar,
                                            kMenuItemCmdModifiers};
    for (const ax::Element& child : kids(menu)) {
        // The fixed indexes below follow the order of itemAttributes, so the two must change
        // together.
        const QList<ax::Value> values = attrs(child, itemAttributes);
        const QString t = values[0].toString().value_or(QString());
        // An untitled item is skipped along with anything beneath it.
        if (t.isEmpty()) continue;
        const QStringList childPath = path + QStringList{t};
        ax::Element sub;
        for (const ax::Element& below : values[1].toElements().value_or(QList<ax::Element>()))
            if (role(below) == ax::role::kMenu) {
                sub = below;
                break;
            }
        // An item that opens a submenu is never listed itself, only what lies under it. walk
        // starts at depth 0 with a one-title path, so depth 4 is the deepest level read and paths
        // hold at most six titles.
        if (sub) {
            // Deeper submenus are dropped with everything below them.
            if (depth <= 3) collect(sub, childPath, depth + 1, out);
            continue;
        }
        MenuNode node;
        node.path = childPath;
        node.element = child;
        // An unreadable state counts as enabled.
        node.enabled = values[2].toBool().value_or(true);
        node.shortcut = shortcutFrom(values[3].toString().value_or(QString()), values[4]);
        out.append(std::move(node));
    }
}

} // namespace

ax::Element menuBar(ax::Pid pid, float timeout) {
    return el(attr(applicationElement(pid, timeout), kMenuBar));
}

ax::Element submenu(const ax::Element& item) {
    for (const ax::Element& child : kids(item))
        if (role(child) == ax::role::kMenu) return child;
    return {};
}

QList<MenuNode> walk(ax::Pid pid) {
    QList<MenuNode> out;
    const ax::Element bar = el(attr(applicationElement(pid, 1.5f), kMenuBar));
    if (!bar) return out;
    const auto menus = attr(bar, kChildren).toElements();
    if (!menus) return out;
    // The first menu is the system's.
    for (qsizetype i = 1; i < menus->size(); ++i) {
        const ax::Element& menu = menus->at(i);
        const QString t = str(menu, kTitle);
        if (t.isEmpty()) continue;
        if (const ax::Element sub = submenu(menu)) collect(sub, QStringList{t}, 0, out);
    }
    return out;
}

QStringList variants(const QString& title) {
    static const std::pair<QString, QString> table[] = {
        {QStringLiteral("Afficher"), QStringLiteral("Masquer")},
        {QStringLiteral("Masquer"), QStringLiteral("Afficher")},
        {QStringLiteral("Show"), QStringLiteral("Hide")},
        {QStringLiteral("Hide"), QStringLiteral("Show")},
        {QStringLiteral("Activer"), QStringLiteral("Désactiver")},
        {QStringLiteral("Désactiver"), QStringLiteral("Activer")},
    };
    // Toggle commands change wording with their state, so both forms are returned: a normalised
    // "Show Mixer" gives "Show Mixer" and "Hide Mixer".
    const QString n = norm(title);
    QStringList out{n};
    for (const auto& [prefix, replacement] : table) {
        if (!startsWith(n, prefix)) continue;
        // The cut must be made in the form where the prefix matched. A decomposed "Désactiver" has
        // 11 units against 10 composed, so cutting it at 10 without composing it would leave a
        // stray "r".
        const QString rest = n.startsWith(prefix)
                                 ? n.mid(prefix.size())
                                 : n.normalized(QString::NormalizationForm_C).mid(prefix.size());
        out.append(replacement + rest);
    }
    return out;
}

QString shortcutText(const ax::Element& item) {
    // The modifiers are requested only once a character is known to exist.
    const QString character = str(item, kMenuItemCmdChar);
    return character.isEmpty() ? QString() : shortcutFrom(character, attr(item, kMenuItemCmdModifiers));
}

ax::Element find(const QStringList& path, ax::Pid pid) {
    // A single title would name a menu of the bar, not a command.
    if (path.size() < 2) return {};
    const ax::Element bar = el(attr(applicationElement(pid, 1.5f), kMenuBar));
    if (!bar) return {};
    QList<ax::Element> level = kids(bar);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const bool last = i == path.size() - 1;
        // Only the command itself may appear under its opposite wording; the menus leading to it
        // must match their own title.
        const QStringList candidates = last ? variants(path[i]) : QStringList{norm(path[i])};
        if (level.isEmpty()) return {};
        ax::Element match;
        for (const ax::Element& e : level) {
            // The first match is final: a later sibling with the same title isn't tried if this
            // branch leads nowhere.
            if (anyOf(norm(str(e, kTitle)), candidates)) {
                match = e;
                break;
            }
        }
        if (!match) return {};
        if (last) return match;
        const ax::Element menu = submenu(match);
        if (!menu) return {};
        level = kids(menu);
    }
    return {};
}

PressResult press(const QStringList& path) {
    const auto logic = app();
    if (!logic) return PressResult::noLogic;
    const ax::Pid pid = logic->processIdentifier();
    ax::Element item = find(path, pid);
    if (!item) {
        const QStringList candidates = variants(path.isEmpty() ? QString() : path.last());
        // The fallback ignores the parent menus, so a command found under another menu is still
        // reached, but among duplicate titles the first in menu order wins.
        for (const MenuNode& node : walk(pid)) {
            if (anyOf(norm(node.path.last()), candidates)) {
                item = node.element;
                break;
            }
        }
        if (!item) return PressResult::notFound;
    }
    // Only an explicit false blocks the press; an unreadable state lets it go ahead. A press that
    // fails is reported as notFound, like a missing item.
    if (attr(item, kEnabled).toBool() == std::optional<bool>(false)) return PressResult::disabled;
    return item.performAction(ax::action::kPress) == ax::Error::success ? PressResult::ok
                                                                        : PressResult::notFound;
}

QString langueMenus(ax::Pid pid) {
    const ax::Element bar = el(attr(applicationElement(pid, 1.5f), kMenuBar));
    if (!bar) return {};
    QStringList titles;
    for (const ax::Element& menu : kids(bar)) {
        const QString t = fold(str(menu, kTitle));
        if (!t.isEmpty()) titles.append(t);
    }
    if (titles.contains(QStringLiteral("fichier"))) return QStringLiteral("fr");
    if (titles.contains(QStringLiteral("file"))) return QStringLiteral("en");
    if (titles.contains(QStringLiteral("archivo"))) return QStringLiteral("es");
    // With none of the three known titles, five or more titled menus mean another language; fewer
    // leave the answer empty, as undecided.
    return titles.size() > 4 ? QStringLiteral("autre") : QString();
}

} // namespace vl::LogicAX
