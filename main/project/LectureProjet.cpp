/*
 * Turns the bytes of a Logic project into a list of tracks in two passes. analyser walks the
 * chunks once and fills TablesLecture, mostly with ids and byte ranges rather than decoded
 * content. pistesDe then picks one sequence, counts its regions, and joins its track entries to
 * the tables, first by object id and then by strip id. The ranges have meaning only with the
 * fichier they were built from, so the same bytes must be passed to both passes.
 */
#include "LectureProjet.h"

#include <algorithm>
#include <unordered_map>

namespace vl::ProjetLogic {

using format::Chunk;

namespace {

constexpr qint64 minEnvi = 163;
constexpr qint64 minAuCOnom = 81;
constexpr qint64 minAuCOtype = 83;
constexpr qint64 minAuCU = 41;
constexpr qint64 minGenM = 65;
constexpr qint64 tailleTrak = 58;
constexpr qint64 fenetreArchive = 200;
constexpr qint64 fenetreNomSequence = 400;
constexpr int longueurNomMax = 199;
constexpr qint64 tailleRegion = 24;
constexpr qint64 pasRegion = 16;

void lireEnvi(const Chunk& c, TablesLecture& t) {
    if (c.taille < minEnvi) return;
    const char* d = c.donnees();
    const int longueur = format::u16(d + 158);
    // The name must end inside this chunk's data, not merely inside the file.
    if (longueur == 0 || longueur > longueurNomMax || 160 + longueur > c.taille) return;
    t.noms.insert(c.objet(), Plage{c.debutDonnees() + 160, longueur});
    // The field after the name sits at an even offset, so an odd length skips one padding byte: a
    // 5-byte name ends at 165 and the field is at 166, while a 6-byte name puts it at 166
    // directly.
    const qint64 reference = 160 + longueur + (longueur & 1);
    if (reference + 2 <= c.taille) {
        const std::uint16_t r = format::u16(d + reference);
        // The strip id is stored plus one, with 0 for no strip; a stored 1 therefore refers to
        // strip 0.
        if (r != 0) t.references.insert(c.objet(), std::uint32_t(r - 1));
    }
}

void lireAuCO(const Chunk& c, TablesLecture& t) {
    if (c.taille < minAuCOnom) return;
    const char* d = c.donnees();
    if (std::uint8_t(d[60]) == 0x20) {
        // At most 31 bytes from offset 61, never past the chunk's data end.
        const qint64 fin = std::min<qint64>(61 + 31, c.taille);
        const char* debut = d + 61;
        const char* nul = static_cast<const char*>(std::memchr(debut, 0, size_t(fin - 61)));
        // The name ends at the first zero byte, or fills the whole window when there is none.
        const qint64 longueur = nul ? nul - debut : fin - 61;
        t.nomsTranches.insert(c.tranche(), Plage{c.debutDonnees() + 61, longueur});
    }
    if (c.taille >= minAuCOtype)
        t.types.insert(c.tranche(), TypeTranche{std::uint8_t(d[4]), std::uint8_t(d[81])});
}

void lireGenM(const Chunk& c, TablesLecture& t) {
    if (c.taille < minGenM) return;
    const QByteArrayView donnees(c.donnees(), c.taille);
    const qsizetype i = donnees.first(std::min(c.taille, fenetreArchive)).indexOf(QByteArrayView("bplist00"));
    if (i < 0) return;
    // The range runs from the marker to the end of the chunk's data. One object may own several
    // archives; they are kept in file order, which jeuDe relies on.
    t.archives[format::u32(c.donnees() + 12)].push_back(Plage{c.debutDonnees() + i, c.taille - i});
}

void lireMSeq(const Chunk& c, TablesLecture& t) {
    t.sequences.push_back(Sequence{nomSequence(QByteArrayView(c.donnees(), c.taille)), c.cle(), {}});
}

void lireTrak(const Chunk& c, TablesLecture& t) {
    // An entry carries no sequence key here: it belongs to the last sequence met in the file. One
    // that comes before any sequence is dropped.
    if (c.taille != tailleTrak || t.sequences.empty()) return;
    const char* d = c.donnees();
    t.sequences.back().entrees.push_back(EntreePiste{c.position(), format::u32(d + 8), std::uint8_t(d[14])});
}

// Region counts by object id, asked once per record of the events: a direct table when the ids
// are small (as Logic numbers them), else an open-addressing table.
class CompteParObjet {
public:
    explicit CompteParObjet(const std::vector<EntreePiste>& entrees) {
        std::uint32_t plusGrand = 0;
        for (const EntreePiste& e : entrees)
            plusGrand = std::max(plusGrand, e.obj);
        if (plusGrand < maxDirect) {
            // -1 marks an id that is not a track of the arrangement, as opposed to 0, a track
            // without regions so far.
            m_direct.assign(size_t(plusGrand) + 1, -1);
            for (const EntreePiste& e : entrees)
                m_direct[e.obj] = 0;
            return;
        }
        size_t capacite = 16;
        // At least twice as many slots as entries guarantees a free slot, without which the probe
        // loops would not end. The capacity stays a power of two so that the mask can replace a
        // modulo: 20 entries give 64 slots and the mask 63.
        while (capacite < entrees.size() * 2)
            capacite *= 2;
        m_masque = capacite - 1;
        m_cases.assign(capacite, Case{});
        for (const EntreePiste& e : entrees) {
            size_t i = position(e.obj);
            while (m_cases[i].occupee && m_cases[i].objet != e.obj)
                i = (i + 1) & m_masque;
            // An object listed twice finds its own slot again, so its entries share a single
            // count.
            m_cases[i] = Case{e.obj, 0, true};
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
    struct Case {
        std::uint32_t objet = 0;
        int compte = 0;
        bool occupee = false;
    };
    // The product wraps at 32 bits and the mask keeps its low bits. As the multiplier is odd,
    // consecutive ids fall into different slots.
    size_t position(std::uint32_t objet) const { return size_t(objet * 0x9E3779B1u) & m_masque; }
    std::vector<int> m_direct;
    std::vector<Case> m_cases;
    size_t m_masque = 0;
};

} // namespace

// Returns the first run of at least two printable ASCII characters in the window. A lone printable
// byte is treated as noise and the run restarts: 41 00 4D 69 78 00 gives "Mix", not "A". A single
// character is returned only when the window ends right on it, and an empty string when no run is
// open at the end.
QString nomSequence(QByteArrayView donnees) {
    const qsizetype n = std::min<qsizetype>(donnees.size(), fenetreNomSequence);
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

TablesLecture analyser(QByteArrayView fichier) {
    TablesLecture t;
    t.raison = format::parcourir(
        fichier, true,
        [&](const Chunk& c) {
            if (c.est(format::tagEnvi))
                lireEnvi(c, t);
            else if (c.est(format::tagAuCO))
                lireAuCO(c, t);
            else if (c.est(format::tagAuCU)) {
                if (c.taille >= minAuCU) t.plugins[c.tranche()].push_back(Plage{c.debutDonnees(), c.taille});
            } else if (c.est(format::tagGenM))
                lireGenM(c, t);
            else if (c.est(format::tagMSeq))
                lireMSeq(c, t);
            else if (c.est(format::tagEvSq))
                t.evenements.insert(c.cle(), {c.debutDonnees(), c.fin()});
            else if (c.est(format::tagTrak))
                lireTrak(c, t);
        },
        &t.finParcours);
    return t;
}

// Picks the sequence with the most track entries, ignoring those whose name contains "automation"
// in any case. The strict comparison lets the earlier one win a tie. The result is -1 when no
// sequence qualifies or the best has no entries.
int choisirArrangement(const std::vector<Sequence>& sequences) {
    int gagnant = -1;
    for (int i = 0; i < int(sequences.size()); ++i) {
        if (sequences[i].nom.toLower().contains(QLatin1String("automation"))) continue;
        if (gagnant < 0 || sequences[i].entrees.size() > sequences[gagnant].entrees.size()) gagnant = i;
    }
    if (gagnant >= 0 && sequences[gagnant].entrees.empty()) return -1;
    return gagnant;
}

std::optional<JeuArticulations> jeuDe(const TablesLecture& t, QByteArrayView fichier, std::uint32_t objet) {
    const auto archives = t.archives.constFind(objet);
    if (archives == t.archives.cend()) return std::nullopt;
    // Goes from the last archive in the file to the first and keeps the first that can be decoded,
    // so an unreadable late archive falls back to an earlier one.
    for (auto a = archives->crbegin(); a != archives->crend(); ++a)
        if (auto j = jeu(a->dans(fichier))) return j;
    return std::nullopt;
}

NomsTranche nomsTranche(const TablesLecture& t, QByteArrayView fichier, std::uint32_t tranche,
                        bool empreintes) {
    NomsTranche noms;
    for (const Plage& p : t.plugins.value(tranche))
        lirePlugin(p.dans(fichier), empreintes, noms);
    return noms;
}

std::optional<std::vector<Piste>> pistesDe(const TablesLecture& t, QByteArrayView fichier, bool empreintes) {
    const int gagnant = choisirArrangement(t.sequences);
    if (gagnant < 0) return std::nullopt;
    const Sequence& arrangement = t.sequences[gagnant];

    CompteParObjet regions(arrangement.entrees);
    if (auto plage = t.evenements.constFind(arrangement.cle); plage != t.evenements.cend()) {
        const auto [debut, fin] = *plage;
        // The step is smaller than the 24 bytes examined, so the bound is tested on the full
        // record to keep byte 23 inside the chunk's data.
        for (qint64 p = debut; p + tailleRegion <= fin; p += pasRegion) {
            const char* r = fichier.data() + p;
            // Byte 0 is 0x20 or 0x24 and bytes 1 to 3 are zero: one 32-bit test.
            if ((format::u32(r) & 0xFFFFFFFBu) != 0x20 || std::uint8_t(r[23]) != 0x89) continue;
            // Records that name an object outside the arrangement yield a null pointer and are not
            // counted.
            if (int* compte = regions.trouver(format::u32(r + 16))) ++*compte;
        }
    }

    std::vector<EntreePiste> entrees = arrangement.entrees;
    // The stable sort keeps file order among entries with equal positions, so the result does not
    // vary between readings.
    std::stable_sort(entrees.begin(), entrees.end(),
                     [](const EntreePiste& a, const EntreePiste& b) { return a.pos < b.pos; });

    std::vector<Piste> pistes;
    pistes.reserve(entrees.size());
    std::unordered_map<std::uint32_t, NomsTranche> tranches;
    for (const EntreePiste& e : entrees) {
        Piste p;
        // Widened before the addition, so the largest 32-bit position cannot overflow.
        p.numero = qint64(e.pos) + 1;
        p.objet = e.obj;
        p.niveau = e.niveau;
        // The pointer cannot be null: regions was built from the same entries. Entries that share
        // an object show the same count.
        p.regions = *regions.trouver(e.obj);
        if (auto nom = t.noms.constFind(e.obj); nom != t.noms.cend()) p.nom = nom->texte(fichier);
        if (auto j = jeuDe(t, fichier, e.obj)) {
            p.jeu = j->nom;
            p.articulations = j->articulations;
            p.nArt = int(j->articulations.size());
        }
        // Without a strip reference, the strip, instrument and type fields keep their defaults;
        // the track is still listed.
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
                p.desactivee = ty->drapeaux & 0x02;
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
