#pragma once

#include "core/Plist.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vl::test {

// Writes small project data files chunk by chunk, in the current layout (58-byte track entries),
// on its own: it shares no code with the reader or the writers under test.
struct EnteteChunk {
    std::uint64_t cle = 0;     // bytes 6 to 13 (a track's object id lies in bytes 10 to 13)
    std::uint32_t tranche = 0; // bytes 14 to 17
    std::int32_t position = 0; // bytes 18 to 21
};

class ConstructeurProjet {
public:
    using Entete = EnteteChunk;

    // `tag` as written in text ("Envi"); it is stored reversed. `taille` overrides the size field.
    ConstructeurProjet& chunk(const char* tag, const QByteArray& donnees, Entete entete = {},
                              std::optional<std::int64_t> taille = std::nullopt);
    // A track name chunk of at least 163 data bytes: the name at 160 (length at 158), a padding
    // byte when odd, then the strip reference (strip id + 1, 0 for none) unless `reference` is empty.
    ConstructeurProjet& envi(std::uint32_t objet, const QByteArray& nom,
                             std::optional<std::uint16_t> reference,
                             std::optional<int> longueur = std::nullopt);
    // A strip record: type at 4, 0x20 at 60 and the name from 61 (NUL-ended), flags at 81.
    ConstructeurProjet& auco(std::uint32_t tranche, const QByteArray& nom, std::uint8_t type,
                             std::uint8_t drapeaux = 0, int taille = 120);
    // A plug-in chunk of `taille` bytes: `debut` at 0, the short name at 120, the codes at 132
    // (manufacturer), 136 (type) and 140 (subtype), `suite` from 145.
    ConstructeurProjet& aucu(std::uint32_t tranche, const QByteArray& debut, const QByteArray& nomCourt,
                             std::uint32_t fabricant, std::uint32_t type, std::uint32_t soustype,
                             const QByteArray& suite = {});
    ConstructeurProjet& genm(std::uint32_t objet, const QByteArray& archive, int decalage = 36);
    ConstructeurProjet& mseq(std::uint64_t cle, const QByteArray& nom);
    ConstructeurProjet& evsq(std::uint64_t cle, const QByteArray& evenements);
    ConstructeurProjet& trak(std::int32_t position, std::uint32_t objet, std::uint8_t niveau = 0,
                             std::uint8_t drapeaux = 0, int taille = 58);

    // Without the leading "gnoS" chunk.
    ConstructeurProjet& sansSong();
    // Offset 16 left at zero instead of the length minus 24.
    ConstructeurProjet& sansLongueur();

    QByteArray octets() const;
    // Writes `dossier`/`nom`.logicx/Alternatives/000/ProjectData; returns the package's path.
    QString paquet(const QString& dossier, const QString& nom = QStringLiteral("Essai")) const;

    // A region record of 24 bytes for the events chunk.
    static QByteArray region(std::uint32_t objet, std::uint8_t premier = 0x20, std::uint8_t dernier = 0x89);

    static void le16(QByteArray& b, qsizetype at, std::uint16_t v);
    static void le32(QByteArray& b, qsizetype at, std::uint32_t v);
    static void le64(QByteArray& b, qsizetype at, std::uint64_t v);
    static std::uint64_t lire64(const QByteArray& b, qsizetype at);

private:
    QByteArray m_chunks;
    bool m_song = true;
    bool m_longueur = true;
};

// One chunk of a file as the test sees it.
struct ChunkLu {
    QByteArray tag; // in text order
    QByteArray entete;
    QByteArray donnees;
};
// The chunks of `fichier` from offset `debut` until the bytes run out or a size is impossible.
std::vector<ChunkLu> chunks(const QByteArray& fichier, qsizetype debut);

// A keyed archive (binary property list) of an articulation set: a root dictionary holding
// "Name" and "Articulations" (dictionaries with "Name"), optionally under "ArticulationHandler".
// An empty `nomsArticulations` entry stands for a dictionary without "Name".
QByteArray archiveJeu(const QString& nom, const QStringList& nomsArticulations, bool gestionnaire = false);

// A file with these bytes, creating its folders.
void ecrire(const QString& chemin, const QByteArray& octets);
QByteArray contenu(const QString& chemin);
// Sets the modification time, seconds since 1970.
void dater(const QString& chemin, double secondes);

} // namespace vl::test
