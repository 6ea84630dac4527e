/*
 * Fixes the rules that read meaning from a plug-in's name and menu path: channel format titles,
 * kinds of submenu, ids, simplified names, guessed categories and category styles. The other
 * library tests rest on these, for instance when format entries are hidden or when names are
 * matched against installed components. Each test runs a table of inputs through functions that
 * keep no state between cases, so the order of rows does not matter.
 */
#include "LibraryFixture.h"

#include "library/CategoryTable.h"
#include "library/PluginNames.h"
#include "widgets/Theme.h"

using namespace vl;
using test::plugin;

// The format word must be the whole title or be followed by a space: "Quad Delay" counts,
// "Monoverb" and "Surround-Verb" do not. "Multi-Mono" is accepted as a format of its own.
TEST(NamesTest, ChannelFormatTitles) {
    struct Case {
        const char* title;
        bool format;
    } cases[] = {
        {"Stereo", true},
        {"Dual Mono", true},
        {"5.1 (Ambisonics)", true},
        {"Mono → Stereo", true},
        {"Mono -> Stereo", true},
        {"Quad Delay", true},
        {"Estéreo", true},
        {"Mono", true},
        {"Multi-Mono", true},
        {"Double mono", true},
        {"7.1", true},
        {"Monoverb", false},
        {"Surround-Verb", false},
        {"Stereoizer", false},
        {"Channel EQ", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(PluginNames::isFormat(QString::fromUtf8(c.title)), c.format);
    }
}

// The first path element decides, with outer spaces ignored. Shortcut folders must match in full,
// so "Favorites Extra" is none, while "Logic Pro" still counts as Logic. Recent entries are
// shortcuts but not favorites, and an empty path is none of the three.
TEST(NamesTest, SubmenuKindsInThreeLanguages) {
    struct Case {
        QStringList path;
        bool shortcut, favorites, logic;
    } cases[] = {
        {{"Favorites", "Compressor"}, true, true, false},
        {{" Favoris ", "Compressor"}, true, true, false},
        {{"Favoritos", "Compressor"}, true, true, false},
        {{"Recent", "Compressor"}, true, false, false},
        {{"Récents", "Compressor"}, true, false, false},
        {{"Recientes", "Compressor"}, true, false, false},
        {{"Favorites Extra", "X"}, false, false, false},
        {{" Logic ", "EQ", "Channel EQ"}, false, false, true},
        {{"Logic Pro", "EQ"}, false, false, true},
        {{"Audio Units", "Acme", "Comp"}, false, false, false},
        {{}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join('/').toStdString());
        const LibPlugin p = plugin("Compressor", "Dynamics", c.path);
        EXPECT_EQ(PluginNames::isShortcutEntry(p), c.shortcut);
        EXPECT_EQ(PluginNames::isFavoritesEntry(p), c.favorites);
        EXPECT_EQ(PluginNames::isLogicPlugin(p), c.logic);
    }
}

TEST(NamesTest, IdsAndSimplifiedNames) {
    EXPECT_EQ(plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"}).id(), "Logic ▸ EQ ▸ Channel EQ");
    // Without a path the id starts with "disque", so it differs from that of a menu entry with the
    // same name.
    EXPECT_EQ(plugin("Pro-Q 3", "EQ").id(), "disque ▸ Pro-Q 3");
    struct Case {
        const char* name;
        const char* simple;
    } cases[] = {{"Pro-Q 3", "proq3"}, {"Réverb Été", "reverbete"}, {"---", ""}, {"UAD 1176", "uad1176"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PluginNames::simple(QString::fromUtf8(c.name)), QString::fromUtf8(c.simple));
    }
    // fold drops case and accents but keeps the space, which simple removes as well.
    EXPECT_EQ(PluginNames::fold("ÉCHO Été"), "echo ete");
}

// The place of a word in the name does not decide: "Room Compressor" follows its first word,
// "Phase Distortion" its second. Keywords also match inside a word, as "Subtle" giving Bass shows.
TEST(NamesTest, GuessingACategoryTakesTheFirstKeywordInTableOrder) {
    struct Case {
        const char* name;
        const char* category; // "" when nothing is guessed
    } cases[] = {
        {"ChannelEQ", "EQ"},
        {"Channel Strip Pro", "Channel Strip"},
        {"Room Compressor", "Reverb"},
        {"Tape Echo", "Delay"},
        {"Phase Distortion", "Drive"},
        {"Stereo Delay", "Delay"},
        {"Subtle", "Bass"},
        {"VU Meter", "Utility"},
        {"Pro-L 2", "Dynamics"},
        {"Tuner", "Pitch"},
        {"Wider", "Spatial"},
        {"Flanger", "Modulation"},
        {"RÉVERB", "Reverb"},
        {"Nothing Here", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto guess = CategoryTable::guessType(QString::fromUtf8(c.name));
        EXPECT_EQ(guess.value_or(QString()), QString::fromUtf8(c.category));
        // Where guessType gives no value, typeOf answers "Autres". The test on *c.category is
        // false for an empty text.
        EXPECT_EQ(CategoryTable::typeOf(QString::fromUtf8(c.name)), *c.category ? c.category : "Autres");
    }
    EXPECT_EQ(CategoryTable::allTypes().size(), 14);
    EXPECT_EQ(CategoryTable::allTypes().last(), "Autres");
    // Favorites have a style of their own but are not a category a plug-in can be given.
    EXPECT_FALSE(CategoryTable::allTypes().contains(CategoryTable::favName()));
}

TEST(NamesTest, CategoryStyles) {
    EXPECT_EQ(CategoryStyle::icon("Reverb"), "dot.radiowaves.left.and.right");
    EXPECT_EQ(CategoryStyle::color("EQ"), QColor::fromRgbF(0.3f, 0.8f, 0.45f));
    EXPECT_EQ(CategoryStyle::icon("Favoris"), "star.fill");
    // A known category without a style and an unknown one share the same fallback.
    for (const char* name : {"Autres", "Inconnue"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CategoryStyle::icon(name), "questionmark.square");
        EXPECT_EQ(CategoryStyle::color(name), Color::tbrMuted());
    }
    // A category added to the table needs a style too, or this loop fails.
    for (const QString& type : CategoryTable::allTypes())
        EXPECT_EQ(CategoryStyle::find(type).has_value(), type != "Autres") << type.toStdString();
}
