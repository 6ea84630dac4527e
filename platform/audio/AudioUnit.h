#pragma once

#include "ComponentDescription.h"
#include "core/Plist.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vl {

// What a unit's window shows: its name, its maker and its parameters as rows of a name and a value.
struct AudioUnitView {
    QString name;
    QString manufacturer;
    std::vector<std::pair<QString, QString>> parameters;
};

// A hosted audio unit: the base of every component of the registry. The engine renders it block by
// block; MIDI scheduled at absolute sample times is delivered at exactly those samples.
class AudioUnit {
public:
    // The sample time that means "at the start of the next render".
    static constexpr std::int64_t eventSampleTimeImmediate = static_cast<std::int64_t>(0xffffffff00000000ull);

    // MIDI on `cable` at `sampleTime` of the render timeline (1 to 3 bytes of one message).
    using ScheduleMidiEventBlock =
        std::function<void(std::int64_t sampleTime, std::uint8_t cable, std::span<const std::uint8_t> bytes)>;

    explicit AudioUnit(const ComponentDescription& description);
    virtual ~AudioUnit();
    AudioUnit(const AudioUnit&) = delete;
    AudioUnit& operator=(const AudioUnit&) = delete;

    const ComponentDescription& componentDescription() const { return m_description; }
    virtual QString audioUnitName() const = 0;
    virtual QString manufacturerName() const { return {}; }

    bool isOutOfProcess() const { return m_outOfProcess; }
    void setOutOfProcess(bool outOfProcess) { m_outOfProcess = outOfProcess; }

    // The full state as a class-info dictionary; it always holds "type", "subtype" and
    // "manufacturer" (numbers), "version" and "name".
    virtual PlistValue::Dictionary fullState() const;
    // Takes a full state. Keys the unit does not know are kept and given back by fullState().
    virtual void setFullState(const PlistValue::Dictionary& state);

    // The content of the unit's window, read afresh on the thread that renders it; none when the
    // unit has no window.
    virtual std::optional<AudioUnitView> view() const { return std::nullopt; }

    // The processing latency in seconds the unit reports.
    virtual double latency() const { return 0; }

    virtual int outputBusCount() const { return 1; }
    virtual int outputChannelCount(int bus) const { return bus == 0 ? 2 : 0; }

    // Empty when the unit takes no MIDI.
    ScheduleMidiEventBlock scheduleMidiEventBlock();

    // The engine's side.
    void allocateRenderResources(double sampleRate, int maximumFrames);
    void deallocateRenderResources();
    bool renderResourcesAllocated() const { return m_allocated; }
    double sampleRate() const { return m_sampleRate; }
    // Renders `frames` frames starting at `sampleTime` into `channels` (each `frames` long), after
    // delivering every MIDI event due in that range at its own sample.
    void render(std::int64_t sampleTime, int frames, float* const* channels, int channelCount);

protected:
    virtual bool acceptsMidi() const { return false; }
    virtual void prepare(double sampleRate, int maximumFrames);
    // One MIDI message, delivered at `sampleTime` (the first sample it applies to).
    virtual void handleMidi(std::int64_t sampleTime, std::span<const std::uint8_t> bytes);
    // Fills `frames` frames starting at `sampleTime`; the buffers hold zeros on entry.
    virtual void process(std::int64_t sampleTime, int frames, float* const* channels, int channelCount) = 0;

    // The state keys of setFullState that are not the unit's own.
    PlistValue::Dictionary m_extraState;

private:
    struct Event {
        std::int64_t sampleTime;
        std::uint64_t order;
        std::uint8_t length;
        std::uint8_t bytes[3];
    };
    void schedule(std::int64_t sampleTime, std::span<const std::uint8_t> bytes);

    ComponentDescription m_description;
    bool m_outOfProcess = false;
    bool m_allocated = false;
    double m_sampleRate = 44100;
    std::mutex m_eventLock;
    std::vector<Event> m_events; // ordered by sample time, then by arrival
    std::uint64_t m_nextOrder = 0;
};

} // namespace vl
