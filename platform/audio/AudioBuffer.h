#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vl {

enum class SampleFormat { Float32, Int16 };

// The format of a stream or buffer of audio.
struct AudioFormat {
    double sampleRate = 0;
    int channelCount = 0;
    SampleFormat commonFormat = SampleFormat::Float32;
    bool interleaved = false;

    bool operator==(const AudioFormat&) const = default;

    // The standard format: non-interleaved 32-bit float. None when the rate or the channel count
    // cannot make a format.
    static std::optional<AudioFormat> standard(double sampleRate, int channels);
};

// A buffer of non-interleaved PCM frames.
class PcmBuffer final {
public:
    PcmBuffer(const AudioFormat& format, int frameCapacity);

    const AudioFormat& format() const { return m_format; }
    int frameCapacity() const { return m_capacity; }
    int frameLength() const { return m_length; }
    // Clamped to the capacity.
    void setFrameLength(int frames);

    // One pointer per channel; nullptr when the buffer does not hold floats.
    float* const* floatChannelData();
    const float* const* floatChannelData() const;
    std::int16_t* const* int16ChannelData();
    const std::int16_t* const* int16ChannelData() const;

    // Sets every sample of the first `frameLength` frames to 0.
    void clear();

    PcmBuffer(const PcmBuffer& other);
    PcmBuffer& operator=(const PcmBuffer& other);

private:
    void bind();

    AudioFormat m_format;
    int m_capacity = 0;
    int m_length = 0;
    std::vector<std::vector<float>> m_float;
    std::vector<std::vector<std::int16_t>> m_int16;
    std::vector<float*> m_floatPointers;
    std::vector<std::int16_t*> m_int16Pointers;
};

// A time on a render timeline.
struct AudioTime {
    std::int64_t sampleTime = 0;
    bool sampleTimeValid = false;
    double sampleRate = 0;

    static AudioTime atSample(std::int64_t sampleTime, double sampleRate) {
        return AudioTime{sampleTime, true, sampleRate};
    }
};

} // namespace vl
