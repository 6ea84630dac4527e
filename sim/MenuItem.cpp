/*
 * Builds the menu tree from an indented text table and searches it. Each line of the table becomes
 * one item, nested under the nearest shallower line above it, carrying its titles in three
 * languages, its key equivalent and the effects that a press applies later. Parents own their
 * children and children point back to their parent, so a path can be followed in both directions.
 * Separators stay in the tree for their position, but the search by command and the count pass
 * over them.
 */
#include "MenuItem.h"

#include "ax/Attributes.h"

#include <QRegularExpression>

#include <atomic>
#include <functional>

namespace vl::sim {

extern const char* const logicMenusTable;

// The counter is atomic, so items created on several threads still get distinct ids, from 100
// upwards.
ax::NodeId newId() {
    static std::atomic<ax::NodeId> next{100};
    return next++;
}

// The vector holds pointers, so the returned reference stays valid when later children make it
// grow.
MenuItem& MenuItem::add(std::unique_ptr<MenuItem> child) {
    child->parent = this;
    submenu = true;
    children.push_back(std::move(child));
    return *children.back();
}

int MenuItem::indexOf(const MenuItem* child) const {
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == child) return int(i);
    return -1;
}

// The mask starts with the bit for "no Command key" and ⌘ clears it, so the sense of that bit is
// inverted: "⇧⌘S" gives "S" with only kShift, while "X" gives "X" with kNoCommand.
std::pair<QString, int> parseKeyEquivalent(const QString& text) {
    namespace mod = ax::cmdModifier;
    int mask = mod::kNoCommand;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        const QChar c = rest.front();
        if (c == u'⌃')
            mask |= mod::kControl;
        else if (c == u'⌥')
            mask |= mod::kOption;
        else if (c == u'⇧')
            mask |= mod::kShift;
        else if (c == u'⌘')
            mask &= ~mod::kNoCommand;
        else
            break;
        rest.remove(0, 1);
    }
    // Modifiers without a character are no key equivalent, so the mask collected so far is
    // dropped.
    if (rest.isEmpty()) return {QString(), 0};
    return {rest, mask};
}

namespace {

// "Show Mixer ~ Hide Mixer" gives the off title and the on title. Without the spaced tilde the
// whole field is the off title and the on title is empty.
void splitTitle(const QString& field, QString& off, QString& on) {
    const int at = field.indexOf(QStringLiteral(" ~ "));
    if (at < 0) {
        off = field;
        on.clear();
    } else {
        off = field.left(at).trimmed();
        on = field.mid(at + 3).trimmed();
    }
}

} // namespace

// A line holds up to six fields separated by "|": command, English, French and Spanish titles, key
// equivalent, effects. Two leading spaces make one level; blank lines and lines starting with "#"
// are skipped.
MenuBar MenuBar::parse(const QString& table) {
    MenuBar bar;
    // The open item at each depth.
    std::vector<MenuItem*> stack;
    for (const QString& raw : table.split(u'\n')) {
        if (raw.trimmed().isEmpty() || raw.trimmed().startsWith(u'#')) continue;
        int spaces = 0;
        while (spaces < raw.size() && raw[spaces] == u' ')
            ++spaces;
        const std::size_t depth = std::size_t(spaces / 2);
        const QString line = raw.trimmed();

        auto item = std::make_unique<MenuItem>();
        if (line == QStringLiteral("-")) {
            item->separator = true;
            item->enabled = false;
        } else {
            const QStringList f = line.split(u'|');
            // Trailing fields may be left out; a missing one reads as empty.
            auto field = [&](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
            item->command = field(0);
            splitTitle(field(1), item->titles.en, item->onTitles.en);
            splitTitle(field(2), item->titles.fr, item->onTitles.fr);
            splitTitle(field(3), item->titles.es, item->onTitles.es);
            const auto [ch, mask] = parseKeyEquivalent(field(4));
            item->keyChar = ch;
            item->keyModifiers = mask;
            for (const QString& effect : field(5).split(u' ', Qt::SkipEmptyParts)) {
                const QString key = effect.section(u'=', 0, 0);
                // Takes everything after the first "=", so a value may itself contain one. A word
                // without "=", such as "disabled", has an empty value.
                const QString value = effect.section(u'=', 1);
                if (key == QStringLiteral("toggle"))
                    item->toggle = value;
                else if (key == QStringLiteral("opens"))
                    item->opens = value;
                else if (key == QStringLiteral("dialog"))
                    item->dialog = value;
                else if (key == QStringLiteral("focus"))
                    item->focus = value;
                else if (key == QStringLiteral("disabled"))
                    item->enabled = false;
            }
        }

        // Closes the items at this depth and deeper, leaving the parent on top. With items open at
        // depths 0, 1 and 2, a line at depth 1 cuts the stack to one entry and goes under the
        // depth 0 item. A line indented too far goes under the last open item.
        stack.resize(std::min(stack.size(), depth));
        MenuItem* added = nullptr;
        if (depth == 0 || stack.empty()) {
            bar.m_menus.push_back(std::move(item));
            added = bar.m_menus.back().get();
            // A top-level item counts as a menu even before it has children, so it can't be
            // pressed and isn't counted as a command.
            added->submenu = true;
        } else {
            added = &stack.back()->add(std::move(item));
        }
        stack.push_back(added);
    }
    return bar;
}

MenuBar MenuBar::logic() {
    return parse(QString::fromUtf8(logicMenusTable));
}

// Searches depth first in table order, so the first of several items with the same command wins.
// The bar keeps ownership of the result.
MenuItem* MenuBar::byCommand(const QString& command) const {
    std::function<MenuItem*(const std::vector<std::unique_ptr<MenuItem>>&)> search =
        [&](const std::vector<std::unique_ptr<MenuItem>>& items) -> MenuItem* {
        for (const auto& item : items) {
            if (!item->separator && item->command == command) return item.get();
            if (MenuItem* found = search(item->children)) return found;
        }
        return nullptr;
    };
    return search(m_menus);
}

int MenuBar::commandCount() const {
    std::function<int(const std::vector<std::unique_ptr<MenuItem>>&)> count =
        [&](const std::vector<std::unique_ptr<MenuItem>>& items) {
            int n = 0;
            for (const auto& item : items) {
                if (item->separator) continue;
                // A submenu adds only what lies below it, so an empty one adds 0.
                n += item->submenu ? count(item->children) : 1;
            }
            return n;
        };
    return count(m_menus);
}

} // namespace vl::sim
