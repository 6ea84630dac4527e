/*
 * Assembles synthetic project files in memory for tests, and writes, reads back and dates files on
 * disk. The chunk methods append to one shared buffer in call order, a 36-byte header and then the
 * data; octets() puts the 24-byte file header and the optional song chunk in front and fills in
 * the total length. chunks() walks the same layout the other way, from bytes to a list of tag,
 * header and data. archiveJeu() builds a keyed archive on its own, whose bytes can be passed to
 * genm().
 */
#include "ConstructeurProjet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace vl::test {

// Stores v in little-endian order: 0x1234 becomes the bytes 34 12. The array must already hold at
// + 2 bytes; le32 and le64 likewise need room for 4 and 8.
void ConstructeurProjet::le16(QByteArray& b, qsizetype at, std::uint16_t v) {
    for (int i = 0; i < 2; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}
void ConstructeurProjet::le32(QByteArray& b, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}
void ConstructeurProjet::le64(QByteArray& b, qsizetype at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        b[at + i] = char(v >> (8 * i) & 0xFF);
}
std::uint64_t ConstructeurProjet::lire64(const QByteArray& b, qsizetype at) {
    std::uint64_t v = 0;
    // Goes from the highest byte down, each shift making room for the next. The cast keeps a char
    // of 0x80 or more from being sign-extended over the bits already gathered.
    for (int i = 7; i >= 0; --i)
        v = v << 8 | std::uint8_t(b[at + i]);
    return v;
}

ConstructeurProjet& ConstructeurProjet::chunk(const char* tag, const QByteArray& donnees, Entete e,
                                              std::optional<std::int64_t> taille) {
    QByteArray h(36, '\0');
    // The tag must have at least four characters; Envi is stored as ivnE, and chunks() turns it
    // round again.
    for (int i = 0; i < 4; ++i)
        h[i] = tag[3 - i];
    le64(h, 6, e.cle);
    le32(h, 14, e.tranche);
    le32(h, 18, std::uint32_t(e.position));
    // The override changes this field alone: the data is appended whole either way, so a test can
    // declare a size that does not match it.
    le64(h, 28, std::uint64_t(taille.value_or(donnees.size())));
    m_chunks.append(h).append(donnees);
    return *this;
}

ConstructeurProjet& ConstructeurProjet::envi(std::uint32_t objet, const QByteArray& nom,
                                             std::optional<std::uint16_t> reference,
                                             std::optional<int> longueur) {
    QByteArray d(158, 'e');
    QByteArray l(2, '\0');
    le16(l, 0, std::uint16_t(longueur.value_or(int(nom.size()))));
    d.append(l).append(nom);
    if (nom.size() % 2) d.append('\0');
    if (reference) {
        QByteArray r(2, '\0');
        le16(r, 0, *reference);
        d.append(r);
    }
    // An empty name ends at 160 bytes, or 162 with a reference, and is filled up here; a 3-byte
    // name already reaches 164 with its padding.
    while (d.size() < 163)
        d.append('\0');
    // Stored little-endian from header byte 6, the low half 0x1234 takes bytes 6 to 9 and the
    // object id bytes 10 to 13. The id is widened first because shifting a 32-bit value by 32 is
    // undefined.
    return chunk("Envi", d, Entete{std::uint64_t(objet) << 32 | 0x1234});
}

ConstructeurProjet& ConstructeurProjet::auco(std::uint32_t tranche, const QByteArray& nom, std::uint8_t type,
                                             std::uint8_t drapeaux, int taille) {
    QByteArray d(taille, '\0');
    if (taille > 4) d[4] = char(type);
    if (taille > 60) d[60] = 0x20;
    for (qsizetype i = 0; i < nom.size() && 61 + i < taille; ++i)
        d[61 + i] = nom[i];
    // Comes after the name, so the flags win: 20 name bytes fill 61 to 80, and a 21st would be
    // replaced here.
    if (taille > 81) d[81] = char(drapeaux);
    return chunk("AuCO", d, Entete{0, tranche, 0});
}

ConstructeurProjet& ConstructeurProjet::aucu(std::uint32_t tranche, const QByteArray& debut,
                                             const QByteArray& nomCourt, std::uint32_t fabricant,
                                             std::uint32_t type, std::uint32_t soustype,
                                             const QByteArray& suite) {
    QByteArray d(145, '\0');
    d.replace(0, debut.size(), debut);
    // A debut longer than 145 bytes makes replace() grow the array; this cut keeps suite at 145.
    // The short name and codes then overwrite what debut put in their places.
    d.truncate(145);
    for (qsizetype i = 0; i < nomCourt.size() && i < 12; ++i)
        d[120 + i] = nomCourt[i];
    le32(d, 132, fabricant);
    le32(d, 136, type);
    le32(d, 140, soustype);
    d.append(suite);
    return chunk("AuCU", d, Entete{0, tranche, 0});
}

ConstructeurProjet& ConstructeurProjet::genm(std::uint32_t objet, const QByteArray& archive, int decalage) {
    // decalage must be at least 16, since the object id takes bytes 12 to 15 before the archive is
    // appended.
    QByteArray d(decalage, '\0');
    le32(d, 12, objet);
    d.append(archive);
    while (d.size() < 65)
        d.append('\0');
    return chunk("GenM", d);
}

ConstructeurProjet& ConstructeurProjet::mseq(std::uint64_t cle, const QByteArray& nom) {
    // The explicit length is needed: without it the array would stop at the first zero byte, after
    // three bytes.
    QByteArray d("\x2e\x03\x41\x00\x00\x00\x00\x00\x05\x00", 10);
    d.append(nom).append(QByteArray(40, '\0'));
    return chunk("MSeq", d, Entete{cle});
}

ConstructeurProjet& ConstructeurProjet::evsq(std::uint64_t cle, const QByteArray& evenements) {
    return chunk("EvSq", evenements, Entete{cle});
}

ConstructeurProjet& ConstructeurProjet::trak(std::int32_t position, std::uint32_t objet, std::uint8_t niveau,
                                             std::uint8_t drapeaux, int taille) {
    QByteArray d(taille, '\0');
    if (taille > 3) d[3] = char(drapeaux);
    if (taille >= 12) le32(d, 8, objet);
    if (taille > 14) d[14] = char(niveau);
    return chunk("Trak", d, Entete{0, 0, position});
}

ConstructeurProjet& ConstructeurProjet::sansSong() {
    m_song = false;
    return *this;
}

ConstructeurProjet& ConstructeurProjet::sansLongueur() {
    m_longueur = false;
    return *this;
}

QByteArray ConstructeurProjet::octets() const {
    QByteArray f(24, '\0');
    f[0] = 0x23;
    f[1] = 0x47;
    if (m_song) {
        QByteArray h(36, '\0');
        h[0] = 'g', h[1] = 'n', h[2] = 'o', h[3] = 'S';
        QByteArray d(32, '\x11');
        le64(h, 28, std::uint64_t(d.size()));
        f.append(h).append(d);
    }
    f.append(m_chunks);
    // Must come last, once the chunks are in: with the song chunk alone the file has 24 + 36 + 32
    // = 92 bytes and the field holds 68.
    if (m_longueur) le64(f, 16, std::uint64_t(f.size() - 24));
    return f;
}

QString ConstructeurProjet::paquet(const QString& dossier, const QString& nom) const {
    const QString p = QDir(dossier).filePath(nom + QStringLiteral(".logicx"));
    ecrire(p + QStringLiteral("/Alternatives/000/ProjectData"), octets());
    return p;
}

QByteArray ConstructeurProjet::region(std::uint32_t objet, std::uint8_t premier, std::uint8_t dernier) {
    QByteArray r(24, '\0');
    r[0] = char(premier);
    le32(r, 16, objet);
    r[23] = char(dernier);
    return r;
}

std::vector<ChunkLu> chunks(const QByteArray& f, qsizetype k) {
    std::vector<ChunkLu> liste;
    while (f.size() - k >= 36) {
        const auto taille = std::int64_t(ConstructeurProjet::lire64(f, k + 28));
        // A size with its top bit set reads as negative and ends the walk. Comparing with the
        // bytes left, rather than adding taille to k, avoids an overflow on huge sizes.
        if (taille < 0 || taille > f.size() - k - 36) break;
        ChunkLu c;
        for (int i = 3; i >= 0; --i)
            c.tag.append(f[k + i]);
        c.entete = f.mid(k, 36);
        c.donnees = f.mid(k + 36, taille);
        liste.push_back(c);
        k += 36 + taille;
    }
    return liste;
}

QByteArray archiveJeu(const QString& nom, const QStringList& noms, bool gestionnaire) {
    // $objects: 0 "$null", 1 root, then the set (when nested), strings, entries and classes.
    PlistValue::Array objets{PlistValue(QStringLiteral("$null"))};
    auto ajouter = [&](const PlistValue& v) {
        objets.push_back(v);
        return PlistValue::uid(objets.size() - 1);
    };
    auto classe = [&](const char* nomClasse) {
        PlistValue::Dictionary c;
        c[QStringLiteral("$classname")] = PlistValue(nomClasse);
        c[QStringLiteral("$classes")] =
            PlistValue(PlistValue::Array{PlistValue(nomClasse), PlistValue("NSObject")});
        return ajouter(PlistValue(c));
    };
    // Keys become string objects of their own, repeated for each dictionary, and are referred to
    // by UID. Values go in as the caller passes them: a UID for strings and nested objects, a
    // plain integer for ID.
    auto dictionnaire = [&](std::vector<std::pair<QString, PlistValue>> paires, const PlistValue& c) {
        PlistValue::Array cles, valeurs;
        for (auto& [k, v] : paires) {
            cles.push_back(ajouter(PlistValue(k)));
            valeurs.push_back(v);
        }
        PlistValue::Dictionary d;
        d[QStringLiteral("NS.keys")] = PlistValue(cles);
        d[QStringLiteral("NS.objects")] = PlistValue(valeurs);
        d[QStringLiteral("$class")] = c;
        return d;
    };

    // Holds index 1, which $top refers to. With one named entry, the classes then take 2 and 3,
    // the entry's name 4, its keys 5 and 6, the entry 7 and the array 8.
    objets.push_back(PlistValue()); // root, filled in last
    const PlistValue classeDict = classe("NSMutableDictionary");
    const PlistValue classeTableau = classe("NSMutableArray");
    PlistValue::Array elements;
    for (const QString& n : noms) {
        std::vector<std::pair<QString, PlistValue>> paires;
        if (!n.isEmpty()) paires.emplace_back(QStringLiteral("Name"), ajouter(PlistValue(n)));
        paires.emplace_back(QStringLiteral("ID"), PlistValue(int(elements.size())));
        elements.push_back(ajouter(PlistValue(dictionnaire(paires, classeDict))));
    }
    PlistValue::Dictionary tableau;
    tableau[QStringLiteral("NS.objects")] = PlistValue(elements);
    tableau[QStringLiteral("$class")] = classeTableau;
    const PlistValue uidTableau = ajouter(PlistValue(tableau));
    PlistValue::Dictionary ensemble = dictionnaire(
        {{QStringLiteral("Name"), ajouter(PlistValue(nom))}, {QStringLiteral("Articulations"), uidTableau}},
        classeDict);
    if (gestionnaire) {
        const PlistValue uidEnsemble = ajouter(PlistValue(ensemble));
        // dictionnaire() appends to objets, so it has to run before the slot is looked up; C++17
        // evaluates the right side of an assignment first.
        objets[1] =
            PlistValue(dictionnaire({{QStringLiteral("ArticulationHandler"), uidEnsemble}}, classeDict));
    } else {
        objets[1] = PlistValue(ensemble);
    }

    PlistValue::Dictionary top;
    top[QStringLiteral("root")] = PlistValue::uid(1);
    PlistValue::Dictionary archive;
    archive[QStringLiteral("$archiver")] = PlistValue("NSKeyedArchiver");
    archive[QStringLiteral("$version")] = PlistValue(100000);
    archive[QStringLiteral("$top")] = PlistValue(top);
    archive[QStringLiteral("$objects")] = PlistValue(objets);
    return writePlist(PlistValue(archive), PlistFormat::Binary);
}

void ecrire(const QString& chemin, const QByteArray& octets) {
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(octets) != octets.size())
        throw std::runtime_error("cannot write " + chemin.toStdString());
}

QByteArray contenu(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void dater(const QString& chemin, double secondes) {
    QFile f(chemin);
    // ReadWrite keeps the existing content, which WriteOnly alone would truncate. Fractions of a
    // millisecond are dropped.
    if (!f.open(QIODevice::ReadWrite) ||
        !f.setFileTime(QDateTime::fromMSecsSinceEpoch(qint64(secondes * 1000)),
                       QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot date " + chemin.toStdString());
}

} // namespace vl::test
