/*
 * Reads Logic's insert menu in two ways: leaves collects the entire tree, and walk follows one
 * known path of titles to the item to press. Both number children the same way, so positions
 * recorded from a reading can later guide a walk. build turns a reading into library entries,
 * whose paths are what walk is given. Titles are compared folded.
 */
#include "MenuLeaves.h"

#include "library/PluginNames.h"

#include "ax/Attributes.h"
#include "logic/LogicAX.h"

#include <QHash>

namespace vl::MenuLeaves {

namespace {
constexpr int deepest = 4;
constexpr int surveyLines = 4000;
const QString kArrow = QStringLiteral(" ▸ ");
} // namespace

void leaves(const ax::Element& menu, const QStringList& path, const QList<int>& idx, int depth,
            QList<MenuLeaf>& into) {
    const QList<ax::Element> children = LogicAX::kids(menu);
    for (int i = 0; i < children.size(); ++i) {
        const ax::Element& child = children.at(i);
        // `i` counts the skipped children too, such as separators, because walk uses the position
        // directly on the full child list.
        if (LogicAX::role(child) != ax::role::kMenuItem) continue;
        const QString title = LogicAX::title(child);
        if (title.isEmpty()) continue;
        const ax::Element sub = LogicAX::submenu(child);
        if (sub) {
            // With the first call at depth 0, a submenu met at depth 4 is still entered, so a
            // leaf's path holds at most six titles.
            if (depth <= deepest)
                leaves(sub, path + QStringList{title}, idx + QList<int>{i}, depth + 1, into);
            continue;
        }
        into.append(MenuLeaf{path + QStringList{title}, idx + QList<int>{i}, child});
    }
}

Walk walk(const ax::Element& menu, const QStringList& path, const std::optional<QList<int>>& remembered) {
    Walk out;
    auto same = [](const QString& a, const QString& b) { return LogicAX::fold(a) == LogicAX::fold(b); };
    ax::Element current = menu, last;
    for (qsizetype level = 0; level < path.size(); ++level) {
        const QString& title = path.at(level);
        const QList<ax::Element> children = LogicAX::kids(current);
        ax::Element child;
        int position = -1;
        if (remembered && level < remembered->size()) {
            const int r = remembered->at(level);
            // A remembered position is only a hint: it must be in range and carry the expected
            // title. With {3, 12} remembered and the second item now at 13, level one counts as
            // direct, level two is searched, and the positions become {3, 13}.
            if (r >= 0 && r < children.size() && same(LogicAX::title(children.at(r)), title)) {
                child = children.at(r);
                position = r;
                ++out.direct;
            }
        }
        if (!child)
            for (int i = 0; i < children.size(); ++i)
                if (same(LogicAX::title(children.at(i)), title)) {
                    child = children.at(i);
                    position = i;
                    break;
                }
        if (!child) {
            QStringList titles;
            for (const ax::Element& c : children)
                if (const QString t = LogicAX::title(c); !t.isEmpty()) titles.append(t);
            out.failure = QStringLiteral("« %1 » absent. Choix à ce niveau : %2")
                              .arg(title, titles.join(QStringLiteral(", ")));
            return out;
        }
        // After a failure this list holds just the levels found so far, so callers compare its
        // size with the path's before storing it.
        out.positions.append(position);
        if (level == path.size() - 1) {
            last = child;
            break;
        }
        current = LogicAX::submenu(child);
        if (!current) {
            out.failure = QStringLiteral("« %1 » n'a pas de sous-menu").arg(title);
            return out;
        }
    }
    if (!last) return out;
    // A path may end at the plug-in itself, whose channel formats are one level further down; that
    // extra level is not added to the positions.
    const ax::Element formats = LogicAX::submenu(last);
    if (!formats) {
        out.item = last;
        return out;
    }
    QList<ax::Element> usable;
    for (const ax::Element& c : LogicAX::kids(formats))
        if (LogicAX::role(c) == ax::role::kMenuItem && !LogicAX::title(c).isEmpty()) usable.append(c);
    if (usable.isEmpty()) return out;
    out.item = usable.first();
    for (const ax::Element& c : usable)
        if (isStereo(LogicAX::title(c))) {
            out.item = c;
            break;
        }
    return out;
}

// If "Stereo" is a format, {"Effects", "Delay", "Stereo"} gives "Delay", while {"Delay", "Stereo"}
// has too few titles and gives "Stereo".
QString leafName(const QStringList& path) {
    if (path.isEmpty()) return {};
    if (path.size() < 3) return path.last();
    return PluginNames::isFormat(path.last()) ? path.at(path.size() - 2) : path.last();
}

// Tests the beginning only, so longer titles that start with the word count as well.
bool isStereo(const QString& title) {
    // Spanish writes the stereo variant "Estéreo".
    const QString folded = LogicAX::fold(title);
    return folded.startsWith(QLatin1String("ster")) || folded.startsWith(QLatin1String("estereo"));
}

QList<LibPlugin> build(const QList<MenuLeaf>& leaves) {
    QList<LibPlugin> out;
    QHash<QString, qsizetype> place;
    for (const MenuLeaf& leaf : leaves) {
        const QStringList& path = leaf.path;
        if (path.size() < 2) continue;
        if (path.last().endsWith(QStringLiteral("…")) || path.last().endsWith(QLatin1String("..."))) continue;
        const QString name =
            path.size() > 2 && PluginNames::isFormat(path.last()) ? path.at(path.size() - 2) : path.last();
        QString category = path.first();
        // Under "Audio Units" the second title is the useful grouping: {"Audio Units", "Maker",
        // "Echo", "Stereo"} becomes name "Echo" in category "Maker".
        if (path.size() > 2 && LogicAX::fold(path.first()).contains(QLatin1String("audio units")))
            category = path.at(1);
        const QString key = category + QLatin1Char('|') + name;
        const LibPlugin entry{name, category, path};
        const auto it = place.constFind(key);
        if (it == place.constEnd()) {
            place.insert(key, out.size());
            out.append(entry);
        } else if (isStereo(path.last()) && !isStereo(out.at(*it).path.last())) {
            // Overwrites in place, so the entry keeps its rank and the indexes in `place` stay
            // valid. A second stereo path does not replace the first.
            out[*it] = entry;
        }
    }
    return out;
}

QString survey(const QList<MenuLeaf>& leaves, const QString& date) {
    QStringList lines{QStringLiteral("Relevé bibliothèque — ") + date,
                      QStringLiteral("Entrées lues dans le menu d'insertion : %1").arg(leaves.size()),
                      QString()};
    for (qsizetype i = 0; i < leaves.size() && i < surveyLines; ++i)
        lines.append(leaves.at(i).path.join(kArrow));
    return lines.join(QLatin1Char('\n'));
}

} // namespace vl::MenuLeaves
