/*
 * Checks how the registry stores, finds, lists and replaces audio components, and how it builds
 * nodes from them. The fixture installs an offline timeline as the clock and fills one registry
 * with the built-ins; tests that need other contents make a local one. Instantiation answers
 * through a callback, so a test starts it, runs the timeline, and only then reads the shared
 * Result.
 */
#include "audio/ComponentRegistry.h"

#include "audio/BuiltinSynth.h"
#include "audio/OfflineTimeline.h"
#include "audio/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// The flag is separate from node and error so that a callback that has not run yet can be told
// from one that has answered.
struct Result {
    bool done = false;
    std::shared_ptr<AudioUnitNode> node;
    std::optional<AudioError> error;
};

class ComponentRegistryTest : public ::testing::Test {
protected:
    ComponentRegistryTest() : m_clock(timeline) { ComponentRegistry::addBuiltIns(machine); }

    // The callback holds its own reference to the Result, so an answer that comes after this
    // helper has returned still has somewhere to write.
    std::shared_ptr<Result> instantiate(const ComponentRegistry& registry, const ComponentDescription& d,
                                        bool outOfProcess = false) {
        auto result = std::make_shared<Result>();
        registry.instantiate(d, InstantiationOptions{outOfProcess}, [result](auto node, auto error) {
            result->node = std::move(node);
            result->error = std::move(error);
            result->done = true;
        });
        return result;
    }

    OfflineTimeline timeline;
    // The built-in components, as the program's registry holds them.
    ComponentRegistry machine;

private:
    // Declared after timeline, so it is built once the timeline exists and is destroyed before it.
    ScopedClock m_clock;
};

TEST_F(ComponentRegistryTest, TheMachineHasTheSimulatedInstrumentAndTheBuiltInSynth) {
    const auto& registry = machine;
    // A code packs its four letters with the first in the highest byte: "aumu" is 0x61756D75,
    // which is 1635085685.
    const std::uint32_t aumu = 1635085685, simu = 1399418229, vlmr = fourCharCode("Vlmr");
    EXPECT_EQ(fourCharCode("aumu"), aumu);
    EXPECT_EQ(fourCharCode("Simu"), simu);
    EXPECT_EQ(registry.name(aumu, simu, vlmr), QStringLiteral("Instrument simulé"));
    EXPECT_EQ(registry.manufacturerName(aumu, simu, vlmr), QStringLiteral("Velmor"));
    EXPECT_TRUE(registry.find(BuiltinSynth::description));
    EXPECT_FALSE(registry.find(aumu, simu, fourCharCode("appl")));
    EXPECT_EQ(registry.name(aumu, simu, fourCharCode("appl")), QString());
    // Zero as subtype and manufacturer matches any value, so both built-ins are listed.
    EXPECT_EQ(registry.components(ComponentDescription{aumu, 0, 0}).size(), 2u);
    EXPECT_EQ(SimulatedInstrument::description.text(), QStringLiteral("aumu Simu Vlmr"));
}

TEST_F(ComponentRegistryTest, InstantiationCompletesOnlyOnceTheProgramWaits) {
    const auto result = instantiate(machine, SimulatedInstrument::description, true);
    // The answer must not come from inside the call, even though the component is known; it needs
    // the timeline to run.
    EXPECT_FALSE(result->done);
    timeline.runFor(0.05);
    ASSERT_TRUE(result->done);
    ASSERT_TRUE(result->node);
    EXPECT_FALSE(result->error);
    EXPECT_EQ(result->node->name(), QStringLiteral("Instrument simulé"));
    EXPECT_TRUE(result->node->isMidiInstrument());
    EXPECT_TRUE(result->node->auAudioUnit().isOutOfProcess());
}

TEST_F(ComponentRegistryTest, AnUnknownComponentGivesAnError) {
    ComponentRegistry empty;
    const auto result = instantiate(empty, SimulatedInstrument::description);
    timeline.runFor(0.05);
    ASSERT_TRUE(result->done);
    EXPECT_FALSE(result->node);
    ASSERT_TRUE(result->error);
    EXPECT_EQ(result->error->code, AudioErrorCode::ComponentNotFound);
    EXPECT_TRUE(result->error->description.contains(QStringLiteral("aumu Simu Vlmr")));
}

TEST_F(ComponentRegistryTest, AddingTheSameComponentReplacesItAndAFactoryMayNeverAnswer) {
    ComponentRegistry registry;
    AudioComponentInfo info = SimulatedInstrument::componentInfo();
    registry.add(info);
    info.name = QStringLiteral("Lent");
    // This factory drops the completion callback without calling it.
    info.factory = [](const auto&, const auto&, auto) {};
    registry.add(info);
    EXPECT_EQ(registry.components().size(), 1u);
    EXPECT_EQ(registry.find(SimulatedInstrument::description)->name, QStringLiteral("Lent"));

    const auto result = instantiate(registry, SimulatedInstrument::description);
    // A minute of timeline time brings no answer: the registry adds no time-out error of its own.
    timeline.runFor(60);
    EXPECT_FALSE(result->done);

    EXPECT_TRUE(registry.remove(SimulatedInstrument::description));
    EXPECT_FALSE(registry.find(SimulatedInstrument::description));
}

TEST_F(ComponentRegistryTest, AComponentKeepsItsFlagsAndGivesItsFullName) {
    ComponentRegistry registry;
    AudioComponentInfo extension;
    extension.description = {AudioUnitType::Effect, fourCharCode("Pckt"), fourCharCode("Vlab"), 4, 0};
    extension.name = QStringLiteral("Pocket Verb");
    extension.manufacturerName = QStringLiteral("Velmor Labs");
    registry.add(extension);
    AudioComponentInfo anonymous = extension;
    // A different subtype makes this a second entry; with an unchanged description it would
    // replace the first.
    anonymous.description.componentSubType = fourCharCode("Anon");
    anonymous.manufacturerName.clear();
    registry.add(anonymous);

    // Flags of zero in the query do not exclude the entry whose flags are 4. The indexes below
    // rely on the entry added first being listed first.
    const auto listed = registry.components({AudioUnitType::Effect, 0, 0, 0, 0});
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].description.componentFlags, 4u);
    EXPECT_EQ(listed[0].fullName(), QStringLiteral("Velmor Labs: Pocket Verb"));
    EXPECT_EQ(listed[1].fullName(), QStringLiteral("Pocket Verb"));
}

} // namespace
} // namespace vl
