#pragma once

#include "TileMenu.h"

#include <QSet>
#include <QString>

class QMenu;

namespace vl {

class Library;

// The context menu of a card of the classic view: the multi-selection block when the card is one
// of a selection of two or more, then the items about the one plug-in. French keys.
namespace CardMenu {

void fill(QMenu& menu, Library& lib, QSet<QString>& selected, const LibPlugin& plugin,
          const TileMenuHooks& hooks);
void fillSingle(QMenu& menu, Library& lib, const LibPlugin& plugin, const TileMenuHooks& hooks);

// What a click on a classic card does, in this order: with Shift or Command held or a selection
// under way, toggles the card in the selection; in the sorting mode, hides or shows the plug-in;
// otherwise inserts it.
enum class Click { select, hide, insert };
Click click(bool shiftOrCommand, bool selecting, bool sorting);

} // namespace CardMenu
} // namespace vl
