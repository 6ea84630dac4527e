/*
 * Builds the virtual source before the listener, which is given a reference to it.
 */
#include "Articulations.h"

namespace vl {

Articulations::Articulations(MidiSystem& midi, ArtListener::Hooks hooks)
    : m_expression(midi), m_listener(midi, m_expression, std::move(hooks)) {}

} // namespace vl
