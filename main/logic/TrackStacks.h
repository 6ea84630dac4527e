#pragma once

#include "EntetePiste.h"
#include "TrackHeaders.h"

#include "core/Task.h"

#include <QHash>
#include <QList>

#include <optional>

namespace vl {

class DriverContext;
class TrackSelection;

// The headers to work on after unfolding the selection, and what the unfolding did to the list.
struct Depliees {
    QList<EntetePiste> entetes;
    // The stacks that were opened for it, by number.
    QList<int> ouvertes;
    // One Option-click opened every stack: folding back is one Option-click too.
    bool toutOuvert = false;
    // Stacks among the retained tracks remain in the list: later reads of it should search the
    // whole window.
    bool profond = false;
};

// Opens and closes Logic's Track Stacks and unfolds the selected tracks, for one job's driver.
class TrackStacks final {
public:
    TrackStacks(DriverContext& context, TrackHeaders& headers, TrackSelection& selection)
        : m_context(context), m_headers(headers), m_selection(selection) {}

    // A record of track `numero` that was never read: its element is Logic's application element.
    EntetePiste substitut(int numero) const;
    // Opens or closes the stack of `e` by its disclosure: a press, else a click, else a new value,
    // each confirmed by reading the state. False when the header or its disclosure is not found,
    // the state cannot be read, or no method worked.
    Task<bool> basculerPile(EntetePiste e, bool ouvrir, ReadMode mode);
    // Opens or closes every stack with one Option-click on the disclosure of `e`'s stack.
    Task<bool> toutesLesPiles(EntetePiste e, bool ouvrir, ReadMode mode);
    // Folds back the stacks given by number (those an unfolding opened), highest first, or with one
    // Option-click when the unfolding opened them all that way.
    Task<void> replierPiles(QList<int> numeros, bool toutOuvert);
    // The selected tracks that are not stacks, plus every sub-track of the selected stacks, opening
    // the folded stacks that hide them. `niveaux` gives nesting levels by track number when known;
    // `entetes`, when given, is the list to start from.
    Task<Depliees> pistesSelectionneesDepliees(QHash<int, int> niveaux,
                                               std::optional<QList<EntetePiste>> entetes);

private:
    DriverContext& m_context;
    TrackHeaders& m_headers;
    TrackSelection& m_selection;
};

} // namespace vl
