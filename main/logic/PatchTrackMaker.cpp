/*
 * Wires the collaborators over one shared context, each built after those it receives, and reads
 * the selected track's name through a short-lived maker.
 */
#include "PatchTrackMaker.h"

namespace vl {

PatchTrackMaker::PatchTrackMaker()
    : m_windows(m_context), m_headers(m_context, m_windows), m_selection(m_context, m_headers),
      m_stacks(m_context, m_headers, m_selection) {}

std::optional<QString> PatchTrackMaker::shownTrackName() {
    PatchTrackMaker maker;
    const std::optional<EntetePiste> shown = maker.headers().selectedShown();
    if (!shown || shown->nom.isEmpty()) return std::nullopt;
    return shown->nom;
}

} // namespace vl
