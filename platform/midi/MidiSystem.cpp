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

MidiSystem* MidiSystem::setCurrent(MidiSystem* system) {
    return installed.exchange(system);
}

} // namespace vl
