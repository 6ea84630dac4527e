#include "Program.h"
#include "Wiring.h"
#include "library/FolderStore.h"
#include "palette/PaletteState.h"
#include "patches/PatchFolderMenu.h"

namespace vl {

void wirePatches(Program& program) {
    // A new patch folder opens the palette's folder editor holding the patch.
    program.patchFolders().newFolder = [](const QString& path) {
        PaletteState::current().newFolder(FolderStore::patches, path);
    };
}

} // namespace vl
