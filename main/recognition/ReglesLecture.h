#pragma once

#include "Ligne.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Reading rules: where, in the window of one sample player, the loaded sound's name is written.
// Learned rules (taught by the user) come before downloaded ones. Main thread only.
namespace vl::ReglesLecture {

// One rule. The zone is in window fractions measured from the top left.
struct Regle {
    QString lecteur;
    // The rule applies to every player whose name holds `lecteur`.
    std::optional<bool> contient;
    double x0 = 0;
    double x1 = 0;
    double y0 = 0;
    double y1 = 0;
    // Where the name stood; a rule with `px` is a pointed rule.
    std::optional<double> px;
    std::optional<double> py;
    // Fewest characters of a candidate line; absent means more than one.
    std::optional<qint64> minCar;
    // Lines whose trimmed text this expression matches are ignored.
    std::optional<QString> exclure;
    // When the rule was learned (ISO 8601, UTC); stored, never read.
    std::optional<QString> appris;

    bool operator==(const Regle&) const = default;
};

struct Fichier {
    qint64 version = 0;
    QList<Regle> regles;

    bool operator==(const Fichier&) const = default;
};

QString fichierAppris();
QString fichierServeur();

// Strict: a missing required key or a value of the wrong type anywhere fails the whole file.
std::optional<Fichier> decode(const QByteArray& bytes);
// Optional fields that are absent are left out.
QByteArray encode(const Fichier& fichier);

// Any failure gives version 0 and no rules.
Fichier lireFichier(const QString& path);
// Atomic; a file there that does not decode is moved aside first. Errors are ignored. Empties the
// cache.
void ecrireFichier(const Fichier& fichier, const QString& path);
// Forgets the combined list, so the next use reads the files.
void clearCache();

// The learned rules, then the downloaded ones; the one-time clean-ups run on the first use.
QList<Regle> regles();
bool correspond(const Regle& regle, const QString& lecteur);
bool connu(const QString& lecteur);
// The line is one entry of a column of like lines.
bool dansUneListe(const KontaktLecture::Ligne& ligne, const QList<KontaktLecture::Ligne>& lignes);
// The two visible pieces of a text shortened in its middle ("Violins Sus…ato").
std::optional<std::pair<QString, QString>> morceaux(const QString& text);
bool abrege(const QString& court, const QString& de);
// The name completed from a line that shows it whole, or without a trailing lone character.
QString complet(const QString& name, const QList<KontaktLecture::Ligne>& lignes);
// The name found by the first rule of the player that finds one.
std::optional<QString> appliquer(const QList<KontaktLecture::Ligne>& lignes, const QString& lecteur);
// A rule around the chosen line, stored first in the learned file in place of the player's own.
Regle apprendre(const QString& lecteur, const KontaktLecture::Ligne& ligne);

} // namespace vl::ReglesLecture
