/*
 * Makes the in-process system the default where none is installed.
 */
#include "MidiSystem.h"

#include "InProcessMidi.h"

namespace vl {

MidiSystem& ProcessDefault<MidiSystem>::object() {
    return InProcessMidi::process();
}

} // namespace vl
