/*
 * Checks when the audio engine renders, what its taps deliver and on which sample a MIDI message
 * takes effect. Nothing plays in real time: the engine is built on an OfflineTimeline, and runFor
 * moves that time forward and makes the due blocks render. A test unit turns each MIDI message
 * into a one-sample impulse, and a tap records the blocks and the position of each impulse for
 * comparison with computed sample numbers. The last engine test asks for its frames itself through
 * renderOffline.
 */
#include "audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace vl {
namespace {

// Writes 1 on the sample at which each MIDI message arrives, 0 elsewhere.
class ImpulseUnit final : public AudioUnit {
public:
    ImpulseUnit()
        : AudioUnit(ComponentDescription{fourCharCode("aumu"), fourCharCode("Imps"), fourCharCode("Test")}) {}
    QString audioUnitName() const override { return QStringLiteral("Impulse"); }

protected:
    bool acceptsMidi() const override { return true; }
    // Neither the time nor the bytes are kept: the message only marks the next process call, which
    // writes its impulse on its first frame. An impulse in mid-block therefore needs the block to
    // be split there, with a process call that starts on the message's sample.
    void handleMidi(std::int64_t, std::span<const std::uint8_t>) override { m_pending = true; }
    // Only the impulse is written, so the zeros elsewhere rely on the channels arriving cleared.
    // The mark is dropped after each call, so one message gives one impulse.
    void process(std::int64_t, int frames, float* const* channels, int channelCount) override {
        if (m_pending && frames > 0)
            for (int c = 0; c < channelCount; ++c)
                channels[c][0] = 1.0f;
        m_pending = false;
    }

private:
    bool m_pending = false;
};

struct Block {
    std::int64_t start;
    int frames;
    int channels;
};

class AudioEngineTest : public ::testing::Test {
protected:
    std::shared_ptr<AudioUnitNode> makeNode() {
        return std::make_shared<AudioUnitNode>(std::make_unique<ImpulseUnit>());
    }

    // Starts `engine` with `node` tapped; every tapped sample lands in `samples` by its sample time.
    void startTapped(AudioEngine& engine, const std::shared_ptr<AudioUnitNode>& node, int tapSize = 512) {
        // Attaching, connecting and start follow in this order, with the tap in place before the
        // start so that the block at sample 0 is recorded too. The calls under ASSERT_FALSE return
        // an error, and an empty one means success.
        engine.attach(node);
        ASSERT_FALSE(
            engine.connectToMainMixer(node, *AudioFormat::standard(engine.outputFormat().sampleRate, 2)));
        engine.installTap(node, 0, tapSize, [this](const PcmBuffer& buffer, const AudioTime& when) {
            blocks.push_back({when.sampleTime, buffer.frameLength(), buffer.format().channelCount});
            ASSERT_NE(buffer.floatChannelData(), nullptr);
            // Only the second channel is read, so an impulse is found only if the signal reaches
            // both sides of the stereo format. The block's start plus the index gives its absolute
            // position.
            for (int i = 0; i < buffer.frameLength(); ++i)
                if (buffer.floatChannelData()[1][i] != 0) impulses.push_back(when.sampleTime + i);
        });
        ASSERT_FALSE(engine.start());
    }

    OfflineTimeline timeline;
    std::vector<Block> blocks;
    std::vector<std::int64_t> impulses;
};

TEST_F(AudioEngineTest, RendersWhileTheProgramWaitsInStampedStereoFloatBlocks) {
    AudioEngine engine(timeline, EngineOptions{48000, 512});
    auto node = makeNode();
    EXPECT_FALSE(node->lastRenderTime());
    startTapped(engine, node);

    // The fifth block runs to sample 2560, past the 2400 that have elapsed: a block is rendered as
    // soon as its start is reached.
    timeline.runFor(0.05); // 2400 samples: blocks start at 0, 512 … 2048
    ASSERT_EQ(blocks.size(), 5u);
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        EXPECT_EQ(blocks[k].start, std::int64_t(k) * 512);
        EXPECT_EQ(blocks[k].frames, 512);
        EXPECT_EQ(blocks[k].channels, 2);
    }
    ASSERT_TRUE(node->lastRenderTime());
    EXPECT_EQ(node->lastRenderTime()->sampleTime, 2048);

    // After stop, a whole second brings no new block, and the node keeps its last render time.
    engine.stop();
    timeline.runFor(1);
    EXPECT_EQ(blocks.size(), 5u);
    EXPECT_EQ(node->lastRenderTime()->sampleTime, 2048);
}

TEST_F(AudioEngineTest, TapCollectsItsOwnBufferSizeWhateverTheRenderBlock) {
    AudioEngine engine(timeline, EngineOptions{44100, 256});
    auto node = makeNode();
    startTapped(engine, node, 512);
    std::vector<std::int64_t> renderTimes;
    for (int i = 0; i < 200; ++i) {
        // 2 ms is about 88 samples, less than a block of 256, so no render time can be skipped
        // between two looks. The differences of exactly 256 below depend on that.
        timeline.runFor(0.002);
        const auto t = node->lastRenderTime()->sampleTime;
        if (renderTimes.empty() || renderTimes.back() != t) renderTimes.push_back(t);
    }
    for (std::size_t i = 1; i < renderTimes.size(); ++i)
        EXPECT_EQ(renderTimes[i] - renderTimes[i - 1], 256);
    ASSERT_GE(blocks.size(), 2u);
    // A tap buffer of 512 gathers two renders of 256, and the buffers follow one another without
    // gap or overlap.
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        EXPECT_EQ(blocks[k].start, std::int64_t(k) * 512);
        EXPECT_EQ(blocks[k].frames, 512);
    }
}

TEST_F(AudioEngineTest, MidiArrivesAtItsExactSampleTime) {
    AudioEngine engine(timeline, EngineOptions{48000, 512});
    auto node = makeNode();
    startTapped(engine, node);
    auto schedule = node->auAudioUnit().scheduleMidiEventBlock();
    ASSERT_TRUE(schedule);
    const std::uint8_t on[3] = {0x90, 60, 100};
    // Inside a block, on its last sample, on the first sample of the next block, in time order
    // whatever the order of scheduling.
    for (std::int64_t t : {4000, 1023, 1000, 1024})
        schedule(t, 0, on);
    // 4800 samples, enough to pass the latest message at 4000.
    timeline.runFor(0.1);
    EXPECT_EQ(impulses, (std::vector<std::int64_t>{1000, 1023, 1024, 4000}));
}

TEST_F(AudioEngineTest, ImmediateAndLateMidiApplyAtTheNextBlock) {
    AudioEngine engine(timeline, EngineOptions{48000, 512});
    auto node = makeNode();
    startTapped(engine, node);
    timeline.runFor(0.02); // blocks at 0 and 512 rendered
    // 960 samples have elapsed and the blocks at 0 and 512 are done, so a note without a time
    // lands on the next block start, 1024.
    node->startNote(60, 100, 0);
    timeline.runFor(0.02);
    auto schedule = node->auAudioUnit().scheduleMidiEventBlock();
    const std::uint8_t on[3] = {0x90, 61, 100};
    schedule(10, 0, on); // long past
    timeline.runFor(0.02);
    ASSERT_EQ(impulses.size(), 2u);
    EXPECT_EQ(impulses[0], 1024);
    // The late message must fall on some block start after the first impulse. It is neither
    // dropped nor placed at sample 10, which has already been rendered.
    EXPECT_EQ(impulses[1] % 512, 0);
    EXPECT_GT(impulses[1], impulses[0]);
}

TEST_F(AudioEngineTest, StartRefusesAConnectionAtAnotherRate) {
    AudioEngine engine(timeline, EngineOptions{48000, 512});
    auto node = makeNode();
    engine.attach(node);
    // The connection itself is accepted at 44100. The mismatch with the engine's 48000 is reported
    // by start, which leaves the engine stopped.
    ASSERT_FALSE(engine.connectToMainMixer(node, *AudioFormat::standard(44100, 2)));
    const auto error = engine.start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AudioErrorCode::InvalidFormat);
    EXPECT_FALSE(engine.isRunning());
}

TEST_F(AudioEngineTest, ManualRenderingRendersOnlyWhenAskedAndChecksItsBuffer) {
    AudioEngine engine(timeline, EngineOptions{48000, 512});
    auto node = makeNode();
    engine.attach(node);
    const auto format = *AudioFormat::standard(48000, 2);
    ASSERT_FALSE(engine.connectToMainMixer(node, format));
    PcmBuffer buffer(format, 256);
    std::optional<AudioError> error;
    // Before manual mode is enabled, asking for frames is an error.
    EXPECT_EQ(engine.renderOffline(256, buffer, &error), AudioEngine::ManualRenderingStatus::Error);
    EXPECT_TRUE(error);

    ASSERT_FALSE(engine.enableManualRenderingMode(format, 256));
    ASSERT_FALSE(engine.start());
    node->startNote(60, 100, 0);
    timeline.runFor(1); // waiting renders nothing in manual mode
    EXPECT_FALSE(node->lastRenderTime());

    EXPECT_EQ(engine.renderOffline(256, buffer, &error), AudioEngine::ManualRenderingStatus::Success);
    // The failed call above left an error in this same variable, so a successful call has to clear
    // it.
    EXPECT_FALSE(error);
    EXPECT_EQ(buffer.frameLength(), 256);
    // The note started before the idle second is still waiting and comes out on the very first
    // frame, on both channels.
    EXPECT_EQ(buffer.floatChannelData()[0][0], 1.0f);
    EXPECT_EQ(buffer.floatChannelData()[1][0], 1.0f);
    EXPECT_EQ(node->lastRenderTime()->sampleTime, 0);

    // 512 frames exceed both the buffer and the maximum given to enableManualRenderingMode. The
    // refused call does not advance the time, which stays at the 256 frames already rendered.
    EXPECT_EQ(engine.renderOffline(512, buffer, &error), AudioEngine::ManualRenderingStatus::Error);
    EXPECT_TRUE(error);
    EXPECT_EQ(engine.sampleTime(), 256);
}

// A buffer gives a pointer only for the sample type it holds and null for the other, so callers
// can test the pointer. A rate or channel count of zero gives no format at all.
TEST(PcmBuffer, FloatDataOnlyForFloatBuffers) {
    PcmBuffer floats(*AudioFormat::standard(48000, 2), 16);
    EXPECT_NE(floats.floatChannelData(), nullptr);
    EXPECT_EQ(floats.int16ChannelData(), nullptr);
    PcmBuffer ints(AudioFormat{48000, 2, SampleFormat::Int16, false}, 16);
    EXPECT_EQ(ints.floatChannelData(), nullptr);
    EXPECT_NE(ints.int16ChannelData(), nullptr);
    EXPECT_FALSE(AudioFormat::standard(0, 2));
    EXPECT_FALSE(AudioFormat::standard(48000, 0));
}

} // namespace
} // namespace vl
