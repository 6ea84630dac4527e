/*
 * Checks the plugin folders kept as JSON in the defaults: editing their items, encoding and strict
 * decoding, rescue of unreadable data, icons and colours, and drops. Each edit names a store key
 * and a folder id, loads the stored list, changes it and writes it back, and a notice follows when
 * something was written. The last test goes through a library, which resolves the stored names to
 * its own plugins and signals the changes. Reading the store back after each step shows what was
 * really kept.
 */
#include "LibraryFixture.h"

#include "core/Defaults.h"
#include "library/FolderStore.h"

#include <QCoreApplication>
#include <QMimeData>

using namespace vl;
using test::names;
using test::plugin;

namespace {
// Name, icon and colour depend on nothing but the id, so two folders made here are equal when id
// and items are.
PluginFolder folder(const QString& id, const QStringList& items) {
    return PluginFolder{id, "Name " + id, "star.fill", 2, items};
}
} // namespace

class FolderStoreTest : public test::EnvTest {
protected:
    // Gives an empty list for a missing folder as well as for an empty one.
    QStringList items(const QString& id) const {
        for (const PluginFolder& f : FolderStore::load(FolderStore::patches))
            if (f.id == id) return f.plugins;
        return {};
    }
};

// toggle() and add() ignore case and accents, so "REVERB" removes "Réverb", and new text is stored
// as given. move() wants the exact name, though it accepts a canonical equal: a composed é finds e
// plus a combining accent, and the stored spelling stays. move() swaps with its target, so A moved
// by 2 in A B C gives C B A. A target outside the list, an item already there or an unknown folder
// leaves the store unwritten.
TEST_F(FolderStoreTest, ItemOperations) {
    using Op = std::function<void()>;
    const QString key = FolderStore::patches;
    struct Case {
        const char* what;
        QStringList before;
        Op op;
        QStringList after;
        bool written;
    } cases[] = {
        {"toggle removes a folded equal",
         {"Réverb", "B"},
         [&] { FolderStore::toggle(key, "REVERB", "F"); },
         {"B"},
         true},
        {"toggle appends unchanged",
         {"B"},
         [&] { FolderStore::toggle(key, "Réverb", "F"); },
         {"B", "Réverb"},
         true},
        {"toggle removes the first copy only",
         {"A", "B", "a"},
         [&] { FolderStore::toggle(key, "A", "F"); },
         {"B", "a"},
         true},
        {"add appends", {"A"}, [&] { FolderStore::add(key, "B", "F"); }, {"A", "B"}, true},
        {"add of a folded equal writes nothing",
         {"Été"},
         [&] { FolderStore::add(key, "ete", "F"); },
         {"Été"},
         false},
        {"move down", {"A", "B", "C"}, [&] { FolderStore::move(key, "A", "F", 1); }, {"B", "A", "C"}, true},
        {"move by two swaps",
         {"A", "B", "C"},
         [&] { FolderStore::move(key, "A", "F", 2); },
         {"C", "B", "A"},
         true},
        {"move the first up", {"A", "B"}, [&] { FolderStore::move(key, "A", "F", -1); }, {"A", "B"}, false},
        {"move the last down", {"A", "B"}, [&] { FolderStore::move(key, "B", "F", 1); }, {"A", "B"}, false},
        {"move compares exactly",
         {"A", "B"},
         [&] { FolderStore::move(key, "a", "F", 1); },
         {"A", "B"},
         false},
        {"move finds a canonical equal",
         {"e\u0301", "B"},
         [&] { FolderStore::move(key, "\u00e9", "F", 1); },
         {"B", "e\u0301"},
         true},
        {"unknown folder", {"A"}, [&] { FolderStore::toggle(key, "A", "nope"); }, {"A"}, false},
    };
    QStringList notices;
    // The connection ends with this object. It is declared after the notices and so destroyed
    // before them, which keeps the slot from running on a dead list.
    QObject receiver;
    QObject::connect(&FolderNotices::current(), &FolderNotices::storeChanged, &receiver,
                     [&](const QString& changed) { notices.append(changed); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderStore::save(key, {folder("E", {"x"}), folder("F", c.before)});
        // Drops whatever the save above sent, so that the count below covers the operation alone.
        notices.clear();
        c.op();
        EXPECT_EQ(items("F"), c.after);
        // The neighbouring folder shows that an edit rewrites the list without touching the
        // others.
        EXPECT_EQ(items("E"), QStringList{"x"});
        EXPECT_EQ(notices.size(), c.written ? 1 : 0);
        if (c.written) {
            EXPECT_EQ(notices.at(0), key);
        }
    }
}

// An id already stored is replaced where it stands, so A stays ahead of B; a new id goes to the
// end.
TEST_F(FolderStoreTest, FoldersAreCreatedInPlaceAndDeletedById) {
    const QString key = FolderStore::patches;
    FolderStore::upsert(key, folder("A", {}));
    FolderStore::upsert(key, folder("B", {}));
    FolderStore::upsert(key, folder("A", {"new"}));
    QList<PluginFolder> stored = FolderStore::load(key);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], folder("A", {"new"}));
    // save() accepts two folders with the same id, and remove() then drops both, not just the
    // first. An unknown id changes nothing.
    FolderStore::save(key, {folder("A", {}), folder("B", {}), folder("A", {"twin"})});
    FolderStore::remove(key, "A");
    EXPECT_EQ(FolderStore::load(key), QList<PluginFolder>{folder("B", {})});
    FolderStore::remove(key, "missing");
    EXPECT_EQ(FolderStore::load(key), QList<PluginFolder>{folder("B", {})});
}

TEST_F(FolderStoreTest, TheStoreIsCompactDataInKeyOrderAndStrict) {
    const PluginFolder f{"ID-1", "Mes « verbs »", "folder.fill", -3, {"A", "B"}};
    FolderStore::save(FolderStore::patches, {f});
    const QVariant stored = env.defaults().value(FolderStore::patches);
    ASSERT_EQ(stored.typeId(), QMetaType::QByteArray);
    // The bytes are compared exactly: no spaces, keys in a fixed order and accents as plain UTF-8.
    // An encoder that sorts its keys, as QJsonObject does, would put color first and fail. The
    // colour -3 is stored as it is, since it is wrapped when used and not when saved.
    EXPECT_EQ(
        stored.toByteArray(),
        R"([{"id":"ID-1","name":"Mes « verbs »","icon":"folder.fill","color":-3,"plugins":["A","B"]}])");
    // Reading accepts the keys in any order.
    EXPECT_EQ(FolderStore::decode(R"([{"plugins":[],"color":1,"icon":"i","name":"n","id":"x"}])"),
              (QList<PluginFolder>{{"x", "n", "i", 1, {}}}));
    // One bad folder rejects the whole list, even when the one before it is complete. Numbers are
    // not converted: "0" and 0.5 are both refused as a colour.
    struct Case {
        const char* why;
        QByteArray json;
    } bad[] = {
        {"one folder without plugins",
         R"([{"id":"a","name":"n","icon":"i","color":0,"plugins":[]},{"id":"b","name":"n","icon":"i","color":0}])"},
        {"a colour that is a string", R"([{"id":"a","name":"n","icon":"i","color":"0","plugins":[]}])"},
        {"a fractional colour", R"([{"id":"a","name":"n","icon":"i","color":0.5,"plugins":[]}])"},
        {"an item that is a number", R"([{"id":"a","name":"n","icon":"i","color":0,"plugins":[1]}])"},
        {"not an array", R"({"id":"a"})"},
        {"not JSON", "nope"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(FolderStore::decode(c.json));
        // Written past save(), which encodes folders and so could not produce these values.
        // decode() reports the failure, whereas load() turns it into an empty list.
        env.defaults().setValue(FolderStore::patches, c.json);
        EXPECT_TRUE(FolderStore::load(FolderStore::patches).isEmpty());
    }
}

// A value that did not decode read as empty and the next write replaced it: every folder was lost.
TEST_F(FolderStoreTest, AnUnreadableStoreIsKeptAsideBeforeItIsReplaced) {
    // The folder lacks its plugins key, which is enough to make the store unreadable.
    const QByteArray damaged = R"([{"id":"a","name":"Precious","icon":"i","color":0}])";
    env.defaults().setValue(FolderStore::plugins, damaged);
    // Loading does not repair or replace anything; the copy is checked after the first write that
    // follows.
    EXPECT_TRUE(FolderStore::load(FolderStore::plugins).isEmpty());
    FolderStore::upsert(FolderStore::plugins, folder("N", {}));
    const QStringList aside = QDir(env.folders().appData()).entryList({"libFolders-*.json"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // The copy holds the damaged bytes unchanged, so the folders in it can still be recovered by
    // hand.
    EXPECT_EQ(test::readAll(QDir(env.folders().appData()).filePath(aside[0])), damaged);
    EXPECT_EQ(FolderStore::load(FolderStore::plugins), QList<PluginFolder>{folder("N", {})});
    // The store decodes now: later writes keep nothing more aside.
    FolderStore::upsert(FolderStore::plugins, folder("M", {}));
    EXPECT_EQ(QDir(env.folders().appData()).entryList({"libFolders-*.json"}, QDir::Files).size(), 1);
}

TEST_F(FolderStoreTest, NewFoldersAndColours) {
    const PluginFolder empty = PluginFolder::make();
    // 36 characters is the length of a UUID written with hyphens and without braces.
    EXPECT_EQ(empty.id.size(), 36);
    EXPECT_EQ(empty.id, empty.id.toUpper());
    EXPECT_EQ(empty.icon, "folder.fill");
    EXPECT_EQ(empty.color, 0);
    EXPECT_TRUE(empty.plugins.isEmpty() && empty.name.isEmpty());
    EXPECT_EQ(PluginFolder::make(QString("Item")).plugins, QStringList{"Item"});
    EXPECT_NE(PluginFolder::make().id, empty.id);

    // The index wraps around the 9 colours in both directions: 17 gives 8, and -10 gives 8 because
    // -10 + 18 = 8. The plain C++ remainder of -10 by 9 is -1, which would fall outside the list.
    struct Case {
        qint64 index;
        int colour;
    } cases[] = {{0, 0}, {-1, 8}, {9, 0}, {17, 8}, {-10, 8}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(FolderStyle::color(c.index), FolderStyle::colors()[c.colour]);
    }
    EXPECT_EQ(FolderStyle::colors().size(), 9);
    EXPECT_EQ(FolderStyle::icons().size(), 32);
    EXPECT_EQ(FolderStyle::icons().first(), "folder.fill");
    EXPECT_EQ(FolderStyle::icons().last(), "tag.fill");
}

// The return value says whether the drop was accepted, not whether text will follow. It needs data
// of the wanted type that comes from this program; null data is refused. Bytes that are not UTF-8
// are accepted but deliver nothing, so of the two drops taken here one reaches the callback.
TEST_F(FolderStoreTest, DropsFromThisProgramOfTheTypeAreTaken) {
    QStringList received;
    auto done = [&](const QString& text) { received.append(text); };
    QMimeData patch;
    patch.setData(FolderStore::patchType, "Cordes/Legato");
    QMimeData other;
    other.setData("text/plain", "x");
    QMimeData broken;
    // The byte 0xff cannot occur in UTF-8.
    broken.setData(FolderStore::patchType, "\xff\xfe");
    struct Case {
        const char* what;
        const QMimeData* data;
        bool fromThisProgram;
        bool taken;
    } cases[] = {
        {"the type", &patch, true, true},      {"another program", &patch, false, false},
        {"another type", &other, true, false}, {"not UTF-8", &broken, true, true},
        {"nothing", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FolderStore::dropped(c.data, c.fromThisProgram, FolderStore::patchType, done), c.taken);
    }
    EXPECT_TRUE(received.isEmpty()) << "the text arrives later, on the main thread";
    // Runs the queued delivery. It has to happen inside the test, because the callback writes to a
    // local list.
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList{"Cordes/Legato"});
}

class LibraryFoldersTest : public test::LibraryTest {};

TEST_F(LibraryFoldersTest, AFoldersPluginsAreTheAvailableOnesInFolderOrder) {
    const QList<LibPlugin> cache{
        plugin("Comp", "Dynamics", {"Favorites", "Comp"}),
        plugin("Comp", "Dynamics", {"Audio Units", "Acme", "Comp"}),
        plugin("Verb", "Reverb", {"Audio Units", "Acme", "Verb"}),
        plugin("Gone", "EQ", {"Audio Units", "Acme", "Gone"}),
    };
    installBaseline(systemComponents());
    install(userComponents(), {"Acme: Comp", "Acme: Verb"});
    ASSERT_TRUE(test::writeAll(cachePath(), PluginList::encode(cache)));
    auto library = create();
    // Held in an optional so that it can be ended before the library it was built from.
    std::optional<ScopedLibrary> installed(std::in_place, *library);
    // Gone is in the cached list but has no installed component, which makes it missing.
    ASSERT_TRUE(library->missing().contains(cache[3].id()));
    int changed = 0;
    QObject::connect(library.get(), &Library::foldersChanged, [&] { ++changed; });
    const PluginFolder f = PluginFolder::make(QString("VERB"));
    library->saveFolder(f);
    library->toggle("Gone", f.id);
    library->toggle("comp", f.id);
    library->toggle("Verb", "other id");
    // Saving the folder and the first two toggles each signal once; the toggle on an unknown id
    // writes nothing and stays silent.
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(library->folders()[0].plugins, (QStringList{"VERB", "Gone", "comp"}));
    // Names are matched without regard to case and in folder order: VERB gives Verb, then comp
    // gives Comp, taken from its Audio Units entry and not from the Favorites copy. Gone is
    // skipped here but stays in the stored folder.
    EXPECT_EQ(library->folderPlugins(f.id), (QList<LibPlugin>{cache[2], cache[1]}));
    EXPECT_TRUE(library->folderPlugins("other id").isEmpty());
    library->deleteFolder(f.id);
    EXPECT_TRUE(library->folders().isEmpty());

    // Without a live library the write is still stored.
    installed.reset();
    // The scope has been ended first, so nothing is left pointing at the library when it goes.
    library.reset();
    FolderStore::upsert(FolderStore::plugins, f);
    EXPECT_EQ(FolderStore::load(FolderStore::plugins).size(), 1);
}
