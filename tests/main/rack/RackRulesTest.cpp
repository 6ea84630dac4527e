/*
 * Checks the naming, sizing and placement rules of Rack and PluginOpener with tables of inputs and
 * expected results. Most tests call static functions, so they need no Logic scene. The exceptions
 * build a Rack over the stored "rackOutputs" value, or fill a ComponentRegistry and pass on the
 * names drawn from it. The state they share is Defaults::current(), which a test must write before
 * it builds the Rack or calls sizePref. Table rows run under SCOPED_TRACE, so a failure names its
 * row.
 */
#include "LogicTest.h"
#include "audio/ComponentRegistry.h"
#include "core/Defaults.h"
#include "rack/PluginSizing.h"
#include "rack/Rack.h"

#include <QVariantMap>

namespace vl {
namespace {

class RackRulesTest : public test::LogicTest {};

// Slashes and colons each become a hyphen; spaces, accents and the # of a slot id stay. "Comp/Lim:
// 2" thus gives "Comp-Lim- 2", with the space after the colon kept. trackKey joins track and slot
// with a spaced long dash, so pictures of the same plug-in on two tracks get different keys.
TEST_F(RackRulesTest, PictureKeys) {
    EXPECT_EQ(Rack::key(QStringLiteral("Comp/Lim: 2")), QStringLiteral("Comp-Lim- 2"));
    EXPECT_EQ(Rack::key(QStringLiteral("A/B:C")), QStringLiteral("A-B-C"));
    EXPECT_EQ(Rack::key(QStringLiteral("Éq Été")), QStringLiteral("Éq Été"));
    EXPECT_EQ(Rack::trackKey(QStringLiteral("Bass/1"), QStringLiteral("EQ#1")),
              QStringLiteral("Bass-1 — EQ#1"));
}

TEST_F(RackRulesTest, OutputNames) {
    struct Row {
        const char* name;
        bool output;
    } rows[] = {
        {"Master", true},        {" master ", true},   {"Premaster", true},  {"Pre Master", true},
        {"Stereo Out", true},    {"Sortie 3-4", true}, {"Output 1-2", true}, {"Surround", true},
        {"5.1 Surround", true},  {"Bus 1", false},     {"Aux 2", false},     {"Audio 1", false},
        {"Mastering EQ", false}, {"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Rack::isOutput(QString::fromUtf8(r.name)), r.output);
    }
}

// Cleaning maps aliases to "Master", drops what is not an output, then keeps one of each. In the
// first row "Stereo Out", "Master" and "stereo out " become the same name and "Audio 1" goes,
// which leaves one entry. The order of the survivors is kept, and "Sortie 1-2" is not rewritten to
// "Output 1-2".
TEST_F(RackRulesTest, CleaningTheStoredOutputs) {
    struct Row {
        const char* why;
        QStringList in, out;
    } rows[] = {
        {"aliases, a non-output and a duplicate",
         {"Stereo Out", "Master", "Audio 1", "stereo out "},
         {"Master"}},
        {"two outputs kept", {"Output 3-4", "Sortie 1-2"}, {"Output 3-4", "Sortie 1-2"}},
        {"surround beside master", {"Surround", "Master"}, {"Surround", "Master"}},
        {"empty", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(Rack::cleanOutputs(r.in), r.out);
    }
}

// A tab always needs some text, so a blank name becomes "Output". Outer spaces go, and a long name
// in capitals is toned down, while the short "OUT" keeps its capitals.
TEST_F(RackRulesTest, TabLabelsAndSameStrip) {
    struct Row {
        const char* name;
        const char* tab;
    } tabs[] = {
        {"   ", "Output"}, {"STEREO OUT", "Stereo Out"}, {"OUT", "OUT"}, {" Output 1-2 ", "Output 1-2"}};
    for (const Row& r : tabs) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Rack::tabName(QString::fromUtf8(r.name)), QString::fromUtf8(r.tab));
    }
    // Two names are the same strip when they agree after aliases, case and outer spaces are set
    // aside: " stereo out" is the master. The channel numbers still count, so 1-2 and 3-4 differ.
    EXPECT_TRUE(Rack::sameStrip(QStringLiteral("Master"), QStringLiteral(" stereo out")));
    EXPECT_TRUE(Rack::sameStrip(QStringLiteral("Sortie 1-2"), QStringLiteral("sortie 1-2")));
    EXPECT_FALSE(Rack::sameStrip(QStringLiteral("Output 1-2"), QStringLiteral("Output 3-4")));
}

TEST_F(RackRulesTest, StoredOutputsAreCleanedAndRewrittenOnlyOnChange) {
    Defaults& d = Defaults::current();
    // The list mixes an alias, a bus and the master, so reading it has something to change: the
    // clean form is just "Master".
    d.setValue(QStringLiteral("rackOutputs"), QStringList{"Stereo Out", "Bus 1", "Master"});
    Rack rack;
    EXPECT_EQ(rack.outputs(), QStringList{"Master"});
    // Building a Rack cleans its own copy only. The stored list keeps its three entries until
    // setOutputs brings a different list.
    EXPECT_EQ(d.stringList(QStringLiteral("rackOutputs")), (QStringList{"Stereo Out", "Bus 1", "Master"}));
    rack.setOutputs({"Master", "Output 1-2"});
    EXPECT_EQ(d.stringList(QStringLiteral("rackOutputs")), (QStringList{"Master", "Output 1-2"}));
}

// A number under the key must give an empty list, not a list with the entry "42" and not a failure
// in the constructor.
TEST_F(RackRulesTest, OutputsOfTheWrongTypeReadAsEmpty) {
    Defaults::current().setValue(QStringLiteral("rackOutputs"), 42);
    Rack rack;
    EXPECT_TRUE(rack.outputs().isEmpty());
}

// The whole label has to be a percentage of two or three digits, with at most a space before the
// sign. "5%" and "1000%" fail on the digit count, "Zoom 100%" on the leading word and "100" on the
// missing sign.
TEST_F(RackRulesTest, Percentages) {
    struct Row {
        const char* label;
        std::optional<int> value;
    } rows[] = {{"100%", 100},
                {"150%", 150},
                {"75 %", 75},
                {"100 %", 100},
                {"5%", std::nullopt},
                {"1000%", std::nullopt},
                {"Zoom 100%", std::nullopt},
                {"100", std::nullopt},
                {"", std::nullopt}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(PluginOpener::pct(QString::fromUtf8(r.label)), r.value);
    }
}

// A size fits when the window, scaled from the current percentage to the offered one, stays inside
// the zone. From 800 x 600 at 100, 125 gives 1000 x 750 and fits 1200 x 800, while 150 gives 1200
// x 900 and is too high. From 1600 x 1200 at 200, 125 gives the same 1000 x 750, so the answer is
// again 125.
TEST_F(RackRulesTest, ChoosingASize) {
    // Deliberately out of order, and with 200 above the ceiling of 150, so the choice can depend
    // neither on the order of the offer nor on its largest entry.
    const QList<int> offer{200, 50, 150, 75, 125, 100};
    struct Row {
        const char* why;
        QList<int> offered;
        // The percentage at which the window was measured. With 0 there is nothing to scale from,
        // so no size is chosen.
        int current;
        // "large", "small" or "auto"; another word behaves as "auto", which takes 100 or nothing
        // at all.
        const char* want;
        QSizeF window, zone;
        std::optional<int> choice;
    } rows[] = {
        {"large fits 125", offer, 100, "large", {800, 600}, {1200, 800}, 125},
        {"small below large", offer, 100, "small", {800, 600}, {1200, 800}, 75},
        {"auto takes 100", offer, 100, "auto", {800, 600}, {1200, 800}, 100},
        {"unknown wish as auto", offer, 100, "huge", {800, 600}, {1200, 800}, 100},
        {"auto without 100", {50, 150}, 100, "auto", {800, 600}, {1200, 800}, std::nullopt},
        {"large never above 150", offer, 100, "large", {100, 100}, {3000, 3000}, 150},
        {"nothing fits: smallest", offer, 100, "large", {3000, 3000}, {1200, 800}, 50},
        {"current size scales", offer, 200, "large", {1600, 1200}, {1200, 800}, 125},
        {"small equal to large drops below it", {50, 100}, 100, "small", {100, 100}, {3000, 3000}, 50},
        {"no offer", {}, 100, "large", {800, 600}, {1200, 800}, std::nullopt},
        {"no current", offer, 0, "large", {800, 600}, {1200, 800}, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(PluginOpener::choose(r.offered, r.current, QString::fromUtf8(r.want), r.window, r.zone),
                  r.choice);
    }
}

// The zone is what remains of one screen once a floating panel at its edge is taken away. A panel
// from 0 to 230 on a 1440 wide screen leaves x 230 and width 1210; one that starts at 1200 leaves
// 0 to 1200. With no screen at all, a fixed 1440 x 900 area is returned.
TEST_F(RackRulesTest, PluginZone) {
    const QRectF screen(0, 25, 1440, 875), second(1440, 0, 1920, 1080);
    // The defaults describe a panel that counts: visible, opaque and floating. Each "ignored" row
    // changes one property, so it shows that this property alone rules the window out.
    auto panel = [](QRectF frame, bool visible = true, double alpha = 1, bool floating = true) {
        return PluginOpener::OwnWindow{frame, visible, alpha, floating};
    };
    struct Row {
        const char* why;
        QList<QRectF> screens;
        QList<PluginOpener::OwnWindow> own;
        // Selects the screen by the window's centre: (1500 + 200, 100 + 150) is (1700, 250),
        // inside the second screen. Without a window the first screen is used, and a panel on
        // another screen then takes nothing from it.
        std::optional<QRectF> window;
        QRectF zone;
    } rows[] = {
        {"no screen", {}, {}, std::nullopt, {0, 0, 1440, 900}},
        {"first screen without a window", {screen, second}, {}, std::nullopt, screen},
        {"the screen of the window's centre", {screen, second}, {}, QRectF(1500, 100, 400, 300), second},
        {"panel on the left", {screen}, {panel({0, 100, 230, 700})}, std::nullopt, {230, 25, 1210, 875}},
        {"panel on the right", {screen}, {panel({1200, 100, 230, 700})}, std::nullopt, {0, 25, 1200, 875}},
        {"short window ignored", {screen}, {panel({0, 100, 230, 300})}, std::nullopt, screen},
        {"wide window ignored", {screen}, {panel({0, 100, 420, 700})}, std::nullopt, screen},
        {"hidden panel ignored", {screen}, {panel({0, 100, 230, 700}, false)}, std::nullopt, screen},
        {"faded panel ignored", {screen}, {panel({0, 100, 230, 700}, true, 0.5)}, std::nullopt, screen},
        {"normal window ignored",
         {screen},
         {panel({0, 100, 230, 700}, true, 1, false)},
         std::nullopt,
         screen},
        {"panel on another screen", {screen, second}, {panel({1500, 100, 230, 700})}, std::nullopt, screen},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(PluginOpener::pluginZone(r.screens, r.own, r.window), r.zone);
    }
}

TEST_F(RackRulesTest, OtherMakers) {
    ComponentRegistry registry;
    // The sub type differs from entry to entry while the maker code stays the same, so only the
    // manufacturer text can tell the makers apart.
    auto add = [&](std::uint32_t type, std::uint32_t sub, const char* name, const char* maker) {
        AudioComponentInfo info;
        info.description = ComponentDescription{type, sub, fourCharCode("Test")};
        info.name = QString::fromUtf8(name);
        info.manufacturerName = QString::fromUtf8(maker);
        registry.add(info);
    };
    add(AudioUnitType::Effect, 1, "Pro-Q 3", "FabFilter");
    add(AudioUnitType::MusicDevice, 2, "Kontakt 7", "Native Instruments");
    add(AudioUnitType::Effect, 3, "ChromaVerb", "Apple");
    add(AudioUnitType::Effect, 4, "ValhallaVintageVerb", "Valhalla");
    // Collected once and passed to each check. ChromaVerb is in the registry but must not count,
    // because of its maker.
    const QSet<QString> names = PluginOpener::auNames(registry);
    struct Row {
        const char* name;
        bool third;
    } rows[] = {{"Pro-Q 3", true},
                {"Kontakt 7", true},
                {"ChromaVerb", false},
                {"Valhall", false},
                {"ValhallaVintage", true},
                {"ValhallaVintageVerb x64", true},
                {"---", false},
                {"", false}};
    // A long name matches by its beginning in both directions: "ValhallaVintage" is shorter than
    // the component's name and "ValhallaVintageVerb x64" longer. "Valhall", with 7 characters, is
    // too short for that, and a name of dashes has nothing to compare.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PluginOpener::isThirdParty(QString::fromUtf8(r.name), names), r.third);
    }
}

// The preference is looked up by the exact plug-in name. Another case or a missing accent finds
// nothing and gives "auto", as does a plug-in that was never set.
TEST_F(RackRulesTest, SizePreferenceReadsAsGivenAndDefaultsToAuto) {
    Defaults& d = Defaults::current();
    EXPECT_EQ(PluginOpener::sizePref(QStringLiteral("Compressor")), QStringLiteral("auto"));
    d.setValue(QStringLiteral("pluginSizePref"),
               QVariantMap{{"Compressor", "large"}, {"Égaliseur", "small"}});
    EXPECT_EQ(PluginOpener::sizePref(QStringLiteral("Compressor")), QStringLiteral("large"));
    EXPECT_EQ(PluginOpener::sizePref(QStringLiteral("compressor")), QStringLiteral("auto"));
    EXPECT_EQ(PluginOpener::sizePref(QStringLiteral("Egaliseur")), QStringLiteral("auto"));
    // Replaces the map with a plain text. Even though the text is a valid size, it must not be
    // taken as the preference of every plug-in.
    d.setValue(QStringLiteral("pluginSizePref"), QStringLiteral("large"));
    EXPECT_EQ(PluginOpener::sizePref(QStringLiteral("Compressor")), QStringLiteral("auto"));
}

} // namespace
} // namespace vl
