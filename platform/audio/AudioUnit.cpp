/*
 * Queues MIDI events by sample time and renders audio in pieces cut at those times, so that each
 * event takes effect on its own frame. schedule() fills the queue under m_eventLock; render()
 * takes out what is due and alternates between process() and handleMidi(). The saved state
 * combines the dictionary last set with the unit's own identity.
 */
#include "AudioUnit.h"

#include <algorithm>

namespace vl {

AudioUnit::AudioUnit(const ComponentDescription& description) : m_description(description) {}

AudioUnit::~AudioUnit() = default;

PlistValue::Dictionary AudioUnit::fullState() const {
    // The identity keys are written over the stored state, so a loaded dictionary cannot change
    // them; a stored name is kept.
    PlistValue::Dictionary state = m_extraState;
    state[QStringLiteral("type")] = qint64(m_description.componentType);
    state[QStringLiteral("subtype")] = qint64(m_description.componentSubType);
    state[QStringLiteral("manufacturer")] = qint64(m_description.componentManufacturer);
    state[QStringLiteral("version")] = qint64(0x10000);
    if (!state.contains(QStringLiteral("name"))) state[QStringLiteral("name")] = audioUnitName();
    return state;
}

void AudioUnit::setFullState(const PlistValue::Dictionary& state) {
    m_extraState = state;
}

AudioUnit::ScheduleMidiEventBlock AudioUnit::scheduleMidiEventBlock() {
    // An empty function tells the caller that the unit takes no MIDI.
    if (!acceptsMidi()) return {};
    return [this](std::int64_t sampleTime, std::uint8_t, std::span<const std::uint8_t> bytes) {
        schedule(sampleTime, bytes);
    };
}

void AudioUnit::schedule(std::int64_t sampleTime, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    // Only the first three bytes are kept, and the length says how many of them count.
    Event event{sampleTime, 0, static_cast<std::uint8_t>(std::min<std::size_t>(bytes.size(), 3)), {0, 0, 0}};
    std::copy_n(bytes.begin(), event.length, event.bytes);
    std::lock_guard guard(m_eventLock);
    event.order = m_nextOrder++;
    // Immediate events sort first: their time is below every real sample time.
    auto at = std::upper_bound(m_events.begin(), m_events.end(), event,
                               [](const Event& a, const Event& b) { return a.sampleTime < b.sampleTime; });
    // The position lies after events of equal time, so those keep their order of arrival.
    m_events.insert(at, event);
}

void AudioUnit::allocateRenderResources(double sampleRate, int maximumFrames) {
    // Set before prepare() runs, so that the rate is already in place there.
    m_sampleRate = sampleRate;
    m_allocated = true;
    prepare(sampleRate, maximumFrames);
}

void AudioUnit::deallocateRenderResources() {
    m_allocated = false;
}

void AudioUnit::prepare(double, int) {}

void AudioUnit::handleMidi(std::int64_t, std::span<const std::uint8_t>) {}

void AudioUnit::render(std::int64_t sampleTime, int frames, float* const* channels, int channelCount) {
    if (frames <= 0) return;
    // Starts from silence, for channels that process() leaves untouched.
    for (int c = 0; c < channelCount; ++c)
        std::fill_n(channels[c], frames, 0.0f);

    std::vector<Event> due;
    {
        // The lock covers only the removal, so other threads can schedule during processing; their
        // events wait for the next render.
        std::lock_guard guard(m_eventLock);
        auto end = std::find_if(m_events.begin(), m_events.end(),
                                [&](const Event& e) { return e.sampleTime >= sampleTime + frames; });
        due.assign(m_events.begin(), end);
        m_events.erase(m_events.begin(), end);
    }

    std::vector<float*> shifted(static_cast<std::size_t>(channelCount));
    int done = 0;
    // Renders up to a frame offset and remembers it; events on the same frame add no empty piece
    // between them.
    auto renderTo = [&](int until) {
        if (until <= done) return;
        for (int c = 0; c < channelCount; ++c)
            shifted[c] = channels[c] + done;
        process(sampleTime + done, until - done, shifted.data(), channelCount);
        done = until;
    };
    for (const Event& event : due) {
        // Events already past (or immediate) apply at the start of this render.
        const auto offset =
            static_cast<int>(std::clamp<std::int64_t>(event.sampleTime - sampleTime, 0, frames));
        // Audio before the event is rendered first. For 512 frames from 1000, an event at 1100
        // splits the block into 100 and 412 frames; one at 1512 stays queued.
        renderTo(offset);
        handleMidi(sampleTime + offset, std::span<const std::uint8_t>(event.bytes, event.length));
    }
    renderTo(frames);
}

} // namespace vl
