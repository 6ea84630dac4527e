#include "PatchTrackMaker.h"

namespace vl {

PatchTrackMaker::PatchTrackMaker()
    : m_windows(m_context), m_headers(m_context, m_windows), m_selection(m_context, m_headers),
      m_stacks(m_context, m_headers, m_selection) {}

} // namespace vl
