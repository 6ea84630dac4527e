/*
 * Checks which plugins the library lists, finds, counts and hides, and how it takes over
 * favourites from Logic. Every test starts from the same eight entries, written to the cache file
 * before the library is created from it. Tests then change one setting at a time, such as the
 * search, the hidden names or the category overrides, and read the resulting lists. Entries under
 * a favourites or recents folder are shortcuts: the search finds them, but counts and hidden lists
 * pass over them.
 */
#include "LibraryFixture.h"

#include "core/Defaults.h"

using namespace vl;
using test::names;
using test::plugin;

namespace {
// Eight entries with six distinct names. Zeta occurs only as a shortcut, Pro-C 2 both as a
// shortcut and under its brand, Channel EQ twice under different paths, and Loose Comp has no
// path. The expected lists below depend on this order.
const QList<LibPlugin> kList{
    plugin("Pro-C 2", "Dynamics", {"Audio Units", "FabFilter", "Pro-C 2"}),
    plugin("Réverb Été", "Reverb", {"Audio Units", "Acme", "Réverb Été"}),
    plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"}),
    plugin("Channel EQ", "EQ", {"EQ", "Channel EQ"}),
    plugin("Pro-C 2", "Dynamics", {"Favorites", "Pro-C 2"}),
    plugin("Zeta", "Filter", {"Recientes", "Zeta"}),
    plugin("Loose Comp", "Dynamics"),
    plugin("alpha", "Utility", {"Audio Units", "Acme", "alpha"}),
};
} // namespace

class VisibilityTest : public test::LibraryTest {
protected:
    // The cache must be written before create(), which reads it. If the write fails, the fatal
    // assertion makes the test framework skip the test body, so the null library is not used.
    void SetUp() override {
        ASSERT_TRUE(test::writeAll(cachePath(), PluginList::encode(kList)));
        library = create();
    }
    std::unique_ptr<Library> library;
};

TEST_F(VisibilityTest, TheSearchNeedsEveryWordInNameCategoryOrBrand) {
    // Case, accents, word order and extra white space make no difference, and a search of white
    // space alone finds everything. The words may match in different fields: "logic pro eq" finds
    // both Channel EQ entries although neither path contains "Pro". "autres" finds the entry
    // without a path.
    struct Case {
        const char* search;
        QStringList found;
    } cases[] = {
        {"", {"Pro-C 2", "Réverb Été", "Channel EQ", "Channel EQ", "Pro-C 2", "Zeta", "Loose Comp", "alpha"}},
        {" \t  ",
         {"Pro-C 2", "Réverb Été", "Channel EQ", "Channel EQ", "Pro-C 2", "Zeta", "Loose Comp", "alpha"}},
        {"dynamics pro", {"Pro-C 2", "Pro-C 2"}},
        {"PRO  DYNAMICS", {"Pro-C 2", "Pro-C 2"}},
        {"reverb ete", {"Réverb Été"}},
        {"fabfilter", {"Pro-C 2"}},
        {"acme", {"Réverb Été", "alpha"}},
        {"logic pro eq", {"Channel EQ", "Channel EQ"}},
        {"pro eq comp", {}},
        {"autres", {"Loose Comp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        library->setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(names(library->filtered()), c.found);
    }
}

TEST_F(VisibilityTest, TheSearchFollowsTheUsersCategories) {
    library->setSearch("modulation");
    EXPECT_TRUE(library->filtered().isEmpty());
    // The override replaces the Filter category from the list, and the current search gives the
    // new result without being set again.
    library->setCatOverride({{"Zeta", "Modulation"}});
    EXPECT_EQ(names(library->filtered()), QStringList{"Zeta"});
}

TEST_F(VisibilityTest, CountsAndHiddenListsLeaveShortcutsOutAndTakeANameOnce) {
    // The two shortcuts drop out and Channel EQ counts once, which leaves Pro-C 2, Réverb Été,
    // Channel EQ, Loose Comp and alpha. Zeta is not counted, as it has no other entry.
    EXPECT_EQ(library->visibleCount(), 5);
    library->setHidden({"alpha", "Channel EQ"});
    EXPECT_EQ(library->visibleCount(), 3);
    struct Case {
        std::optional<QString> category;
        QStringList hidden;
    } cases[] = {
        {std::nullopt, {"alpha", "Channel EQ"}},
        {QString("EQ"), {"Channel EQ"}},
        {QString("Utility"), {"alpha"}},
        {QString("Reverb"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category.value_or("all").toStdString());
        EXPECT_EQ(names(library->hiddenPlugins(c.category)), c.hidden);
    }
    // Of two entries with the same name, the first in the list stands for both.
    EXPECT_EQ(library->hiddenPlugins(QString("EQ"))[0].path, (QStringList{"Logic", "EQ", "Channel EQ"}));
    // Moved by the user to another category, it is listed there only.
    library->setCatOverride({{"alpha", "EQ"}});
    EXPECT_EQ(names(library->hiddenPlugins(QString("EQ"))), (QStringList{"alpha", "Channel EQ"}));
    EXPECT_TRUE(library->hiddenPlugins(QString("Utility")).isEmpty());
}

TEST_F(VisibilityTest, ShowingMissingPluginsShowsTheWholeList) {
    installBaseline(systemComponents());
    touchAll(9000);
    library->refreshInstalled(false);
    ASSERT_FALSE(library->missing().isEmpty());
    // Missing plugins are listed as hidden without the user having hidden them. Channel EQ is not
    // among them, and Zeta stays out as a mere shortcut.
    EXPECT_EQ(names(library->hiddenPlugins()), (QStringList{"alpha", "Loose Comp", "Pro-C 2", "Réverb Été"}));
    library->setHidden({"Zeta"});
    library->setShowMissing(true);
    // Zeta is hidden by hand at this point and still belongs to available(), so that list does not
    // depend on the hidden names.
    EXPECT_EQ(library->available(), kList);
    EXPECT_EQ(names(library->hiddenPlugins()), QStringList());
    library->setHidden({"alpha"});
    // Kept visible but hidden by hand: still hidden by hand.
    library->setForceShow({"alpha"});
    library->setShowMissing(false);
    EXPECT_EQ(names(library->hiddenPlugins()), (QStringList{"alpha", "Loose Comp", "Pro-C 2", "Réverb Été"}));
}

TEST_F(VisibilityTest, LogicFavouritesAreImportedOncePerName) {
    // The creation already imported the Favorites copy.
    EXPECT_EQ(library->favorites(), QSet<QString>{"Pro-C 2"});
    EXPECT_EQ(env.defaults().stringList("libFavSeen"), QStringList{"Pro-C 2"});
    // The user's removal has to last: the name stays in libFavSeen, so the next import does not
    // bring it back.
    library->setFavorites({});
    library->importLogicFavorites();
    EXPECT_TRUE(library->favorites().isEmpty());

    QList<LibPlugin> more = kList;
    more.append(plugin("Zeta", "Filter", {"Favoritos", "Zeta"}));
    more.append(plugin("Recent Only", "Filter", {"Recent", "Recent Only"}));
    library->setPlugins(more);
    library->importLogicFavorites();
    // The Spanish folder name counts as favourites, while the Recent folder does not. Pro-C 2 is
    // still in the list but already seen, so only Zeta is added.
    EXPECT_EQ(library->favorites(), QSet<QString>{"Zeta"});
    EXPECT_EQ(env.defaults().stringList("libFavSeen"), (QStringList{"Pro-C 2", "Zeta"}));
}

TEST_F(VisibilityTest, WithoutFavouritesCopiesTheImportWritesNothing) {
    // Creating the library in SetUp already wrote these keys, so they are removed first. The
    // checks are for absent keys, which an empty stored list would not satisfy.
    env.defaults().remove("libFavSeen");
    env.defaults().remove("libFav");
    library->setPlugins({plugin("A", "EQ", {"EQ", "A"})});
    library->importLogicFavorites();
    EXPECT_FALSE(env.defaults().contains("libFavSeen"));
    EXPECT_FALSE(env.defaults().contains("libFav"));
}
