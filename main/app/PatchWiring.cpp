#include "Program.h"
#include "Wiring.h"
#include "library/FolderStore.h"
#include "palette/PaletteState.h"
#include "patches/PatchFolderMenu.h"
#include "patches/PatchLib.h"

namespace vl {

namespace {
std::optional<QStringList> patchFolderItems(const QString& id) {
    for (const PluginFolder& folder : FolderStore::load(FolderStore::patches))
        if (folder.id == id) return folder.plugins;
    return std::nullopt;
}

QList<PatchFolder> patchFolders() {
    const qint64 colours = FolderStyle::colors().size();
    QList<PatchFolder> folders;
    for (const PluginFolder& folder : FolderStore::load(FolderStore::patches))
        folders.append({.id = folder.id,
                        .name = folder.name,
                        .icon = folder.icon,
                        .color = int(((folder.color % colours) + colours) % colours),
                        .items = folder.plugins});
    return folders;
}
} // namespace

void wirePatches(Program& program) {
    // The patch library and its views keep their folders in the patch folder store; a new folder
    // opens the palette's folder editor holding the patch.
    PatchLib& plib = PatchLib::current();
    PatchLib::Hooks hooks = plib.hooks();
    hooks.folderItems = patchFolderItems;
    plib.setHooks(std::move(hooks));
    PatchFolderHooks& folders = program.patchFolders();
    folders.load = patchFolders;
    folders.toggle = [](const QString& path, const QString& id) {
        FolderStore::toggle(FolderStore::patches, path, id);
    };
    folders.move = [](const QString& path, const QString& id, int by) {
        FolderStore::move(FolderStore::patches, path, id, by);
    };
    folders.newFolder = [](const QString& path) {
        PaletteState::current().newFolder(FolderStore::patches, path);
    };
    folders.color = [](int index) { return FolderStyle::color(index); };
    // Every write of the store, from the palette's drops and folder editor too, redraws the patch views.
    QObject::connect(&FolderNotices::current(), &FolderNotices::storeChanged, &plib,
                     [&plib](const QString& key) {
                         if (key == FolderStore::patches) plib.announceFolders();
                     });
}

void unwirePatches() {
    if (PatchLib* plib = Installed<PatchLib>::find()) {
        if (FolderNotices* notices = Installed<FolderNotices>::find())
            QObject::disconnect(notices, &FolderNotices::storeChanged, plib, nullptr);
        PatchLib::Hooks hooks = plib->hooks();
        hooks.folderItems = {};
        plib->setHooks(std::move(hooks));
    }
}

} // namespace vl
