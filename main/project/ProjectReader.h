#pragma once

#include "ProjectFormat.h"
#include "ProjetLogic.h"

#include <algorithm>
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

// A sequence's name: the first run of at least two printable ASCII bytes in its first 400 data bytes.
QString sequenceName(QByteArrayView donnees);

struct Sequence {
    QByteArrayView donnees; // the MSeq chunk's data, whose first bytes hold the name
    std::uint64_t cle = 0;
    std::vector<TrackEntry> entrees;
    // Decoded when asked: choosing the arrangement needs few of the names.
    QString nom() const { return sequenceName(donnees); }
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

// A name that ends at its first NUL byte, else at the end of its window (a strip's name in AuCO):
// the end is looked for when the text is asked for.
struct NulEnded {
    qint64 debut = 0;
    qint64 fenetre = 0;
    QString texte(QByteArrayView fichier) const {
        const QByteArrayView octets = fichier.sliced(debut, fenetre);
        const qsizetype nul = octets.indexOf('\0');
        return QString::fromUtf8(nul < 0 ? octets : octets.first(nul));
    }
};

// Values that one kind of chunk gives, by integer id, in file order as the walk meets them: the
// walk only appends (no hashing, no allocation per entry); a lookup gives the last value of an id,
// as a later chunk with the same id replaces an earlier one. Lookups scan: a reading resolves the
// few ids it needs in one pass over the entries (`tracksOf`).
template <typename K, typename V> class LastById {
public:
    struct Entry {
        K id;
        V value;
    };
    void add(K id, V value) { m_entries.push_back(Entry{id, std::move(value)}); }
    void reserve(size_t n) { m_entries.reserve(n); }
    // The last value of `id`, else `absent`.
    V value(K id, V absent = V()) const {
        for (auto e = m_entries.crbegin(); e != m_entries.crend(); ++e)
            if (e->id == id) return e->value;
        return absent;
    }
    bool contains(K id) const {
        return std::any_of(m_entries.cbegin(), m_entries.cend(), [id](const Entry& e) { return e.id == id; });
    }
    // Every id once, in increasing order.
    std::vector<K> keys() const {
        std::vector<K> ids;
        ids.reserve(m_entries.size());
        for (const Entry& e : m_entries)
            ids.push_back(e.id);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }
    // Every entry in file order, the replaced ones included.
    const std::vector<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }

private:
    std::vector<Entry> m_entries;
};

// As LastById, where every value of an id counts: a lookup gives them all, in file order.
template <typename K, typename V> class AllById {
public:
    using Entry = typename LastById<K, V>::Entry;
    void add(K id, V value) { m_entries.add(id, std::move(value)); }
    std::vector<V> value(K id) const {
        std::vector<V> values;
        for (const Entry& e : m_entries.entries())
            if (e.id == id) values.push_back(e.value);
        return values;
    }
    std::vector<K> keys() const { return m_entries.keys(); }
    const std::vector<Entry>& entries() const { return m_entries.entries(); }

private:
    LastById<K, V> m_entries;
};

struct ReadTables {
    LastById<std::uint32_t, Span> noms;                // track names by object id (Envi)
    LastById<std::uint32_t, std::uint32_t> references; // strip ids by object id (Envi)
    LastById<std::uint32_t, NulEnded> stripNameTable;  // strip names by strip id (AuCO)
    LastById<std::uint32_t, StripType> types;          // strip type and flags by strip id (AuCO)
    AllById<std::uint32_t, Span> plugins;              // plug-in chunk data by strip id (AuCU)
    AllById<std::uint32_t, Span> archives;             // GenM archives by object id
    std::vector<Sequence> sequences;                   // in file order (MSeq, with their Trak entries)
    LastById<std::uint64_t, std::pair<qint64, qint64>> evenements; // event data ranges by key (EvSq)

    qint64 walkEnd = 0; // where the walk stopped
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
int pickArrangement(const std::vector<Sequence>& sequences);

// The tracks of the arrangement, in position order; nothing without an arrangement. With
// `empreintes`, Kontakt fingerprints are computed.
std::optional<std::vector<Piste>> tracksOf(const ReadTables& tables, QByteArrayView fichier,
                                           bool empreintes = false);

// The plug-in chunk (AuCU) rules for one chunk's data, added to what earlier chunks of the strip gave.
void lirePlugin(QByteArrayView donnees, bool empreintes, StripNames& noms);
// All the plug-in chunks of one strip, in file order.
StripNames stripNames(const ReadTables& tables, QByteArrayView fichier, std::uint32_t tranche,
                      bool empreintes);
// The articulation set of a track: the last of its GenM archives that yields one.
std::optional<ArticulationSet> setOf(const ReadTables& tables, QByteArrayView fichier, std::uint32_t objet);

// The articulation set in a keyed archive (the bytes from "bplist00" to the end of a GenM chunk).
std::optional<ArticulationSet> jeu(QByteArrayView archive);

} // namespace vl::ProjetLogic
