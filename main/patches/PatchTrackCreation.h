#pragma once

#include "TarnlyPatch.h"

#include "core/Task.h"

#include <QString>

#include <utility>

namespace vl {

class PatchTrackMaker;

// The Logic driver's track creation from a patch: a new software-instrument track with the patch
// loaded; answers success and one sentence for the user. Not in this version yet: it answers that
// track creation is not available, and changes nothing.
Task<std::pair<bool, QString>> createPatchTrack(PatchTrackMaker& maker, TarnlyPatch patch);

} // namespace vl
