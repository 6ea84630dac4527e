#pragma once

#include "midi/MidiSystem.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace vl {

// The program's own virtual MIDI source: every message the program plays into Logic (key
// switches, the key switch at the start of a take, warm-up notes) goes out through `sendRaw`.
// The client "VelmorShortCuts CC" and its source "VelmorShortCuts" are made by the first send;
// the listener recognises the source by that name. Main thread.
class Expression final : public QObject {
    Q_OBJECT
public:
    static inline const QString clientName = QStringLiteral("VelmorShortCuts CC");
    static inline const QString sourceName = QStringLiteral("VelmorShortCuts");

    explicit Expression(MidiSystem& midi, QObject* parent = nullptr);
    ~Expression() override;

    // Sends the messages (each the complete bytes of one MIDI 1.0 message, status first) in order,
    // in one packet list with time stamp 0. An empty list sends nothing and makes nothing.
    // Messages beyond one packet list's buffer go out in further lists, in order.
    void sendRaw(const std::vector<std::vector<std::uint8_t>>& messages);

    // Set once the first send tried to make the client and the source, whether or not it could:
    // a failed set-up is not tried again, and sends then have no effect.
    bool ready() const { return m_ready; }
    MidiRef client() const { return m_client; }
    MidiRef source() const { return m_source; }

    // Logic's Record state, as the inspector watcher last read it.
    bool recording() const { return m_recording; }
    void setRecording(bool recording) { m_recording = recording; }

    // The developer's own machine: one of the folders "DEV APP QX/VelmorPatch" or
    // "DEV APP QX/OLD/VelmorPatch" exists in the home folder. Read at each call.
    static bool isOrwenSetup();

private:
    void setUp();

    MidiSystem& m_midi;
    MidiRef m_client = 0;
    MidiRef m_source = 0;
    bool m_ready = false;
    bool m_recording = false;
};

} // namespace vl
