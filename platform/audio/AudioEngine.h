#pragma once

#include "AudioBuffer.h"
#include "AudioError.h"
#include "AudioUnitNode.h"
#include "OfflineTimeline.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vl {

// The output device the engine plays to (there is none: its rate and block size stand in for it).
struct EngineOptions {
    double outputSampleRate = 48000;
    // Frames rendered per block, as a sound card asks for them.
    int renderQuantum = 512;
};

// An audio engine: audio unit nodes connected to a main mixer that feeds the output. Started, it
// renders on its timeline in blocks of `renderQuantum` frames while the program waits, stamping each
// block with its sample time (from 0 at the first start); in manual rendering mode the caller pulls
// blocks with renderOffline() instead.
class AudioEngine final : private RenderSource {
public:
    // Buffer and the sample time of its first frame, on the node's render timeline.
    using TapBlock = std::function<void(const PcmBuffer& buffer, const AudioTime& when)>;
    enum class ManualRenderingStatus {
        Error = -1,
        Success = 0,
        InsufficientDataFromInputNode = 1,
        CannotDoInCurrentContext = 2
    };

    explicit AudioEngine(OfflineTimeline& timeline, EngineOptions options = {});
    ~AudioEngine() override;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void attach(const std::shared_ptr<AudioUnitNode>& node);
    // Also disconnects the node and removes its tap.
    void detach(const std::shared_ptr<AudioUnitNode>& node);
    // Connects output bus 0 of an attached node to the main mixer in `format` (float only).
    std::optional<AudioError> connectToMainMixer(const std::shared_ptr<AudioUnitNode>& node,
                                                 const AudioFormat& format);

    // The output node's format on `bus`: two channels at the output device's rate.
    AudioFormat outputFormat(int bus = 0) const;
    float mainMixerOutputVolume() const { return m_volume; }
    void setMainMixerOutputVolume(float volume) { m_volume = volume; }

    // Calls `block` with every `bufferSize` frames the node renders on `bus`, in the bus's own format.
    void installTap(const std::shared_ptr<AudioUnitNode>& node, int bus, int bufferSize, TapBlock block);
    void removeTap(const std::shared_ptr<AudioUnitNode>& node, int bus);

    // Prepares every connected node at the render rate and starts rendering.
    std::optional<AudioError> start();
    void stop();
    bool isRunning() const { return m_running; }

    // Manual rendering: the engine renders only when asked, into buffers of `format`, at most
    // `maximumFrameCount` frames at a time. Only while stopped.
    std::optional<AudioError> enableManualRenderingMode(const AudioFormat& format, int maximumFrameCount);
    bool isInManualRenderingMode() const { return m_manualFormat.has_value(); }
    std::optional<AudioFormat> manualRenderingFormat() const { return m_manualFormat; }
    int manualRenderingMaximumFrameCount() const { return m_manualMaximum; }
    // Renders `frames` frames of the main mixer's output into `buffer`.
    ManualRenderingStatus renderOffline(int frames, PcmBuffer& buffer,
                                        std::optional<AudioError>* error = nullptr);

    // The next sample time the engine renders.
    std::int64_t sampleTime() const { return m_sampleTime; }
    double renderSampleRate() const;

private:
    struct Tap {
        int bufferSize = 0;
        TapBlock block;
        std::unique_ptr<PcmBuffer> pending;
        std::int64_t pendingStart = 0;
    };
    struct Attached {
        std::shared_ptr<AudioUnitNode> node;
        std::optional<AudioFormat> format;
        std::optional<Tap> tap;
        std::vector<std::vector<float>> scratch;
        std::vector<float*> pointers;
    };

    double nextRenderTime() const override;
    void renderNext() override;
    // Renders one block of the graph; the mix goes to `mix` (per output channel) when given.
    void renderBlock(int frames, std::vector<std::vector<float>>* mix);
    void prepare(Attached& a, double rate, int maximum);
    void feedTap(Tap& tap, const AudioFormat& format, const std::vector<float*>& channels, int frames);
    Attached* find(const std::shared_ptr<AudioUnitNode>& node);
    const Attached* find(const std::shared_ptr<AudioUnitNode>& node) const;

    OfflineTimeline& m_timeline;
    EngineOptions m_options;
    std::vector<Attached> m_nodes;
    float m_volume = 1.0f;
    bool m_running = false;
    std::optional<AudioFormat> m_manualFormat;
    int m_manualMaximum = 0;
    std::int64_t m_sampleTime = 0;
    // Where the current run started, on the timeline and in samples.
    double m_runStart = 0;
    std::int64_t m_runStartSample = 0;
};

} // namespace vl
