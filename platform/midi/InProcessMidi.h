#pragma once

#include "MidiSystem.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vl {

// The MIDI system inside this process: every client, port and source belongs to an object of
// this process (the program's virtual source, the simulated Logic, simulated controllers).
// Event lists and set-up notifications are queued in order and delivered on a worker thread
// once `startDelivery` ran, as the platform's system delivers on a thread of its own; until then
// they wait for `drain`, which tests call to deliver them on their own thread, deterministically.
// Thread-safe.
class InProcessMidi final : public MidiSystem {
public:
    InProcessMidi();
    ~InProcessMidi() override;

    // This process's system: the one in use while no other is installed.
    static InProcessMidi& process();

    int numberOfSources() const override;
    MidiRef source(int index) const override;
    QString displayName(MidiRef endpoint) const override;
    MidiRef createClient(const QString& name, NotifyProc notify) override;
    MidiRef createInputPort(MidiRef client, const QString& name, ReadProc read) override;
    bool connectSource(MidiRef port, MidiRef source, MidiConnectionRef connection) override;
    MidiRef createVirtualSource(MidiRef client, const QString& name) override;
    bool received(MidiRef source, const MidiPacketList& packets) override;
    void disposeClient(MidiRef client) override;
    QString kind() const override { return QStringLiteral("in-process"); }

    // Starts the delivery thread (once); `drain` must not be called afterwards.
    void startDelivery();
    // Delivers every queued event list and notification on the calling thread, including those
    // the callbacks cause meanwhile. Returns how many were delivered.
    std::size_t drain();
    std::size_t queued() const;
    // The name of a client, port or endpoint (read-back for tests and the simulation window).
    QString nameOf(MidiRef ref) const;

private:
    struct Client {
        QString name;
        std::shared_ptr<const NotifyProc> notify;
    };
    struct Port {
        MidiRef client = 0;
        QString name;
        std::shared_ptr<const ReadProc> read;
        std::map<MidiRef, MidiConnectionRef> connections;
    };
    struct Endpoint {
        MidiRef client = 0;
        QString name;
    };
    struct Delivery {
        MidiRef target = 0; // a port for an event list, a client for a notification
        MidiConnectionRef connection = 0;
        UmpEventList packets;
        bool notification = false;
    };

    MidiRef nextRef();
    void notifyAllLocked(MidiRef except);
    bool deliverOne();
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Held while a callback runs, so that disposing of a client can wait for it.
    std::mutex m_delivering;
    MidiRef m_last = 0;
    std::map<MidiRef, Client> m_clients;
    std::map<MidiRef, Port> m_ports;
    std::map<MidiRef, Endpoint> m_endpoints;
    std::vector<MidiRef> m_sources; // in order of creation
    std::deque<Delivery> m_queue;
    bool m_stopping = false;
    std::thread m_worker;
};

// Installs a fresh in-process MIDI system as the current one for the lifetime of this object
// (tests); the system installed before comes back when it goes.
class ScopedMidi {
public:
    ScopedMidi();
    ~ScopedMidi();
    ScopedMidi(const ScopedMidi&) = delete;
    ScopedMidi& operator=(const ScopedMidi&) = delete;
    InProcessMidi& midi() { return m_midi; }

private:
    InProcessMidi m_midi;
    Installed<MidiSystem>::Scope m_scope{m_midi};
};

} // namespace vl
