/*
 * Checks the recorder that places audio buffers on a timeline of sample numbers and gives back any
 * stretch of it as mono. Chunks are added with the time of their first sample, then window() is
 * read with a start and an exclusive end. Places where nothing was recorded read as zero.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// All channels must be as long as the first, whose size sets the buffer's capacity, and samples
// must hold at least as many lists as there are channels.
PcmBuffer buffer(int channels, std::vector<std::vector<float>> samples) {
    PcmBuffer b(*AudioFormat::standard(48000, channels), int(samples[0].size()));
    b.setFrameLength(int(samples[0].size()));
    for (int c = 0; c < channels; ++c)
        std::copy(samples[std::size_t(c)].begin(), samples[std::size_t(c)].end(), b.floatChannelData()[c]);
    return b;
}

TEST(Recorder, MixesToMonoAtItsSampleTimes) {
    Recorder recorder;
    recorder.add(buffer(2, {{1, 1, 1}, {3, 5, -1}}), AudioTime::atSample(100, 48000));
    recorder.add(buffer(1, {{7, 8}}), AudioTime::atSample(103, 48000));
    // Channels are averaged: (1 + 3) / 2 = 2, (1 + 5) / 2 = 3, (1 - 1) / 2 = 0. The mono chunk
    // follows at 103 without a gap.
    EXPECT_EQ(recorder.window(100, 105), (std::vector<float>{2, 3, 0, 7, 8}));
    // Zeros before the first and after the last recorded sample.
    EXPECT_EQ(recorder.window(98, 101), (std::vector<float>{0, 0, 2}));
    EXPECT_EQ(recorder.window(104, 107), (std::vector<float>{8, 0, 0}));
    EXPECT_TRUE(recorder.window(100, 100).empty());
    EXPECT_TRUE(recorder.window(100, 90).empty());
}

TEST(Recorder, ALaterChunkWinsAndResetEmptiesIt) {
    Recorder recorder;
    recorder.add(buffer(1, {{1, 1, 1}}), AudioTime::atSample(0, 48000));
    recorder.add(buffer(1, {{4, 4}}), AudioTime::atSample(1, 48000));
    EXPECT_EQ(recorder.window(0, 3), (std::vector<float>{1, 4, 4}));
    recorder.reset();
    EXPECT_EQ(recorder.window(0, 3), (std::vector<float>{0, 0, 0}));
}

TEST(Recorder, IgnoresBuffersWithoutFloatsAndKeepsSilenceOfChannelless) {
    Recorder recorder;
    PcmBuffer ints(AudioFormat{48000, 2, SampleFormat::Int16, false}, 4);
    ints.setFrameLength(4);
    ints.int16ChannelData()[0][0] = 1000;
    recorder.add(ints, AudioTime::atSample(0, 48000));
    recorder.add(buffer(1, {{9, 9, 9, 9}}), AudioTime::atSample(4, 48000));
    PcmBuffer none(AudioFormat{48000, 0, SampleFormat::Float32, false}, 2);
    none.setFrameLength(2);
    recorder.add(none, AudioTime::atSample(5, 48000));
    // The integer buffer leaves 0 to 3 empty. The buffer without channels still has a length, so
    // its two frames overwrite the nines at 5 and 6 with silence.
    EXPECT_EQ(recorder.window(0, 8), (std::vector<float>{0, 0, 0, 0, 9, 0, 0, 9}));
}

} // namespace
} // namespace vl
