#pragma once

#include "Ligne.h"
#include "ReglesLecture.h"

#include <QList>
#include <QString>

#include <optional>

namespace vl {
struct Alert;
}

// When a sound's name could not be read: how much a recognised line looks like a name, the
// teaching dialog that learns where a player writes it, and the naming dialog. Main thread.
namespace vl::ReglesLecture {

// 0 when the line cannot be a sound's name (too short or long, a button, a value, a label in
// capitals, a control word, a slot name, the player's or track's own name); else 1 to 30, higher
// for longer, higher-placed, mixed-case texts with several words.
int credibilite(const KontaktLecture::Ligne& ligne, const QString& lecteur, const QString& piste);

// The score of each line in the teaching dialog: its plausibility, more for a text shown several
// times or shown shortened elsewhere, less for a one-off line inside a list or a short word.
QList<int> notes(const QList<KontaktLecture::Ligne>& lignes, const QString& lecteur, const QString& piste);

// What the teaching dialog offers: at most 15 lines (indexes into the lines) with a score, each
// text once, best first; the guess moved to the front when it is among the first three.
struct Offre {
    QList<qsizetype> lignes;
    // The first line offered is the guess.
    bool devineDevant = false;
};
Offre offre(const QList<KontaktLecture::Ligne>& lignes, const QString& lecteur, const QString& piste,
            const std::optional<QString>& devine);

// The teaching dialog's alert for the lines `offert` offers.
Alert nameAlert(const QString& lecteur, const QString& piste, const QList<KontaktLecture::Ligne>& lignes,
                const Offre& offert, const std::optional<QString>& devine);

// The teaching dialog: the user picks (or types) the sound's name; a rule for the player is
// learned from the highest line outside lists that shows it, and shared when the user lets it.
// Nothing when skipped, left empty or no longer offered ("apprendreLecteurs" false).
std::optional<QString> demanderNom(const QString& lecteur, const QString& piste,
                                   const QList<KontaktLecture::Ligne>& lignes,
                                   const std::optional<QString>& devine);

// The answer of the naming dialog.
struct Reponse {
    enum class Sorte { nom, garder, automatique };
    Sorte sorte = Sorte::garder;
    // With `nom`: the typed name.
    QString nom;

    bool operator==(const Reponse&) const = default;
};
Alert textAlert(const QString& lecteur, const QString& piste);
// The naming dialog: the track's name typed by the user, or keep it, or an automatic name.
Reponse demanderTexte(const QString& lecteur, const QString& piste);

} // namespace vl::ReglesLecture
