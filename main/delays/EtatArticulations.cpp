/*
 * Compares the articulation names of a track's set with the rows of its delay table and gives a
 * state, a colour and the list of missing names. Names the user chose to ignore are kept in one
 * stored dictionary, keyed by set name or, without a set, by track name. Both `calculer` overloads
 * read that dictionary and end in `compare`; `ignorer` changes one key of it and then notifies the
 * engine's observers.
 */
#include "EtatArticulations.h"

#include "Delais.h"

#include "core/Defaults.h"
#include "logic/ArticulationSet.h"
#include "widgets/Theme.h"

#include <QVariantMap>

#include <algorithm>

namespace vl {

namespace {

const QString kIgnorees = QStringLiteral("artIgnorees");

// The stored dictionary, as it is; not a dictionary counts as empty.
QVariantMap storedIgnorees() {
    const QVariant value = Defaults::current().value(kIgnorees);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// The names under one key. A value that is not an array of texts counts as empty for its own key
// only; the other keys keep theirs.
std::optional<QSet<QString>> namesOf(const QVariant& value) {
    // The list may come back as a string list, as `ignorer` stores it, or as a generic list, so
    // both types are accepted. In a generic list, one entry that isn't text voids the whole list.
    if (value.typeId() == QMetaType::QStringList) {
        const QStringList names = value.toStringList();
        return QSet<QString>(names.cbegin(), names.cend());
    }
    if (value.typeId() != QMetaType::QVariantList) return std::nullopt;
    QSet<QString> names;
    for (const QVariant& v : value.toList()) {
        if (v.typeId() != QMetaType::QString) return std::nullopt;
        names.insert(v.toString());
    }
    return names;
}

QSet<QString> ignoredUnder(const QString& key) {
    const QVariantMap map = storedIgnorees();
    const auto found = map.constFind(key);
    if (found == map.constEnd()) return {};
    return namesOf(*found).value_or(QSet<QString>());
}

EtatArticulations compare(const QStringList& articulations, const QList<DelaiGroupe>& groupes,
                          const QSet<QString>& ignored) {
    QStringList missing;
    for (const QString& name : articulations) {
        // Ignored names are matched exactly, case included. They still count in the total: with 10
        // articulations, 2 ignored and 1 other without a row, the result is `partiel` with 1 name
        // and a total of 10.
        if (ignored.contains(name)) continue;
        if (!Delais::ligneExacte(name, groupes)) missing.append(name);
    }
    const int total = int(articulations.size());
    if (!missing.isEmpty()) return EtatArticulations::partiel(missing, total);
    return EtatArticulations::complet(total);
}

} // namespace

QColor EtatArticulations::couleur() const {
    switch (cas) {
    case Cas::complet:
        return Color::tbrGreen();
    case Cas::partiel:
    case Cas::inconnu:
        return QColor::fromRgbF(0.78f, 0.62f, 0.16f, 1.0f);
    case Cas::aucunJeu:
        break;
    }
    return Color::tbrMuted();
}

EtatArticulations EtatArticulations::calculer(const QString& track, const QList<DelaiGroupe>& groupes,
                                              const Delais& delais) {
    const ArticulationSetSource* source = delais.articulationSource();
    const QList<ArtItem> items = source ? source->articulations() : QList<ArtItem>();
    // The missing set is tested before the missing table, so a track that has neither is
    // `aucunJeu`, not `inconnu`.
    if (delais.setName().isEmpty() || items.isEmpty()) return aucunJeu();
    if (groupes.isEmpty()) return inconnu();
    QStringList names;
    for (const ArtItem& item : items)
        names.append(item.name);
    return compare(names, groupes, ignorees(track, delais));
}

EtatArticulations EtatArticulations::calculer(const QString& track, const QList<DelaiGroupe>& groupes,
                                              const QString& jeu, const QStringList& articulations) {
    if (articulations.isEmpty()) return aucunJeu();
    if (groupes.isEmpty()) return inconnu();
    // `jeu` serves as the key just as it comes, whereas `cleIgnorees` removes ".plist". The same
    // entry is found only if `jeu` is given without that suffix.
    const QString key = jeu.isEmpty() ? QStringLiteral("piste:") + track : jeu;
    return compare(articulations, groupes, ignoredUnder(key));
}

QString EtatArticulations::cleIgnorees(const QString& track, const Delais& delais) {
    // "Strings.plist" gives the key "Strings", so tracks that share a set share their ignored
    // names. The "piste:" prefix keeps a track's name apart from a set of the same name.
    const QString set = delais.setName().remove(QStringLiteral(".plist"));
    return set.isEmpty() ? QStringLiteral("piste:") + track : set;
}

QSet<QString> EtatArticulations::ignorees(const QString& track, const Delais& delais) {
    return ignoredUnder(cleIgnorees(track, delais));
}

void EtatArticulations::ignorer(const QStringList& names, const QString& track, bool oui, Delais& delais) {
    const QString key = cleIgnorees(track, delais);
    QVariantMap map = storedIgnorees();
    QSet<QString> set = ignoredUnder(key);
    for (const QString& name : names) {
        if (oui)
            set.insert(name);
        else
            set.remove(name);
    }
    // An empty set removes its key, so the dictionary doesn't collect empty lists.
    if (set.isEmpty()) {
        map.remove(key);
    } else {
        QStringList sorted(set.cbegin(), set.cend());
        // A QSet has no fixed order; sorting makes the same names always store the same list.
        std::sort(sorted.begin(), sorted.end());
        map.insert(key, sorted);
    }
    Defaults::current().setValue(kIgnorees, map);
    // Announced after the value is stored, so observers that recompute the state read the new
    // names.
    delais.annoncerChangement();
}

int dureeMesure(int n) {
    const int m = n < 2 ? 1 : n;
    // Adding 0.5 before the cut rounds to the nearest minute: for n = 10, (46 + 60) / 60 is about
    // 1.77 and gives 2; for n = 100, 520 / 60 is about 8.67 and gives 9.
    const int minutes = int((m * 4.6 + 60) / 60 + 0.5);
    return minutes < 2 ? 1 : minutes;
}

} // namespace vl
