/*
 * Decides which plug-ins the library lists, counts or reports as hidden, and prepares and matches
 * its search text. The functions keep no state of their own. Those taking Inputs walk `plugins`
 * and `ids` in parallel, so `ids` needs an entry for every position in `plugins`. Missing plug-ins
 * are looked up by id, while hiding by hand, forced showing and category overrides go by name, so
 * entries sharing a name share those choices.
 */
#include "Visibility.h"

#include "FinderOrder.h"
#include "PluginNames.h"

#include <algorithm>

namespace vl::Visibility {

QString effectiveCategory(const LibPlugin& plugin, const QHash<QString, QString>& catOverride) {
    const auto it = catOverride.constFind(plugin.name);
    return it == catOverride.constEnd() ? plugin.category : *it;
}

QList<qsizetype> available(const Inputs& in) {
    QList<qsizetype> positions;
    positions.reserve(in.plugins.size());
    for (qsizetype i = 0; i < in.plugins.size(); ++i)
        if (in.showMissing || !in.missing.contains(in.ids[i])) positions.append(i);
    return positions;
}

qsizetype visibleCount(const Inputs& in) {
    QSet<QString> seen;
    for (const qsizetype i : available(in)) {
        const LibPlugin& p = in.plugins[i];
        if (in.hidden.contains(p.name) || PluginNames::isShortcutEntry(p)) continue;
        seen.insert(p.name);
    }
    return seen.size();
}

QList<LibPlugin> hiddenPlugins(const Inputs& in, const std::optional<QString>& category) {
    QList<LibPlugin> result;
    QSet<QString> taken;
    for (qsizetype i = 0; i < in.plugins.size(); ++i) {
        const LibPlugin& p = in.plugins[i];
        if (PluginNames::isShortcutEntry(p)) continue;
        // Hiding by hand wins over `showMissing` and `forceShow`; those two cancel only the
        // automatic hiding.
        const bool byHand = in.hidden.contains(p.name);
        const bool automatic =
            in.missing.contains(in.ids[i]) && !in.showMissing && !in.forceShow.contains(p.name);
        if (!byHand && !automatic) continue;
        // Tested before the name is marked as taken, so that a namesake in another category does
        // not use up the name's one place.
        if (category && effectiveCategory(p, in.catOverride) != *category) continue;
        if (taken.contains(p.name)) continue;
        taken.insert(p.name);
        result.append(p);
    }
    std::stable_sort(result.begin(), result.end(), [](const LibPlugin& a, const LibPlugin& b) {
        return FinderOrder::less(a.name, b.name);
    });
    return result;
}

QStringList favoritesToImport(const QList<LibPlugin>& plugins, const QSet<QString>& seen) {
    QStringList names;
    for (const LibPlugin& p : plugins)
        if (PluginNames::isFavoritesEntry(p) && !seen.contains(p.name) && !names.contains(p.name))
            names.append(p.name);
    return names;
}

QStringList searchWords(const QString& search) {
    qsizetype begin = 0, end = search.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(search[begin]))
        ++begin;
    // Text made only of blanks ends with `begin == end`, and the split then gives no words.
    while (end > begin && blank(search[end - 1]))
        --end;
    QStringList words;
    for (const QString& word : search.mid(begin, end - begin).split(u' ', Qt::SkipEmptyParts))
        words.append(PluginNames::fold(word));
    return words;
}

QString searchText(const QString& name, const QString& category, const QString& brand) {
    return PluginNames::fold(name + u' ' + category + u' ' + brand);
}

bool matchesWords(const QString& text, const QStringList& words) {
    // Words may match in any order and inside longer words; with no words the result is true, so
    // an empty search keeps everything.
    return std::all_of(words.begin(), words.end(), [&](const QString& word) { return text.contains(word); });
}

} // namespace vl::Visibility
