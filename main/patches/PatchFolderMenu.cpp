/*
 * Builds the submenu that puts a patch into folders and the data a patch carries in a drag, both
 * from the patch's path. Ticks are worked out when the menu is filled; a click then toggles
 * membership in the folder store.
 */
#include "PatchFolderMenu.h"

#include "library/FolderStore.h"
#include "texts/Texts.h"

#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace vl {

PatchFolderHooks& ProcessDefault<PatchFolderHooks>::object() {
    static PatchFolderHooks empty;
    return empty;
}

namespace PatchFolderMenu {

void fill(QMenu& menu, const TarnlyPatch& patch, const PatchFolderHooks& hooks) {
    QMenu* sub = menu.addMenu(tr("Add to Folder"));
    const QList<PluginFolder> folders = FolderStore::load(FolderStore::patches);
    for (const PluginFolder& folder : folders) {
        const QString title =
            (folder.plugins.contains(patch.path) ? QStringLiteral("✓ ") : QString()) + folder.name;
        // The path and id are copied into the closure, since the patch and the folder list may be
        // gone by the time the item is clicked.
        QObject::connect(
            sub->addAction(title), &QAction::triggered, sub,
            [path = patch.path, id = folder.id] { FolderStore::toggle(FolderStore::patches, path, id); });
    }
    if (!folders.isEmpty()) sub->addSeparator();
    QObject::connect(sub->addAction(tr("New Folder…")), &QAction::triggered, sub,
                     [newFolder = hooks.newFolder, path = patch.path] {
                         // Calling an empty std::function would throw.
                         if (newFolder) newFolder(path);
                     });
}

QMimeData* provider(const TarnlyPatch& patch) {
    auto* data = new QMimeData;
    data->setData(patchType, patch.path.toUtf8());
    if (QFileInfo(patch.path).isDir()) {
        // Logic takes the package itself, under its own name.
        data->setUrls({QUrl::fromLocalFile(patch.path)});
    }
    return data;
}

} // namespace PatchFolderMenu

} // namespace vl
