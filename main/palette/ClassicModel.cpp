/*
 * Turns the library's state and the view's narrowing, folding and selection into menu entries,
 * banner texts, card counts, reordered lists and rows of brands or hidden plug-ins. The functions
 * keep no state between calls and return fresh values, so a caller asks again after a change. The
 * fold rules depend on one another: the result of `unfolded` feeds `shownCount`, and
 * `hasFoldButton` has to agree with the limit used there. `centredRow` relies on the row order
 * that `brandRows` produces.
 */
#include "ClassicModel.h"

#include "library/FinderOrder.h"
#include "library/Library.h"
#include "texts/Texts.h"

#include <algorithm>

namespace vl::ClassicModel {

QList<OptionItem> options(Library& lib) {
    // Without a category the count covers the hidden plug-ins of the whole library.
    const long long hidden = lib.hiddenPlugins(std::nullopt).size();
    QList<OptionItem> items{
        {Option::sortMode, lib.triMode() ? tr("Terminer le tri des plugins")
                                         : tr("Trier les plugins (un clic = masquer / réafficher)")},
        {Option::categoryOrder, tr("Ordre des catégories…")},
        {Option::hiddenPlugins, tr("Plugins masqués (%lld)…", hidden)},
        {Option::separator, {}},
        {Option::bounces, L(QStringLiteral("Recent Bounces…"), QStringLiteral("Derniers bounces…"),
                            QStringLiteral("Últimos bounces…"))},
        {Option::help, tr("Aide…")},
        {Option::setup, tr("Vérifier ma configuration…")},
        {Option::separator, {}},
        {Option::inactive, inactiveMenuTitle(lib.showMissing(), lib.missing().size())},
    };
    // Appended before the last separator, so the entry stays in the group of the inactive
    // plug-ins.
    if (!lib.catOverride().isEmpty())
        items.append({Option::resetCategories, tr("Remettre toutes les catégories d'origine")});
    items.append({Option::separator, {}});
    items.append({Option::palette, tr("Category Palette (compact)")});
    return items;
}

QString inactiveMenuTitle(bool showMissing, qsizetype missing) {
    return showMissing ? tr("Masquer les plugins inactifs (%lld)", static_cast<long long>(missing))
                       : tr("Afficher les plugins inactifs (%lld)", static_cast<long long>(missing));
}

Banners banners(Library& lib, qsizetype selected) {
    Banners b;
    if (selected > 0)
        b.selection = trCount("%lld sélectionné(s) — clic droit pour les masquer",
                              static_cast<long long>(selected), static_cast<long long>(selected));
    if (lib.triMode())
        b.sortMode = tr("Mode tri : clique sur les plugins à masquer (grisés) ou à réafficher.");
    // Both the text and the button depend on this count: with nothing missing, `inactive` stays
    // unset and `inactiveButton` empty.
    const auto missing = static_cast<long long>(lib.missing().size());
    if (missing > 0) {
        b.inactive =
            lib.showMissing()
                ? trCount("%lld plugin(s) inactif(s) ou non installé(s) affiché(s)", missing, missing)
                : trCount("%lld plugin(s) inactif(s) ou non installé(s) masqué(s)", missing, missing);
        b.inactiveButton = lib.showMissing() ? tr("Masquer") : tr("Afficher");
    }
    if (!lib.newNames().isEmpty())
        b.newPlugins = trCount("%lld nouveau(x) plugin(s)", static_cast<long long>(lib.newNames().size()),
                               static_cast<long long>(lib.newNames().size()));
    return b;
}

// A folded section of 7 shows 4 cards and one of 3 shows 3. The limit of 4 pairs with the 5 in
// `hasFoldButton`; changing one alone would hide cards without a button, or offer a button with
// nothing to unfold.
qsizetype shownCount(qsizetype total, bool unfolded) {
    return unfolded ? total : std::min<qsizetype>(total, 4);
}

// Narrowing to a category counts as unfolding it, without touching the `expanded` set, so the
// earlier folding returns when the narrowing ends.
bool unfolded(const QString& name, const QSet<QString>& expanded, const std::optional<QString>& only) {
    return only.has_value() || expanded.contains(name);
}

bool hasFoldButton(qsizetype total, const std::optional<QString>& only) {
    return total >= 5 && !only;
}

QString foldTitle(bool expanded, qsizetype total) {
    return expanded ? tr("Réduire") : tr("Voir les %lld", static_cast<long long>(total));
}

QString foldSymbol(bool expanded) {
    return expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
}

QString emptySection(const QString& name) {
    return name == QLatin1String("Favoris")
               ? tr("Aucun favori pour l'instant : clic droit sur un plugin ▸ « Ajouter aux favoris ».")
               : tr("Aucun plugin.");
}

// An unset `only` never equals a name, so a click without narrowing always narrows.
std::optional<QString> toggled(const std::optional<QString>& only, const QString& name) {
    if (only == name) return std::nullopt;
    return name;
}

QString headerTooltip(const std::optional<QString>& only, const QString& name) {
    return only == name ? tr("Revenir à toutes les catégories") : tr("N'afficher que cette catégorie");
}

QString headerSymbol(const std::optional<QString>& only, const QString& name) {
    return only == name ? QStringLiteral("xmark.circle.fill") : QStringLiteral("chevron.right");
}

// With A B C D E, `from` {1, 3} and `to` 4, B and D are taken, both lie before 4, and the
// insertion point in A C E becomes 4 - 2 = 2, giving A C B D E.
QStringList moved(const QStringList& list, QList<int> from, int to) {
    std::sort(from.begin(), from.end());
    from.erase(std::unique(from.begin(), from.end()), from.end());
    // Rows outside the list are dropped rather than reported; if none remain, the list comes back
    // unchanged.
    from.erase(std::remove_if(from.begin(), from.end(), [&](int i) { return i < 0 || i >= list.size(); }),
               from.end());
    // `to` may equal the size, which means after the last row.
    to = std::clamp(to, 0, static_cast<int>(list.size()));
    QStringList taken, rest;
    int before = 0;
    // Walking the list, not `from`, keeps the taken rows in their list order.
    for (int i = 0; i < list.size(); ++i) {
        if (from.contains(i)) {
            taken.append(list[i]);
            if (i < to) ++before;
        } else {
            rest.append(list[i]);
        }
    }
    // `to` counts the taken rows in front of it, which `rest` no longer holds.
    const int at = to - before;
    for (int i = 0; i < taken.size(); ++i)
        rest.insert(at + i, taken[i]);
    return rest;
}

HiddenGroups hiddenGroups(Library& lib, const std::optional<QString>& category) {
    HiddenGroups g;
    if (category) {
        // `hiddenPlugins` is filtered by the hand-made set, so a plug-in hidden for another reason
        // does not land in this group.
        for (const LibPlugin& p : lib.hiddenPlugins(category))
            if (lib.hidden().contains(p.name)) g.byHand.append(p.name);
    } else {
        g.byHand = lib.hidden().values();
    }
    // A QSet has no stable order, so its values are sorted before they are shown.
    std::sort(g.byHand.begin(), g.byHand.end());
    // Missing plug-ins are matched by id, whereas the hand-hidden ones above are matched by name.
    for (const LibPlugin& p : lib.plugins()) {
        const QString id = p.id();
        if (!lib.missing().contains(id)) continue;
        if (category && lib.category(p) != *category) continue;
        g.automatic.append({p, lib.missingReason().value(id)});
    }
    // The stable sort leaves names that compare equal in the library's order.
    std::stable_sort(g.automatic.begin(), g.automatic.end(), [](const Automatic& a, const Automatic& b) {
        return FinderOrder::less(a.plugin.name, b.plugin.name);
    });
    g.kept = lib.forceShow().values();
    std::sort(g.kept.begin(), g.kept.end());
    return g;
}

// Removes only the listed names, so with one category's list the names hidden elsewhere stay
// hidden.
QSet<QString> unhideAll(const QSet<QString>& hidden, const QStringList& byHand) {
    QSet<QString> left = hidden;
    for (const QString& name : byHand)
        left.remove(name);
    return left;
}

// An unset filter equals no brand, so then only the first row is selected.
QList<BrandRow> brandRows(Library& lib) {
    const std::optional<QString>& filter = lib.brandFilter();
    QList<BrandRow> rows{{tr("Toutes les marques"), std::nullopt, !filter, std::nullopt}};
    for (const auto& [brand, count] : lib.brands())
        rows.append({brand, count, filter == brand, brand});
    return rows;
}

// Starts at 1 because row 0 is the row for all brands. A filter whose brand is not listed selects
// no row and gives no result.
std::optional<int> centredRow(const QList<BrandRow>& rows) {
    for (int i = 1; i < rows.size(); ++i)
        if (rows[i].selected) return i;
    return std::nullopt;
}

QString brandButtonTitle(const std::optional<QString>& filter) {
    return filter ? *filter : tr("Toutes les marques");
}

} // namespace vl::ClassicModel
