/*
 * Receives MIDI for the simulated Logic and, in a second class, plays the part of an outside
 * device that sends it. An incoming list is tied to the playing track, each message is logged with
 * its source, key switches change the track's articulation, and the remaining notes go to the
 * model's regions. The port's own mutex guards the log, the sets and the articulations, while the
 * model's mutex guards the model. Receiving takes them one after the other, never the model's
 * inside the port's.
 */
#include "MidiPort.h"

#include "LogicModel.h"

namespace vl::sim {

// connectAll() is also the callback for set-up changes; the direct call covers the sources that
// exist already.
MidiPort::MidiPort(LogicModel& model, MidiSystem& midi) : m_model(model), m_midi(midi) {
    m_client = m_midi.createClient(QStringLiteral("Logic Pro"), [this] { connectAll(); });
    m_port = m_midi.createInputPort(
        m_client, QStringLiteral("Logic Pro Virtual In"),
        [this](const UmpEventList& packets, MidiConnectionRef connection) { receive(packets, connection); });
    connectAll();
    std::lock_guard guard(m_model.mutex());
    m_model.onTrackRenamed = [this](const QString& from, const QString& to) { renameTrack(from, to); };
}

MidiPort::~MidiPort() {
    {
        // The hook captures this object, so it is removed under the model's mutex before the
        // members go away.
        std::lock_guard guard(m_model.mutex());
        m_model.onTrackRenamed = nullptr;
    }
    m_midi.disposeClient(m_client);
}

// Moves the entries to the new name. Anything already stored under that name is replaced, and a
// track without entries is left alone.
void MidiPort::renameTrack(const QString& from, const QString& to) {
    std::lock_guard lock(m_mutex);
    if (m_sets.contains(from)) m_sets.insert(to, m_sets.take(from));
    if (m_articulations.contains(from)) m_articulations.insert(to, m_articulations.take(from));
}

// Each connection carries its source, whose name the received messages are recorded under.
void MidiPort::connectAll() {
    const int count = m_midi.numberOfSources();
    for (int i = 0; i < count; ++i) {
        const MidiRef source = m_midi.source(i);
        m_midi.connectSource(m_port, source, source);
    }
}

void MidiPort::setKeySwitches(const QString& track, const KeySwitchSet& set) {
    std::lock_guard lock(m_mutex);
    m_sets.insert(track, set);
}

KeySwitchSet MidiPort::keySwitches(const QString& track) const {
    std::lock_guard lock(m_mutex);
    return m_sets.value(track);
}

QString MidiPort::articulation(const QString& track) const {
    std::lock_guard lock(m_mutex);
    return m_articulations.value(track);
}

void MidiPort::setArticulation(const QString& track, const QString& articulation) {
    std::lock_guard lock(m_mutex);
    m_articulations.insert(track, articulation);
}

QString MidiPort::selectedTrack() const {
    std::lock_guard guard(m_model.mutex());
    // Number 0 means that no track is inspected, which gives an empty name.
    const int number = m_model.tracks().inspectedNumber();
    return number ? m_model.tracks().track(number).name : QString();
}

QString MidiPort::playingTrack() const {
    std::lock_guard guard(m_model.mutex());
    return m_model.regions().takeTrack();
}

std::vector<MidiPort::Message> MidiPort::received() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

void MidiPort::clearReceived() {
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

// The track is looked up once, so a whole list goes to the same track even if the selection
// changes meanwhile.
void MidiPort::receive(const UmpEventList& packets, MidiConnectionRef connection) {
    const QString track = playingTrack();
    const QString source = m_midi.displayName(MidiRef(connection));
    // Each note with the time it was played: Logic records it where the playhead was then.
    std::vector<std::pair<QString, double>> played;
    {
        std::lock_guard lock(m_mutex);
        const KeySwitchSet set = m_sets.value(track);
        for (const UmpPacket& packet : packets) {
            std::vector<std::uint8_t> bytes = midi::bytesFromUmp(packet);
            if (bytes.empty()) continue;
            m_received.push_back(Message{source, bytes});
            // Shorter messages are logged, but have no value byte to test, so they are neither key
            // switches nor notes.
            if (bytes.size() < 3) continue;
            // Drops the channel in the low four bits, so a switch matches on every channel: 0x93
            // becomes 0x90.
            const std::uint8_t kind = bytes[0] & 0xF0;
            bool keySwitch = false;
            for (const KeySwitch& s : set.switches) {
                if (s.number != bytes[1]) continue;
                // A note-on with velocity 0 is a note-off in MIDI, so it selects nothing.
                // Controllers and poly pressure match within an inclusive range: with low 0 and
                // high 63, a value of 40 selects and 64 doesn't.
                const bool match = (s.kind == KeySwitch::Kind::noteOn && kind == 0x90 && bytes[2] != 0) ||
                                   (s.kind == KeySwitch::Kind::controller && kind == 0xB0 &&
                                    s.low <= bytes[2] && bytes[2] <= s.high) ||
                                   (s.kind == KeySwitch::Kind::polyPressure && kind == 0xA0 &&
                                    s.low <= bytes[2] && bytes[2] <= s.high);
                if (!match) continue;
                // The first matching switch wins, and its articulation already applies to the
                // notes that follow in the same list.
                m_articulations.insert(track, s.articulation);
                keySwitch = true;
                break;
            }
            // A note that served as a key switch isn't recorded as music. The others keep the
            // articulation in force at their place in the list, even if a later switch changes it.
            if (!keySwitch && kind == 0x90 && bytes[2] != 0)
                played.emplace_back(m_articulations.value(track), midi::seconds(packet.timeStamp));
        }
    }
    // Outside this port's lock: the model takes its own.
    for (const auto& [articulation, at] : played)
        m_model.regions().recordNote(articulation, at);
}

MidiController::MidiController(const QString& name, MidiSystem& midi) : m_name(name), m_midi(midi) {
    m_client = m_midi.createClient(name, {});
    m_source = m_midi.createVirtualSource(m_client, name);
}

MidiController::~MidiController() {
    m_midi.disposeClient(m_client);
}

// All messages share one time stamp. If one can't be added to the list, the result is false and
// none of them is sent.
bool MidiController::send(const std::vector<std::vector<std::uint8_t>>& messages) {
    // A device stamps what it plays with the time it played it.
    const std::uint64_t now = midi::now();
    MidiPacketList list;
    for (const std::vector<std::uint8_t>& m : messages)
        if (!list.add(now, m)) return false;
    return m_midi.received(m_source, list);
}

} // namespace vl::sim
