/*
 * Changes a project's data file by planning the edits on a mapped view of the current content and
 * then swapping in a complete new file. planRenommage, octetsDesactivation and octetsMasquage walk
 * the chunks and describe what differs, without touching the disk. renommer, desactiver and
 * masquer pass that description to remplacer, which writes a temporary neighbour and renames it
 * over the target. A new name can change the size of its chunk, so renaming rebuilds chunks and
 * keeps a dated backup, while the other two edits set single bits and keep the length.
 * annulerDernierRenommage moves the newest backup back into place.
 */
#include "EcritureProjet.h"

#include "FichierMappe.h"
#include "FormatProjet.h"
#include "LectureProjet.h"

#include "core/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vl::ProjetLogic {

namespace fs = std::filesystem;
using format::Chunk;

namespace {

// Minimum data sizes checked before fixed offsets are read: planRenommage reads up to byte 159 of
// a chunk's data, octetsDesactivation reads byte 81.
constexpr qint64 minEnvi = 163;
constexpr qint64 minAuCO = 83;
constexpr qint64 tailleTrak = 58;
const QString nomTemporaire = QStringLiteral("ProjectData.velmor-tmp");
const QString prefixeSauvegarde = QStringLiteral("ProjectData avant renommage");

// An error number of 0 means the failing call left no cause in errno; it becomes io_error so that
// the exception never carries a code meaning success.
std::error_code codeErreur(int e) {
    return e ? std::error_code(e, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

void synchroniser(int descripteur) {
    if (descripteur >= 0) ::fsync(descripteur);
}

// A rename is recorded in the folder, not in the file, so the folder needs its own fsync for the
// swap to survive a power cut. This is best effort: a folder that cannot be opened is skipped,
// because the new file is already in place.
void synchroniserDossier(const QString& dossier) {
    const int d = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

QString dataFile(const QString& paquet) {
    const auto fichier = donnees(paquet);
    if (!fichier) throw Erreur(Erreur::Cas::illisible);
    return *fichier;
}

// Throws only when the mapping reports an error. A mapping that is not open but has no error is
// passed through, and the caller works on whatever octets() gives.
FichierMappe& ouvrir(FichierMappe& mappe, const QString& chemin) {
    if (!mappe.ouvert() && mappe.erreur() != QFileDevice::NoError)
        throw fs::filesystem_error("cannot read the project data", cheminFs(chemin),
                                   std::make_error_code(std::errc::io_error));
    return mappe;
}

// Copies source with some bytes replaced. The positions must be strictly ascending and inside
// source, since the length copied before each one is o.position - w. With positions 10 and 20 in
// 30 bytes, it writes 0 to 9, the new byte 10, 11 to 19, the new byte 20, then 21 to 29.
void ecrireOctets(const QString& fichier, QByteArrayView source, const std::vector<Octet>& octets) {
    remplacer(fichier, [&](QFile& sortie) {
        // First source byte not yet written.
        qint64 w = 0;
        for (const Octet& o : octets) {
            if (sortie.write(source.data() + w, o.position - w) != o.position - w)
                echec(sortie, sortie.fileName());
            if (sortie.write(&o.valeur, 1) != 1) echec(sortie, sortie.fileName());
            w = o.position + 1;
        }
        if (sortie.write(source.data() + w, source.size() - w) != source.size() - w)
            echec(sortie, sortie.fileName());
    });
}

} // namespace

// Limits a name to longueurNomEcrit bytes of UTF-8 without splitting a visible character. The
// limit is in bytes while QString counts UTF-16 units, so each grapheme is encoded on its own to
// measure it, and coupe keeps the last boundary that still fits.
QByteArray nomEcrit(const QString& nom) {
    const QByteArray complet = nom.toUtf8();
    if (complet.size() <= longueurNomEcrit) return complet;
    qsizetype coupe = 0;
    qint64 octets = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, nom);
    qsizetype precedent = 0;
    for (qsizetype b = graphemes.toNextBoundary(); b > 0; b = graphemes.toNextBoundary()) {
        octets += QStringView(nom).sliced(precedent, b - precedent).toUtf8().size();
        if (octets > longueurNomEcrit) break;
        coupe = b;
        precedent = b;
    }
    if (coupe == 0) {
        // One character longer than the limit: cut between code points instead.
        octets = 0;
        for (qsizetype i = 0; i < nom.size();) {
            // A surrogate pair counts as one step of two units; cutting between its halves would
            // leave text that has no valid UTF-8 form.
            const qsizetype n =
                (nom[i].isHighSurrogate() && i + 1 < nom.size() && nom[i + 1].isLowSurrogate()) ? 2 : 1;
            octets += QStringView(nom).sliced(i, n).toUtf8().size();
            if (octets > longueurNomEcrit) break;
            i += n;
            coupe = i;
        }
    }
    return nom.left(coupe).toUtf8();
}

// Describes the renamed file as a list of pieces, each either a range of source or freshly built
// bytes, so unchanged content is not copied here. The names must already be encoded, non-empty and
// short enough for a 16-bit length, which renommer ensures through nomEcrit and its check for
// empty names. Chunks whose layout does not fit the expected one are left as they are.
PlanRenommage planRenommage(QByteArrayView source, const QHash<std::uint32_t, QByteArray>& noms) {
    PlanRenommage plan;
    qint64 w = 0;
    format::parcourir(source, false, [&](const Chunk& c) {
        if (!c.est(format::tagEnvi) || c.taille < minEnvi) return;
        const auto nom = noms.constFind(c.objet());
        if (nom == noms.cend()) return;
        const char* d = c.donnees();
        const qint64 ancienne = format::u16(d + 158);
        if (ancienne < 1 || ancienne > 199) return;
        // The name starts at data offset 160 and is padded to an even length: an old length of 5
        // ends at 160 + 5 + 1 = 166. The bytes from there on are carried over unchanged.
        const qint64 finAncienne = 160 + ancienne + (ancienne & 1);
        if (finAncienne > c.taille) return;

        const qint64 n = nom->size();
        QByteArray nouveau;
        nouveau.reserve(28 + 8 + 160 + n + 1);
        nouveau.append(c.entete, 28);
        // The chunk size excludes the 36 header bytes (28 copied, 8 for the size itself). With 200
        // bytes of data, an old name ending at 166 and a new one of 8 bytes, it becomes 160 + 8 +
        // 0 + 34 = 202.
        const qint64 taille = 160 + n + (n & 1) + (c.taille - finAncienne);
        char champ[8];
        format::ecrireI64(champ, taille);
        nouveau.append(champ, 8);
        nouveau.append(d, 158);
        // The length is stored low byte first and counts the name without its padding byte.
        nouveau.append(char(n & 0xFF)).append(char(n >> 8 & 0xFF));
        nouveau.append(*nom);
        if (n & 1) nouveau.append('\0');
        nouveau.append(d + finAncienne, c.taille - finAncienne);

        // The untouched range since the previous rebuilt chunk goes in first; an empty range is
        // skipped, as when two renamed chunks are adjacent.
        if (c.debut > w) plan.morceaux.push_back({w, c.debut - w, {}});
        plan.longueur += (c.debut - w) + nouveau.size();
        plan.morceaux.push_back({0, 0, std::move(nouveau)});
        w = c.fin();
        ++plan.renommes;
    });
    if (source.size() > w) plan.morceaux.push_back({w, source.size() - w, {}});
    plan.longueur += source.size() - w;
    // The field at offset 16 is updated only if it matched the file size minus 24 beforehand.
    // Otherwise its relation to the size is not the expected one and it keeps its value.
    plan.corrigerTaille = source.size() >= 24 && format::i64(source.data() + 16) == source.size() - 24;
    return plan;
}

// Builds in memory the same bytes that renommer streams to disk; the two must treat pieces and the
// size field alike. A piece with empty nouveaux stands for a source range, which is unambiguous
// because a rebuilt chunk is never empty.
QByteArray appliquer(const PlanRenommage& plan, QByteArrayView source) {
    QByteArray sortie;
    sortie.reserve(plan.longueur);
    for (const auto& m : plan.morceaux) {
        if (m.nouveaux.isEmpty())
            sortie.append(source.data() + m.debut, m.longueur);
        else
            sortie.append(m.nouveaux);
    }
    if (plan.corrigerTaille && sortie.size() >= 24) format::ecrireI64(sortie.data() + 16, sortie.size() - 24);
    return sortie;
}

std::vector<Octet> octetsDesactivation(QByteArrayView source, const std::set<qint64>& tranches) {
    std::vector<Octet> octets;
    format::parcourir(source, false, [&](const Chunk& c) {
        // Bit 0x02 is added and the other bits are kept, so 0x01 becomes 0x03. A chunk that
        // already has the bit is still listed, and therefore counted by desactiver.
        if (c.est(format::tagAuCO) && c.taille >= minAuCO && tranches.count(c.tranche()))
            octets.push_back({c.debutDonnees() + 81, char(std::uint8_t(c.donnees()[81]) | 0x02)});
    });
    return octets;
}

// Returns nullopt when no sequence has a name free of "automation", which masquer reports as
// unreadable, and an empty list when there is simply nothing to change.
std::optional<std::vector<Octet>> octetsMasquage(QByteArrayView source, const std::set<qint64>& numeros) {
    std::vector<Sequence> sequences;
    std::vector<std::vector<qint64>> positionsDonnees; // per sequence, the data offset of each entry
    format::parcourir(source, false, [&](const Chunk& c) {
        if (c.est(format::tagMSeq)) {
            sequences.push_back(Sequence{nomSequence(QByteArrayView(c.donnees(), c.taille)), c.cle(), {}});
            positionsDonnees.emplace_back();
        } else if (c.est(format::tagTrak) && c.taille == tailleTrak && !sequences.empty()) {
            // A track entry belongs to the sequence chunk most recently met; entries before the
            // first sequence are ignored. Both lists grow together so that one index serves for
            // the entry and its offset.
            sequences.back().entrees.push_back(EntreePiste{c.position(), 0, 0});
            positionsDonnees.back().push_back(c.debutDonnees());
        }
    });
    bool candidat = false;
    for (const Sequence& s : sequences)
        if (!s.nom.toLower().contains(QLatin1String("automation"))) candidat = true;
    if (!candidat) return std::nullopt;

    std::vector<Octet> octets;
    const int gagnant = choisirArrangement(sequences);
    if (gagnant < 0) return octets;
    const auto& entrees = sequences[gagnant].entrees;
    for (size_t i = 0; i < entrees.size(); ++i) {
        // The requested numbers start at 1 while the stored positions start at 0: number 5 selects
        // the entry whose pos is 4.
        if (!numeros.count(qint64(entrees[i].pos) + 1)) continue;
        const qint64 p = positionsDonnees[gagnant][i] + 3;
        octets.push_back({p, char(std::uint8_t(source[p]) | 0x04)});
    }
    return octets;
}

fs::path cheminFs(const QString& chemin) {
    return fs::path(QFile::encodeName(chemin).toStdString());
}

void echec(const QFileDevice& fichier, const QString& chemin) {
    // errno is saved first, because building the message and the path can overwrite it.
    const int e = errno;
    throw fs::filesystem_error(fichier.errorString().toStdString(), cheminFs(chemin), codeErreur(e));
}

// The stamp stops at the minute, as in "2024-03-05 14h07", so two backups made within one minute
// get the same name. dupliquer refuses to overwrite in that case.
QString dateSauvegarde() {
    return QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000.0))
        .toString(QStringLiteral("yyyy-MM-dd HH'h'mm"));
}

// Replaces cible in one step: readers see either the old file or the complete new one. ecrire
// fills the temporary file, avantRemplacement runs once that file is finished, and annuler undoes
// avantRemplacement if the final rename fails. On any failure the temporary file is removed, cible
// is left alone and the exception goes on to the caller.
void remplacer(const QString& cible, const std::function<void(QFile&)>& ecrire,
               const std::function<void()>& avantRemplacement, const std::function<void()>& annuler) {
    const QString dossier = QFileInfo(cible).absolutePath();
    // The temporary file sits in the target's own folder because a rename cannot cross file
    // systems. A leftover from an interrupted run is truncated on opening.
    const QString temporaire = QDir(dossier).filePath(nomTemporaire);
    QFile sortie(temporaire);
    bool pret = false;
    try {
        // Clears any older value so that echec does not report an unrelated cause.
        errno = 0;
        if (!sortie.open(QIODevice::WriteOnly | QIODevice::Truncate)) echec(sortie, temporaire);
        ecrire(sortie);
        if (!sortie.flush()) echec(sortie, temporaire);
        // The content must reach the disk before the rename does, or a crash could leave the final
        // name on an incomplete file.
        synchroniser(sortie.handle());
        sortie.close();
        if (sortie.error() != QFileDevice::NoError) echec(sortie, temporaire);
        QFile::setPermissions(temporaire, QFileInfo(cible).permissions());
        if (avantRemplacement) avantRemplacement();
        // Set only after avantRemplacement has succeeded. If dupliquer fails because a backup of
        // that name exists, annuler must not run, since it would delete that earlier backup.
        pret = true;
        fs::rename(cheminFs(temporaire), cheminFs(cible));
    } catch (...) {
        sortie.close();
        QFile::remove(temporaire);
        if (pret && annuler) annuler();
        throw;
    }
    synchroniserDossier(dossier);
}

// A hard link costs no copying and works as a backup because remplacer swaps in a new file instead
// of writing into the old one, whose content then lives on under the link. Code that edited the
// data file in place would change the backup too.
void dupliquer(const QString& fichier, const QString& copie) {
    std::error_code e;
    fs::create_hard_link(cheminFs(fichier), cheminFs(copie), e);
    if (!e) return;
    if (e == std::errc::file_exists)
        throw fs::filesystem_error("cannot keep a backup", cheminFs(fichier), cheminFs(copie), e);
    // Links not supported here: a copy with the same modification date.
    fs::copy_file(cheminFs(fichier), cheminFs(copie), fs::copy_options::none);
    // derniereSauvegarde orders backups by modification date, so a copy has to carry the same date
    // a link would have.
    fs::last_write_time(cheminFs(copie), fs::last_write_time(cheminFs(fichier)));
}

// Returns the path of the backup. An empty name throws before any file is opened, and a project
// without a data file throws from dataFile.
QString renommer(const QString& paquet, const std::map<qint64, QString>& noms) {
    QHash<std::uint32_t, QByteArray> octets;
    for (const auto& [objet, nom] : noms) {
        if (nom.isEmpty()) throw Erreur(Erreur::Cas::nomVide);
        // Ids beyond 32 bits name no track.
        if (objet >= 0 && objet <= qint64(UINT32_MAX)) octets.insert(std::uint32_t(objet), nomEcrit(nom));
    }
    const QString fichier = dataFile(paquet);
    // The mapping has to live until remplacer returns, because the plan's pieces point into it
    // while the new file is being written.
    FichierMappe mappe(fichier);
    const QByteArrayView source = ouvrir(mappe, fichier).octets();
    const PlanRenommage plan = planRenommage(source, octets);
    const QString sauvegarde =
        QDir(QFileInfo(fichier).absolutePath()).filePath(prefixeSauvegarde + u' ' + dateSauvegarde());

    remplacer(
        fichier,
        [&](QFile& sortie) {
            for (const auto& m : plan.morceaux) {
                const char* p = m.nouveaux.isEmpty() ? source.data() + m.debut : m.nouveaux.constData();
                const qint64 n = m.nouveaux.isEmpty() ? m.longueur : m.nouveaux.size();
                if (sortie.write(p, n) != n) echec(sortie, sortie.fileName());
            }
            // The final length is known from the plan, so the size field, first copied with its
            // old value, is overwritten once the pieces are written.
            if (plan.corrigerTaille && plan.longueur >= 24) {
                char champ[8];
                format::ecrireI64(champ, plan.longueur - 24);
                if (!sortie.seek(16) || sortie.write(champ, 8) != 8) echec(sortie, sortie.fileName());
            }
        },
        [&] { dupliquer(fichier, sauvegarde); }, [&] { QFile::remove(sauvegarde); });
    return sauvegarde;
}

int desactiver(const QString& paquet, const std::set<qint64>& tranches) {
    const QString fichier = dataFile(paquet);
    FichierMappe mappe(fichier);
    const QByteArrayView source = ouvrir(mappe, fichier).octets();
    const std::vector<Octet> octets = octetsDesactivation(source, tranches);
    if (!octets.empty()) ecrireOctets(fichier, source, octets);
    // Counts matching chunks, not bytes that actually changed. With no match the file is not
    // rewritten.
    return int(octets.size());
}

int masquer(const QString& paquet, const std::set<qint64>& numeros) {
    const QString fichier = dataFile(paquet);
    FichierMappe mappe(fichier);
    const QByteArrayView source = ouvrir(mappe, fichier).octets();
    const auto octets = octetsMasquage(source, numeros);
    if (!octets) throw Erreur(Erreur::Cas::illisible);
    if (!octets->empty()) ecrireOctets(fichier, source, *octets);
    return int(octets->size());
}

// The date compared is that of the saved content, which dupliquer preserves, not the time the
// backup was made. On equal dates the first one listed wins, and the listing is unsorted.
std::optional<QString> derniereSauvegarde(const QString& paquet) {
    const auto fichier = donnees(paquet);
    if (!fichier) return std::nullopt;
    const QDir dossier(QFileInfo(*fichier).absolutePath());
    std::optional<QString> choisie;
    QDateTime dateChoisie;
    for (const QString& nom : dossier.entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (!nom.startsWith(prefixeSauvegarde)) continue;
        const QString chemin = dossier.filePath(nom);
        QDateTime date = QFileInfo(chemin).lastModified();
        // An unreadable date ranks as the oldest, so such a backup is chosen only if no dated one
        // exists.
        if (!date.isValid()) date = passeLointain();
        if (!choisie || date > dateChoisie) {
            choisie = chemin;
            dateChoisie = date;
        }
    }
    return choisie;
}

// Returns false when there is no data file or no backup. The backup is moved, not copied, so a
// further call goes on to the next remaining one.
bool annulerDernierRenommage(const QString& paquet) {
    const auto fichier = donnees(paquet);
    const auto sauvegarde = derniereSauvegarde(paquet);
    if (!fichier || !sauvegarde) return false;
    // This name does not begin with prefixeSauvegarde, so the state set aside here is never taken
    // for a rename backup.
    const QString mise = QDir(QFileInfo(*fichier).absolutePath())
                             .filePath(QStringLiteral("ProjectData annul\u00e9 ") + dateSauvegarde());
    // The current file stays in place until the backup replaces it in one rename.
    dupliquer(*fichier, mise);
    try {
        fs::rename(cheminFs(*sauvegarde), cheminFs(*fichier));
    } catch (...) {
        QFile::remove(mise);
        throw;
    }
    synchroniserDossier(QFileInfo(*fichier).absolutePath());
    return true;
}

} // namespace vl::ProjetLogic
