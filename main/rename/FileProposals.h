#pragma once

#include "project/EmpreintesKontakt.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vl {

namespace ProjetLogic {
struct Piste;
}

// Names a fingerprint's Kontakt patch.
using Reconnaissance =
    std::function<std::optional<EmpreintesKontakt::Resultat>(const std::vector<std::uint64_t>&)>;

// A name the project file proposes for a track, and where it comes from ("SINE", "patch",
// "empreinte" or "jeu d'articulations").
struct Proposition {
    QString propose;
    QString source;
    bool operator==(const Proposition&) const = default;
};

// What the project file tells an Automatic Rename about its tracks: five maps filled once from a
// reading, then looked up by the name and number Logic shows in a header. Names are keys exactly
// as stored. A header's number is the file's `numero`.
struct FileProposals {
    struct ParNumero {
        QString nom;
        Proposition proposition;
    };
    QHash<qint64, ParNumero> propositionsParNumero;
    QHash<QString, Proposition> propositionsParNom;
    QHash<QString, int> nomsCompte;
    QHash<QString, QString> instrumentsParNom;
    QHash<QString, std::vector<std::uint64_t>> empreintesParNom;

    // The proposal of one project track: its SINE title, its Logic patch, the Kontakt patch its
    // fingerprint matches with a score of 0.45 or more, then its cleaned articulation set's name.
    // `reconnaitre` names a fingerprint's patch (none: the user's fingerprint index).
    static std::optional<Proposition> depuisFichier(const ProjetLogic::Piste& piste,
                                                    const Reconnaissance& reconnaitre = {});
    // The maps of a reading's tracks, in arrangement order; for a name several tracks share, the
    // later track's entries win.
    static FileProposals construire(const std::vector<ProjetLogic::Piste>& pistes,
                                    const Reconnaissance& reconnaitre = {});

    // The log line of the reading, `duree` being its time as a text.
    QString readingLine(const QString& duree) const;

    // The instrument of the one project track named `nom`; empty when none or several.
    QString instrument(const QString& nom) const;
    // The header's proposal with its log line: by name when one project track bears it, else by
    // number when that track bears the same name, or none while the header's name is generic.
    struct Match {
        Proposition proposition;
        QString ligne;
    };
    std::optional<Match> proposition(const QString& nom, qint64 numero) const;
    // The fingerprint of the one project track named `nom`.
    std::optional<std::vector<std::uint64_t>> empreinte(const QString& nom) const;

private:
    bool unique(const QString& nom) const { return nomsCompte.value(nom) == 1; }
};

// True when a track named `nom`, whose instrument plug-in is `instrument` (or empty), keeps its
// name: neither generic, nor the instrument's name alone or followed by a number, nor beginning
// with a player's or a default's prefix.
bool dejaNommee(const QString& nom, const QString& instrument);
// The 16 prefixes of names that are never kept, lower-cased.
const QStringList& prefixesNonGardes();

// `text` without leading and trailing spaces, tabs and other Unicode spaces (line breaks stay).
QString withoutBlanks(const QString& text);

} // namespace vl
