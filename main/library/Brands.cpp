/*
 * Decides which brand a plug-in belongs to, going from its menu path to its component's
 * declaration and then to fixed fallbacks, and puts brand counts in display order.
 */
#include "Brands.h"

#include "FinderOrder.h"
#include "PluginNames.h"

#include <algorithm>

namespace vl::Brands {

std::optional<QString> maker(const LibPlugin& plugin) {
    // Three levels are needed: with only two, path[1] would be the plug-in itself rather than a
    // maker.
    if (plugin.path.size() > 2 && PluginNames::isAudioUnitsEntry(plugin)) return plugin.path[1];
    return std::nullopt;
}

QString findBrand(const LibPlugin& plugin, const std::function<const QHash<QString, QString>&()>& makers) {
    if (const auto fromMenu = maker(plugin)) return *fromMenu;
    const QString simple = PluginNames::simple(plugin.name);
    // The map is held by reference, so what `makers` returns must outlive this lookup. Its keys
    // must be simplified names, as DiskIndex::makerMap builds them.
    const QHash<QString, QString>& components = makers();
    if (const auto it = components.constFind(simple); it != components.constEnd()) return *it;
    if (simple.startsWith(QLatin1String("uad"))) return QStringLiteral("Universal Audio");
    if (plugin.path.isEmpty() || PluginNames::isAudioUnitsEntry(plugin)) return QStringLiteral("Autres");
    return QStringLiteral("Logic Pro");
}

QList<std::pair<QString, int>> sortedCounts(const QHash<QString, int>& counts) {
    QList<std::pair<QString, int>> list;
    list.reserve(counts.size());
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        list.append({it.key(), it.value()});
    // Brands that differ only in case compare equal; code-point order keeps the hash's order out.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        const int c = FinderOrder::compare(a.first, b.first);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    return list;
}

} // namespace vl::Brands
