#pragma once

#include "MidiPackets.h"

#include <alsa/asoundlib.h>

#include <cstdint>
#include <span>
#include <vector>

namespace vl::alsa {

// A sequencer event for one complete MIDI 1.0 message (status byte first). A system-exclusive
// event points into `message`, which must outlive it. False for a message the sequencer has no
// event for, or an incomplete one. Only the event's type, channel and data are set.
bool eventFromMessage(std::span<const std::uint8_t> message, snd_seq_event_t& event);

// The MIDI 1.0 bytes of a sequencer event; nothing for an event that is no MIDI message (the
// announcements of the system port among them).
std::vector<std::uint8_t> messageFromEvent(const snd_seq_event_t& event);

// The event as the Universal MIDI Packets an input port of the MIDI 1.0 protocol delivers.
UmpEventList umpFromEvent(const snd_seq_event_t& event);

// True for the announcements of a client or port appearing, going or changing.
bool isSetupChange(const snd_seq_event_t& event);

} // namespace vl::alsa
