/*
 * Widens a set of retained track numbers with the sub-tracks of the stacks in it, and lists the
 * folded ones to open. A single forward walk is enough for nested stacks, because numbers are
 * added ahead of the position reached.
 */
#include "Unfolding.h"

namespace vl::driver {

QList<EntetePiste> unfoldPass(const QList<EntetePiste>& liste, const QHash<int, int>& niveaux,
                              const QList<int>& ouvertes, QSet<int>& retenus) {
    QList<EntetePiste> toUnfold;
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const EntetePiste& e = liste[i];
        if (!e.pile || !retenus.contains(e.index)) continue;
        // A last header numbered 7 gives 2008, so 8 to 2007 are retained.
        const int end = i + 1 < liste.size() ? liste[i + 1].index : e.index + 2001;
        if (e.index + 1 < end) {
            for (int n = e.index + 1; n < end; ++n)
                retenus.insert(n);
            if (!ouvertes.contains(e.index)) toUnfold.append(e);
        } else if (niveaux.contains(e.index)) {
            const int niveau = niveaux.value(e.index);
            for (qsizetype j = i + 1; j < liste.size(); ++j) {
                const int n = liste[j].index;
                if (!niveaux.contains(n) || niveaux.value(n) <= niveau) break;
                retenus.insert(n);
            }
        } else {
            for (qsizetype j = i + 1; j < liste.size(); ++j) {
                const EntetePiste& f = liste[j];
                const bool otherParent = f.parent && e.parent && !(f.parent == e.parent);
                // With `e` indented by 10 and no differing parents, a header at 16 ends the run
                // and one at 17 continues it.
                if (!otherParent && !(f.retrait > e.retrait + 6)) break;
                retenus.insert(f.index);
            }
        }
    }
    return toUnfold;
}

} // namespace vl::driver
