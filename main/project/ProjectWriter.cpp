/*
 * Rewrites a project data file for three edits: renaming tracks, setting a flag on strips and
 * setting a flag on track entries, plus undoing a rename from a backup. Each edit maps the current
 * file, walks its chunks to compute a plan (pieces for renames, single-byte changes for flags),
 * then streams the result to a temporary file that is renamed over the original. The source must
 * stay mapped until that writing ends, because plans refer to it by offset. Renames also leave a
 * dated backup beside the file, which the undo finds again by name prefix and modification date.
 */
#include "ProjectWriter.h"

#include "ProjectFormat.h"
#include "ProjectReader.h"

#include "core/Clock.h"
#include "core/FileCopy.h"
#include "core/FileSync.h"
#include "core/MappedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <cerrno>

namespace vl::ProjetLogic {

namespace fs = std::filesystem;
using format::Chunk;

namespace {

// Shared by renommer, which creates backups, and derniereSauvegarde, which finds them by this
// prefix: with another value, backups already on disk are no longer found.
const QString backupPrefix = QStringLiteral("ProjectData avant renommage");

// An errno of 0 becomes io_error, so that a thrown exception doesn't carry a code that means
// success.
std::error_code errorCode(int e) {
    return e ? std::error_code(e, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

QString dataFile(const QString& paquet) {
    const auto fichier = donnees(paquet);
    if (!fichier) throw Erreur(Erreur::Cas::illisible);
    return *fichier;
}

// Only checks the mapping that the constructor of `mappe` attempted. A mapping that isn't open but
// reports no error is let through.
MappedFile& ouvrir(MappedFile& mappe, const QString& chemin) {
    if (!mappe.isOpen() && mappe.error() != QFileDevice::NoError)
        throw fs::filesystem_error("cannot read the project data", fsPath(chemin),
                                   std::make_error_code(std::errc::io_error));
    return mappe;
}

// The edits must be in increasing position without duplicates, as each one first copies the source
// bytes since the previous edit. With edits at 10 and 20, it writes bytes 0 to 9, the new byte, 11
// to 19, the new byte, then everything from 21. The file keeps its length.
void writeBytes(const QString& fichier, QByteArrayView source, const std::vector<ByteEdit>& octets) {
    replace(fichier, [&](QFile& output) {
        qint64 w = 0;
        for (const ByteEdit& o : octets) {
            if (output.write(source.data() + w, o.position - w) != o.position - w)
                echec(output, output.fileName());
            if (output.write(&o.value, 1) != 1) echec(output, output.fileName());
            w = o.position + 1;
        }
        if (output.write(source.data() + w, source.size() - w) != source.size() - w)
            echec(output, output.fileName());
    });
}

} // namespace

// Shortens a name to the byte limit without splitting a visible character. Sizes are counted in
// UTF-8 bytes while the cut is an index in UTF-16 units, hence the two counters.
QByteArray writtenName(const QString& nom) {
    const QByteArray complet = nom.toUtf8();
    if (complet.size() <= format::envi::maxWrittenNameLength) return complet;
    qsizetype coupe = 0;
    qint64 octets = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, nom);
    qsizetype previous = 0;
    // The finder returns -1 after the last boundary, which ends the loop. `coupe` moves only once
    // a whole grapheme is known to fit.
    for (qsizetype b = graphemes.toNextBoundary(); b > 0; b = graphemes.toNextBoundary()) {
        octets += QStringView(nom).sliced(previous, b - previous).toUtf8().size();
        if (octets > format::envi::maxWrittenNameLength) break;
        coupe = b;
        previous = b;
    }
    if (coupe == 0) {
        // One character longer than the limit: cut between code points instead.
        octets = 0;
        for (qsizetype i = 0; i < nom.size();) {
            // A surrogate pair is taken as one step, since half of it has no valid UTF-8 form.
            const qsizetype n =
                (nom[i].isHighSurrogate() && i + 1 < nom.size() && nom[i + 1].isLowSurrogate()) ? 2 : 1;
            octets += QStringView(nom).sliced(i, n).toUtf8().size();
            if (octets > format::envi::maxWrittenNameLength) break;
            i += n;
            coupe = i;
        }
    }
    return nom.left(coupe).toUtf8();
}

// Describes the new file as a list of pieces: either a range of `source` or, when `added` is
// filled, the bytes of a rebuilt chunk. `w` is the end of the source already covered, so chunks
// left alone simply fall into the next copied range. `longueur` adds up to the exact output size.
RenamePlan renamePlan(QByteArrayView source, const QHash<std::uint32_t, QByteArray>& noms) {
    using namespace format::envi;
    RenamePlan plan;
    qint64 w = 0;
    format::walk(source, false, [&](const Chunk& c) {
        if (!c.is(format::tagEnvi) || c.size < minSize) return;
        const auto nom = noms.constFind(c.object());
        if (nom == noms.cend()) return;
        const char* d = c.data();
        const qint64 oldLength = format::u16(d + nameLengthAt);
        if (oldLength < 1 || oldLength > maxNameLength) return;
        // Names are padded to an even length. Replacing a 5-byte name (6 with padding) by one of 8
        // bytes makes the chunk data 2 bytes longer; the bytes after the padding are kept as they
        // are.
        const qint64 oldEnd = nameAt + oldLength + (oldLength & 1);
        if (oldEnd > c.size) return;

        const qint64 n = nom->size();
        QByteArray nouveau;
        nouveau.reserve(format::headerSize + nameAt + n + 1);
        nouveau.append(c.header, format::sizeAt);
        const qint64 taille = nameAt + n + (n & 1) + (c.size - oldEnd);
        char champ[8];
        format::writeI64(champ, taille);
        nouveau.append(champ, 8);
        nouveau.append(d, nameLengthAt);
        // The length is stored low byte first and counts the name without its padding byte.
        nouveau.append(char(n & 0xFF)).append(char(n >> 8 & 0xFF));
        nouveau.append(*nom);
        if (n & 1) nouveau.append('\0');
        nouveau.append(d + oldEnd, c.size - oldEnd);

        // Two renamed chunks in a row have no bytes between them, so no empty range is added.
        if (c.start > w) plan.morceaux.push_back({w, c.start - w, {}});
        plan.longueur += (c.start - w) + nouveau.size();
        plan.morceaux.push_back({0, 0, std::move(nouveau)});
        w = c.end();
        ++plan.renamed;
    });
    if (source.size() > w) plan.morceaux.push_back({w, source.size() - w, {}});
    plan.longueur += source.size() - w;
    // The length field in the file is updated only if it agreed with the real size beforehand;
    // otherwise its bytes are copied unchanged.
    plan.fixLength = source.size() >= format::lengthAt + 8 &&
                     format::i64(source.data() + format::lengthAt) == source.size() - format::lengthBase;
    return plan;
}

QByteArray appliquer(const RenamePlan& plan, QByteArrayView source) {
    QByteArray output;
    output.reserve(plan.longueur);
    for (const auto& m : plan.morceaux) {
        if (m.added.isEmpty())
            output.append(source.data() + m.debut, m.longueur);
        else
            output.append(m.added);
    }
    // Done last, because the field lies at a fixed offset inside bytes that the loop has just
    // copied.
    if (plan.fixLength && output.size() >= format::lengthAt + 8)
        format::writeI64(output.data() + format::lengthAt, output.size() - format::lengthBase);
    return output;
}

// The flag is ORed in, so the other bits of the byte survive. A strip that already has it still
// produces an edit, and is therefore counted by desactiver.
std::vector<ByteEdit> octetsDesactivation(QByteArrayView source, const std::set<qint64>& tranches) {
    std::vector<ByteEdit> octets;
    format::walk(source, false, [&](const Chunk& c) {
        using namespace format::auco;
        if (c.is(format::tagAuCO) && c.size >= minSizeForFlags && tranches.count(c.strip()))
            octets.push_back({c.dataStart() + flagsAt, char(std::uint8_t(c.data()[flagsAt]) | deactivated)});
    });
    return octets;
}

// Gives nullopt when every sequence has "automation" in its name or there is none at all, and an
// empty list when there is a candidate but nothing to change. masquer treats only the first case
// as an error.
std::optional<std::vector<ByteEdit>> octetsMasquage(QByteArrayView source, const std::set<qint64>& numeros) {
    std::vector<Sequence> sequences;
    std::vector<std::vector<qint64>> dataOffsets; // per sequence, the data offset of each entry
    format::walk(source, false, [&](const Chunk& c) {
        if (c.is(format::tagMSeq)) {
            sequences.push_back(Sequence{QByteArrayView(c.data(), c.size), c.key(), {}});
            dataOffsets.emplace_back();
        } else if (c.is(format::tagTrak) && c.size == format::trak::size && !sequences.empty()) {
            // An entry belongs to the last sequence met before it. Only its position matters here,
            // so the other fields stay 0; `dataOffsets` must grow in step, as both are read with
            // the same index below.
            sequences.back().entrees.push_back(TrackEntry{c.position(), 0, 0});
            dataOffsets.back().push_back(c.dataStart());
        }
    });
    bool candidat = false;
    for (const Sequence& s : sequences)
        if (!s.nom().toLower().contains(QLatin1String("automation"))) candidat = true;
    if (!candidat) return std::nullopt;

    std::vector<ByteEdit> octets;
    const int gagnant = pickArrangement(sequences);
    if (gagnant < 0) return octets;
    const auto& entrees = sequences[gagnant].entrees;
    for (size_t i = 0; i < entrees.size(); ++i) {
        // The requested numbers start at 1 and positions at 0: number 1 selects position 0.
        // Widening before the addition keeps the largest position from overflowing.
        if (!numeros.count(qint64(entrees[i].pos) + 1)) continue;
        const qint64 p = dataOffsets[gagnant][i] + format::trak::flagsAt;
        octets.push_back({p, char(std::uint8_t(source[p]) | format::trak::hidden)});
    }
    return octets;
}

fs::path fsPath(const QString& chemin) {
    return fs::path(QFile::encodeName(chemin).toStdString());
}

// errno is read first, because building the message could change it. Callers set it to 0 before
// the operation so that an older error isn't reported.
void echec(const QFileDevice& fichier, const QString& chemin) {
    const int e = errno;
    throw fs::filesystem_error(fichier.errorString().toStdString(), fsPath(chemin), errorCode(e));
}

// Precise to the minute: two calls within the same minute give the same text, and dupliquer then
// refuses the second backup instead of overwriting the first.
QString backupDate() {
    return QDateTime::fromMSecsSinceEpoch(qint64(Clock::current().wallTime() * 1000.0))
        .toString(QStringLiteral("yyyy-MM-dd HH'h'mm"));
}

// The temporary file sits in the target's own directory so that the rename stays within one file
// system. Until that rename, any failure leaves the target untouched and removes the temporary
// file.
void replace(const QString& cible, const std::function<void(QFile&)>& ecrire,
             const std::function<void()>& beforeReplacing, const std::function<void()>& annuler) {
    const QString dossier = QFileInfo(cible).absolutePath();
    const QString temporaire = QDir(dossier).filePath(QLatin1String(temporaryFileName));
    QFile output(temporaire);
    bool pret = false;
    try {
        errno = 0;
        if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) echec(output, temporaire);
        ecrire(output);
        // Flushing hands Qt's buffer to the system before the sync; both must come before the
        // rename, or a crash could leave the target's name on incomplete data.
        if (!output.flush()) echec(output, temporaire);
        syncFile(output);
        output.close();
        if (output.error() != QFileDevice::NoError) echec(output, temporaire);
        QFile::setPermissions(temporaire, QFileInfo(cible).permissions());
        if (beforeReplacing) beforeReplacing();
        // Set only after `beforeReplacing` has succeeded. If that step fails because the backup
        // name is already taken, `annuler` must not run, as it would delete the older backup.
        pret = true;
        fs::rename(fsPath(temporaire), fsPath(cible));
    } catch (...) {
        output.close();
        QFile::remove(temporaire);
        if (pret && annuler) annuler();
        throw;
    }
    // Outside the try block: the target is already replaced, so a failure here must not undo the
    // backup.
    syncDirectory(dossier);
}

// A hard link is enough because the data file is later replaced by a rename, not written in place:
// the second name keeps the old contents. Writing into the existing file would change the backup
// too.
void dupliquer(const QString& fichier, const QString& copie) {
    std::error_code e;
    fs::create_hard_link(fsPath(fichier), fsPath(copie), e);
    if (!e) return;
    if (e == std::errc::file_exists)
        throw fs::filesystem_error("cannot keep a backup", fsPath(fichier), fsPath(copie), e);
    // Links not supported here: a copy with the same modification date.
    fs::copy_file(fsPath(fichier), fsPath(copie), fs::copy_options::none);
    // derniereSauvegarde orders backups by this date, which a hard link would have shared with the
    // original.
    fs::last_write_time(fsPath(copie), fs::last_write_time(fsPath(fichier)));
}

// A single empty name rejects the whole request. Ids out of range are dropped rather than cast, as
// 4294967301 would otherwise become track 5.
QHash<std::uint32_t, QByteArray> nameBytes(const std::map<qint64, QString>& noms) {
    QHash<std::uint32_t, QByteArray> octets;
    octets.reserve(qsizetype(noms.size()));
    for (const auto& [objet, nom] : noms) {
        if (nom.isEmpty()) throw Erreur(Erreur::Cas::emptyName);
        // Ids beyond 32 bits name no track.
        if (objet >= 0 && objet <= qint64(UINT32_MAX)) octets.insert(std::uint32_t(objet), writtenName(nom));
    }
    return octets;
}

void writePlan(QFile& output, const RenamePlan& plan, QByteArrayView source) {
    for (const auto& m : plan.morceaux) {
        const char* p = m.added.isEmpty() ? source.data() + m.debut : m.added.constData();
        const qint64 n = m.added.isEmpty() ? m.longueur : m.added.size();
        if (output.write(p, n) != n) echec(output, output.fileName());
    }
    // Same correction as in appliquer, but on the file: it seeks back once all pieces are written.
    if (plan.fixLength && plan.longueur >= format::lengthAt + 8) {
        char champ[8];
        format::writeI64(champ, plan.longueur - format::lengthBase);
        if (!output.seek(format::lengthAt) || output.write(champ, 8) != 8) echec(output, output.fileName());
    }
}

// Writes the renamed project to a new file and leaves the source alone. NewOnly makes it fail if
// `vers` exists, and `cree` is called only once this call has created it. Later failures leave the
// partial file in place, so removing it is up to the caller.
void writeRenamed(const QString& fichier, const QString& vers, const QHash<std::uint32_t, QByteArray>& noms,
                  const std::function<void()>& cree) {
    MappedFile mappe(fichier);
    const QByteArrayView source = ouvrir(mappe, fichier).bytes();
    const RenamePlan plan = renamePlan(source, noms);
    QFile entry(fichier);
    errno = 0;
    if (!entry.open(QIODevice::ReadOnly)) echec(entry, fichier);
    // Unbuffered: the unchanged stretches are copied by the system, between the writes.
    QFile output(vers);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) echec(output, vers);
    cree();
    for (const auto& m : plan.morceaux) {
        errno = 0;
        if (m.added.isEmpty()) {
            if (!copyRange(entry, m.debut, output, m.longueur))
                throw fs::filesystem_error("cannot copy the project data", fsPath(fichier), fsPath(vers),
                                           errorCode(errno));
        } else if (output.write(m.added) != m.added.size()) {
            echec(output, vers);
        }
    }
    if (plan.fixLength && plan.longueur >= format::lengthAt + 8) {
        char champ[8];
        format::writeI64(champ, plan.longueur - format::lengthBase);
        if (!output.seek(format::lengthAt) || output.write(champ, 8) != 8) echec(output, vers);
    }
    output.close();
    if (output.error() != QFileDevice::NoError) echec(output, vers);
    QFile::setPermissions(vers, QFileInfo(fichier).permissions());
}

// Names are checked before the file is touched. The backup is made once the new contents are
// complete, just before the swap, and is removed if the swap fails. Returns the backup's path.
QString renommer(const QString& paquet, const std::map<qint64, QString>& noms) {
    const QHash<std::uint32_t, QByteArray> octets = nameBytes(noms);
    const QString fichier = dataFile(paquet);
    MappedFile mappe(fichier);
    const QByteArrayView source = ouvrir(mappe, fichier).bytes();
    const RenamePlan plan = renamePlan(source, octets);
    const QString backup =
        QDir(QFileInfo(fichier).absolutePath()).filePath(backupPrefix + u' ' + backupDate());

    replace(
        fichier, [&](QFile& output) { writePlan(output, plan, source); }, [&] { dupliquer(fichier, backup); },
        [&] { QFile::remove(backup); });
    return backup;
}

// Returns the number of edits. With none, the file isn't rewritten; no backup is made in either
// case.
int desactiver(const QString& paquet, const std::set<qint64>& tranches) {
    const QString fichier = dataFile(paquet);
    MappedFile mappe(fichier);
    const QByteArrayView source = ouvrir(mappe, fichier).bytes();
    const std::vector<ByteEdit> octets = octetsDesactivation(source, tranches);
    if (!octets.empty()) writeBytes(fichier, source, octets);
    return int(octets.size());
}

int masquer(const QString& paquet, const std::set<qint64>& numeros) {
    const QString fichier = dataFile(paquet);
    MappedFile mappe(fichier);
    const QByteArrayView source = ouvrir(mappe, fichier).bytes();
    const auto octets = octetsMasquage(source, numeros);
    if (!octets) throw Erreur(Erreur::Cas::illisible);
    if (!octets->empty()) writeBytes(fichier, source, *octets);
    return int(octets->size());
}

std::optional<QString> derniereSauvegarde(const QString& paquet) {
    const auto fichier = donnees(paquet);
    if (!fichier) return std::nullopt;
    const QDir dossier(QFileInfo(*fichier).absolutePath());
    std::optional<QString> chosen;
    QDateTime chosenDate;
    for (const QString& nom : dossier.entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (!nom.startsWith(backupPrefix)) continue;
        const QString chemin = dossier.filePath(nom);
        QDateTime date = QFileInfo(chemin).lastModified();
        // An entry without a readable date counts as very old, so it is chosen only when nothing
        // newer is found.
        if (!date.isValid()) date = passeLointain();
        if (!chosen || date > chosenDate) {
            chosen = chemin;
            chosenDate = date;
        }
    }
    return chosen;
}

// The backup is consumed by the rename, so a further call goes back to the next most recent one.
// The current file is kept under a name that doesn't start with `backupPrefix`, which stops a
// later undo from picking it up.
bool annulerDernierRenommage(const QString& paquet) {
    const auto fichier = donnees(paquet);
    const auto backup = derniereSauvegarde(paquet);
    if (!fichier || !backup) return false;
    const QString mise = QDir(QFileInfo(*fichier).absolutePath())
                             .filePath(QStringLiteral("ProjectData annul\u00e9 ") + backupDate());
    // The current file stays in place until the backup replaces it in one rename.
    dupliquer(*fichier, mise);
    try {
        fs::rename(fsPath(*backup), fsPath(*fichier));
    } catch (...) {
        QFile::remove(mise);
        throw;
    }
    syncDirectory(QFileInfo(*fichier).absolutePath());
    return true;
}

} // namespace vl::ProjetLogic
