/*
 * Checks how a plugin gets its maker and brand, and how the library counts, filters and hides by
 * them. The first test feeds hand-made plugins and a maker map straight to the rules. The others
 * put declarations or an encoded plugin list on disk, or a filter in the defaults, and read the
 * result back through the index or a new library. The plugin list has to be written before
 * create(), since no later call here loads it.
 */
#include "LibraryFixture.h"

#include "library/Brands.h"

using namespace vl;
using test::names;
using test::plugin;

// A maker folder in the path beats the map: Comp under Acme is Acme although the map says Bundle
// Maker. In {"Audio Units", "Lonely"} the second element is the plugin itself, so there is no
// maker. The map is keyed by simplified name: "UAD Verb" becomes "uadverb" and gives UA Inc, while
// "UAD Pultec", absent from the map, falls through to Universal Audio.
TEST(BrandsRuleTest, TheFirstRuleThatAnswersGivesTheBrand) {
    const QHash<QString, QString> makers{{"comp", "Bundle Maker"}, {"uadverb", "UA Inc"}, {"solo", "Acme"}};
    struct Case {
        const char* name;
        QStringList path;
        const char* maker; // "" for none
        const char* brand;
    } cases[] = {
        {"Comp", {"Audio Units", "Acme", "Comp"}, "Acme", "Acme"},
        {"Comp", {"Audio Units", "Acme", "Comp", "Stereo"}, "Acme", "Acme"},
        {"Comp", {}, "", "Bundle Maker"},
        {"Solo", {"EQ", "Solo"}, "", "Acme"},
        {"UAD Verb", {}, "", "UA Inc"},
        {"UAD Pultec", {"Dynamics", "UAD Pultec"}, "", "Universal Audio"},
        {"Lonely", {}, "", "Autres"},
        {"Lonely", {"Audio Units", "Lonely"}, "", "Autres"},
        {"Channel EQ", {"Logic", "EQ", "Channel EQ"}, "", "Logic Pro"},
        {"Channel EQ", {"EQ", "Channel EQ"}, "", "Logic Pro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 [%2]").arg(c.name, c.path.join('/')).toStdString());
        const LibPlugin p = plugin(c.name, "EQ", c.path);
        EXPECT_EQ(Brands::maker(p).value_or(QString()), c.maker);
        // The explicit return type makes the lambda hand out a reference; a deduced one would copy
        // the map.
        EXPECT_EQ(Brands::findBrand(p, [&]() -> const QHash<QString, QString>& { return makers; }), c.brand);
    }
}

class BrandsTest : public test::LibraryTest {};

TEST_F(BrandsTest, ComponentMakersComeFromTheDeclarationsTheFirstWinning) {
    // Keys are simplified names. A declaration without a maker, or with an empty one, adds no
    // entry, and the system's Acme keeps "comp" against the user's Other.
    install(systemComponents(), {"Acme: Comp", "No Maker Here", ": Nameless Maker"});
    install(userComponents(), {"Other: Comp", "Other: Own"});
    EXPECT_EQ(DiskIndex::makerMap(), (QHash<QString, QString>{{"comp", "Acme"}, {"own", "Other"}}));
}

TEST_F(BrandsTest, BrandsCountVisibleEntriesAndIgnoreSearchAndFilter) {
    const QList<LibPlugin> cache{
        plugin("Comp", "Dynamics", {"Audio Units", "Acme", "Comp"}),
        plugin("Comp", "Dynamics", {"Audio Units", "Acme", "Comp", "Stereo"}),
        plugin("Verb", "Reverb", {"Audio Units", "Acme", "Verb"}),
        plugin("Comp", "Dynamics", {"Favorites", "Comp"}),
        plugin("Hidden One", "EQ", {"Audio Units", "beta", "Hidden One"}),
        plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"}),
        plugin("zeta thing", "EQ", {"Audio Units", "zeta", "zeta thing"}),
    };
    ASSERT_TRUE(test::writeAll(cachePath(), PluginList::encode(cache)));
    auto library = create();
    library->setHidden({"Hidden One"});
    // Acme counts 3 because the Stereo variant is an entry of its own, while the Favorites copy of
    // Comp adds nothing.
    const QList<std::pair<QString, int>> expected{{"Acme", 3}, {"Logic Pro", 1}, {"zeta", 1}};
    EXPECT_EQ(library->brands(), expected);
    library->setSearch("verb");
    library->setBrandFilter(QString("zeta"));
    EXPECT_EQ(library->brands(), expected);
    // Search and brand filter must both match: "verb" finds an Acme plugin, which the zeta filter
    // then rejects.
    EXPECT_EQ(names(library->filtered()), QStringList());
    library->setSearch("");
    EXPECT_EQ(names(library->filtered()), QStringList{"zeta thing"});
    library->setBrandFilter(QString("Nobody"));
    EXPECT_TRUE(library->filtered().isEmpty());

    // The cache follows the hidden set.
    library->setHidden({});
    // The order ignores case; a plain comparison would put beta after Logic Pro.
    EXPECT_EQ(library->brands(),
              (QList<std::pair<QString, int>>{{"Acme", 3}, {"beta", 1}, {"Logic Pro", 1}, {"zeta", 1}}));
}

TEST_F(BrandsTest, HidingAMakerHidesItsNamesEverywhereAndCountsEntries) {
    const QList<LibPlugin> cache{
        plugin("Comp", "Dynamics", {"Audio Units", "Acme", "Comp"}),
        plugin("Comp", "Dynamics", {"Audio Units", "Acme", "Comp", "Stereo"}),
        plugin("Verb", "Reverb", {"Audio Units", "Acme", "Verb"}),
        plugin("Verb", "Reverb", {"Reverb", "Verb"}),
        plugin("Acme Too", "EQ", {"Audio Units", "ACME", "Acme Too"}),
    };
    ASSERT_TRUE(test::writeAll(cachePath(), PluginList::encode(cache)));
    auto library = create();
    library->setMakerHidden("Acme", true);
    // Hiding works by name, so the Verb under Reverb is hidden too, but the message counts just
    // the 3 entries whose path names Acme. The maker is compared with case, which leaves the ACME
    // entry as the one still visible.
    EXPECT_EQ(library->hidden(), (QSet<QString>{"Comp", "Verb"}));
    EXPECT_EQ(library->message(), "✓ 3 Acme plugins hidden.");
    // filtered() still returns hidden entries; visibleCount() is what leaves them out.
    EXPECT_EQ(names(library->filtered()), names(cache));
    EXPECT_EQ(library->visibleCount(), 1);
    library->setMakerHidden("Acme", false);
    EXPECT_TRUE(library->hidden().isEmpty());
    EXPECT_EQ(library->message(), "✓ 3 Acme plugins shown again.");
}

TEST_F(BrandsTest, TheBrandFilterIsKeptAcrossLaunches) {
    // Each create() makes a new library and the temporary ends with its statement, so the filter
    // has to come back from the defaults. Clearing it removes the key instead of storing an empty
    // brand.
    create()->setBrandFilter(QString("Acme"));
    EXPECT_EQ(create()->brandFilter(), std::optional<QString>("Acme"));
    create()->setBrandFilter(std::nullopt);
    EXPECT_FALSE(env.defaults().contains("libBrand"));
    EXPECT_FALSE(create()->brandFilter());
}
