/*
 * Collects the instrument's sound as mono chunks and rebuilds any stretch of it on request. Both
 * threads share the chunk list under one lock, held only to append, clear or copy the list; mixing
 * and assembling happen outside it. That works because a chunk's samples no longer change once it
 * is in the list.
 */
#include "Recorder.h"

namespace vl {

void Recorder::add(const PcmBuffer& buffer, const AudioTime& time) {
    const float* const* channels = buffer.floatChannelData();
    if (!channels) return;
    const int count = buffer.format().channelCount;
    const int frames = buffer.frameLength();
    auto mono = std::make_shared<std::vector<float>>(static_cast<std::size_t>(frames), 0.0f);
    float* out = mono->data();
    if (count == 2) {
        // The usual stereo pair, in a loop the compiler vectorises.
        const float* left = channels[0];
        const float* right = channels[1];
        for (int i = 0; i < frames; ++i)
            out[i] = (left[i] + right[i]) / 2.0f;
    } else if (count > 0) {
        // A buffer with no channels skips both loops and is kept as silence of its length.
        for (int i = 0; i < frames; ++i) {
            float sum = 0;
            for (int c = 0; c < count; ++c)
                sum += channels[c][i];
            (*mono)[static_cast<std::size_t>(i)] = sum / float(count);
        }
    }
    std::lock_guard guard(m_lock);
    m_chunks.push_back(Chunk{time.sampleTime, std::move(mono)});
}

void Recorder::reset() {
    std::lock_guard guard(m_lock);
    m_chunks.clear();
}

std::vector<float> Recorder::window(std::int64_t from, std::int64_t to) const {
    if (to - from < 1) return {};
    std::vector<Chunk> chunks;
    {
        std::lock_guard guard(m_lock);
        // Copies the shared pointers, not the samples, so the chunks stay alive even if reset runs
        // meanwhile.
        chunks = m_chunks;
    }
    std::vector<float> out(static_cast<std::size_t>(to - from), 0.0f);
    for (const Chunk& chunk : chunks) {
        const auto& data = *chunk.data;
        // For the window [100, 200), a chunk of 100 samples starting at 150 fills positions 50 to
        // 99; one outside gives first >= last and copies nothing.
        const std::int64_t first = std::max(from, chunk.start);
        const std::int64_t last = std::min(to, chunk.start + std::int64_t(data.size()));
        for (std::int64_t t = first; t < last; ++t)
            out[static_cast<std::size_t>(t - from)] = data[static_cast<std::size_t>(t - chunk.start)];
    }
    return out;
}

} // namespace vl
