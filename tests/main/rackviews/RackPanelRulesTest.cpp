/*
 * Checks the decisions behind the rack panel as plain functions, with no widget and no Logic
 * scene. They take lists and ids and return what the panel should show or do: its output tabs, the
 * move a drop asks for, the context to display and the summary of latencies. Only the last needs a
 * prepared object, a Latency whose requests have been run to their end before the summary is read.
 */
#include "rackviews/RackPanelRules.h"
#include "TestEnv.h"
#include "rackviews/Latency.h"
#include "sim/EffectComponents.h"

namespace vl {
namespace {

using namespace RackPanelRules;

class RackPanelRulesTest : public test::EnvTest {};

// The first two outputs always have a tab, and those from the third on go to the overflow. If the
// output on show is one of these, it gets a tab at the end as well, so that the selected tab is
// always visible. The overflow list does not depend on the target: "Output 3-4" stays in it even
// while it has a tab.
TEST_F(RackPanelRulesTest, OutputTabs) {
    const QStringList three{"Master", "Premaster", "Output 3-4"};
    struct Row {
        const char* why;
        QStringList outputs;
        const char* target;
        QStringList tabs, overflow;
    } rows[] = {
        {"none yet", {}, "", {}, {}},
        {"two", {"Master", "Premaster"}, "Master", {"Master", "Premaster"}, {}},
        {"three, the track shown", three, "", {"Master", "Premaster"}, {"Output 3-4"}},
        {"three, the third shown",
         three,
         "Output 3-4",
         {"Master", "Premaster", "Output 3-4"},
         {"Output 3-4"}},
        {"three, the first shown", three, "Master", {"Master", "Premaster"}, {"Output 3-4"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(outputTabs(r.outputs, QString::fromUtf8(r.target)), r.tabs);
        EXPECT_EQ(overflowOutputs(r.outputs), r.overflow);
    }
}

// The move is the dragged slot and the distance to the target's place, target index minus dragged
// index. "EQ#2" at 2 dropped on "EQ#1" at 0 gives -2, and "EQ#1" on "Delay#1" at 3 gives 3.
TEST_F(RackPanelRulesTest, DropsBySlotId) {
    // Holds the name "EQ" twice. A search by name would find the first one and turn the drop of
    // "EQ#2" into a drop onto itself.
    const QList<RackSlot> strip{
        {"EQ#1", "EQ", true}, {"Comp#1", "Comp", true}, {"EQ#2", "EQ", true}, {"Delay#1", "Delay", false}};
    struct Row {
        const char* why;
        const char* dropped;
        const char* target;
        const char* moved; // "" for nothing
        int delta;
    } rows[] = {
        {"the second of two names onto the first", "EQ#2", "EQ#1", "EQ#2", -2},
        {"second onto first", "Comp#1", "EQ#1", "Comp#1", -1},
        {"first onto last", "EQ#1", "Delay#1", "EQ#1", 3},
        {"onto itself", "Comp#1", "Comp#1", "", 0},
        {"a text naming no slot", "Reverb#1", "EQ#1", "", 0},
        {"an empty drop", "", "EQ#1", "", 0},
        {"a target gone", "EQ#1", "Gone#1", "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const auto move = dropMove(strip, QString::fromUtf8(r.dropped), QString::fromUtf8(r.target));
        // No move is returned for a slot dropped onto itself or when either id is not in the
        // strip. A drop carries plain text, so it may name anything, or a slot that has gone
        // since.
        EXPECT_EQ(move ? move->first.id : QString(), QString::fromUtf8(r.moved));
        if (move) {
            EXPECT_EQ(move->second, r.delta);
        }
    }
}

// A pinned context comes before the detected one. A pinned id that no longer exists gives none; it
// does not fall back to the detected "Mixer".
TEST_F(RackPanelRulesTest, CurrentContext) {
    // The empty second argument is what makes a context an always one. Its items are shown in any
    // case, so returning it here would list them twice.
    const Contexte always(QStringLiteral("Always"), QString());
    const Contexte mixer(QStringLiteral("Mixer"), QStringLiteral("mixer"));
    const Contexte roll(QStringLiteral("Piano Roll"), QStringLiteral("piano roll"));
    const QList<Contexte> contexts{always, mixer, roll};
    struct Row {
        const char* why;
        std::optional<QUuid> manual, detected;
        const char* name; // "" for none
    } rows[] = {
        {"pinned wins", roll.id, mixer.id, "Piano Roll"},
        {"detected", std::nullopt, mixer.id, "Mixer"},
        {"an always context is listed above", std::nullopt, always.id, ""},
        {"unknown", QUuid::createUuid(), mixer.id, ""},
        {"nothing", std::nullopt, std::nullopt, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const std::optional<Contexte> c = currentContext(contexts, r.manual, r.detected);
        EXPECT_EQ(c ? c->name : QString(), QString::fromUtf8(r.name));
    }
}

// The total includes bypassed plug-ins, and "off" is their share of it: a bypassed Tape Delay
// gives 0.015 for both. The colour turns amber by the total, so 0.015 is amber and 0.0095, just
// under 10 ms, is not.
TEST_F(RackPanelRulesTest, LatencyLine) {
    ComponentRegistry registry;
    registry.add(sim::effectComponent(QStringLiteral("Tape Delay"), fourCharCode("tdly"),
                                      {sim::EffectAnswer::Kind::unit, 0.015, 0}));
    registry.add(sim::effectComponent(QStringLiteral("Soft Clipper"), fourCharCode("sclp"),
                                      {sim::EffectAnswer::Kind::unit, 0.0095, 0}));
    registry.add(sim::effectComponent(QStringLiteral("Zero Gain"), fourCharCode("zgan"),
                                      {sim::EffectAnswer::Kind::unit, 0, 0}));
    Latency latency(registry);
    // "Channel EQ" has no component in the registry, so it ends as known without a value and
    // counts as not measured. "New One" in the table is never requested and so stays pending.
    for (const char* name : {"Tape Delay", "Soft Clipper", "Zero Gain", "Channel EQ"})
        latency.request(QString::fromUtf8(name));
    // Until the clock has run, all four names would be pending and each row would report that it
    // is still measuring.
    env.clock().runAll();
    auto slot = [](const char* name, bool active) {
        return RackSlot(QString::fromUtf8(name) + "#1", name, active);
    };
    struct Row {
        const char* why;
        QList<RackSlot> strip;
        double total, off;
        bool amber;
        // Pending comes first: while a plug-in is still to be measured, the number of unmeasured
        // ones is not final and is not shown. A measured zero adds no note.
        QString note;
    } rows[] = {
        {"only a bypassed plug-in", {slot("Tape Delay", false)}, 0.015, 0.015, true, {}},
        {"just under 10 ms", {slot("Soft Clipper", true)}, 0.0095, 0, false, {}},
        {"zero", {slot("Zero Gain", true)}, 0, 0, false, {}},
        {"pending wins over not measured",
         {slot("Channel EQ", true), slot("New One", true)},
         0,
         0,
         false,
         "· measuring…"},
        {"not measured",
         {slot("Channel EQ", true), slot("Tape Delay", true)},
         0.015,
         0,
         true,
         "· 1 not measured"},
        {"nothing", {}, 0, 0, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const LatencySummary s = latencySummary(r.strip, latency);
        EXPECT_DOUBLE_EQ(s.total, r.total);
        EXPECT_DOUBLE_EQ(s.off, r.off);
        EXPECT_EQ(s.amber(), r.amber);
        EXPECT_EQ(s.note(), r.note);
    }
}

} // namespace
} // namespace vl
