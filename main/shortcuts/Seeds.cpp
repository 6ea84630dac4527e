/*
 * Recognises certain Logic commands by words in their menu titles, in French, English and Spanish,
 * and uses this to find a stored command in menus shown in another language. `equivalent` folds
 * the stored path, picks the one test that accepts it, then runs that test over the catalogue. The
 * marker command has a test of its own, because its title may need the menu above it to be
 * understood; the other rules look at the last title alone.
 */
#include "Seeds.h"

#include "logic/LogicAX.h"

#include <initializer_list>

namespace vl::Seeds {

namespace {

// Plain substring search. The words must be written already folded, without accents or capitals,
// because the titles they meet are folded.
bool containsAny(const QString& t, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (t.contains(QString::fromUtf8(w))) return true;
    return false;
}

bool beginsWithAny(const QString& t, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (t.startsWith(QString::fromUtf8(w))) return true;
    return false;
}

} // namespace

const std::vector<Seed>& all() {
    // Built once and kept for the rest of the run; `equivalent` relies on this when it holds a
    // reference to a rule. Order matters there: the first rule that accepts a title is the one
    // used.
    static const std::vector<Seed> rules{
        {QStringLiteral("Toujours"), QStringLiteral("Cacher les pistes non sélectionnées"),
         [](const QString& t) {
             // Both groups must match. "cacher les pistes non selectionnees" has "cacher" and the
             // stem "non selectionne", which is cut short to accept its endings.
             return containsAny(t, {"masquer", "cacher", "hide", "ocultar"}) &&
                    containsAny(t, {"non selectionne", "unselected", "no seleccionad"});
         }},
        {QStringLiteral("Toujours"), std::nullopt,
         [](const QString& t) {
             return beginsWithAny(t, {"nouvelles pistes", "new tracks", "nuevas pistas", "pistas nuevas"});
         }},
        {QStringLiteral("Toujours"), std::nullopt,
         [](const QString& t) {
             // Either the title starts with "bounce" and names the project, or it starts with the
             // "project or section" wording. "bounce project" passes; "bounce regions" does not.
             return (t.startsWith(QLatin1String("bounce")) &&
                     containsAny(t, {"projet", "project", "proyecto"})) ||
                    beginsWithAny(t, {"project or section", "projet ou section", "proyecto o seccion"});
         }},
        {QStringLiteral("Pistes"), std::nullopt,
         [](const QString& t) {
             // The duplicate-settings wording counts only without "content", so a command that
             // duplicates settings and content is left out.
             return containsAny(t, {"memes reglages", "same settings", "mismos ajustes"}) ||
                    (t.contains(QLatin1String("duplicate settings")) &&
                     !t.contains(QLatin1String("content"))) ||
                    (t.contains(QLatin1String("ajustes duplicados")) &&
                     !t.contains(QLatin1String("contenido")));
         }},
        {QStringLiteral("Pistes"), std::nullopt,
         [](const QString& t) {
             return (t.contains(QLatin1String("inutilise")) && t.contains(QLatin1String("piste"))) ||
                    t.contains(QLatin1String("unused tracks")) ||
                    (t.contains(QLatin1String("pistas")) &&
                     containsAny(t, {"sin usar", "sin utilizar", "no utilizad"}));
         }},
        {QStringLiteral("Éditeur de partition"), std::nullopt,
         [](const QString& t) {
             return beginsWithAny(t, {"quantifier", "quantize", "cuantizar"});
         }},
    };
    return rules;
}

// Compares whole titles, not parts. The long form is enough by itself; the short form, such as
// "create", counts only directly under a marker menu, so "create" in another menu is refused.
bool marqueur(const QStringList& folded) {
    if (folded.isEmpty()) return false;
    const QString& own = folded.last();
    if (own == QLatin1String("creer un marqueur") || own == QLatin1String("create marker") ||
        own == QLatin1String("crear marcador"))
        return true;
    // The lookup of the menu title below needs at least two titles.
    if (folded.size() < 2) return false;
    const QString& menu = folded[folded.size() - 2];
    return (own == QLatin1String("creer") || own == QLatin1String("create") ||
            own == QLatin1String("crear")) &&
           (menu == QLatin1String("marqueur") || menu == QLatin1String("marker") ||
            menu == QLatin1String("marcador"));
}

// Returns nothing when the path is empty, when no rule knows the command, or when the catalogue
// has no match. For example, a path ending in "Create Marker" is taken as the marker command and
// finds "Créer un marqueur" in a French catalogue.
std::optional<MenuNode> equivalent(const QStringList& path, const QList<MenuNode>& catalogue) {
    const auto foldAll = [](const QStringList& titles) {
        QStringList folded;
        for (const QString& t : titles)
            folded << LogicAX::fold(LogicAX::clean(t));
        return folded;
    };
    const QStringList own = foldAll(path);
    if (own.isEmpty()) return std::nullopt;
    std::function<bool(const QStringList&)> test;
    // Tried before the rules because it needs the whole path, while a rule receives the last title
    // only.
    if (marqueur(own)) {
        test = [](const QStringList& f) { return marqueur(f); };
    } else {
        for (const Seed& rule : all())
            if (rule.test(own.last())) {
                // Capturing the rule by reference outlives the loop safely because the list
                // returned by all() is static.
                test = [&rule](const QStringList& f) { return rule.test(f.last()); };
                break;
            }
    }
    if (!test) return std::nullopt;
    // Nodes without a path are skipped first: the tests read the last title, which an empty list
    // does not have. Catalogue order decides between several matches.
    for (const MenuNode& node : catalogue)
        if (!node.path.isEmpty() && test(foldAll(node.path))) return node;
    return std::nullopt;
}

} // namespace vl::Seeds
