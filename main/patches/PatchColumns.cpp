/*
 * Derives what the patch browser shows and applies the selection rules of its patch rows.
 * compute() narrows in a fixed order, from group to vendor to bank to section, and each step
 * filters the result of the one before, so the steps cannot be swapped. The palette state is only
 * read there; pick() and click() are what write the selection back to it. Selected patches are
 * kept as paths and turned into records again by resolve().
 */
#include "PatchColumns.h"

#include "PatchLib.h"
#include "PatchPaletteState.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vl {

// The patch column takes what the other three leave, so rounding loses no pixel. For 1040
// available, w is 1000 and the columns get 220, 250, 180 and 350. For 440 or less, w is 400, the
// minimums 190, 200 and 150 already add up to 540, and the patch column is clamped to 0 instead of
// going negative.
ColumnWidths ColumnWidths::forWidth(double available) {
    const double w = std::max(available - 40, 400.0);
    // std::lround rounds halves away from zero.
    ColumnWidths c;
    c.developer = std::max(int(std::lround(0.22 * w)), 190);
    c.library = std::max(int(std::lround(0.25 * w)), 200);
    c.section = std::max(int(std::lround(0.18 * w)), 150);
    c.patch = std::max(int(std::lround(w)) - c.developer - c.library - c.section, 0);
    return c;
}

// Titles are not unique: "cordes", "cuivres" and "bois" all give "Ensembles". Compare sections by
// key, never by title. An unknown family returns an empty string and sets found to false.
QString PatchColumns::sectionTitle(const QString& family, bool* found) {
    static const QHash<QString, QString> titles = {
        {"violon", "Violins"},
        {"alto", "Violas"},
        {"violoncelle", "Cellos"},
        {"contrebasse", "Basses"},
        {"cordes", "Ensembles"},
        {"cor", "Horns"},
        {"trompette", "Trumpets"},
        {"trombone", "Trombones"},
        {"tuba", "Tuba"},
        {"cuivres", "Ensembles"},
        {"flute", "Flutes"},
        {"hautbois", "Oboes"},
        {"clarinette", "Clarinets"},
        {"basson", "Bassoons"},
        {"bois", "Ensembles"},
        {"percussions", "Percussion"},
        {"batterie", "Drums"},
        {"harpe", "Harp"},
        {"piano", "Keys"},
        {"guitare", "Guitars"},
        {"basse", "Basses"},
        {"choeurs", "Choirs"},
        {"synth_pad", "Pads"},
        {"synth_lead", "Leads"},
        {"synth_basse", "Bass"},
        {"synth_arp", "Arps"},
        {"sound_design", "Sound Design"},
        {"", "Other"},
    };
    const auto it = titles.constFind(family);
    if (found) *found = it != titles.constEnd();
    return it != titles.constEnd() ? *it : QString();
}

// The "g:" prefix keeps sub-folder keys apart from family keys and tells sectionName() which kind
// it has. Patches without a group share one section with those whose group is literally "General".
QString PatchColumns::sectionKey(const TarnlyPatch& patch, bool byGroup) {
    if (!byGroup) return patch.family;
    return QStringLiteral("g:") + (patch.group.isEmpty() ? QStringLiteral("General") : patch.group);
}

QString PatchColumns::sectionName(const QString& key) {
    if (key.startsWith(QLatin1String("g:"))) return key.mid(2);
    bool found = false;
    const QString title = sectionTitle(key, &found);
    if (found) return title;
    // Each word capitalised.
    QString result = key;
    bool start = true;
    for (QChar& c : result) {
        if (start && c.isLetter()) c = c.toUpper();
        // Only white space starts a new word, so "synth_bell" becomes "Synth_bell" while "steel
        // drum" becomes "Steel Drum".
        start = c.isSpace();
    }
    return result;
}

QList<Counted> PatchColumns::counted(const QList<TarnlyPatch>& patches,
                                     const std::function<QString(const TarnlyPatch&)>& key) {
    QList<Counted> result;
    // Maps each key to its row in result. Rows are only appended, so a stored position stays
    // valid; vendors A, B, A give A with 2, then B with 1.
    QHash<QString, qsizetype> index;
    for (const TarnlyPatch& p : patches) {
        const QString k = key(p);
        const auto it = index.constFind(k);
        if (it != index.constEnd()) {
            ++result[*it].count;
        } else {
            index.insert(k, result.size());
            result.append({k, 1});
        }
    }
    return result;
}

QList<TarnlyPatch> PatchColumns::resolve(const QStringList& paths, const QList<TarnlyPatch>& first,
                                         const QList<TarnlyPatch>& library) {
    QList<TarnlyPatch> result;
    if (paths.isEmpty()) return result;
    QHash<QString, qsizetype> byPath;
    // Runs backwards because insert() replaces an existing value, which leaves the lowest index
    // for a path that occurs more than once.
    for (qsizetype i = first.size() - 1; i >= 0; --i)
        byPath.insert(first[i].path, i);
    for (const QString& path : paths) {
        const auto it = byPath.constFind(path);
        if (it != byPath.constEnd()) {
            result.append(first[*it]);
            continue;
        }
        const auto found = std::find_if(library.begin(), library.end(),
                                        [&](const TarnlyPatch& p) { return p.path == path; });
        // A path found in neither list is dropped, so the result can be shorter than paths.
        if (found != library.end()) result.append(*found);
    }
    return result;
}

PatchColumns PatchColumns::compute(const PatchLib& lib, const QString& groupKey,
                                   const PatchPaletteState& pal) {
    PatchColumns c;
    c.groupPatches = lib.list(groupKey);
    c.vendors = counted(c.groupPatches, [](const TarnlyPatch& p) { return p.vendor; });
    c.currentVendor = pal.vendor();
    // The first vendor is only a fallback for this result and is not written to the palette. A
    // chosen vendor without patches in this group is kept, and then every later column is empty.
    if (!c.currentVendor && !c.vendors.isEmpty()) c.currentVendor = c.vendors.first().key;
    if (c.currentVendor)
        for (const TarnlyPatch& p : std::as_const(c.groupPatches))
            if (p.vendor == *c.currentVendor) c.vendorPatches.append(p);

    c.banks = counted(c.vendorPatches, [](const TarnlyPatch& p) { return p.bank; });
    const QCollator& finder = PatchLib::collator();
    std::stable_sort(c.banks.begin(), c.banks.end(),
                     [&](const Counted& a, const Counted& b) { return finder.compare(a.key, b.key) < 0; });
    for (const TarnlyPatch& p : std::as_const(c.vendorPatches))
        if (!pal.bank() || p.bank == *pal.bank()) c.bankPatches.append(p);

    if (pal.bank()) {
        const auto withGroup = std::count_if(c.bankPatches.begin(), c.bankPatches.end(),
                                             [](const TarnlyPatch& p) { return !p.group.isEmpty(); });
        // Sub-folders are used only when strictly more than half of the chosen bank's patches have
        // a group: 3 of 5 gives 5 < 6 and qualifies, 2 of 4 gives 4 < 4 and does not. An empty
        // bank stays with families.
        c.byGroup = c.bankPatches.size() < 2 * withGroup;
    }
    if (c.byGroup) {
        c.sections = counted(c.bankPatches, [](const TarnlyPatch& p) { return sectionKey(p, true); });
        std::stable_sort(c.sections.begin(), c.sections.end(), [&](const Counted& a, const Counted& b) {
            return finder.compare(a.key, b.key) < 0;
        });
    } else {
        // Sorting a copy puts each family at the place of its lowest-ranked patch, since counted()
        // keeps first appearances, while bankPatches and therefore shown keep the library's order.
        QList<TarnlyPatch> byRank = c.bankPatches;
        std::stable_sort(byRank.begin(), byRank.end(),
                         [](const TarnlyPatch& a, const TarnlyPatch& b) { return a.rank < b.rank; });
        c.sections = counted(byRank, [](const TarnlyPatch& p) { return p.family; });
    }
    for (const TarnlyPatch& p : std::as_const(c.bankPatches))
        if (!pal.section() || sectionKey(p, c.byGroup) == *pal.section()) c.shown.append(p);

    // The whole library is the second source, so patches picked in another group stay in the
    // selection when the group changes.
    c.selection = resolve(pal.picked(), c.groupPatches, lib.patches());
    return c;
}

namespace PatchPicking {

void pick(PatchPaletteState& pal, QList<TarnlyPatch> patches) {
    // The list is taken by value, so this sort leaves the caller's order alone.
    std::stable_sort(patches.begin(), patches.end(),
                     [](const TarnlyPatch& a, const TarnlyPatch& b) { return a.rank < b.rank; });
    QStringList picked = pal.picked();
    for (const TarnlyPatch& p : std::as_const(patches))
        if (!picked.contains(p.path)) picked.append(p.path);
    pal.setPicked(picked);
}

bool click(PatchPaletteState& pal, const TarnlyPatch& patch, const QList<TarnlyPatch>& list,
           Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool command = modifiers & Qt::ControlModifier;
    const auto indexOf = [&](const QString& path) {
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const TarnlyPatch& p) { return p.path == path; });
        return it == list.end() ? qsizetype(-1) : qsizetype(it - list.begin());
    };
    QStringList picked = pal.picked();
    // Stays -1 without Shift, without an earlier pick, or when the anchor's row is not in this
    // list; a Shift click then acts as a toggle.
    const qsizetype anchor = shift && pal.lastPicked() ? indexOf(*pal.lastPicked()) : -1;
    const qsizetype clicked = indexOf(patch.path);
    if (anchor >= 0 && clicked >= 0) {
        // A range only adds rows, in list order whichever way it was made: anchor 5 and a click on
        // 2 append 2, 3, 4 and 5, skipping those already picked.
        for (qsizetype i = std::min(anchor, clicked); i <= std::max(anchor, clicked); ++i)
            if (!picked.contains(list[i].path)) picked.append(list[i].path);
    } else if (!shift && !command && picked.isEmpty()) {
        // Leaves selection and anchor untouched, as the caller is to create the track. With a
        // selection present, a plain click toggles instead.
        return true;
    } else if (picked.contains(patch.path)) {
        picked.removeAll(patch.path);
    } else {
        picked.append(patch.path);
    }
    pal.setPicked(picked);
    // The clicked row becomes the next anchor, even when the click has just deselected it.
    pal.setLastPicked(patch.path);
    return false;
}

QString names(const QList<TarnlyPatch>& selection) {
    QStringList first;
    for (qsizetype i = 0; i < selection.size() && i < 4; ++i)
        first.append(selection[i].name);
    return first.join(QStringLiteral(", ")) + (selection.size() >= 5 ? QStringLiteral("…") : QString());
}

} // namespace PatchPicking

} // namespace vl
