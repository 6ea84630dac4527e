#pragma once

#include "TarnlyPatch.h"
#include "core/Installed.h"
#include "core/WiredHooks.h"

#include <QString>

#include <functional>

class QMenu;
class QMimeData;

namespace vl {

// The one thing the patch views ask of the palette, which sits above them: opening its folder editor
// on a new patch folder holding a patch. The composition root owns a set it fills and installs for
// its lifetime; unset, New Folder… does nothing, and so does the empty set current while none is
// installed. The patch folders themselves are the folder store "patchFolders", which the views read
// and write.
struct PatchFolderHooks {
    std::function<void(const QString& path)> newFolder;

    static const PatchFolderHooks& current();

    static constexpr auto wiredHooks() { return std::tuple{hook("newFolder", &PatchFolderHooks::newFolder)}; }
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

// Adds the submenu to `menu`: one item per patch folder ("✓ " before those holding the patch), which
// adds the patch to the folder or takes it out, a separator when there is a folder, then "New Folder…".
void fill(QMenu& menu, const TarnlyPatch& patch, const PatchFolderHooks& hooks = PatchFolderHooks::current());
// The patch's path as UTF-8 under `patchType`, and the package's file URL when it exists on disk.
QMimeData* provider(const TarnlyPatch& patch);

} // namespace PatchFolderMenu

} // namespace vl
