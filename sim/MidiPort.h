#pragma once

#include "midi/MidiSystem.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <mutex>
#include <vector>

namespace vl::sim {

class LogicModel;

// One input of a track's articulation set as Logic applies it: a message of `kind` on `number`
// (a note, or a controller or poly-pressure value between `low` and `high`) selects `articulation`.
struct KeySwitch {
    enum class Kind { noteOn, polyPressure, controller };
    QString articulation;
    Kind kind = Kind::noteOn;
    int number = 0;
    int low = 0;
    int high = 127;
};

struct KeySwitchSet {
    QString name;
    QList<KeySwitch> switches;
};

// The simulated Logic as a client of the MIDI system: an input port connected to every source,
// again at every set-up change. A key switch of the playing track's set (the selected track, or
// while recording the take's) selects that articulation on the track; every message is recorded
// with the source it came from. A track's set and articulation stay with it across a rename.
// Messages arrive on the MIDI system's thread; every member locks.
class MidiPort {
public:
    struct Message {
        QString source;
        std::vector<std::uint8_t> bytes;
        bool operator==(const Message&) const = default;
    };

    MidiPort(LogicModel& model, MidiSystem& midi);
    ~MidiPort();
    MidiPort(const MidiPort&) = delete;
    MidiPort& operator=(const MidiPort&) = delete;

    void setKeySwitches(const QString& track, const KeySwitchSet& set);
    // The set of a track; an empty one when it has none.
    KeySwitchSet keySwitches(const QString& track) const;
    // The articulation Logic has selected on a track; empty before any.
    QString articulation(const QString& track) const;
    void setArticulation(const QString& track, const QString& articulation);
    // The name of the track Logic's inspector shows.
    QString selectedTrack() const;
    // The track the input plays: the selected one, or while recording the take's.
    QString playingTrack() const;

    std::vector<Message> received() const;
    void clearReceived();
    // Connects to every source now, as a set-up change does a little later.
    void connectAll();

private:
    void receive(const UmpEventList& packets, MidiConnectionRef connection);
    void renameTrack(const QString& from, const QString& to);

    LogicModel& m_model;
    MidiSystem& m_midi;
    MidiRef m_client = 0;
    MidiRef m_port = 0;
    mutable std::mutex m_mutex;
    QMap<QString, KeySwitchSet> m_sets;
    QMap<QString, QString> m_articulations;
    std::vector<Message> m_received;
};

// A MIDI device outside Logic and the program (an iPad remote, a keyboard): a client with one
// virtual source of the same name.
class MidiController {
public:
    MidiController(const QString& name, MidiSystem& midi);
    ~MidiController();
    MidiController(const MidiController&) = delete;
    MidiController& operator=(const MidiController&) = delete;

    QString name() const { return m_name; }
    MidiRef source() const { return m_source; }
    // Sends the messages in one packet list, stamped with the time they are played.
    bool send(const std::vector<std::vector<std::uint8_t>>& messages);

private:
    QString m_name;
    MidiSystem& m_midi;
    MidiRef m_client = 0;
    MidiRef m_source = 0;
};

} // namespace vl::sim
