#pragma once

#include "TarnlyPatch.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vl {

class PatchLib;
class PatchPaletteState;

// A row of a browser column: a key and how many patches have it.
struct Counted {
    QString key;
    int count = 0;
    bool operator==(const Counted&) const = default;
};

// Widths of the browser's four columns for the width given to them.
struct ColumnWidths {
    int developer = 0, library = 0, section = 0, patch = 0;
    bool operator==(const ColumnWidths&) const = default;
    static ColumnWidths forWidth(double available);
};

// What the patch browser shows for one group, computed from the library and the palette's choices
// each time it is drawn: the DEVELOPER, LIBRARY, SECTION and PATCH columns and the resolved selection.
struct PatchColumns {
    QList<TarnlyPatch> groupPatches;
    QList<Counted> vendors;
    // The chosen vendor, or the first one when none is chosen.
    std::optional<QString> currentVendor;
    QList<TarnlyPatch> vendorPatches;
    QList<Counted> banks;
    QList<TarnlyPatch> bankPatches;
    // Sections are sub-folders ("g:" keys) rather than families.
    bool byGroup = false;
    QList<Counted> sections;
    QList<TarnlyPatch> shown;
    // The selected paths that resolve to patches, in selection order.
    QList<TarnlyPatch> selection;

    static PatchColumns compute(const PatchLib& lib, const QString& groupKey, const PatchPaletteState& pal);

    // Family key → section title.
    static QString sectionTitle(const QString& family, bool* found = nullptr);
    static QString sectionKey(const TarnlyPatch& patch, bool byGroup);
    static QString sectionName(const QString& key);
    // Distinct keys in order of first appearance, with their counts.
    static QList<Counted> counted(const QList<TarnlyPatch>& patches,
                                  const std::function<QString(const TarnlyPatch&)>& key);
    // Resolves selected paths against `first` (the first record of a path wins), then the library.
    static QList<TarnlyPatch> resolve(const QStringList& paths, const QList<TarnlyPatch>& first,
                                      const QList<TarnlyPatch>& library);
};

// The selection rules of the patch lists (the browser and the search results).
namespace PatchPicking {
// Adds the patches, lowest rank first, after the selection; nothing twice; the anchor stays.
void pick(PatchPaletteState& pal, QList<TarnlyPatch> patches);
// A click on a patch row of `list` with `modifiers` held (Command is Qt's Control): a Shift range
// from the anchor, a creation for a plain click without selection, otherwise a toggle. Returns true
// when the click asks for the patch's track to be created.
bool click(PatchPaletteState& pal, const TarnlyPatch& patch, const QList<TarnlyPatch>& list,
           Qt::KeyboardModifiers modifiers);
// The first four names joined by ", ", with "…" from five on.
QString names(const QList<TarnlyPatch>& selection);
} // namespace PatchPicking

} // namespace vl
