#pragma once

#include "audio/ComponentRegistry.h"
#include "insertion/ThumbCapture.h"
#include "library/FolderStore.h"
#include "library/ThumbCache.h"
#include "logic/RecordState.h"
#include "palette/PaletteState.h"
#include "patches/PatchLib.h"
#include "project/EmpreintesKontakt.h"
#include "rackviews/Latency.h"
#include "recognition/AmeliorationEtat.h"
#include "recognition/LireNom.h"
#include "shortcuts/PadStore.h"

namespace vl {

// The objects the program keeps for its whole run, each installed as the current one of its type
// from its making to its end. The composition root makes this first, once the folders and the user
// defaults are settled, and destroys it last; a test makes its own fresh set the same way. Main
// thread.
struct ProcessObjects {
    ProcessObjects();
    ProcessObjects(const ProcessObjects&) = delete;
    ProcessObjects& operator=(const ProcessObjects&) = delete;

    // The machine's audio components, the built-in ones added.
    ComponentRegistry components;
    ScopedComponentRegistry componentsScope{components};
    FolderNotices folderNotices;
    ScopedFolderNotices folderNoticesScope{folderNotices};
    TileStore tiles;
    ScopedTileStore tilesScope{tiles};
    ThumbBatch thumbBatch;
    ScopedThumbBatch thumbBatchScope{thumbBatch};
    PatchLib patchLib;
    ScopedPatchLib patchLibScope{patchLib};
    PaletteState palette;
    ScopedPaletteState paletteScope{palette};
    PadStore pads;
    ScopedPadStore padsScope{pads};
    // Over the current folders at each preparation.
    EmpreintesKontakt empreintes;
    ScopedEmpreintesKontakt empreintesScope{empreintes};
    AmeliorationEtat amelioration;
    ScopedAmeliorationEtat ameliorationScope{amelioration};
    // What the last name read left open.
    KontaktLecture::LeftRead leftRead;
    KontaktLecture::ScopedLeftRead leftReadScope{leftRead};
    Latency latency{components};
    ScopedLatency latencyScope{latency};
    // Logic's Record state as the delay engine follows it.
    RecordState record;
    ScopedRecordState recordScope{record};
};

} // namespace vl
