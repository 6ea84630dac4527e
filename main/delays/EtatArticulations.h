#pragma once

#include "DelaiArticulation.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vl {

class Delais;

// Whether a track's delay table covers the articulations of its Logic articulation set.
struct EtatArticulations {
    enum class Cas {
        complet,  // every articulation not ignored has a row
        partiel,  // `manquent` have none
        aucunJeu, // no set, or a set without articulations
        inconnu,  // no delay table for the track
    };
    Cas cas = Cas::aucunJeu;
    // The set's articulations, ignored ones included (complet and partiel).
    int total = 0;
    // The articulations without a row, in the set's order (partiel).
    QStringList manquent;

    static EtatArticulations complet(int total) { return {Cas::complet, total, {}}; }
    static EtatArticulations partiel(QStringList manquent, int total) {
        return {Cas::partiel, total, manquent};
    }
    static EtatArticulations aucunJeu() { return {Cas::aucunJeu, 0, {}}; }
    static EtatArticulations inconnu() { return {Cas::inconnu, 0, {}}; }

    QColor couleur() const;

    // For the set the engine's articulation source holds.
    static EtatArticulations calculer(const QString& track, const QList<DelaiGroupe>& groupes,
                                      const Delais& delais);
    // For a given set (its name as read, unchanged) and its articulation names.
    static EtatArticulations calculer(const QString& track, const QList<DelaiGroupe>& groupes,
                                      const QString& jeu, const QStringList& articulations);

    // The set name of the track without ".plist", else "piste:" and the track's name.
    static QString cleIgnorees(const QString& track, const Delais& delais);
    static QSet<QString> ignorees(const QString& track, const Delais& delais);
    // Ignores `names` (or stops ignoring them) for the track's key, and tells the engine's observers.
    static void ignorer(const QStringList& names, const QString& track, bool oui, Delais& delais);

    friend bool operator==(const EtatArticulations&, const EtatArticulations&) = default;
};

// The estimated length of measuring an instrument of `n` articulations, in whole minutes (at least 1).
int dureeMesure(int n);

} // namespace vl
