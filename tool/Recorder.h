#pragma once

#include "audio/AudioBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vl {

// What the hosted instrument played, in mono, stamped with render-timeline sample times. The tap
// thread adds; the main thread cuts windows out and clears it before each measurement.
class Recorder final {
public:
    Recorder() = default;

    // Mixes `buffer` to mono and keeps it at the time's sample time. A buffer without float data is
    // ignored.
    void add(const PcmBuffer& buffer, const AudioTime& time);
    void reset();
    // The sound of the sample times [from, to): zeros where nothing was recorded, later chunks over
    // earlier ones.
    std::vector<float> window(std::int64_t from, std::int64_t to) const;

private:
    struct Chunk {
        std::int64_t start;
        std::shared_ptr<const std::vector<float>> data;
    };
    mutable std::mutex m_lock;
    std::vector<Chunk> m_chunks;
};

} // namespace vl
