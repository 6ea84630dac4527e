/*
 * Checks the tables that sort patches into instrument families and the groups built from them.
 * PatchIndexer::family() turns text into a family key, rank() gives that key its place in the
 * orchestral order, and PatchLib::groupKey() maps it to one of the groups shown to the user. Keys
 * are compared exactly and an unknown one has a fallback: rank 99, group "autres". The counts of
 * the tables are fixed here, so a new family or group means changing these numbers too.
 */
#include "Glyphs.h"
#include "patches/PatchIndexer.h"
#include "patches/PatchLib.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(PatchFamilyTest, KeywordRulesInTheirOrder) {
    // Several texts match more than one rule, and the earlier rule wins: "Cello Pad" is a pad
    // before it is a cello, "Bassoon FX" sound design before a bassoon, "Double Bass" a
    // contrebasse before a bass. Small differences count as well: "Synth Arp 1" is an arpeggio,
    // but with nothing after "Arp" the text falls through to the pads. Moving a rule can therefore
    // change families that look unrelated.
    const struct {
        const char* text;
        const char* family;
    } cases[] = {
        {"", ""},
        {"Nothing Known", ""},
        {"Solo Violoncelle", "violoncelle"},
        {"Harpsichord Baroque", "piano"},
        {"French Horns a4", "cor"},
        {"Brass Section Horns", "cuivres"},
        {"Orchestra cor anglais ", "cor"},
        {"Flûte Solo", "flute"},
        {"FLÛTE solo", "flute"},
        {"Flûte Alto", "alto"},
        {"Cello Pad", "synth_pad"},
        {"Arp Sequence", ""},
        {"Synth Arp 1", "synth_arp"},
        {"Synth Arp", "synth_pad"},
        {"Sequenced Bells", "synth_arp"},
        {"Arpeggiator Lead", "synth_arp"},
        {"Big Lead", "synth_lead"},
        {"Synth Bass Deep", "synth_basse"},
        {"Pluck Bass Synth", "synth_basse"},
        {"Cinematic Hits", "sound_design"},
        {"Bassoon FX", "sound_design"},
        {"Drum Kit Vintage", "batterie"},
        {"Violins 1", "violon"},
        {"Viola Section", "alto"},
        {"Double Bass", "contrebasse"},
        {"Celli", ""},
        {"Strings Ensemble", "cordes"},
        {"Piccolo", "flute"},
        {"English Horn", "hautbois"},
        {"Clarinets", "clarinette"},
        {"Bassoon", "basson"},
        {"Woodwind Ensemble", "bois"},
        {"Trumpet Solo", "trompette"},
        {"Trombones", "trombone"},
        {"Tuba", "tuba"},
        {"Horn Solo", "cuivres"},
        {"Boys Choir", "choeurs"},
        {"Chœur", "choeurs"},
        {"Concert Harp", "harpe"},
        {"Marimba", "percussions"},
        {"Acoustic Guitar", "guitare"},
        {"Fretless Bass", "basse"},
        {"Rhodes Mk1", "piano"},
        // Plain substrings, no word boundaries: "beat" inside a word.
        {"Unbeaten Piano", "batterie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The texts hold accented letters in UTF-8, and matching ignores case for them too:
        // "FLÛTE" gives the same family as "Flûte".
        EXPECT_EQ(PatchIndexer::family(QString::fromUtf8(c.text)), QString::fromUtf8(c.family));
    }
}

TEST(PatchFamilyTest, RankFollowsTheOrchestralOrder) {
    // 99 places synths, sound design and unknown keys behind the orchestra. "Flute" with a capital
    // is unknown as well.
    const struct {
        const char* family;
        int rank;
    } cases[] = {{"flute", 0}, {"bois", 4},       {"cuivres", 9},       {"piano", 15}, {"cordes", 21},
                 {"", 99},     {"synth_pad", 99}, {"sound_design", 99}, {"Flute", 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(PatchIndexer::rank(QString::fromUtf8(c.family)), c.rank);
    }
    // With 22 entries the ranks run from 0 to 21, so "cordes" is the last one.
    EXPECT_EQ(PatchIndexer::order.size(), 22);
}

TEST(PatchFamilyTest, IconTableKeysAreOffsetsOf4096) {
    const auto& icons = PatchIndexer::iconFamily();
    EXPECT_EQ(icons.size(), 26);
    // 4099 is 4096 + 3, 4268 is 4096 + 172 and 4555 is 4096 + 459.
    EXPECT_EQ(icons.value(4099), "piano");
    EXPECT_EQ(icons.value(4268), "synth_pad");
    EXPECT_EQ(icons.value(4555), "cuivres");
    // No icon stands for the woodwind ensemble, so that family has to come from the keywords.
    EXPECT_FALSE(icons.values().contains(QStringLiteral("bois")));
}

TEST(PatchFamilyTest, CleanRemovesOnlyALeadingSortNumber) {
    // What is removed is an optional "z", digits and the white space after them. Without the space
    // ("10Strings") or without digits ("z Legacy") the name stays whole; a tab counts as space.
    const struct {
        const char* name;
        const char* cleaned;
    } cases[] = {
        {"01 Orchestral", "Orchestral"},
        {"z99 Legacy", "Legacy"},
        {"2 Pianos", "Pianos"},
        {"10Strings", "10Strings"},
        {"Orchestral 01", "Orchestral 01"},
        {"z Legacy", "z Legacy"},
        {"07\tTabs", "Tabs"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PatchIndexer::clean(QString::fromUtf8(c.name)), QString::fromUtf8(c.cleaned));
    }
}

TEST(PatchFamilyTest, GroupKeyOfFamiliesAndGroupKeys) {
    // A group key is accepted as input and maps to itself, as "claviers" shows, so calling this
    // twice does no harm. Case matters: "Cordes" ends up in "autres".
    const struct {
        const char* family;
        const char* group;
    } cases[] = {
        {"", "autres"},           {"nonsense", "autres"},
        {"bois", "bois"},         {"violoncelle", "cordes"},
        {"synth_arp", "synthes"}, {"guitare", "guitares"},
        {"basse", "guitares"},    {"harpe", "claviers"},
        {"piano", "claviers"},    {"claviers", "claviers"},
        {"autres", "autres"},     {"sound_design", "sound_design"},
        {"Cordes", "autres"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(PatchLib::groupKey(QString::fromUtf8(c.family)), QString::fromUtf8(c.group));
    }
}

TEST(PatchFamilyTest, GroupsTableAndLookUp) {
    const auto& groups = PatchLib::groups();
    ASSERT_EQ(groups.size(), 11);
    QStringList keys;
    for (const PatchFamily& g : groups)
        keys.append(g.key);
    // The order is checked along with the keys.
    EXPECT_EQ(keys, (QStringList{"cordes", "cuivres", "bois", "percussions", "batterie", "guitares",
                                 "claviers", "choeurs", "synthes", "sound_design", "autres"}));
    // Every family key belongs to exactly one group, "autres" to none.
    int memberships = 0;
    for (const PatchFamily& g : groups)
        memberships += int(g.families.size());
    // A family added to a group, or listed in two of them, changes this sum.
    EXPECT_EQ(memberships, 27);

    const PatchFamily* other = PatchLib::group(QStringLiteral("autres"));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->families.isEmpty());
    EXPECT_EQ(other->label, "Other Patches");
    // group() finds group keys and not families: "guitare" has to go through groupKey() first,
    // which the result must be checked against null for when it is skipped.
    EXPECT_EQ(PatchLib::group(QStringLiteral("guitare")), nullptr);
    const PatchFamily* brass = PatchLib::group(QStringLiteral("cuivres"));
    ASSERT_NE(brass, nullptr);
    EXPECT_EQ(brass->icon, "horn");
    // Compared with a tolerance because QColor stores its components as integers, so 0.98 does not
    // come back exactly.
    EXPECT_NEAR(brass->color.redF(), 0.98, 0.005);
    EXPECT_NEAR(brass->color.blueF(), 0.30, 0.005);
}

TEST(PatchFamilyTest, NoTwoGroupsShareAGlyph) {
    QStringList names;
    for (const PatchFamily& g : PatchLib::groups())
        names.append(g.icon);
    // A new group needs an icon whose glyph no other group uses.
    test::expectDistinctGlyphs(names);
}

TEST(PatchFamilyTest, RecordsAreEqualOnlyWhenAllSevenFieldsAre) {
    const TarnlyPatch base{"/p/X.patch", "V", "B", "X", "violon", 17, "Legato"};
    EXPECT_EQ(TarnlyPatch{}.group, QString());
    // Each row after the first changes one field of base. The "group only" row must stay at index
    // 7, because the checks after the loop refer to it by number.
    const struct {
        const char* what;
        TarnlyPatch other;
        bool equal;
    } cases[] = {
        {"same", base, true},
        {"path", {"/q/X.patch", "V", "B", "X", "violon", 17, "Legato"}, false},
        {"vendor", {"/p/X.patch", "W", "B", "X", "violon", 17, "Legato"}, false},
        {"bank", {"/p/X.patch", "V", "C", "X", "violon", 17, "Legato"}, false},
        {"name", {"/p/X.patch", "V", "B", "Y", "violon", 17, "Legato"}, false},
        {"family", {"/p/X.patch", "V", "B", "X", "alto", 17, "Legato"}, false},
        {"rank", {"/p/X.patch", "V", "B", "X", "violon", 18, "Legato"}, false},
        {"group only", {"/p/X.patch", "V", "B", "X", "violon", 17, "Fast"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base == c.other, c.equal);
        if (c.equal) {
            // Equal records must have equal hashes, or a QHash or QSet would not find them again.
            EXPECT_EQ(qHash(base), qHash(c.other));
        }
    }
    // The id leaves the group out while equality and hash include it: the same patch with another
    // group keeps its id but counts as a changed record.
    EXPECT_EQ(base.id(), cases[7].other.id());
    EXPECT_NE(qHash(base), qHash(cases[7].other));
}

} // namespace
} // namespace vl
