/*
 * Sorts plug-ins into the category sections of the list. ordered builds the full category order,
 * swapped moves one name within such an order, and group fills the sections following it. All
 * three are pure functions of their arguments: they return new lists and store nothing.
 */
#include "CategoryGrouping.h"

#include "CategoryTable.h"
#include "FinderOrder.h"
#include "PluginNames.h"
#include "Visibility.h"

#include <algorithm>

namespace vl::CategoryGrouping {

QStringList ordered(const QSet<QString>& present, const QStringList& catOrder) {
    QSet<QString> all = present;
    for (const QString& type : CategoryTable::allTypes())
        all.insert(type);
    QStringList head;
    // The second test drops repeats in the user's order, keeping the first position.
    for (const QString& name : catOrder)
        if (all.contains(name) && !head.contains(name)) head.append(name);
    QStringList rest;
    for (const QString& name : all)
        if (!head.contains(name)) rest.append(name);
    const QString others = QStringLiteral("Autres");
    std::sort(rest.begin(), rest.end(), [&](const QString& a, const QString& b) {
        // When both are "Autres" this is false, as std::sort requires for equal elements.
        if (a == others || b == others) return b == others && a != others;
        const int c = FinderOrder::compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return head + rest;
}

QStringList swapped(const QStringList& order, const QString& name, int offset) {
    const qsizetype from = order.indexOf(name);
    if (from < 0) return {};
    const qsizetype to = from + offset;
    if (to < 0 || to >= order.size()) return {};
    QStringList result = order;
    result.swapItemsAt(from, to);
    return result;
}

Groups group(const Inputs& in) {
    // Pointers into in.base avoid copies while filtering; the result holds copies, so it does not
    // depend on the input's lifetime.
    QList<const LibPlugin*> base;
    base.reserve(in.base.size());
    for (const LibPlugin& p : in.base)
        if (in.triMode || !in.hidden.contains(p.name)) base.append(&p);

    const QString favName = CategoryTable::favName();
    QHash<QString, QList<LibPlugin>> groups;
    for (const LibPlugin* p : base) {
        if (PluginNames::isShortcutEntry(*p)) continue;
        const QString category = Visibility::effectiveCategory(*p, in.catOverride);
        if (category == favName) continue;
        groups[category].append(*p);
    }

    QList<LibPlugin> favourites;
    QSet<QString> taken;
    // Full entries go first, so a shortcut becomes the favourite only when no full entry has
    // already taken its name.
    for (const bool shortcuts : {false, true}) {
        for (const LibPlugin* p : base) {
            if (PluginNames::isShortcutEntry(*p) != shortcuts) continue;
            if (!in.favorites.contains(p->name) || taken.contains(p->name)) continue;
            taken.insert(p->name);
            favourites.append(*p);
        }
    }

    Groups result{{favName, favourites}};
    for (const QString& name : in.order) {
        if (name == favName) continue;
        // A category missing from in.order is left out with its plug-ins, so the order must name
        // every category in use.
        const auto it = groups.constFind(name);
        if (it != groups.constEnd() && !it->isEmpty()) result.append({name, *it});
    }
    return result;
}

} // namespace vl::CategoryGrouping
