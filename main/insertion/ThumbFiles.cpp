/*
 * Pictures plug-ins from image files chosen by the user, either one file for one plug-in or a
 * whole folder. The folder path lists the images, turns their file names into keys, matches each
 * plug-in's key against them and stores the picture in the rack. Both paths report through the
 * library's message, and a cancelled panel ends either one without a message.
 */
#include "ThumbFiles.h"

#include "library/Library.h"
#include "logic/LogicAX.h"
#include "rack/Rack.h"
#include "texts/Texts.h"

#include "desktop/ImageFile.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

namespace vl::ThumbFiles {

QStringList chooseFilters() {
    return {QStringLiteral("*.png"),  QStringLiteral("*.jpg"),  QStringLiteral("*.jpeg"),
            QStringLiteral("*.tif"),  QStringLiteral("*.tiff"), QStringLiteral("*.heic"),
            QStringLiteral("*.heif"), QStringLiteral("*.PNG"),  QStringLiteral("*.JPG"),
            QStringLiteral("*.JPEG"), QStringLiteral("*.TIF"),  QStringLiteral("*.TIFF"),
            QStringLiteral("*.HEIC"), QStringLiteral("*.HEIF")};
}

QStringList importExtensions() {
    return {QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
            QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("tiff")};
}

QStringList images(const QString& folder) {
    const QStringList extensions = importExtensions();
    QStringList out;
    // Without FollowSymlinks a linked folder is listed but not entered.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The suffix is what follows the last dot, lowered before the comparison: "Comp.v2.PNG"
        // gives "png".
        const QFileInfo info(it.next());
        if (extensions.contains(info.suffix().toLower())) out.append(info.filePath());
    }
    return out;
}

// The exact pass covers the whole list first, so the key "compressor" with images "comp" and
// "compressor" gives 1, not 0. With "comp" alone it gives 0, since four characters are enough for
// the loose pass; an image key "eq" is too short for it.
std::optional<qsizetype> match(const QString& pluginKey, const QStringList& imageKeys) {
    if (pluginKey.size() < 3) return std::nullopt;
    if (const qsizetype exact = imageKeys.indexOf(pluginKey); exact >= 0) return exact;
    for (qsizetype i = 0; i < imageKeys.size(); ++i) {
        const QString& k = imageKeys[i];
        if (k.size() >= 4 && (k.contains(pluginKey) || pluginKey.contains(k))) return i;
    }
    return std::nullopt;
}

OpenRequest chooseRequest(const QString& plugin) {
    OpenRequest request;
    request.message = vl::tr("Picture for the thumbnail of “%@”", plugin);
    request.nameFilters = chooseFilters();
    return request;
}

OpenRequest importRequest() {
    OpenRequest request;
    request.message = vl::tr("Choose the folder that holds the plugin thumbnails (PNG, JPG…)");
    request.chooseFolders = true;
    request.prompt = vl::tr("Import");
    return request;
}

void chooseThumb(Library& library, const LibPlugin& plugin, Rack& rack) {
    // The modal panel brings the program to the front while it runs.
    const std::optional<QString> file = OpenPanel::run(chooseRequest(plugin.name));
    if (!file || file->isEmpty()) return;
    const QImage image = ImageFile::read(*file);
    if (image.isNull()) return;
    rack.setThumb(image, plugin.name);
    library.setMessage(QStringLiteral("✓ Vignette de « %1 » remplacée.").arg(plugin.name));
}

void importThumbs(Library& library, Rack& rack) {
    const std::optional<QString> folder = OpenPanel::run(importRequest());
    if (!folder || folder->isEmpty()) return;
    importFolder(library, rack, *folder);
}

// Goes through the plug-ins, not the files, so a file that matches none is counted as found but
// stored nowhere.
void importFolder(Library& library, Rack& rack, const QString& folder) {
    const QStringList files = images(folder);
    // One key per file in the same order, so an index from match also names the file.
    // completeBaseName drops only the last suffix.
    QStringList keys;
    keys.reserve(files.size());
    for (const QString& file : files)
        keys.append(LogicAX::key(QFileInfo(file).completeBaseName()));
    int imported = 0;
    // One image can picture several plug-ins: each file is read once.
    QHash<qsizetype, QImage> read;
    // The list is copied: storing a picture may reach views that read the library.
    const QList<LibPlugin> plugins = library.plugins();
    for (const LibPlugin& plugin : plugins) {
        const std::optional<qsizetype> found = match(LogicAX::key(plugin.name), keys);
        if (!found) continue;
        // A failed read is kept too, as a null image, so the same file is not read again for the
        // next plug-in it matches.
        if (!read.contains(*found)) read.insert(*found, ImageFile::read(files[*found]));
        const QImage image = read.value(*found);
        if (image.isNull()) continue;
        rack.setThumb(image, plugin.name);
        // Counts plug-ins, not files: one image that matches three plug-ins adds 3.
        ++imported;
    }
    library.setMessage(vl::trCount("✓ %ld thumbnail(s) imported; images found: %ld.", imported,
                                   qint64(imported), qint64(files.size())));
}

} // namespace vl::ThumbFiles
