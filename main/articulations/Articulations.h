#pragma once

#include "ArtListener.h"
#include "Expression.h"

#include <QObject>

namespace vl {

class MidiSystem;

// The articulation input of one run: the program's virtual source and the listener, over the
// MIDI system the composition root chose. Main thread.
class Articulations final {
public:
    Articulations(MidiSystem& midi, ArtListener::Hooks hooks = {});

    Expression& expression() { return m_expression; }
    ArtListener& listener() { return m_listener; }

private:
    Expression m_expression;
    ArtListener m_listener;
};

} // namespace vl
