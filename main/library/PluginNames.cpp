/*
 * Sorts plug-in entries by the first title of their menu path, and menu titles by channel format.
 * Text goes through LogicAX's folding before it is compared, so the literals here are lower case
 * without accents ("estereo"). An entry with an empty path, one known from disk alone, fails each
 * of the entry tests.
 */
#include "PluginNames.h"

#include "logic/LogicAX.h"

#include <array>

namespace vl::PluginNames {

QString fold(const QString& name) {
    return LogicAX::fold(name);
}

QString simple(const QString& name) {
    return LogicAX::key(name);
}

QString foldedTop(const LibPlugin& plugin) {
    return plugin.path.isEmpty() ? QString() : LogicAX::fold(plugin.path.first()).trimmed();
}

bool isLogicPlugin(const LibPlugin& plugin) {
    return !plugin.path.isEmpty() && foldedTop(plugin).startsWith(QLatin1String("logic"));
}

bool isShortcutEntry(const LibPlugin& plugin) {
    return !plugin.path.isEmpty() && isShortcutTop(foldedTop(plugin));
}

// Compares whole titles, so the argument must already be folded and trimmed as foldedTop does it;
// a longer title that merely starts with "recent" does not match.
bool isShortcutTop(const QString& top) {
    static const std::array<QLatin1String, 6> titles{QLatin1String("favoris"),   QLatin1String("favorites"),
                                                     QLatin1String("favoritos"), QLatin1String("recent"),
                                                     QLatin1String("recents"),   QLatin1String("recientes")};
    return std::find(titles.begin(), titles.end(), top) != titles.end();
}

bool isFavoritesEntry(const LibPlugin& plugin) {
    if (plugin.path.isEmpty()) return false;
    const QString top = foldedTop(plugin);
    return top == QLatin1String("favoris") || top == QLatin1String("favorites") ||
           top == QLatin1String("favoritos");
}

bool isAudioUnitsEntry(const LibPlugin& plugin) {
    return !plugin.path.isEmpty() &&
           LogicAX::fold(plugin.path.first()).contains(QLatin1String("audio units"));
}

bool isFormat(const QString& title) {
    return isFoldedFormat(LogicAX::fold(title));
}

bool isFoldedFormat(const QString& folded) {
    static const std::array<QLatin1String, 12> words{
        QLatin1String("stereo"),     QLatin1String("estereo"),     QLatin1String("mono"),
        QLatin1String("dual mono"),  QLatin1String("double mono"), QLatin1String("multi-mono"),
        QLatin1String("multi mono"), QLatin1String("5.1"),         QLatin1String("7.1"),
        QLatin1String("quad"),       QLatin1String("surround"),    QLatin1String("ambisonics")};
    // An arrow anywhere marks a conversion between formats, whatever words stand around it.
    if (folded.contains(QStringLiteral("→")) || folded.contains(QLatin1String("->"))) return true;
    for (const QLatin1String word : words) {
        if (folded == word) return true;
        // A format word may be followed by more text, but only after a space: "stereo out" has one
        // at index 6 and matches, while "stereotool" has a "t" there and does not. The size test
        // keeps that index inside the string.
        if (folded.size() > word.size() && folded.startsWith(word) && folded[word.size()] == u' ')
            return true;
    }
    return false;
}

} // namespace vl::PluginNames
