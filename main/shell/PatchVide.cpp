/*
 * Puts the bundled empty patch among the user's instrument patches, unless one of that name is
 * already there. The search covers the whole instrument folder, so a patch the user has moved to
 * another subfolder is not installed twice. The copy is made under a temporary name and renamed at
 * the end, so the destination appears complete or not at all. Failures are silent.
 */
#include "PatchVide.h"

#include "core/Folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace vl::PatchVide {

const QString source = QStringLiteral(":/patches/VL Vide.patch");

namespace {

const QString patchName = QStringLiteral("VL Vide.patch");

// Folders the walk treats as packages: a single item whose contents are not looked into.
bool estPaquet(const QFileInfo& info) {
    static const QStringList extensions{QStringLiteral("patch"),     QStringLiteral("logicx"),
                                        QStringLiteral("app"),       QStringLiteral("bundle"),
                                        QStringLiteral("component"), QStringLiteral("vst3"),
                                        QStringLiteral("pst")};
    // The extension is compared in lower case, so "Song.LOGICX" counts as a package too.
    return extensions.contains(info.suffix().toLower());
}

// Whether a patch named "VL Vide.patch" lies anywhere under `folder`, without entering packages,
// hidden items or links to folders.
bool alreadyPresent(const QString& folder) {
    // Folders still to visit, taken from the front: the walk goes level by level without
    // recursion.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        for (const QFileInfo& entry : entries) {
            if (entry.fileName().startsWith(QLatin1Char('.'))) continue;
            // Tested before links are skipped, so a link bearing the patch's name counts as
            // present. Other patches are not entered.
            if (entry.suffix() == QLatin1String("patch")) {
                if (entry.fileName() == patchName) return true;
                continue;
            }
            if (entry.isSymLink() || !entry.isDir() || estPaquet(entry)) continue;
            pending.append(entry.filePath());
        }
    }
    return false;
}

// Stops at the first failure and leaves what it has copied so far; the caller removes it.
bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Rebuilds the same tree under the new root: "a/b" below the source becomes "a/b" below
        // the target.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (info.isDir() && !info.isSymLink()) {
            if (!QDir().mkpath(target)) return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        } else {
            // Files copied from the resources are read-only; the user may edit the patch.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        }
    }
    return true;
}

} // namespace

QString destination() {
    return Folders::current().inHome(
        QStringLiteral("Music/Audio Music Apps/Patches/Instrument/VelmorTarnly/") + patchName);
}

void installer(const QString& sourcePackage, const QString& destinationPackage) {
    const QFileInfo cible(destinationPackage);
    // exists() follows links and is false for a broken one, so the link is tested separately and
    // left in place.
    if (cible.exists() || cible.isSymLink()) return;
    if (!QFileInfo(sourcePackage).isDir()) return;
    const QDir parent = cible.absoluteDir();
    // The search root is the destination's grand-parent, the instrument patches.
    QDir racine = parent;
    // For ".../Instrument/VelmorTarnly/VL Vide.patch" the search starts at ".../Instrument". When
    // that folder does not exist, cdUp() fails and there is nothing to search.
    if (racine.cdUp() && alreadyPresent(racine.absolutePath())) return;

    if (!QDir().mkpath(parent.absolutePath())) return;
    // Lies beside the destination, so the final rename stays within one folder. The leading dot
    // makes the search above pass over a leftover, and the unique part keeps two attempts apart.
    const QString temporaire = parent.filePath(QStringLiteral(".") + patchName + QLatin1Char('-') +
                                               QUuid::createUuid().toString(QUuid::Id128));
    if (copyFolder(sourcePackage, temporaire) && QDir().rename(temporaire, destinationPackage)) return;
    // Reached when either the copy or the rename failed.
    QDir(temporaire).removeRecursively();
}

} // namespace vl::PatchVide
