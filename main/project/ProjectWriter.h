#pragma once

#include "ProjetLogic.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <filesystem>
#include <functional>
#include <vector>

namespace vl::ProjetLogic {

// The byte-level side of the writers, free of files: what a rewrite changes in a project data file.

// The name as written into an Envi chunk: UTF-8, cut to at most 190 bytes at the last character
// (grapheme) boundary that fits, or at the last code point boundary when the first character alone
// is longer.
QByteArray writtenName(const QString& nom);

// The renamed file, as stretches of the source and new bytes, in order.
struct RenamePlan {
    struct Piece {
        qint64 debut = 0; // a stretch of the source...
        qint64 longueur = 0;
        QByteArray added; // ...or new bytes when not empty
    };
    std::vector<Piece> morceaux;
    qint64 longueur = 0;    // the new file's length
    bool fixLength = false; // whether offset 16 holds the length minus 24 and must follow
    int renamed = 0;        // chunks renamed
};
// `noms`: object id -> the name's bytes (already cut).
RenamePlan renamePlan(QByteArrayView source, const QHash<std::uint32_t, QByteArray>& noms);
// The whole renamed file in memory (tests, fuzzing).
QByteArray appliquer(const RenamePlan& plan, QByteArrayView source);

// One byte to set: its offset in the file and its new value.
struct ByteEdit {
    qint64 position = 0;
    char value = 0;
};
// The flags bytes of the AuCO records of `tranches`, with bit 0x02 set.
std::vector<ByteEdit> octetsDesactivation(QByteArrayView source, const std::set<qint64>& tranches);
// The flags bytes of the arrangement's track entries `numeros`, with bit 0x04 set; nothing when the
// file has no sequence that could be the arrangement.
std::optional<std::vector<ByteEdit>> octetsMasquage(QByteArrayView source, const std::set<qint64>& numeros);

// --- Files ---

// The work file of a rewrite, beside the project data file; never part of a package copy.
inline constexpr char temporaryFileName[] = "ProjectData.velmor-tmp";

std::filesystem::path fsPath(const QString& chemin);
// Raises the file-system error of a failed QFile operation.
[[noreturn]] void echec(const QFileDevice& fichier, const QString& chemin);
// "yyyy-MM-dd HH'h'mm", local time, from the clock's wall time.
QString backupDate();

// Rewrites `cible` atomically: `ecrire` fills "ProjectData.velmor-tmp" beside it, which is synced
// and renamed over `cible` (keeping its permissions). `beforeReplacing` runs once the temporary
// file is complete and `cible` untouched; `annuler` runs when the final rename fails after it.
// Nothing is left behind on failure but the untouched `cible`.
void replace(const QString& cible, const std::function<void(QFile&)>& ecrire,
             const std::function<void()>& beforeReplacing = {}, const std::function<void()>& annuler = {});
// The names of `renommer` as written, by object id. Raises Erreur emptyName for an empty name.
QHash<std::uint32_t, QByteArray> nameBytes(const std::map<qint64, QString>& noms);
// Writes the renamed file of `plan` over `source` into `output`, raising what failed.
void writePlan(QFile& output, const RenamePlan& plan, QByteArrayView source);
// Writes `fichier` renamed as a new file `vers` (raises when it exists), with the permissions of
// `fichier`; `cree` runs once `vers` exists.
void writeRenamed(const QString& fichier, const QString& vers, const QHash<std::uint32_t, QByteArray>& noms,
                  const std::function<void()>& cree);
// Makes `copie` a second name of `fichier` (a hard link, or a copy with the same modification date
// where links are not supported). Raises when `copie` exists.
void dupliquer(const QString& fichier, const QString& copie);

} // namespace vl::ProjetLogic
