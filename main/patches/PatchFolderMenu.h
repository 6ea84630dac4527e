#pragma once

#include "TarnlyPatch.h"
#include "core/Installed.h"
#include "core/WiredHooks.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class QMimeData;

namespace vl {

// A user folder of patches, as the folder store keeps it: the items are patch paths, in the user's order.
struct PatchFolder {
    QString id;
    QString name;
    // System symbol name.
    QString icon;
    // Index into the folder colours.
    int color = 0;
    QStringList items;
};

// What the patch views need of the folder store of the plug-in library and of the palette. The
// composition root owns a set it fills and installs for its lifetime; unset members answer "no
// folders" and do nothing, and so does the empty set current while none is installed.
struct PatchFolderHooks {
    std::function<QList<PatchFolder>()> load;
    // Adds the path to the folder, or removes it when present, and saves the store.
    std::function<void(const QString& path, const QString& folderId)> toggle;
    // Moves the path by `by` places inside the folder; nothing at either end.
    std::function<void(const QString& path, const QString& folderId, int by)> move;
    // Opens the palette's folder editor on a new folder holding the path.
    std::function<void(const QString& path)> newFolder;
    // The colour of a folder colour index.
    std::function<QColor(int index)> color;

    static const PatchFolderHooks& current();

    static constexpr auto wiredHooks() {
        return std::tuple{hook("load", &PatchFolderHooks::load), hook("toggle", &PatchFolderHooks::toggle),
                          hook("move", &PatchFolderHooks::move),
                          hook("newFolder", &PatchFolderHooks::newFolder),
                          hook("color", &PatchFolderHooks::color)};
    }
};

// The empty set, while none is installed.
template <> struct ProcessDefault<PatchFolderHooks> { static PatchFolderHooks& object(); };

inline const PatchFolderHooks& PatchFolderHooks::current() {
    return Installed<PatchFolderHooks>::get();
}

using ScopedPatchFolderHooks = Installed<PatchFolderHooks>::Scope;

// The "Add to Folder" submenu of a patch, and the drag item of a patch.
namespace PatchFolderMenu {

// The type of a patch's path in a drag, for this program only.
inline const QString patchType = QStringLiteral("com.velmor.tarnly.patch");

// Adds the submenu to `menu`: one item per folder ("✓ " before those holding the patch), a separator
// when there is a folder, then "New Folder…".
void fill(QMenu& menu, const TarnlyPatch& patch, const PatchFolderHooks& hooks = PatchFolderHooks::current());
// The patch's path as UTF-8 under `patchType`, and the package's file URL when it exists on disk.
QMimeData* provider(const TarnlyPatch& patch);

} // namespace PatchFolderMenu

} // namespace vl
