/*
 * Checks how an articulation set is read from a property list and how a set file is found by name.
 * The parsing tests build a root in memory, pass it through ArtSet::fromPlist and compare the
 * switches, the names and the list of articulations that have a switch; others go through
 * ArtSet::read to cover real and damaged files. The index tests give ArtSetIndex a fixed list of
 * paths to pin its matching rules, then build one from a folder on disk.
 */
#include "articulations/ArtSet.h"
#include "ArtSetFixture.h"
#include "TestEnv.h"
#include "articulations/ArtSetIndex.h"

#include <QFile>

namespace vl {
namespace {

using test::SwitchEntry;

TEST(ArtSetTest, SwitchRangesAndKindsFollowTheFile) {
    struct Case {
        const char* name;
        SwitchEntry entry;
        SwitchKind kind;
        int low, high;
    };
    // An entry without bounds covers 0 to 127, and a missing low bound counts as 0. A low bound
    // alone is no open range: 20 without a high bound gives 20 to 20, so just that value triggers
    // the switch.
    const Case cases[] = {
        {"no bounds cover every value", {1, "Controller", 32}, SwitchKind::controller, 0, 127},
        {"a low bound alone is the only value", {1, "Controller", 32, 20}, SwitchKind::controller, 20, 20},
        {"both bounds", {1, "Poly Pressure", 5, 0, 63}, SwitchKind::polyPressure, 0, 63},
        {"a high bound alone", {1, "Controller", 32, std::nullopt, 90}, SwitchKind::controller, 0, 90},
        {"Note On", {1, "Note On", 24}, SwitchKind::noteOn, 0, 127},
        {"Logic also writes Note ON", {1, "Note ON", 24}, SwitchKind::noteOn, 0, 127},
        {"any letter case", {1, "CONTROLLER", 24}, SwitchKind::controller, 0, 127},
        {"another status stays, of no kind", {1, "Program Change", 3}, SwitchKind::other, 0, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArtSet set = ArtSet::fromPlist(test::setPlist({{1, "A"}}, {c.entry}));
        ASSERT_EQ(set.switches.size(), 1u);
        EXPECT_EQ(set.switches[0].kind, c.kind);
        // The status text is kept as written, so "CONTROLLER" stays in capitals even though its
        // kind was recognised without regard to case.
        EXPECT_EQ(set.switches[0].status, c.entry.status);
        EXPECT_EQ(set.switches[0].low, c.low);
        EXPECT_EQ(set.switches[0].high, c.high);
        EXPECT_EQ(set.articulations, (QList<ArtItem>{{1, "A"}})) << "a switch of any status counts";
    }
}

TEST(ArtSetTest, EntriesLackingAKeyOrOfAnotherTypeAreSkipped) {
    using D = PlistValue::Dictionary;
    struct Case {
        const char* reason;
        PlistValue entry;
    };
    // Each entry breaks one requirement and is otherwise usable, so a failure points at a single
    // check. Types are not converted: the text "1" is no ID, and 24.0 is no MB1 although it equals
    // 24.
    const Case cases[] = {
        {"no ID", D{{"Status", "Note On"}, {"MB1", 24}}},
        {"no Status", D{{"ID", 1}, {"MB1", 24}}},
        {"no MB1", D{{"ID", 1}, {"Status", "Note On"}}},
        {"ID as text", D{{"ID", "1"}, {"Status", "Note On"}, {"MB1", 24}}},
        {"Status as a number", D{{"ID", 1}, {"Status", 144}, {"MB1", 24}}},
        {"MB1 as a real", D{{"ID", 1}, {"Status", "Note On"}, {"MB1", 24.0}}},
        {"ValueLow as text", D{{"ID", 1}, {"Status", "Note On"}, {"MB1", 24}, {"ValueLow", "0"}}},
        {"not a dictionary", PlistValue("Note On")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        PlistValue root = test::setPlist({{1, "A"}}, {});
        // Replaces the empty array from setPlist, because SwitchEntry has no way to express a
        // missing key or a wrong type.
        root.dictionary()["Switches"] = PlistValue::Array{c.entry};
        const ArtSet set = ArtSet::fromPlist(root);
        EXPECT_TRUE(set.switches.empty());
        // Articulation 1 is listed only if a valid switch refers to it. With its one switch
        // skipped the list is empty, while its name is still known.
        EXPECT_TRUE(set.articulations.isEmpty());
        EXPECT_EQ(set.names.at(1), "A");
    }
}

TEST(ArtSetTest, ArticulationsAreThoseWithASwitchInFileOrderEachOnce) {
    // The order comes from the articulations, not the switches: the switches name 1, 3, 1, yet the
    // result is 3, 1. ID 2 has no switch and drops out. ID 1 appears twice but is listed once,
    // under its first name, whereas the name map keeps the last one.
    PlistValue root = test::setPlist({{3, "C"}, {1, "A"}, {2, "B"}, {1, "A again"}},
                                     {{1, "Note On", 24}, {3, "Note On", 25}, {1, "Controller", 1}});
    root.dictionary()["Articulations"].array().push_back(
        PlistValue::Dictionary{{"ID", "5"}, {"Name", "bad ID"}});
    const ArtSet set = ArtSet::fromPlist(root);
    EXPECT_EQ(set.articulations, (QList<ArtItem>{{3, "C"}, {1, "A"}}));
    EXPECT_EQ(set.names.at(1), "A again") << "a later name replaces an earlier one";
    // IDs 1, 2 and 3; the entry whose ID is text adds no name.
    EXPECT_EQ(set.names.size(), 3u);
}

TEST(ArtSetTest, RealSetsWithoutSwitchesHaveNamesButNoArticulations) {
    VL_REQUIRE_FIXTURES(QStringLiteral("articulation-sets"));
    for (const char* file : {"Cinematic Studio Strings.plist", "Synchron Strings (Cello).plist"}) {
        SCOPED_TRACE(file);
        const std::optional<ArtSet> set =
            ArtSet::read(test::fixtures(QStringLiteral("articulation-sets/") + QString::fromUtf8(file)));
        ASSERT_TRUE(set);
        EXPECT_FALSE(set->names.empty());
        EXPECT_TRUE(set->switches.empty());
        EXPECT_TRUE(set->articulations.isEmpty());
    }
}

TEST(ArtSetTest, UnreadableFilesGiveNothing) {
    VL_REQUIRE_FIXTURES(QStringLiteral("articulation-sets"));
    test::TestEnv env;
    // Cutting a real file in half gives input that starts as a valid property list and then breaks
    // off, unlike the plain text case.
    const QByteArray real =
        test::readAll(test::fixtures(QStringLiteral("articulation-sets/Cinematic Studio Strings.plist")));
    ASSERT_FALSE(real.isEmpty());
    struct Case {
        const char* reason;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"truncated", real.left(real.size() / 2)},
        {"not a property list", "Articulations = none"},
        {"empty", ""},
        {"root is an array", writePlist(PlistValue::Array{PlistValue(1)}, PlistFormat::Binary)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Every case overwrites the same file, so the write has to succeed or the read would judge
        // the previous case's bytes.
        const QString path = env.root() + QStringLiteral("/set.plist");
        ASSERT_TRUE(test::writeAll(path, c.bytes));
        EXPECT_FALSE(ArtSet::read(path));
    }
    EXPECT_FALSE(ArtSet::read(env.root() + QStringLiteral("/missing.plist")));
    // fromPlist has no failure result: a root that is not a dictionary gives an empty set, where
    // read gives no set at all.
    EXPECT_TRUE(ArtSet::fromPlist(PlistValue("text")).names.empty());
}

TEST(ArtSetIndexTest, FindsTheSetAsTheInspectorNamesIt) {
    const QString root = QStringLiteral("/m/Articulation Settings/");
    const QString preferred = root + QStringLiteral("Ved Ozodevero Logic/");
    // The paths are deliberately not in sorted order, and names recur across folders, so a result
    // that depended on the input order would show up here.
    const ArtSetIndex index = ArtSetIndex::fromPaths({
        root + "Spitfire/BBC Strings Violins 1 Long.plist",
        root + "BBC Strings Violins 1 Long Extended.plist",
        root + "Cinematic Studio Strings.plist",
        root + "Vendor/CSS Legato.plist",
        preferred + "Cinematic Studio Strings.plist",
        root + "Horns (a2).plist",
        root + "Horns a2 x.plist",
        preferred + "Horns a2 Long Name Here.plist",
        root + "Horns a2 Long.plist",
        root + "EW.plist",
        root + "A/Duplicate.plist",
        root + "B/Duplicate.plist",
        root + "A/Ké y.plist",
        root + "B/key.plist",
    });
    struct Case {
        const char* name;
        QString asked;
        std::optional<QString> path;
    };
    // An exact name is tried first, then a key that ignores case, spaces, punctuation and accents:
    // "KEY" finds "Ké y". A name cut short matches longer names by their beginning; "BBC Strings
    // Violins 1 L…" fits both "Long" and "Long Extended", and the shorter is taken. The preferred
    // folder outranks both path order and length.
    const Case cases[] = {
        {"exact name", "Horns (a2)", root + "Horns (a2).plist"},
        {"same name: the preferred folder wins whatever the order", "Cinematic Studio Strings",
         preferred + "Cinematic Studio Strings.plist"},
        {"same name elsewhere: the first in path order", "Duplicate", root + "A/Duplicate.plist"},
        {"by key", "cinematic-studio strings", preferred + "Cinematic Studio Strings.plist"},
        {"by key, first in path order", "KEY", root + "A/Ké y.plist"},
        {"cut short with an ellipsis: the shortest longer name", QStringLiteral("BBC Strings Violins 1 L…"),
         root + "Spitfire/BBC Strings Violins 1 Long.plist"},
        {"three dots", "BBC Strings Violins 1 L...", root + "Spitfire/BBC Strings Violins 1 Long.plist"},
        {"the preferred folder wins over a shorter name", QStringLiteral("Horns a2 L…"),
         preferred + "Horns a2 Long Name Here.plist"},
        {"a key of two characters needs the exact name", "E W", std::nullopt},
        {"two characters, exact", "EW", root + "EW.plist"},
        {"nothing matches", "Trumpets", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index.find(c.asked), c.path);
    }
}

TEST(ArtSetIndexTest, TheFolderIsWalkedWithoutFollowingLinks) {
    test::TestEnv env;
    const QString folder = env.root() + QStringLiteral("/Settings");
    const QString outside = env.root() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(test::writeAll(folder + "/Sub/Deep/Strings.plist", "x"));
    ASSERT_TRUE(test::writeAll(folder + "/Brass.PLIST", "x"));
    ASSERT_TRUE(test::writeAll(folder + "/Notes.txt", "x"));
    ASSERT_TRUE(test::writeAll(outside + "/Linked.plist", "x"));
    ASSERT_TRUE(QFile::link(outside, folder + "/LinkedFolder"));
    ASSERT_TRUE(QFile::link(outside + "/Linked.plist", folder + "/Link.plist"));
    const ArtSetIndex index = ArtSetIndex::build(folder);
    // Only Strings.plist counts. The extension must be in lower case, which leaves out
    // Brass.PLIST, and neither the linked file nor the contents of the linked folder are taken.
    EXPECT_EQ(index.size(), 1);
    EXPECT_EQ(index.find("Strings"), folder + "/Sub/Deep/Strings.plist");
    EXPECT_FALSE(index.find("Linked"));
    EXPECT_FALSE(index.find("Link"));
    EXPECT_EQ(ArtSetIndex::build(env.root() + "/none").size(), 0) << "a missing folder";
}

} // namespace
} // namespace vl
