/*
 * Checks the order of categories and the groups the library builds from its plugins. The first two
 * tests call the ordering functions directly with plain lists. The rest create a library, change
 * one input at a time (favourites, overrides, hidden names, triage mode, search, order) and
 * compare the groups after each change. Those steps build on each other within a test, so moving
 * one changes what the later ones expect.
 */
#include "LibraryFixture.h"

#include "library/CategoryGrouping.h"
#include "library/CategoryTable.h"

using namespace vl;
using test::names;
using test::plugin;

namespace {
// Gives the default types in their own order minus the ones a case expects elsewhere, so the
// expected lists follow the table when it changes.
QStringList defaultsWithout(const QStringList& removed) {
    QStringList list = CategoryTable::allTypes();
    for (const QString& r : removed)
        list.removeAll(r);
    return list;
}

// Flattens each group to "name:plugin,plugin" for comparison; an empty group reads as "Favoris:".
QStringList groupNames(const CategoryGrouping::Groups& groups) {
    QStringList out;
    for (const auto& [name, plugins] : groups)
        out.append(name + ":" + names(plugins).join(","));
    return out;
}
} // namespace

// The default types are listed even when no plugin has them. Names are compared by number, so "Amp
// 9" precedes "Amp 10". Autres goes last unless the user has placed it: in the third case it stays
// second, right after Reverb. "Gone" is dropped because it is neither present nor a default.
TEST(CategoryOrderTest, TheUsersOrderThenTheFindersWithAutresLast) {
    struct Case {
        const char* what;
        QSet<QString> present;
        QStringList catOrder;
        QStringList expected;
    } cases[] = {
        {"defaults only", {}, {}, CategoryTable::allTypes()},
        {"numbers by value, Autres last",
         {"Amp 10", "Amp 9", "zz", "Autres"},
         {},
         QStringList{"Amp 9", "Amp 10"} + defaultsWithout({"Autres"}) + QStringList{"zz", "Autres"}},
        {"the user's order first, stale names dropped",
         {},
         {"Reverb", "Gone", "Autres", "Bass"},
         QStringList{"Reverb", "Autres", "Bass"} + defaultsWithout({"Reverb", "Autres", "Bass"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CategoryGrouping::ordered(c.present, c.catOrder), c.expected);
    }
}

// The name trades places with the one at its index plus the offset, and those in between stay put:
// B at 1 with offset 2 swaps with D at 3, giving A D C B and not A C D B. A target outside the
// list or an unknown name gives an empty list, whereas offset 0 gives the order back unchanged.
TEST(CategoryOrderTest, MovingSwapsWithTheTarget) {
    const QStringList order{"A", "B", "C", "D"};
    struct Case {
        const char* name;
        int offset;
        QStringList expected; // empty: nothing happens
    } cases[] = {
        {"A", -1, {}},
        {"D", 1, {}},
        {"B", 2, {"A", "D", "C", "B"}},
        {"C", -1, {"A", "C", "B", "D"}},
        {"X", 1, {}},
        {"A", 0, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.name).arg(c.offset).toStdString());
        EXPECT_EQ(CategoryGrouping::swapped(order, c.name, c.offset), c.expected);
    }
}

class CategoriesTest : public test::LibraryTest {};

// Favoris is kept even when empty; other categories appear once they have a plugin.
TEST_F(CategoriesTest, AnEmptyLibraryHasOnlyItsFavourites) {
    auto library = create();
    EXPECT_EQ(groupNames(library->categories()), QStringList{"Favoris:"});
}

TEST_F(CategoriesTest, GroupsFollowTheFilteredListAndTheUsersState) {
    const QList<LibPlugin> cache{
        plugin("Comp", "Dynamics", {"Audio Units", "Acme", "Comp"}),
        plugin("Verb", "Reverb", {"Audio Units", "Acme", "Verb"}),
        plugin("Comp", "Dynamics", {"Favorites", "Comp"}),
        plugin("Echo", "Delay", {"Recent", "Echo"}),
        plugin("Echo", "Delay", {"Delay", "Echo"}),
        plugin("Starred", "EQ", {"EQ", "Starred"}),
    };
    ASSERT_TRUE(test::writeAll(cachePath(), PluginList::encode(cache)));
    auto library = create();
    // The copies under Favorites and Recent do not repeat a plugin in its category: Comp and Echo
    // each show once there. With no favourites set yet, Favoris holds the Comp from the Favorites
    // path.
    EXPECT_EQ(groupNames(library->categories()),
              (QStringList{"Favoris:Comp", "Delay:Echo", "Dynamics:Comp", "EQ:Starred", "Reverb:Verb"}));

    // A favourite listed both as an ordinary entry and in the Recent copy shows once, as the ordinary one.
    library->setFavorites({"Echo", "Starred"});
    auto groups = library->categories();
    EXPECT_EQ(groups[0].second[0].path, (QStringList{"Delay", "Echo"}));
    EXPECT_EQ(groupNames(groups)[0], "Favoris:Echo,Starred");

    // Overridden to Favoris: in no group.
    library->setCatOverride({{"Starred", "Favoris"}});
    // EQ disappears with its last plugin. Starred still shows under Favoris because it is in the
    // favourites set, not because of the override.
    EXPECT_EQ(groupNames(library->categories()),
              (QStringList{"Favoris:Echo,Starred", "Delay:Echo", "Dynamics:Comp", "Reverb:Verb"}));

    // Hidden favourites show only in triage mode.
    library->setHidden({"Echo"});
    EXPECT_EQ(groupNames(library->categories()),
              (QStringList{"Favoris:Starred", "Dynamics:Comp", "Reverb:Verb"}));
    library->setTriMode(true);
    EXPECT_EQ(groupNames(library->categories()),
              (QStringList{"Favoris:Echo,Starred", "Delay:Echo", "Dynamics:Comp", "Reverb:Verb"}));
    library->setTriMode(false);

    library->setSearch("verb");
    // The search narrows the favourites as well.
    EXPECT_EQ(groupNames(library->categories()), (QStringList{"Favoris:", "Reverb:Verb"}));
    library->setSearch("");

    library->moveCategory("Reverb", -1);
    const QStringList order = library->orderedCategories();
    // Reverb has traded places with Pitch, the category just above it. The whole order is stored,
    // not just the moved name. The groups below look the same because no plugin here is of type
    // Pitch.
    EXPECT_EQ(order.indexOf("Reverb") + 1, order.indexOf("Pitch"));
    EXPECT_EQ(env.defaults().stringList("libCatOrder"), order);
    EXPECT_EQ(groupNames(library->categories()),
              (QStringList{"Favoris:Starred", "Dynamics:Comp", "Reverb:Verb"}));
}

// The second call must equal the first, and the two setters after it must each make the old
// grouping invalid. A stale one would lack Verb after setPlugins(), or keep Dynamics ahead of
// Reverb after setCatOrder().
TEST_F(CategoriesTest, TheGroupingIsCachedUntilAnInputChanges) {
    ASSERT_TRUE(
        test::writeAll(cachePath(), PluginList::encode({plugin("Comp", "Dynamics", {"Dynamics", "Comp"})})));
    auto library = create();
    const auto first = library->categories();
    EXPECT_EQ(library->categories(), first);
    library->setPlugins(
        {plugin("Comp", "Dynamics", {"Dynamics", "Comp"}), plugin("Verb", "Reverb", {"Reverb", "Verb"})});
    EXPECT_EQ(groupNames(library->categories()), (QStringList{"Favoris:", "Dynamics:Comp", "Reverb:Verb"}));
    library->setCatOrder({"Reverb"});
    EXPECT_EQ(groupNames(library->categories()), (QStringList{"Favoris:", "Reverb:Verb", "Dynamics:Comp"}));
}
