#include "ProjectReader.h"

#include <algorithm>
#include <unordered_map>

namespace vl::ProjetLogic {

using format::Chunk;

namespace {

void lireEnvi(const Chunk& c, ReadTables& t) {
    using namespace format::envi;
    if (c.size < minSize) return;
    const char* d = c.data();
    const int longueur = format::u16(d + nameLengthAt);
    // The name must end inside this chunk's data, not merely inside the file.
    if (longueur == 0 || longueur > maxNameLength || nameAt + longueur > c.size) return;
    t.noms.insert(c.object(), Span{c.dataStart() + nameAt, longueur});
    const qint64 reference = nameAt + longueur + (longueur & 1);
    if (reference + 2 <= c.size) {
        const std::uint16_t r = format::u16(d + reference);
        if (r != 0) t.references.insert(c.object(), std::uint32_t(r - 1));
    }
}

void lireAuCO(const Chunk& c, ReadTables& t) {
    using namespace format::auco;
    if (c.size < minSizeForName) return;
    const char* d = c.data();
    if (std::uint8_t(d[nameMarkerAt]) == nameMarker) {
        // Never past the chunk's data end.
        const qint64 fin = std::min<qint64>(nameAt + maxNameLength, c.size);
        const char* debut = d + nameAt;
        const char* nul = static_cast<const char*>(std::memchr(debut, 0, size_t(fin - nameAt)));
        const qint64 longueur = nul ? nul - debut : fin - nameAt;
        t.nomsTranches.insert(c.strip(), Span{c.dataStart() + nameAt, longueur});
    }
    if (c.size >= minSizeForFlags)
        t.types.insert(c.strip(), StripType{std::uint8_t(d[typeAt]), std::uint8_t(d[flagsAt])});
}

void lireGenM(const Chunk& c, ReadTables& t) {
    using namespace format::genm;
    if (c.size < minSize) return;
    const QByteArrayView donnees(c.data(), c.size);
    const qsizetype i = donnees.first(std::min(c.size, archiveWindow)).indexOf(QByteArrayView("bplist00"));
    if (i < 0) return;
    t.archives[format::u32(c.data() + objectAt)].push_back(Span{c.dataStart() + i, c.size - i});
}

void lireMSeq(const Chunk& c, ReadTables& t) {
    t.sequences.push_back(Sequence{nomSequence(QByteArrayView(c.data(), c.size)), c.key(), {}});
}

void lireTrak(const Chunk& c, ReadTables& t) {
    using namespace format::trak;
    if (c.size != size || t.sequences.empty()) return;
    const char* d = c.data();
    t.sequences.back().entrees.push_back(
        TrackEntry{c.position(), format::u32(d + objectAt), std::uint8_t(d[levelAt])});
}

// Region counts by object id, asked once per record of the events: a direct table when the ids
// are small (as Logic numbers them), else an open-addressing table.
class CountByObject {
public:
    explicit CountByObject(const std::vector<TrackEntry>& entrees) {
        std::uint32_t plusGrand = 0;
        for (const TrackEntry& e : entrees)
            plusGrand = std::max(plusGrand, e.obj);
        if (plusGrand < maxDirect) {
            m_direct.assign(size_t(plusGrand) + 1, -1);
            for (const TrackEntry& e : entrees)
                m_direct[e.obj] = 0;
            return;
        }
        size_t capacite = 16;
        while (capacite < entrees.size() * 2)
            capacite *= 2;
        m_masque = capacite - 1;
        m_cases.assign(capacite, Slot{});
        for (const TrackEntry& e : entrees) {
            size_t i = position(e.obj);
            while (m_cases[i].occupee && m_cases[i].objet != e.obj)
                i = (i + 1) & m_masque;
            m_cases[i] = Slot{e.obj, 0, true};
        }
    }
    int* trouver(std::uint32_t objet) {
        if (!m_direct.empty()) {
            if (objet >= m_direct.size() || m_direct[objet] < 0) return nullptr;
            return &m_direct[objet];
        }
        for (size_t i = position(objet);; i = (i + 1) & m_masque) {
            if (!m_cases[i].occupee) return nullptr;
            if (m_cases[i].objet == objet) return &m_cases[i].compte;
        }
    }

private:
    static constexpr std::uint32_t maxDirect = 1u << 20;
    struct Slot {
        std::uint32_t objet = 0;
        int compte = 0;
        bool occupee = false;
    };
    size_t position(std::uint32_t objet) const { return size_t(objet * 0x9E3779B1u) & m_masque; }
    std::vector<int> m_direct;
    std::vector<Slot> m_cases;
    size_t m_masque = 0;
};

} // namespace

QString nomSequence(QByteArrayView donnees) {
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

ReadTables analyser(QByteArrayView fichier) {
    ReadTables t;
    // Sized from the file, so that the tables are not grown as they fill: real projects hold about
    // one strip record per kilobyte and a track name per few dozen.
    const auto attendus = [&](qint64 octetsParEntree, qint64 plafond) {
        return qsizetype(std::min(fichier.size() / octetsParEntree, plafond));
    };
    t.nomsTranches.reserve(attendus(1024, 1 << 16));
    t.types.reserve(attendus(1024, 1 << 16));
    t.noms.reserve(attendus(16384, 1 << 14));
    t.references.reserve(attendus(16384, 1 << 14));
    t.raison = format::walk(
        fichier, true,
        [&](const Chunk& c) {
            if (c.is(format::tagEnvi))
                lireEnvi(c, t);
            else if (c.is(format::tagAuCO))
                lireAuCO(c, t);
            else if (c.is(format::tagAuCU)) {
                if (c.size >= format::aucu::minSize)
                    t.plugins[c.strip()].push_back(Span{c.dataStart(), c.size});
            } else if (c.is(format::tagGenM))
                lireGenM(c, t);
            else if (c.is(format::tagMSeq))
                lireMSeq(c, t);
            else if (c.is(format::tagEvSq))
                t.evenements.insert(c.key(), {c.dataStart(), c.end()});
            else if (c.is(format::tagTrak))
                lireTrak(c, t);
        },
        &t.finParcours);
    return t;
}

int choisirArrangement(const std::vector<Sequence>& sequences) {
    int gagnant = -1;
    for (int i = 0; i < int(sequences.size()); ++i) {
        if (sequences[i].nom.toLower().contains(QLatin1String("automation"))) continue;
        if (gagnant < 0 || sequences[i].entrees.size() > sequences[gagnant].entrees.size()) gagnant = i;
    }
    if (gagnant >= 0 && sequences[gagnant].entrees.empty()) return -1;
    return gagnant;
}

std::optional<ArticulationSet> jeuDe(const ReadTables& t, QByteArrayView fichier, std::uint32_t objet) {
    const auto archives = t.archives.constFind(objet);
    if (archives == t.archives.cend()) return std::nullopt;
    for (auto a = archives->crbegin(); a != archives->crend(); ++a)
        if (auto j = jeu(a->dans(fichier))) return j;
    return std::nullopt;
}

StripNames nomsTranche(const ReadTables& t, QByteArrayView fichier, std::uint32_t tranche, bool empreintes) {
    StripNames noms;
    for (const Span& p : t.plugins.value(tranche))
        lirePlugin(p.dans(fichier), empreintes, noms);
    return noms;
}

std::optional<std::vector<Piste>> pistesDe(const ReadTables& t, QByteArrayView fichier, bool empreintes) {
    const int gagnant = choisirArrangement(t.sequences);
    if (gagnant < 0) return std::nullopt;
    const Sequence& arrangement = t.sequences[gagnant];

    CountByObject regions(arrangement.entrees);
    if (auto plage = t.evenements.constFind(arrangement.cle); plage != t.evenements.cend()) {
        using namespace format::evsq;
        const auto [debut, fin] = *plage;
        for (qint64 p = debut; p + regionSize <= fin; p += regionStep) {
            const char* r = fichier.data() + p;
            // The first four bytes in one 32-bit test.
            if ((format::u32(r) & regionStartMask) != regionStart ||
                std::uint8_t(r[regionEndAt]) != regionEnd)
                continue;
            if (int* compte = regions.trouver(format::u32(r + regionObjectAt))) ++*compte;
        }
    }

    std::vector<TrackEntry> entrees = arrangement.entrees;
    std::stable_sort(entrees.begin(), entrees.end(),
                     [](const TrackEntry& a, const TrackEntry& b) { return a.pos < b.pos; });

    std::vector<Piste> pistes;
    pistes.reserve(entrees.size());
    std::unordered_map<std::uint32_t, StripNames> tranches;
    for (const TrackEntry& e : entrees) {
        Piste p;
        p.numero = qint64(e.pos) + 1;
        p.objet = e.obj;
        p.niveau = e.niveau;
        p.regions = *regions.trouver(e.obj);
        if (auto nom = t.noms.constFind(e.obj); nom != t.noms.cend()) p.nom = nom->texte(fichier);
        if (auto j = jeuDe(t, fichier, e.obj)) {
            p.jeu = j->nom;
            p.articulations = j->articulations;
            p.nArt = int(j->articulations.size());
        }
        if (auto r = t.references.constFind(e.obj); r != t.references.cend()) {
            const std::uint32_t id = *r;
            p.trancheId = id;
            if (auto nom = t.nomsTranches.constFind(id); nom != t.nomsTranches.cend())
                p.tranche = nom->texte(fichier);
            // Several tracks may share a strip: its plug-in chunks are read once.
            auto noms = tranches.find(id);
            if (noms == tranches.end())
                noms = tranches.emplace(id, nomsTranche(t, fichier, id, empreintes)).first;
            p.instrument = noms->second.instrument;
            p.titreSine = noms->second.titre;
            p.patchLogic = noms->second.patch;
            p.empreinte = noms->second.empreinte;
            if (auto ty = t.types.constFind(id); ty != t.types.cend()) {
                p.typeTranche = ty->type;
                p.desactivee = ty->drapeaux & format::auco::deactivated;
            }
        }
        pistes.push_back(std::move(p));
    }
    return pistes;
}

std::optional<std::vector<Piste>> lireDonnees(QByteArrayView fichier, bool empreintes) {
    if (fichier.isEmpty()) return std::nullopt;
    return pistesDe(analyser(fichier), fichier, empreintes);
}

} // namespace vl::ProjetLogic
