#pragma once

#include "ax/Element.h"
#include "core/Task.h"

namespace vl {

class PatchTrackMaker;

// Makes Logic's open Library read the patch folders again: through the Refresh Library item of a
// button left of the Library's Save… button, else by clicking another category and then User
// Patches again. Never shows or hides the Library.
class LibraryRefresh final {
public:
    explicit LibraryRefresh(PatchTrackMaker& maker) : m_maker(maker) {}

    // True when one of the two ways was carried out.
    Task<bool> rafraichirBibliotheque();

private:
    Task<bool> actualiserParMenu(ax::Element w);
    Task<bool> actualiserParCategorie(ax::Element w);

    PatchTrackMaker& m_maker;
};

} // namespace vl
