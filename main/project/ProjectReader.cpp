/*
 * Turns the bytes of a project file into its list of tracks. One walk over the chunks sorts them
 * into tables keyed by object, strip or sequence key; then the arrangement is chosen among the
 * sequences and its entries are joined with those tables. The tables mostly hold offsets and views
 * instead of text, so the same bytes must stay alive and be passed again to each later step. The
 * order of chunks in the file matters: track entries belong to the sequence before them, and later
 * entries often replace earlier ones.
 */
#include "ProjectReader.h"

#include <algorithm>

namespace vl::ProjetLogic {

using format::Chunk;

namespace {

// Records a track's name and, when there is one, its strip. A chunk without a usable name is
// dropped whole, since the place of the strip reference depends on the name's length.
void lireEnvi(const Chunk& c, ReadTables& t) {
    using namespace format::envi;
    if (c.size < minSize) return;
    const char* d = c.data();
    const int longueur = format::u16(d + nameLengthAt);
    // The name must end inside this chunk's data, not merely inside the file.
    if (longueur == 0 || longueur > maxNameLength || nameAt + longueur > c.size) return;
    t.noms.add(c.object(), Span{c.dataStart() + nameAt, longueur});
    // An odd length is followed by a padding byte: a name of 5 bytes puts the reference at 160 + 5
    // + 1 = 166, one of 4 bytes at 164.
    const qint64 reference = nameAt + longueur + (longueur & 1);
    if (reference + 2 <= c.size) {
        const std::uint16_t r = format::u16(d + reference);
        // The file stores the strip id plus one, so 1 means strip 0 and 0 means no strip.
        if (r != 0) t.references.add(c.object(), std::uint32_t(r - 1));
    }
}

void lireAuCO(const Chunk& c, ReadTables& t) {
    using namespace format::auco;
    // The minimum of 81 bytes covers the marker at 60 and leaves at least 81 - 61 = 20 bytes for
    // the name.
    if (c.size < minSizeForName) return;
    const char* d = c.data();
    if (std::uint8_t(d[nameMarkerAt]) == nameMarker) {
        // Never past the chunk's data end.
        const qint64 endOffset = std::min<qint64>(nameAt + maxNameLength, c.size);
        t.stripNameTable.add(c.strip(), NulEnded{c.dataStart() + nameAt, endOffset - nameAt});
    }
    // The name needs less data than the flags: a record of 81 or 82 bytes can give a name but no
    // type.
    if (c.size >= minSizeForFlags)
        t.types.add(c.strip(), StripType{std::uint8_t(d[typeAt]), std::uint8_t(d[flagsAt])});
}

// Keeps the archive's place without decoding it: a marker at 70 in a chunk of 500 bytes gives a
// span of 430. Decoding waits for lastSet.
void lireGenM(const Chunk& c, ReadTables& t) {
    using namespace format::genm;
    if (c.size < minSize) return;
    const QByteArrayView donnees(c.data(), c.size);
    const qsizetype i = donnees.first(std::min(c.size, archiveWindow)).indexOf(QByteArrayView("bplist00"));
    if (i < 0) return;
    t.archives.add(format::u32(c.data() + objectAt), Span{c.dataStart() + i, c.size - i});
}

// Opens a sequence without entries; the Trak chunks that follow fill it through lireTrak.
void lireMSeq(const Chunk& c, ReadTables& t) {
    t.sequences.push_back(Sequence{QByteArrayView(c.data(), c.size), c.key(), {}});
}

// Attaches the entry to the latest sequence. One that comes before any sequence, or has another
// size, is ignored.
void lireTrak(const Chunk& c, ReadTables& t) {
    using namespace format::trak;
    if (c.size != size || t.sequences.empty()) return;
    const char* d = c.data();
    t.sequences.back().entrees.push_back(
        TrackEntry{c.position(), format::u32(d + objectAt), std::uint8_t(d[levelAt])});
}

// The slot of each of a few ids (the arrangement's objects, their strips), asked once per entry of
// the tables or record of the events: a direct table when the ids are small (as Logic numbers
// them), else an open-addressing table. A repeated id keeps its first slot.
class IdSlots {
public:
    // With no ids at all, the largest stays 0 and a direct table of one empty slot is built, so
    // find answers -1 and never probes an empty hash table.
    explicit IdSlots(const std::vector<std::uint32_t>& ids) {
        std::uint32_t largest = 0;
        for (std::uint32_t id : ids)
            largest = std::max(largest, id);
        if (largest < maxDirect) {
            m_direct.assign(size_t(largest) + 1, -1);
            // Filled backwards so that the first occurrence is written last and stays: ids 7, 3, 7
            // leave slot 0 for 7.
            for (size_t s = ids.size(); s-- > 0;)
                m_direct[ids[s]] = int(s);
            return;
        }
        // A power of two lets the mask replace a modulo, and at least twice the number of ids
        // leaves free slots, which end the probing in find. For 20 ids the capacity goes from 16
        // to 32 to 64.
        size_t capacite = 16;
        while (capacite < ids.size() * 2)
            capacite *= 2;
        m_mask = capacite - 1;
        m_slots.assign(capacite, Slot{});
        for (size_t s = 0; s < ids.size(); ++s) {
            size_t i = position(ids[s]);
            while (m_slots[i].slot >= 0 && m_slots[i].id != ids[s])
                i = (i + 1) & m_mask;
            // A slot already taken here holds the same id, whose first position is kept.
            if (m_slots[i].slot < 0) m_slots[i] = Slot{ids[s], int(s)};
        }
    }
    // The id's slot, -1 for an id not given.
    int find(std::uint32_t id) const {
        // A non-empty direct table tells which of the two forms the constructor chose.
        if (!m_direct.empty()) return id < m_direct.size() ? m_direct[id] : -1;
        for (size_t i = position(id);; i = (i + 1) & m_mask) {
            // A free slot proves the id absent, since insertion would have used it.
            if (m_slots[i].slot < 0) return -1;
            if (m_slots[i].id == id) return m_slots[i].slot;
        }
    }

private:
    static constexpr std::uint32_t maxDirect = 1u << 16;
    struct Slot {
        std::uint32_t id = 0;
        int slot = -1;
    };
    // The product wraps at 32 bits. Its multiplier is odd, so ids that differ in the masked bits
    // start at different positions.
    size_t position(std::uint32_t id) const { return size_t(id * 0x9E3779B1u) & m_mask; }
    std::vector<int> m_direct;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

// The articulation set among a track's GenM archives: the last that yields one.
std::optional<ArticulationSet> lastSet(const std::vector<Span>& archives, QByteArrayView fichier) {
    // Goes from the newest archive back and stops at the first that jeu accepts, so older ones are
    // not decoded.
    for (auto a = archives.crbegin(); a != archives.crend(); ++a)
        if (auto j = jeu(a->dans(fichier))) return j;
    return std::nullopt;
}

StripNames readStripNames(const std::vector<Span>& plugins, QByteArrayView fichier, bool empreintes) {
    StripNames noms;
    // The chunks must come in file order, because lirePlugin keeps the first patch but lets later
    // instruments win.
    for (const Span& p : plugins)
        lirePlugin(p.dans(fichier), empreintes, noms);
    return noms;
}

} // namespace

// Takes the first run of at least two printable characters, since a lone one between other bytes
// is discarded: 00 41 00 4D 69 78 00 gives "Mix", not "A". Without any printable byte the name is
// empty.
QString sequenceName(QByteArrayView donnees) {
    const qsizetype n = std::min<qsizetype>(donnees.size(), format::mseq::nameWindow);
    qsizetype debut = 0, longueur = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = std::uint8_t(donnees[i]);
        if (b >= 0x20 && b <= 0x7E) {
            if (longueur == 0) debut = i;
            ++longueur;
        } else if (longueur >= 2) {
            break;
        } else {
            longueur = 0;
        }
    }
    return QString::fromLatin1(donnees.data() + debut, longueur);
}

// Walks the file once and only sorts what it meets. If the walk stops early, the tables keep what
// came before, and `raison` and `walkEnd` tell why and where.
ReadTables analyser(QByteArrayView fichier) {
    ReadTables t;
    // Sized from the file, so that the busiest tables are seldom grown: real projects hold about
    // one strip record per kilobyte and a track name per few dozen.
    const auto attendus = [&](qint64 bytesPerEntry, qint64 plafond) {
        // A file of 10 MiB reserves 10240 strip records and 640 track names; the ceiling bounds
        // the memory set aside for a huge file.
        return size_t(std::min(fichier.size() / bytesPerEntry, plafond));
    };
    t.stripNameTable.reserve(attendus(1024, 1 << 14));
    t.types.reserve(attendus(1024, 1 << 14));
    t.noms.reserve(attendus(16384, 1 << 12));
    t.references.reserve(attendus(16384, 1 << 12));
    t.raison = format::walk(
        fichier, true,
        [&](const Chunk& c) {
            switch (c.tag()) {
            case format::tagWord(format::tagAuCO):
                lireAuCO(c, t);
                break;
            case format::tagWord(format::tagEnvi):
                lireEnvi(c, t);
                break;
            case format::tagWord(format::tagAuCU):
                if (c.size >= format::aucu::minSize) t.plugins.add(c.strip(), Span{c.dataStart(), c.size});
                break;
            case format::tagWord(format::tagGenM):
                lireGenM(c, t);
                break;
            case format::tagWord(format::tagMSeq):
                lireMSeq(c, t);
                break;
            case format::tagWord(format::tagEvSq):
                // Filed under the sequence key, by which tracksOf finds the events of the chosen
                // arrangement.
                t.evenements.add(c.key(), {c.dataStart(), c.end()});
                break;
            case format::tagWord(format::tagTrak):
                lireTrak(c, t);
                break;
            default:
                break;
            }
        },
        &t.walkEnd);
    return t;
}

// Picks the sequence with the most entries whose name does not contain "automation"; on a tie the
// earlier one stays. With 12 entries, 30 in an automation sequence, 12 and 20, the result is index
// 3.
int pickArrangement(const std::vector<Sequence>& sequences) {
    int gagnant = -1;
    for (int i = 0; i < int(sequences.size()); ++i) {
        // Only a sequence that would win needs its name.
        if (gagnant >= 0 && sequences[i].entrees.size() <= sequences[gagnant].entrees.size()) continue;
        if (sequences[i].nom().toLower().contains(QLatin1String("automation"))) continue;
        gagnant = i;
    }
    // An empty sequence can hold the lead only until one with entries comes, so an empty winner
    // means that no eligible sequence has any.
    if (gagnant >= 0 && sequences[gagnant].entrees.empty()) return -1;
    return gagnant;
}

// Answers for one object by the same rule as tracksOf: the last archive that yields a set.
std::optional<ArticulationSet> setOf(const ReadTables& t, QByteArrayView fichier, std::uint32_t objet) {
    return lastSet(t.archives.value(objet), fichier);
}

// Answers for one strip and reads its chunks at each call, whereas tracksOf keeps the result for
// tracks that share a strip.
StripNames stripNames(const ReadTables& t, QByteArrayView fichier, std::uint32_t tranche, bool empreintes) {
    return readStripNames(t.plugins.value(tranche), fichier, empreintes);
}

// Gives one track per entry of the arrangement, ordered by position, or nullopt when no sequence
// qualifies. The tables must come from the same `fichier`, since their offsets are read in it.
std::optional<std::vector<Piste>> tracksOf(const ReadTables& t, QByteArrayView fichier, bool empreintes) {
    const int gagnant = pickArrangement(t.sequences);
    if (gagnant < 0) return std::nullopt;
    const Sequence& arrangement = t.sequences[gagnant];

    std::vector<TrackEntry> entrees = arrangement.entrees;
    // The stable sort keeps entries with equal positions in file order.
    std::stable_sort(entrees.begin(), entrees.end(),
                     [](const TrackEntry& a, const TrackEntry& b) { return a.pos < b.pos; });
    // Each table is read once, for the tracks' objects only: what a track needs, the last entry of
    // its object wins.
    std::vector<std::uint32_t> objets;
    objets.reserve(entrees.size());
    for (const TrackEntry& e : entrees)
        objets.push_back(e.obj);
    // Slots are indexes into the sorted entries, so the arrays of size n below can be indexed by
    // them; a repeated object uses only its first.
    const IdSlots byObject(objets);
    const size_t n = objets.size();

    std::vector<int> regions(n, 0);
    // Without events for this key the default range is negative and the counts stay 0.
    if (const auto plage = t.evenements.value(arrangement.cle, {-1, -1}); plage.first >= 0) {
        using namespace format::evsq;
        const auto [debut, endOffset] = plage;
        // The step is shorter than a record, so each multiple of 16 is tried as a start. In 56
        // bytes these are 0, 16 and 32, the last ending exactly at 56.
        for (qint64 p = debut; p + regionSize <= endOffset; p += regionStep) {
            const char* r = fichier.data() + p;
            // The first four bytes in one 32-bit test.
            if ((format::u32(r) & regionStartMask) != regionStart ||
                std::uint8_t(r[regionEndAt]) != regionEnd)
                continue;
            // The mask above ignores bit 2 of the first byte, so 0x20 and 0x24 both reach this
            // count, while a non-zero byte 1, 2 or 3 does not.
            if (const int s = byObject.find(format::u32(r + regionObjectAt)); s >= 0) ++regions[size_t(s)];
        }
    }
    std::vector<const Span*> noms(n, nullptr);
    // Each entry overwrites its object's slot, so the last name in the file remains.
    for (const auto& e : t.noms.entries())
        if (const int s = byObject.find(e.id); s >= 0) noms[size_t(s)] = &e.value;
    // Held in 64 bits so that -1 lies outside the 32-bit strip ids, among which 0 is valid.
    constexpr std::int64_t withoutStrip = -1;
    std::vector<std::int64_t> references(n, withoutStrip);
    for (const auto& e : t.references.entries())
        if (const int s = byObject.find(e.id); s >= 0) references[size_t(s)] = e.value;
    // Without archives no per-track lists are made, and the loop over the tracks must test for
    // that before indexing.
    std::vector<std::vector<Span>> archives(t.archives.entries().empty() ? 0 : n);
    for (const auto& e : t.archives.entries())
        if (const int s = byObject.find(e.id); s >= 0) archives[size_t(s)].push_back(e.value);

    // The same for the strips the tracks refer to; several tracks may share one.
    std::vector<std::uint32_t> ids;
    // Shared strips appear here several times, and IdSlots maps them all to the first occurrence.
    for (std::int64_t r : references)
        if (r != withoutStrip) ids.push_back(std::uint32_t(r));
    const IdSlots byStrip(ids);
    std::vector<const NulEnded*> stripNameTable(ids.size(), nullptr);
    for (const auto& e : t.stripNameTable.entries())
        if (const int s = byStrip.find(e.id); s >= 0) stripNameTable[size_t(s)] = &e.value;
    std::vector<const StripType*> types(ids.size(), nullptr);
    for (const auto& e : t.types.entries())
        if (const int s = byStrip.find(e.id); s >= 0) types[size_t(s)] = &e.value;
    std::vector<std::vector<Span>> plugins(ids.size());
    // Appended in table order, on which readStripNames relies.
    for (const auto& e : t.plugins.entries())
        if (const int s = byStrip.find(e.id); s >= 0) plugins[size_t(s)].push_back(e.value);
    // A strip's plug-in chunks are read once, at its first track.
    std::vector<std::optional<StripNames>> pluginNames(ids.size());

    std::vector<Piste> pistes;
    pistes.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const TrackEntry& e = entrees[i];
        // The first slot of the entry's object: a repeated object shares it.
        const auto s = size_t(byObject.find(e.obj));
        Piste p;
        // Positions count from 0 and track numbers from 1; widening first keeps the largest 32-bit
        // position from overflowing.
        p.numero = qint64(e.pos) + 1;
        p.objet = e.obj;
        p.niveau = e.niveau;
        p.regions = regions[s];
        if (noms[s]) p.nom = noms[s]->texte(fichier);
        if (!archives.empty())
            if (auto j = lastSet(archives[s], fichier)) {
                p.jeu = j->nom;
                p.articulations = j->articulations;
                p.nArt = int(j->articulations.size());
            }
        if (references[s] != withoutStrip) {
            const auto id = std::uint32_t(references[s]);
            // The id comes from the references that built `byStrip`, so it is always found and the
            // cast never sees -1.
            const auto ts = size_t(byStrip.find(id));
            p.trancheId = id;
            if (stripNameTable[ts]) p.tranche = stripNameTable[ts]->texte(fichier);
            if (!pluginNames[ts]) pluginNames[ts] = readStripNames(plugins[ts], fichier, empreintes);
            const StripNames& np = *pluginNames[ts];
            p.instrument = np.instrument;
            p.titreSine = np.titre;
            p.patchLogic = np.patch;
            p.empreinte = np.empreinte;
            // A strip whose record was too short for flags has no type here, and the track's own
            // defaults stand.
            if (types[ts]) {
                p.typeTranche = types[ts]->type;
                p.desactivee = types[ts]->drapeaux & format::auco::deactivated;
            }
        }
        pistes.push_back(std::move(p));
    }
    return pistes;
}

// Nullopt covers both an empty file and one without an arrangement. A walk that stopped early is
// not reported here: the tracks read up to that point are returned.
std::optional<std::vector<Piste>> readData(QByteArrayView fichier, bool empreintes) {
    if (fichier.isEmpty()) return std::nullopt;
    return tracksOf(analyser(fichier), fichier, empreintes);
}

} // namespace vl::ProjetLogic
