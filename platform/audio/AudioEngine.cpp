/*
 * Renders the attached nodes block by block, hands their samples to taps and, in manual mode, sums
 * them into the caller's buffer. A node is attached first, then connected with a format; start()
 * prepares its buffers. On the timeline, nextRenderTime() says when a block is due and
 * renderNext() renders it without a mix; in manual mode renderOffline() asks for the block. Both
 * paths meet in renderBlock(), which advances m_sampleTime, the one clock for events, taps and
 * block times.
 */
#include "AudioEngine.h"

#include <algorithm>

namespace vl {

AudioEngine::AudioEngine(OfflineTimeline& timeline, EngineOptions options)
    : m_timeline(timeline), m_options(options) {
    if (m_options.renderQuantum < 1) m_options.renderQuantum = 512;
}

AudioEngine::~AudioEngine() {
    // The timeline must let go of the engine before it dies. The nodes are shared and may outlive
    // it, so their back pointers are cleared next.
    stop();
    for (auto& a : m_nodes)
        a.node->m_engine = nullptr;
}

AudioEngine::Attached* AudioEngine::find(const std::shared_ptr<AudioUnitNode>& node) {
    for (auto& a : m_nodes)
        if (a.node == node) return &a;
    return nullptr;
}

const AudioEngine::Attached* AudioEngine::find(const std::shared_ptr<AudioUnitNode>& node) const {
    for (const auto& a : m_nodes)
        if (a.node == node) return &a;
    return nullptr;
}

void AudioEngine::attach(const std::shared_ptr<AudioUnitNode>& node) {
    if (!node || find(node)) return;
    // Without a format the node is skipped by start() and renderBlock() until it is connected.
    m_nodes.push_back(Attached{node, std::nullopt, std::nullopt, {}, {}});
    node->m_engine = this;
}

void AudioEngine::detach(const std::shared_ptr<AudioUnitNode>& node) {
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Attached& a) { return a.node == node; });
    if (it == m_nodes.end()) return;
    it->node->m_engine = nullptr;
    it->node->m_format.reset();
    it->node->auAudioUnit().deallocateRenderResources();
    m_nodes.erase(it);
}

std::optional<AudioError> AudioEngine::connectToMainMixer(const std::shared_ptr<AudioUnitNode>& node,
                                                          const AudioFormat& format) {
    Attached* a = find(node);
    if (!a)
        return audioError(AudioErrorCode::InvalidFormat, QStringLiteral("Nœud audio non attaché au moteur."));
    if (format.commonFormat != SampleFormat::Float32 || !(format.sampleRate > 0) || format.channelCount < 1)
        return audioError(AudioErrorCode::InvalidFormat,
                          QStringLiteral("Format de connexion audio invalide."));
    a->format = format;
    // The node keeps a copy of the format, which detach() resets.
    node->m_format = format;
    return std::nullopt;
}

AudioFormat AudioEngine::outputFormat(int) const {
    return AudioFormat{m_options.outputSampleRate, 2, SampleFormat::Float32, false};
}

double AudioEngine::renderSampleRate() const {
    return m_manualFormat ? m_manualFormat->sampleRate : m_options.outputSampleRate;
}

void AudioEngine::installTap(const std::shared_ptr<AudioUnitNode>& node, int bus, int bufferSize,
                             TapBlock block) {
    Attached* a = find(node);
    // A bad request is dropped silently: the node must be attached, the bus 0 and the block
    // callable.
    if (!a || bus != 0 || bufferSize < 1 || !block) return;
    // Replaces an earlier tap together with its partly filled buffer.
    a->tap = Tap{bufferSize, std::move(block), nullptr, 0};
}

void AudioEngine::removeTap(const std::shared_ptr<AudioUnitNode>& node, int bus) {
    if (Attached* a = find(node); a && bus == 0) a->tap.reset();
}

std::optional<AudioError> AudioEngine::start() {
    if (m_running) return std::nullopt;
    const double rate = renderSampleRate();
    if (!(rate > 0))
        return audioError(AudioErrorCode::InvalidFormat,
                          QStringLiteral("Fréquence d'échantillonnage invalide."));
    // The largest block a node will be asked for: the caller's limit in manual mode, otherwise the
    // render quantum.
    const int maximum = m_manualFormat ? m_manualMaximum : m_options.renderQuantum;
    for (auto& a : m_nodes) {
        if (!a.format) continue;
        // Nothing here resamples, so a node at 44100 Hz cannot join a 48000 Hz render; the engine
        // then stays stopped.
        if (a.format->sampleRate != rate)
            return audioError(AudioErrorCode::InvalidFormat,
                              QStringLiteral("Format à %1 Hz, le moteur rend à %2 Hz.")
                                  .arg(a.format->sampleRate)
                                  .arg(rate));
        prepare(a, rate, maximum);
    }
    m_running = true;
    // In manual mode the engine is not put on the timeline, as the caller asks for the blocks.
    if (!m_manualFormat) {
        m_runStart = m_timeline.now();
        // Sample time goes on across stops, so each run notes where it began and its first block
        // is due at the moment of the start.
        m_runStartSample = m_sampleTime;
        m_timeline.addSource(this);
    }
    return std::nullopt;
}

void AudioEngine::prepare(Attached& a, double rate, int maximum) {
    a.node->auAudioUnit().allocateRenderResources(rate, maximum);
    a.scratch.assign(static_cast<std::size_t>(a.format->channelCount),
                     std::vector<float>(static_cast<std::size_t>(maximum), 0.0f));
    // Assigning the scratch vectors may move their samples, so the pointers are collected afresh.
    a.pointers.clear();
    for (auto& channel : a.scratch)
        a.pointers.push_back(channel.data());
}

void AudioEngine::stop() {
    if (!m_running) return;
    m_running = false;
    m_timeline.removeSource(this);
}

std::optional<AudioError> AudioEngine::enableManualRenderingMode(const AudioFormat& format,
                                                                 int maximumFrameCount) {
    // The mode decides the rate and block size the nodes were prepared for, and whether the
    // timeline drives the engine, so it cannot change during a run.
    if (m_running)
        return audioError(AudioErrorCode::NotInManualRendering,
                          QStringLiteral("Le moteur doit être arrêté pour passer en rendu manuel."));
    if (format.commonFormat != SampleFormat::Float32 || !(format.sampleRate > 0) || format.channelCount < 1 ||
        maximumFrameCount < 1)
        return audioError(AudioErrorCode::InvalidFormat, QStringLiteral("Format de rendu manuel invalide."));
    m_manualFormat = format;
    m_manualMaximum = maximumFrameCount;
    return std::nullopt;
}

AudioEngine::ManualRenderingStatus AudioEngine::renderOffline(int frames, PcmBuffer& buffer,
                                                              std::optional<AudioError>* error) {
    auto fail = [&](const QString& text) {
        if (error) *error = audioError(AudioErrorCode::NotInManualRendering, text);
        return ManualRenderingStatus::Error;
    };
    if (!m_manualFormat) return fail(QStringLiteral("Le moteur n'est pas en rendu manuel."));
    if (!m_running) return fail(QStringLiteral("Le moteur n'est pas démarré."));
    // A block above the manual maximum would exceed what the nodes were prepared for. The capacity
    // test matters because setFrameLength() would clamp silently while the copy below writes all
    // the frames.
    if (frames < 1 || frames > m_manualMaximum || frames > buffer.frameCapacity() ||
        !buffer.floatChannelData())
        return fail(QStringLiteral("Tampon de rendu invalide."));
    std::vector<std::vector<float>> mix;
    renderBlock(frames, &mix);
    buffer.setFrameLength(frames);
    float* const* out = buffer.floatChannelData();
    // Channels wrap when the buffer has more than the mix: four buffer channels get mix channels
    // 0, 1, 0, 1. The mix has at least one, as enableManualRenderingMode() requires it.
    for (int c = 0; c < buffer.format().channelCount; ++c)
        std::copy_n(mix[static_cast<std::size_t>(c) % mix.size()].begin(), frames, out[c]);
    if (error) error->reset();
    return ManualRenderingStatus::Success;
}

double AudioEngine::nextRenderTime() const {
    if (!m_running || m_manualFormat) return OfflineTimeline::never;
    // Computed from the run's total samples, so rounding does not add up over blocks. With a start
    // at 2 s, 48000 Hz and one block of 512 done, the next is due at about 2.0107 s.
    return m_runStart + double(m_sampleTime - m_runStartSample) / m_options.outputSampleRate;
}

void AudioEngine::renderNext() {
    renderBlock(m_options.renderQuantum, nullptr);
}

void AudioEngine::renderBlock(int frames, std::vector<std::vector<float>>* mix) {
    const int outChannels = m_manualFormat ? m_manualFormat->channelCount : 2;
    if (mix)
        mix->assign(static_cast<std::size_t>(outChannels),
                    std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
    // Every node renders from the same start, which keeps their events and taps aligned.
    const std::int64_t start = m_sampleTime;
    for (auto& a : m_nodes) {
        if (!a.format) continue;
        const int channels = a.format->channelCount;
        // A node connected while running is prepared on its first block.
        if (a.pointers.size() != static_cast<std::size_t>(channels) ||
            a.scratch[0].size() < std::size_t(frames))
            prepare(a, renderSampleRate(), std::max(frames, m_options.renderQuantum));
        a.node->auAudioUnit().render(start, frames, a.pointers.data(), channels);
        a.node->m_lastRenderTime = AudioTime::atSample(start, a.format->sampleRate);
        // The tap gets the node's own samples, before the mixer volume and the channel mapping.
        if (a.tap) feedTap(*a.tap, *a.format, a.pointers, frames);
        if (mix) {
            for (int c = 0; c < outChannels; ++c) {
                // A mono node feeds every output channel; with two outputs, a node of four
                // channels gives only its first two.
                const float* in = a.pointers[static_cast<std::size_t>(c % channels)];
                auto& out = (*mix)[static_cast<std::size_t>(c)];
                for (int i = 0; i < frames; ++i)
                    out[static_cast<std::size_t>(i)] += in[i] * m_volume;
            }
        }
    }
    // Advanced after the loop, since feedTap() still counts from the start of this block.
    m_sampleTime += frames;
}

// Collects blocks into buffers of the tap's size, whatever the block size. With a size of 1200 and
// blocks of 512, the third block adds 176 frames, delivers the buffer stamped 0, and puts its
// other 336 into a new one stamped 1200. A partly filled buffer waits for later blocks.
void AudioEngine::feedTap(Tap& tap, const AudioFormat& format, const std::vector<float*>& channels,
                          int frames) {
    int done = 0;
    while (done < frames) {
        if (!tap.pending) {
            tap.pending = std::make_unique<PcmBuffer>(format, tap.bufferSize);
            tap.pendingStart = m_sampleTime + done;
        }
        PcmBuffer& p = *tap.pending;
        // Takes what is left of the block or what still fits, whichever is smaller.
        const int take = std::min(frames - done, p.frameCapacity() - p.frameLength());
        float* const* dst = p.floatChannelData();
        for (int c = 0; c < format.channelCount; ++c)
            std::copy_n(channels[static_cast<std::size_t>(c)] + done, take, dst[c] + p.frameLength());
        p.setFrameLength(p.frameLength() + take);
        done += take;
        if (p.frameLength() == p.frameCapacity()) {
            // Moving the buffer out leaves pending empty, so the next pass opens a new one with
            // its own start time.
            auto full = std::move(tap.pending);
            tap.block(*full, AudioTime::atSample(tap.pendingStart, format.sampleRate));
        }
    }
}

} // namespace vl
