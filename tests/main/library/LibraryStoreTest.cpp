/*
 * Follows the library's stored data through a launch: the plug-in list in its cache file and the
 * user's choices in the defaults. At creation the list is put together from the cache, then
 * Logic's own bundled entries, then components found on disk, and a name already present is not
 * added again. The file is written only when there is something new to save. Leaving a block
 * destroys one Library, so the next create stands for the next launch.
 */
#include "LibraryFixture.h"

#include "core/Defaults.h"
#include "library/CategoryTable.h"
#include "library/PluginNames.h"

#include <QVariantMap>

using namespace vl;
using test::names;
using test::plugin;

namespace {
// Only the first two entries survive the merge. " Logic " counts despite its spaces; the Audio
// Units, Favorites and pathless entries are not Logic's own; "COMPRESSOR" is, but repeats
// "Compressor" once case is ignored.
const QList<LibPlugin> kBundled{
    plugin("Channel EQ", "EQ", {"Logic", "EQ", "Channel EQ"}),
    plugin("Compressor", "Dynamics", {" Logic ", "Dynamics", "Compressor"}),
    plugin("Acme Comp", "Dynamics", {"Audio Units", "Acme", "Acme Comp"}),
    plugin("Compressor", "Dynamics", {"Favorites", "Compressor"}),
    plugin("Loose", "Autres"),
    plugin("COMPRESSOR", "Dynamics", {"Logic", "Other", "COMPRESSOR"}),
};
} // namespace

class LibraryStoreTest : public test::LibraryTest {};

TEST_F(LibraryStoreTest, WithoutACacheTheListIsLogicsOwnThenTheDiskAndIsWrittenAtOnce) {
    writeBundled(kBundled);
    install(userComponents(), {"Acme: Big Verb"});
    auto library = create();
    // "Big Verb" comes from disk, so it has no path, and its category is guessed from its name.
    EXPECT_EQ(library->plugins(), (QList<LibPlugin>{kBundled[0], kBundled[1], plugin("Big Verb", "Reverb")}));
    EXPECT_EQ(library->file(), cachePath());
    const auto cached = PluginList::decode(test::readAll(cachePath()));
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, library->plugins());
}

TEST_F(LibraryStoreTest, TheCacheComesFirstAndAnUnchangedStartWritesNothing) {
    writeBundled(kBundled);
    // Same folded name as the bundled "Channel EQ". The cached entry wins with its own spelling
    // and path, and only "Compressor" is added from the bundled list.
    const QList<LibPlugin> cache{plugin("channel eq", "EQ", {"Audio Units", "Other", "channel eq"})};
    ASSERT_TRUE(test::writeAll(cachePath(), PluginList::encode(cache)));
    {
        auto library = create();
        EXPECT_EQ(names(library->plugins()), (QStringList{"channel eq", "Compressor"}));
    }
    // An old date serves as a marker: a write by the second library would replace it with the
    // present time.
    ASSERT_TRUE(setModificationTime(cachePath(), 1000));
    auto again = create();
    EXPECT_EQ(names(again->plugins()), (QStringList{"channel eq", "Compressor"}));
    EXPECT_EQ(QFileInfo(cachePath()).lastModified().toSecsSinceEpoch(), 1000);
}

// One damaged element made the whole cache unreadable; the next save used to write over it.
TEST_F(LibraryStoreTest, AnUnreadableCacheIsKeptAsideBeforeTheNextSave) {
    // In the first case "Kept" is a valid element, yet it is not rescued from the damaged list. In
    // the last, the byte C3 opens a two-byte UTF-8 character and a quote follows instead of its
    // second byte.
    struct Case {
        const char* why;
        QByteArray bytes;
    } cases[] = {
        {"an element without its path",
         R"([{"name":"Kept","category":"EQ","path":[]},{"name":"B","category":"EQ"}])"},
        {"not JSON", "garbage"},
        {"invalid UTF-8", "[{\"name\":\"\xc3\",\"category\":\"EQ\",\"path\":[]}]"},
    };
    // Gives the library something to save, which is what triggers setting the old file aside.
    writeBundled(kBundled);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the copy left by the case before, so that exactly one is found below.
        QDir(env.folders().appData()).removeRecursively();
        ASSERT_TRUE(test::writeAll(cachePath(), c.bytes));
        auto library = create();
        EXPECT_FALSE(names(library->plugins()).contains("Kept"));
        const QStringList aside =
            QDir(env.folders().appData()).entryList({"bibliotheque.json.damaged-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(test::readAll(QDir(env.folders().appData()).filePath(aside[0])), c.bytes);
        EXPECT_TRUE(PluginList::decode(test::readAll(cachePath())));
    }
}

TEST_F(LibraryStoreTest, WithNothingToSaveAnUnreadableCacheIsLeftAsItIs) {
    // No bundled list and no components here, so nothing calls for a save and the damaged file
    // keeps its name and bytes.
    ASSERT_TRUE(test::writeAll(cachePath(), "[{}]"));
    auto library = create();
    EXPECT_TRUE(library->plugins().isEmpty());
    EXPECT_EQ(test::readAll(cachePath()), "[{}]");
}

TEST_F(LibraryStoreTest, UserDefaultsOfTheWrongTypeGiveStartValues) {
    Defaults& d = env.defaults();
    // One wrong element spoils the whole value: "A" is dropped along with the number under "B".
    // The same goes for the 2 among the hidden names and the text "2" in the path index, while
    // well-typed values beside them are still read.
    d.setValue("libCatOverride", QVariantMap{{"A", "EQ"}, {"B", 3}});
    d.setValue("libHidden", QVariantList{"A", 2});
    d.setValue("libFav", QStringList{"Fav"});
    d.setValue("libCatOrder", QVariantMap{{"x", "y"}});
    d.setValue("libPathIndex", QVariantMap{{"Logic ▸ EQ", QVariantList{1, "2"}}});
    d.setValue("libBrand", "Acme");
    d.setValue("libShowMissing", true);
    auto library = create();
    EXPECT_TRUE(library->catOverride().isEmpty());
    EXPECT_TRUE(library->hidden().isEmpty());
    EXPECT_EQ(library->favorites(), QSet<QString>{"Fav"});
    EXPECT_TRUE(library->catOrder().isEmpty());
    EXPECT_TRUE(library->pathIndex().isEmpty());
    EXPECT_EQ(library->brandFilter(), std::optional<QString>("Acme"));
    EXPECT_TRUE(library->showMissing());

    // A setter replaces the ill-typed value with a proper list, and clearing the brand filter
    // removes its key instead of storing an empty text.
    library->setHidden({"A"});
    library->setBrandFilter(std::nullopt);
    EXPECT_EQ(d.value("libHidden").toStringList(), QStringList{"A"});
    EXPECT_FALSE(d.contains("libBrand"));
}

TEST_F(LibraryStoreTest, PersistedMembersComeBackAtTheNextLaunch) {
    {
        auto library = create();
        library->setCatOverride({{"Pro-Q 3", "Filter"}});
        library->setHidden({"A", "B"});
        library->setFavorites({"C"});
        library->setCatOrder({"Reverb", "EQ"});
        library->setClassic(true);
        library->setBrandFilter(QString("Acme"));
        library->setPathIndex({{"Logic ▸ EQ ▸ Channel EQ", {2, 5}}});
    }
    // Written by hand in its stored form, a map of lists, so the check below covers how the path
    // index is read.
    env.defaults().setValue("libPathIndex", QVariantMap{{"Logic ▸ EQ ▸ Channel EQ", QVariantList{2, 5}}});
    auto library = create();
    EXPECT_EQ(library->catOverride(), (QHash<QString, QString>{{"Pro-Q 3", "Filter"}}));
    EXPECT_EQ(library->hidden(), (QSet<QString>{"A", "B"}));
    EXPECT_EQ(library->favorites(), QSet<QString>{"C"});
    EXPECT_EQ(library->catOrder(), (QStringList{"Reverb", "EQ"}));
    EXPECT_TRUE(library->classic());
    EXPECT_EQ(library->brandFilter(), std::optional<QString>("Acme"));
    EXPECT_EQ(library->pathIndex().value("Logic ▸ EQ ▸ Channel EQ"), (QList<int>{2, 5}));
    // Never set above, so it has its start value.
    EXPECT_EQ(library->panelWidth(), Library::columnWidth);
}

TEST_F(LibraryStoreTest, TheShippedListIsLogicsOwnAndDecodes) {
    QFile shipped(":/library/plugins-logic.json");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const auto list = PluginList::decode(shipped.readAll());
    ASSERT_TRUE(list);
    // Without a lower bound, an empty list would pass the loop below unchecked.
    EXPECT_GT(list->size(), 50);
    QSet<QString> folded;
    for (const LibPlugin& p : *list) {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_TRUE(PluginNames::isLogicPlugin(p));
        EXPECT_EQ(p.path.last(), p.name);
        EXPECT_TRUE(CategoryTable::allTypes().contains(p.category));
        // Names must differ after folding, since the merge would drop the second of two alike.
        EXPECT_FALSE(folded.contains(PluginNames::fold(p.name)));
        folded.insert(PluginNames::fold(p.name));
    }
}
