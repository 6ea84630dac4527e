#pragma once

#include "MidiSystem.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

typedef struct _snd_seq snd_seq_t;

namespace vl {

// The MIDI system of the ALSA sequencer: one sequencer client per client, its set-up
// notifications from the system's announce port, an input port subscribed to the sources it is
// connected to, a readable port as a virtual source. Each client's events are read on a thread of
// its own. Sources are the readable, subscribable ports of other clients than the system's.
class AlsaMidi final : public MidiSystem {
public:
    // Opens the sequencer; nothing, with the reason in `error`, where none opens (no kernel
    // sequencer, no permission).
    static std::unique_ptr<AlsaMidi> open(QString* error = nullptr);
    ~AlsaMidi() override;

    int numberOfSources() const override;
    MidiRef source(int index) const override;
    QString displayName(MidiRef endpoint) const override;
    MidiRef createClient(const QString& name, NotifyProc notify) override;
    MidiRef createInputPort(MidiRef client, const QString& name, ReadProc read) override;
    bool connectSource(MidiRef port, MidiRef source, MidiConnectionRef connection) override;
    MidiRef createVirtualSource(MidiRef client, const QString& name) override;
    bool received(MidiRef source, const MidiPacketList& packets) override;
    void disposeClient(MidiRef client) override;
    QString kind() const override { return QStringLiteral("ALSA sequencer"); }

    // The endpoint reference of a sequencer address, and back.
    static MidiRef endpointRef(int client, int port);
    static bool addressOf(MidiRef endpoint, int& client, int& port);

private:
    struct Client;
    struct Port;
    explicit AlsaMidi(snd_seq_t* query);
    std::vector<MidiRef> sources() const;
    void readLoop(Client& client);

    snd_seq_t* m_query = nullptr;
    mutable std::mutex m_mutex;
    MidiRef m_last = 0;
    std::map<MidiRef, std::unique_ptr<Client>> m_clients;
    std::map<MidiRef, std::unique_ptr<Port>> m_ports;
};

// The MIDI system the program uses for its run: the sequencer where `useSequencer` and one opens,
// installed for this object's lifetime, else this process's in-process system with its delivery
// thread started, `reason` then telling why no sequencer opened (empty when none was wanted).
class ProgramMidi final {
public:
    explicit ProgramMidi(bool useSequencer);
    ProgramMidi(const ProgramMidi&) = delete;
    ProgramMidi& operator=(const ProgramMidi&) = delete;

    MidiSystem& system();
    bool sequencer() const { return m_sequencer != nullptr; }
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
    std::unique_ptr<AlsaMidi> m_sequencer;
    std::optional<Installed<MidiSystem>::Scope> m_scope;
};

} // namespace vl
