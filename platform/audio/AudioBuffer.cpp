/*
 * Holds audio samples in one vector per channel and offers them as C-style arrays of channel
 * pointers. The sample format picks which of the two vector sets is filled; the other stays empty.
 * The pointer lists refer into the buffer's own vectors, so each constructor and the assignment
 * end with bind(). Capacity is the allocated size, while length, 0 at first, says how many frames
 * are in use.
 */
#include "AudioBuffer.h"

#include <algorithm>

namespace vl {

std::optional<AudioFormat> AudioFormat::standard(double sampleRate, int channels) {
    // Written as a negation so that a NaN rate is refused too.
    if (!(sampleRate > 0) || channels < 1 || channels > 64) return std::nullopt;
    return AudioFormat{sampleRate, channels, SampleFormat::Float32, false};
}

PcmBuffer::PcmBuffer(const AudioFormat& format, int frameCapacity)
    : m_format(format), m_capacity(std::max(0, frameCapacity)) {
    const auto channels = static_cast<std::size_t>(std::max(0, format.channelCount));
    if (format.commonFormat == SampleFormat::Float32)
        m_float.assign(channels, std::vector<float>(static_cast<std::size_t>(m_capacity), 0.0f));
    else
        m_int16.assign(channels, std::vector<std::int16_t>(static_cast<std::size_t>(m_capacity), 0));
    bind();
}

// The pointer lists are not copied, as they would point into the other buffer. Moves also come
// here, since declaring the copy operations leaves the class without implicit moves.
PcmBuffer::PcmBuffer(const PcmBuffer& other)
    : m_format(other.m_format), m_capacity(other.m_capacity), m_length(other.m_length),
      m_float(other.m_float), m_int16(other.m_int16) {
    bind();
}

PcmBuffer& PcmBuffer::operator=(const PcmBuffer& other) {
    if (this != &other) {
        m_format = other.m_format;
        m_capacity = other.m_capacity;
        m_length = other.m_length;
        m_float = other.m_float;
        m_int16 = other.m_int16;
        // Assigning the vectors may have reallocated them, which leaves the old pointers dangling.
        bind();
    }
    return *this;
}

void PcmBuffer::bind() {
    m_floatPointers.clear();
    m_int16Pointers.clear();
    for (auto& channel : m_float)
        m_floatPointers.push_back(channel.data());
    for (auto& channel : m_int16)
        m_int16Pointers.push_back(channel.data());
}

void PcmBuffer::setFrameLength(int frames) {
    m_length = std::clamp(frames, 0, m_capacity);
}

namespace {
// The channel list of a float buffer without channels: valid, and empty.
float* const g_noChannel[1] = {nullptr};
} // namespace

float* const* PcmBuffer::floatChannelData() {
    if (m_format.commonFormat != SampleFormat::Float32) return nullptr;
    // A null result means the wrong sample format, so a float buffer without channels still
    // returns a list.
    return m_floatPointers.empty() ? g_noChannel : m_floatPointers.data();
}

const float* const* PcmBuffer::floatChannelData() const {
    if (m_format.commonFormat != SampleFormat::Float32) return nullptr;
    return m_floatPointers.empty() ? g_noChannel : m_floatPointers.data();
}

std::int16_t* const* PcmBuffer::int16ChannelData() {
    return m_format.commonFormat == SampleFormat::Int16 && !m_int16Pointers.empty() ? m_int16Pointers.data()
                                                                                    : nullptr;
}

const std::int16_t* const* PcmBuffer::int16ChannelData() const {
    return m_format.commonFormat == SampleFormat::Int16 && !m_int16Pointers.empty() ? m_int16Pointers.data()
                                                                                    : nullptr;
}

void PcmBuffer::clear() {
    // Frames past the length keep their samples; on a new buffer, whose length is 0, this does
    // nothing.
    for (auto& channel : m_float)
        std::fill_n(channel.begin(), m_length, 0.0f);
    for (auto& channel : m_int16)
        std::fill_n(channel.begin(), m_length, std::int16_t(0));
}

} // namespace vl
