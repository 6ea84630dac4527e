/*
 * Measures simulated effect components through Latency and compares the value, the known state and
 * the stored cache. A test registers its components, builds a Latency, queues names with request()
 * and runs the simulated clock until nothing is pending; only then are the results final. The
 * cache lives in Defaults under "latencyCache", so a second Latency in the same test stands for
 * the next launch.
 */
#include "rackviews/Latency.h"
#include "TestEnv.h"
#include "core/Defaults.h"
#include "library/PluginNames.h"
#include "sim/EffectComponents.h"

#include <QVariantMap>

#include <limits>

namespace vl {
namespace {

using sim::EffectAnswer;
using Kind = sim::EffectAnswer::Kind;

class LatencyTest : public test::EnvTest {
protected:
    // Gives each component its own code by adding the counter to "e000": the first one added is
    // "e001". The relaunch test relies on this when it registers that code again by hand.
    void add(const QString& name, EffectAnswer answer, bool music = false) {
        registry.add(
            sim::effectComponent(name, fourCharCode("e000") + std::uint32_t(++count), answer, music));
    }
    // Reads the stored map directly rather than through Latency, so a test can tell a result kept
    // in memory from one that was saved. A missing entry reads as an empty map.
    QVariantMap cache() const { return Defaults::current().value(QStringLiteral("latencyCache")).toMap(); }

    ComponentRegistry registry;
    int count = 0;
};

TEST_F(LatencyTest, Text) {
    struct Row {
        double seconds;
        const char* text;
    } rows[] = {{0, "0,0 ms"},    {0.0034, "3,4 ms"}, {0.0095, "9,5 ms"},
                {0.012, "12 ms"}, {0.015, "15 ms"},   {0.1234, "123 ms"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.seconds);
        EXPECT_EQ(Latency::text(r.seconds), QString::fromUtf8(r.text));
    }
}

TEST_F(LatencyTest, AnswersOfTheUnits) {
    add(QStringLiteral("Tape Delay Pro"), {Kind::unit, 0.0034, 0});
    // A negative latency counts as 0. The request below spells the name with a hyphen, so the row
    // also shows that punctuation does not matter in the lookup.
    add(QStringLiteral("Look Ahead Limiter"), {Kind::unit, -0.002, 0}, true);
    // An infinite answer is still an answer: it leaves no value, but it is cached and so not asked
    // for again.
    add(QStringLiteral("Infinite Verb"), {Kind::unit, std::numeric_limits<double>::infinity(), 0});
    // A failing unit becomes known without a value and stays out of the cache, so a later launch
    // can try it again.
    add(QStringLiteral("Broken Comp"), {Kind::fails, 0, 0});
    add(QStringLiteral("Sleepy EQ"), {Kind::never, 0, 0});
    // The unit holds a value of 0.02, yet it ends like the one that never answers: known, without
    // a value and not cached.
    add(QStringLiteral("Slow Chorus"), {Kind::unit, 0.02, 9});
    add(QStringLiteral("Shimmer Hall"), {Kind::unit, 0.05, 0});
    add(QStringLiteral("Exciter"), {Kind::unit, 0.01, 0});
    Latency latency(registry);
    struct Row {
        const char* name;
        std::optional<double> value;
        bool known;
        bool cached;
    } rows[] = {
        {"Tape Delay Pro", 0.0034, true, true},
        {"Look-Ahead Limiter", 0.0, true, true},
        {"Infinite Verb", std::nullopt, true, true},
        {"Broken Comp", std::nullopt, true, false},
        {"Sleepy EQ", std::nullopt, true, false},
        {"Slow Chorus", std::nullopt, true, false},
        // No exact name: a key of 8 or more begins with a component's long name.
        {"Shimmer Hall XL", 0.05, true, true},
        // Fewer than 8 characters: no match by beginning; Logic's own plug-ins end here.
        {"Excite", std::nullopt, true, false},
        {"Channel EQ", std::nullopt, true, false},
    };
    for (const Row& r : rows)
        latency.request(QString::fromUtf8(r.name));
    // A name already queued is not added twice, and "...!" has no letter or digit to make a key
    // from. The queue therefore holds just the nine names of the table.
    latency.request(QStringLiteral("Tape Delay Pro"));
    latency.request(QStringLiteral("...!"));
    EXPECT_TRUE(latency.running());
    EXPECT_EQ(latency.queue().size(), 9);
    // Runs everything pending to its end, including the wait for the unit that never answers;
    // without this the queue would stay full and running() true.
    env.clock().runAll();
    EXPECT_FALSE(latency.running());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(latency.value(QString::fromUtf8(r.name)), r.value);
        EXPECT_EQ(latency.known(QString::fromUtf8(r.name)), r.known);
        // The cache key is the simplified name that was requested, not the component's: "Shimmer
        // Hall XL" is stored under its own key.
        EXPECT_EQ(cache().contains(PluginNames::simple(QString::fromUtf8(r.name))), r.cached);
    }
}

TEST_F(LatencyTest, ARelaunchKeepsWhatWasMeasuredAndTriesTheRestAgain) {
    add(QStringLiteral("Tape Delay Pro"), {Kind::unit, 0.0034, 0});
    add(QStringLiteral("Sleepy EQ"), {Kind::never, 0, 0});
    {
        Latency first(registry);
        first.request(QStringLiteral("Tape Delay Pro"));
        first.request(QStringLiteral("Sleepy EQ"));
        // Not registered yet, so it ends as known without a value. That result is not saved, which
        // is what lets the second launch ask again.
        first.request(QStringLiteral("Late Verb"));
        env.clock().runAll();
        EXPECT_TRUE(first.known(QStringLiteral("Late Verb")));
    }
    // Installed during the run, seen at the next launch; a measured plug-in is not measured again.
    add(QStringLiteral("Late Verb"), {Kind::unit, 0.015, 0});
    // The same name and code as the first component, but now failing. The value of 0.0034 can
    // therefore only come from the cache.
    registry.add(
        sim::effectComponent(QStringLiteral("Tape Delay Pro"), fourCharCode("e001"), {Kind::fails, 0, 0}));
    Latency second(registry);
    EXPECT_EQ(second.value(QStringLiteral("Tape Delay Pro")), 0.0034);
    EXPECT_FALSE(second.known(QStringLiteral("Late Verb")));
    second.request(QStringLiteral("Tape Delay Pro"));
    second.request(QStringLiteral("Late Verb"));
    env.clock().runAll();
    EXPECT_EQ(second.value(QStringLiteral("Late Verb")), 0.015);
    EXPECT_EQ(second.value(QStringLiteral("Tape Delay Pro")), 0.0034);

    // Clears both the values in memory and the stored entry; if one were left, the old values
    // would return now or at the next launch.
    second.reset();
    EXPECT_FALSE(second.known(QStringLiteral("Tape Delay Pro")));
    EXPECT_FALSE(Defaults::current().contains(QStringLiteral("latencyCache")));
}

// A cache that is not a map of numbers is ignored as a whole. In the last case "a" holds a good
// 0.01, but the text under "b" is enough to start empty.
TEST_F(LatencyTest, ACacheOfTheWrongTypeStartsEmpty) {
    const QVariant values[] = {QStringLiteral("text"), QVariantList{1, 2},
                               QVariantMap{{"a", 0.01}, {"b", QStringLiteral("x")}}};
    for (const QVariant& value : values) {
        Defaults::current().setValue(QStringLiteral("latencyCache"), value);
        Latency latency(registry);
        EXPECT_TRUE(latency.values().isEmpty());
    }
}

} // namespace
} // namespace vl
