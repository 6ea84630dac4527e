#include "PatchTrackCreation.h"

#include "logic/PatchTrackMaker.h"

namespace vl {

Task<std::pair<bool, QString>> createPatchTrack(PatchTrackMaker& maker, TarnlyPatch patch) {
    maker.trace(QStringLiteral("track creation asked for ") + patch.path);
    co_return std::pair{false, QStringLiteral("Track creation is not available in this version.")};
}

} // namespace vl
