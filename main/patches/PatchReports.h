#pragma once

#include "TarnlyPatch.h"

#include "ax/Element.h"

#include <QString>

namespace vl {

class PatchTrackMaker;

// The two patch-loading failure reports, written in the report folder (each replacing the last of
// its kind): "diagnostic-patch.txt" for the Library path and "diagnostic-navigateur.txt" for the
// Browser path. Failed writes are ignored.
namespace PatchReports {

// What Logic showed when the Library path failed at `step`: Logic, its windows and menus, the
// job's steps, the project window's search fields and the tree around `field` (or the first one).
void writeDiagnostic(PatchTrackMaker& maker, const TarnlyPatch& patch, const QString& step,
                     const ax::Element& window, const ax::Element& field);
// The tree below `root` and the element the Browser path found, if any, then the job's steps.
void writeNavigatorTree(PatchTrackMaker& maker, const TarnlyPatch& patch, const ax::Element& root,
                        const ax::Element& found);

// One line of a listed tree: two spaces per level, role, label, and the value's first 50 characters.
QString treeLine(const ax::Element& el, int depth);

} // namespace PatchReports
} // namespace vl
