#pragma once

#include "ProjectFormat.h"
#include "ProjetLogic.h"

#include <QHash>

#include <optional>
#include <utility>
#include <vector>

namespace vl::ProjetLogic {

// The working tables of one reading: what one walk over a project data file gathers. Keyed by
// integer ids; a later chunk with the same id replaces an earlier entry unless said otherwise.

struct ArticulationSet {
    QString nom;
    QStringList articulations;
    bool operator==(const ArticulationSet&) const = default;
};

struct TrackEntry {
    std::int32_t pos = 0;
    std::uint32_t obj = 0;
    std::uint8_t niveau = 0;
};

struct Sequence {
    QString nom;
    std::uint64_t cle = 0;
    std::vector<TrackEntry> entrees;
};

struct StripType {
    std::uint8_t type = 0;
    std::uint8_t drapeaux = 0;
};

// A stretch of the file: where a name or a chunk's data lies. Texts are decoded only for the
// tracks of the arrangement.
struct Span {
    qint64 debut = 0;
    qint64 longueur = 0;
    QByteArrayView dans(QByteArrayView fichier) const { return fichier.sliced(debut, longueur); }
    QString texte(QByteArrayView fichier) const { return QString::fromUtf8(dans(fichier)); }
};

struct ReadTables {
    QHash<std::uint32_t, Span> noms;                  // track names by object id (Envi)
    QHash<std::uint32_t, std::uint32_t> references;   // strip ids by object id (Envi)
    QHash<std::uint32_t, Span> nomsTranches;          // strip names by strip id (AuCO)
    QHash<std::uint32_t, StripType> types;            // strip type and flags by strip id (AuCO)
    QHash<std::uint32_t, std::vector<Span>> plugins;  // plug-in chunk data by strip id (AuCU), in file order
    QHash<std::uint32_t, std::vector<Span>> archives; // GenM archives by object id, in file order
    std::vector<Sequence> sequences;                  // in file order (MSeq, with their Trak entries)
    QHash<std::uint64_t, std::pair<qint64, qint64>> evenements; // event data ranges by key (EvSq)

    qint64 finParcours = 0; // where the walk stopped
    format::WalkEnd raison = format::WalkEnd::End;
};

// What the plug-in chunks of one strip name (AuCU rules).
struct StripNames {
    QString patch;                        // the first patch name found
    QString instrument;                   // the last instrument record's
    QString titre;                        // the last title found
    std::vector<std::uint64_t> empreinte; // the last fingerprint found
};

// Walks the file once and gathers the tables.
ReadTables analyser(QByteArrayView fichier);

// The arrangement: among the sequences whose lower-cased name does not contain "automation", the
// first with the most track entries. -1 when none, or when the winner has no entries.
int choisirArrangement(const std::vector<Sequence>& sequences);

// A sequence's name: the first run of at least two printable ASCII bytes in its first 400 data bytes.
QString nomSequence(QByteArrayView donnees);

// The tracks of the arrangement, in position order; nothing without an arrangement. With
// `empreintes`, Kontakt fingerprints are computed.
std::optional<std::vector<Piste>> pistesDe(const ReadTables& tables, QByteArrayView fichier,
                                           bool empreintes = false);

// The plug-in chunk (AuCU) rules for one chunk's data, added to what earlier chunks of the strip gave.
void lirePlugin(QByteArrayView donnees, bool empreintes, StripNames& noms);
// All the plug-in chunks of one strip, in file order.
StripNames nomsTranche(const ReadTables& tables, QByteArrayView fichier, std::uint32_t tranche,
                       bool empreintes);
// The articulation set of a track: the last of its GenM archives that yields one.
std::optional<ArticulationSet> jeuDe(const ReadTables& tables, QByteArrayView fichier, std::uint32_t objet);

// The articulation set in a keyed archive (the bytes from "bplist00" to the end of a GenM chunk).
std::optional<ArticulationSet> jeu(QByteArrayView archive);

} // namespace vl::ProjetLogic
