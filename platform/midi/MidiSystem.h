#pragma once

#include "MidiPackets.h"
#include "core/Installed.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace vl {

// A client, port or endpoint of the MIDI system; 0 is none.
using MidiRef = std::uint32_t;
// The reference value a receiving port gets with each event list from one connected source.
using MidiConnectionRef = std::uintptr_t;

// The MIDI system as the program uses it: sources in order with a display name, clients told of
// every set-up change, input ports of the MIDI 1.0 protocol (event lists of Universal MIDI
// Packets) connected to sources, and virtual sources fed with MIDI 1.0 packet lists.
// Calls come from the main thread. The callbacks run on a thread of the system's own: they copy
// what they need and hand it to the main thread. A failed call answers 0 or false. Every packet
// a port receives carries the time it was played (see `midi::timeStamp`), however late the
// receiver gets round to it.
class MidiSystem {
public:
    // A set-up change of any kind (a source appeared, went, was renamed).
    using NotifyProc = std::function<void()>;
    using ReadProc = std::function<void(const UmpEventList& packets, MidiConnectionRef connection)>;

    virtual ~MidiSystem() = default;

    // The system the program uses: the one installed by the composition root, else this process's
    // in-process system.
    static MidiSystem& current();

    virtual int numberOfSources() const = 0;
    // The source at `index` (0 when out of range).
    virtual MidiRef source(int index) const = 0;
    // Empty when the endpoint has no name or does not exist.
    virtual QString displayName(MidiRef endpoint) const = 0;

    virtual MidiRef createClient(const QString& name, NotifyProc notify) = 0;
    virtual MidiRef createInputPort(MidiRef client, const QString& name, ReadProc read) = 0;
    // Connecting a source already connected to the port only replaces its reference value.
    virtual bool connectSource(MidiRef port, MidiRef source, MidiConnectionRef connection) = 0;
    virtual MidiRef createVirtualSource(MidiRef client, const QString& name) = 0;
    // Sends `packets` from a virtual source of this process to every port connected to it.
    virtual bool received(MidiRef source, const MidiPacketList& packets) = 0;
    // Disposes of a client with its ports and sources. Once it returns, none of the client's
    // callbacks runs or will run. Never from inside one of the system's callbacks.
    virtual void disposeClient(MidiRef client) = 0;

    // What the system is, for the log ("in-process", "ALSA sequencer").
    virtual QString kind() const = 0;

protected:
    MidiSystem() = default;
    MidiSystem(const MidiSystem&) = delete;
    MidiSystem& operator=(const MidiSystem&) = delete;
};

// This process's in-process system (`InProcessMidi::process`), unless a scope installs another.
template <> struct ProcessDefault<MidiSystem> { static MidiSystem& object(); };

inline MidiSystem& MidiSystem::current() {
    return Installed<MidiSystem>::get();
}

} // namespace vl
