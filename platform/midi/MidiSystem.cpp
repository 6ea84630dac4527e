#include "MidiSystem.h"

#include "InProcessMidi.h"

#include <atomic>

namespace vl {

namespace {
std::atomic<MidiSystem*> installed{nullptr};
}

MidiSystem& MidiSystem::current() {
    MidiSystem* system = installed.load();
    return system ? *system : InProcessMidi::process();
}

void MidiSystem::setCurrent(MidiSystem* system) {
    installed.store(system);
}

} // namespace vl
