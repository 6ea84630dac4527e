/*
 * Checks, on plain literals, the text rules that lie between a plug-in menu and the library: how
 * an entry is named, which title means stereo, how a flat list of entries becomes plug-ins and how
 * it is written out. Two more tables cover the text of a free slot and the choice to press Undo.
 * The functions are called directly, with no simulated Logic.
 */
#include "insertion/MenuLeaves.h"
#include "TestEnv.h"
#include "insertion/Insertion.h"
#include "insertion/ThumbCapture.h"

#include <QStringList>

namespace vl {
namespace {

// Gives one 0 per title, so the number list is as long as the path: {"EQ", "Channel EQ"} gets {0,
// 0}.
MenuLeaf leaf(const QStringList& path) {
    return MenuLeaf{path, QList<int>(path.size(), 0), {}};
}

TEST(MenuLeavesTest, LeafNameTakesThePluginBeforeAFormatTitle) {
    struct Row {
        const char* why;
        QStringList path;
        QString name;
    };
    // From three titles on, a last title that reads as a format gives way to the one before it.
    // With two, the title before is the group, so Favorites must not become the name.
    const Row rows[] = {
        {"two titles: the last even when it is a format", {"Favorites", "Stereo"}, "Stereo"},
        {"a format submenu", {"Reverb", "ChromaVerb", "Stéréo"}, "ChromaVerb"},
        {"Spanish stereo", {"Reverb", "ChromaVerb", "Estéreo"}, "ChromaVerb"},
        {"mono to stereo", {"Delay", "Tape Delay", "Mono → Stereo"}, "Tape Delay"},
        {"a plug-in named like a format stands for the title before it",
         {"Audio Units", "Maker", "Stereo Delay"},
         "Maker"},
        {"a plug-in without format", {"Audio Units", "Maker", "Shimmer"}, "Shimmer"},
        {"one title", {"Plug-in"}, "Plug-in"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(MenuLeaves::leafName(row.path), row.name);
    }
}

TEST(MenuLeavesTest, StereoIsRecognisedInEveryLanguage) {
    for (const char* title : {"Stereo", "Stéréo", "Estéreo", "stereo"})
        EXPECT_TRUE(MenuLeaves::isStereo(QString::fromUtf8(title))) << title;
    // A conversion title holds the word stereo too, so finding the word is not enough.
    for (const char* title : {"Mono", "Mono → Stereo", "Mono → Estéreo", "Tape"})
        EXPECT_FALSE(MenuLeaves::isStereo(QString::fromUtf8(title))) << title;
}

TEST(MenuLeavesTest, BuildRules) {
    // ChromaVerb comes in three formats and gives one plug-in, with the Stereo path although
    // another is listed first. Tape Delay has no Stereo entry, so its first path, Mono, is kept.
    // The title before the name becomes the group: Acme, not Audio Units. Manager entries yield
    // nothing.
    const QList<MenuLeaf> leaves{
        leaf({"Reverb", "ChromaVerb", "Mono → Stereo"}),
        leaf({"Reverb", "ChromaVerb", "Stereo"}),
        leaf({"Reverb", "ChromaVerb", "Mono"}),
        leaf({"Audio Units", "Acme", "Shimmer"}),
        leaf({"Audio Units", "Acme", "Wide", "Mono"}),
        leaf({"Audio Units", "Acme", "Wide", "Estéreo"}),
        leaf({"EQ", "Channel EQ"}),
        leaf({"Plug-in Manager…"}),
        leaf({"Tools", "Plug-in Manager…"}),
        leaf({"Tools", "Manager..."}),
        leaf({"Delay", "Tape Delay", "Mono"}),
        leaf({"Delay", "Tape Delay", "Mono → Stereo"}),
    };
    const QList<LibPlugin> built = MenuLeaves::build(leaves);
    const QList<LibPlugin> expected{
        {"ChromaVerb", "Reverb", {"Reverb", "ChromaVerb", "Stereo"}},
        {"Shimmer", "Acme", {"Audio Units", "Acme", "Shimmer"}},
        {"Wide", "Acme", {"Audio Units", "Acme", "Wide", "Estéreo"}},
        {"Channel EQ", "EQ", {"EQ", "Channel EQ"}},
        {"Tape Delay", "Delay", {"Delay", "Tape Delay", "Mono"}},
    };
    EXPECT_EQ(built, expected);
}

TEST(MenuLeavesTest, SurveyKeepsTheCountButAtMost4000Lines) {
    QList<MenuLeaf> many;
    for (int i = 0; i < 5000; ++i)
        many.append(leaf({"Audio Units", "Maker", QStringLiteral("Unit %1").arg(i)}));
    const QStringList lines = MenuLeaves::survey(many, "2027-01-15 08:00:00 +0000").split('\n');
    // A line break at the end of the text would add an empty piece and make 4004.
    ASSERT_EQ(lines.size(), 3 + 4000);
    EXPECT_EQ(lines.at(0), QStringLiteral("Relevé bibliothèque — 2027-01-15 08:00:00 +0000"));
    EXPECT_EQ(lines.at(1), QStringLiteral("Entrées lues dans le menu d'insertion : 5000"));
    EXPECT_TRUE(lines.at(2).isEmpty());
    EXPECT_EQ(lines.at(3), QStringLiteral("Audio Units ▸ Maker ▸ Unit 0"));
}

TEST(MenuLeavesTest, FreeSlotDescriptions) {
    struct Row {
        const char* text;
        bool free;
    };
    // The whole text has to match, apart from case, outer spaces and the hyphen; one more letter,
    // as in Audio Plug-ins, fails.
    const Row rows[] = {
        {"Audio Plug-in", true},   {"  AUDIO PLUG-IN ", true}, {"Module audio", true},
        {"Módulo de audio", true}, {"audio plugin", true},     {"Audio FX", false},
        {"Channel EQ", false},     {"Audio Plug-ins", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Insertion::estVide(QString::fromUtf8(row.text)), row.free) << row.text;
}

TEST(MenuLeavesTest, UndoIsPressedOnlyWhenItLooksLikeTheInsertion) {
    struct Row {
        const char* why;
        QString title, before;
        bool enabled, press;
    };
    // A press needs an enabled item and one of two signs: a title that names an insertion, or one
    // that differs from the title before. Undo Move Region shows neither, and pressing it would
    // take back another edit.
    const Row rows[] = {
        {"names the insertion, same as before", "Undo Insert Plug-in", "Undo Insert Plug-in", true, true},
        {"French", "Annuler l’insertion du module", "Annuler", true, true},
        {"Spanish", "Deshacer la inserción del módulo", "Deshacer", true, true},
        {"no word but changed", "Undo Something", "Undo", true, true},
        {"no word, unchanged", "Undo Move Region", "Undo Move Region", true, false},
        {"disabled", "Undo Insert Plug-in", "Undo", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(ThumbCapture::undoLooksLikeInsertion(row.title, row.before, row.enabled), row.press);
    }
}

} // namespace
} // namespace vl
