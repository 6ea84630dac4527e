/*
 * Checks how Delais picks, loads and keeps its tables: the shared table, the personal table and
 * the alias file. Tests write files with chosen dates, call a reload method, then look at the
 * loaded names and at tableReads() to see whether a file was really opened. The shared table comes
 * from the newest source, with a bundled file as fallback, and a failed load leaves the current
 * table in place. The personal table is checked at intervals on the test clock and becomes empty
 * when its file is deleted. The alias file is loaded once per Delais object.
 */
#include "DelaysFixture.h"

#include "delays/PersonalTable.h"

#include "SignalCount.h"
#include <QDir>

namespace vl::test {
namespace {

// The source helpers rely on the order of Delais::sources(): the application table first, the
// developer table second. The bundled files are not among the sources and have to be registered
// through setResources().
class Tables : public DelaysTest {
protected:
    QString appTable() const { return Delais::sources().at(0); }
    QString devTable() const { return Delais::sources().at(1); }
    QString resource() const { return root() + QStringLiteral("/bundle/delais-patches.json"); }
    QString devAlias() const { return folders().developer() + QStringLiteral("/donnees/delais-alias.json"); }
    QString resourceAlias() const { return root() + QStringLiteral("/bundle/delais-alias.json"); }
    QStringList loadedNames() const { return delais.index().names(); }
};

// The personal table sits in the same folder as the application table, so the two differ only by
// file name.
TEST_F(Tables, SourcesAreTheApplicationTableThenTheDeveloperTable) {
    EXPECT_EQ(Delais::sources(),
              (QStringList{folders().applicationSupport + "/VelmorTarnly/delais.json",
                           folders().home + "/DEV APP QX/VelmorShortCuts/donnees/delais-patches.json"}));
    EXPECT_EQ(PersonalTable::folder(), folders().applicationSupport + "/VelmorTarnly");
    EXPECT_EQ(PersonalTable::file(), folders().applicationSupport + "/VelmorTarnly/mes-delais.json");
}

TEST_F(Tables, TheNewestSourceWinsAndTiesKeepTheListedOrder) {
    writeDated(appTable(), table({{"App", {}}}), 0);
    writeDated(devTable(), table({{"Dev", {}}}), 0);
    // The spy exists before the first load, so the final count of 3 covers App, Dev and App again,
    // one signal for each change of table.
    SignalCount spy(&delais, &Delais::indexChanged);
    delais.reloadIfNeeded();
    EXPECT_EQ(loadedNames(), QStringList{"App"}) << "equal dates: delais.json first";
    EXPECT_EQ(delais.loadedPath(), appTable());

    // Moves the date without touching the content: being newer is enough for the developer table
    // to replace the loaded one.
    setDate(devTable(), 10);
    delais.reloadIfNeeded();
    EXPECT_EQ(loadedNames(), QStringList{"Dev"});

    writeDated(appTable(), table({{"App again", {}}}), 20);
    delais.reloadIfNeeded();
    EXPECT_EQ(loadedNames(), QStringList{"App again"});
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(Tables, AnUnchangedSourceIsNotReadAgain) {
    writeDated(appTable(), table({{"App", {}}}), 0);
    delais.reloadIfNeeded();
    // The baseline is taken after the first load, so a single extra read by the two calls below
    // would show.
    const int reads = delais.tableReads();
    delais.reloadIfNeeded();
    delais.reloadIfNeeded();
    EXPECT_EQ(delais.tableReads(), reads);
    // Same date, new content: still current by its date.
    writeDated(appTable(), table({{"Other", {}}}), 0);
    delais.reloadIfNeeded();
    EXPECT_EQ(loadedNames(), QStringList{"App"});
}

TEST_F(Tables, AMalformedNewestSourceKeepsTheLoadedTableAndIsTriedAgain) {
    writeDated(appTable(), table({{"App", {}}}), 0);
    delais.reloadIfNeeded();
    // The only defect is "ms" given as text instead of a number, and it makes the whole file
    // invalid. Its later date makes it the source to load, ahead of the valid application table.
    writeDated(devTable(),
               R"({"Dev":[{"banque":"b","instrument":"i","articulations":[{"nom":"n","ms":"1"}]}]})", 10);
    const QByteArray bad = readAll(devTable());
    delais.reloadIfNeeded();
    EXPECT_EQ(loadedNames(), QStringList{"App"}) << "the older valid source is not tried";
    const int reads = delais.tableReads();
    delais.reloadIfNeeded();
    // A failed date is not remembered as loaded, so the next reload reads the file once more. The
    // increase of exactly one also shows that the older source is not opened along the way.
    EXPECT_EQ(delais.tableReads(), reads + 1);
    EXPECT_EQ(readAll(devTable()), bad) << "a bad table file is never moved or rewritten";
    // One file in the folder means no backup copy was left beside the bad table.
    EXPECT_EQ(QDir(QFileInfo(devTable()).path()).entryList(QDir::Files).size(), 1);
}

TEST_F(Tables, WithoutSourcesTheBundledTableIsLoadedOnce) {
    writeDated(resource(), table({{"Bundled", {}}}), 0);
    // The bundled file has the same date as the application table, which still wins: the bundle is
    // used when no source exists, not compared by date.
    delais.setResources(resource(), {});
    writeDated(appTable(), table({{"App", {}}}), 0);
    delais.reloadIfNeeded();
    EXPECT_EQ(loadedNames(), QStringList{"App"});

    QFile::remove(appTable());
    delais.reloadIfNeeded();
    EXPECT_EQ(loadedNames(), QStringList{"Bundled"});
    // A bundled table reports no date, yet the following reload must still recognise it as loaded
    // and not read it again.
    EXPECT_FALSE(delais.loadedDate().has_value());
    const int reads = delais.tableReads();
    delais.reloadIfNeeded();
    EXPECT_EQ(delais.tableReads(), reads);
}

TEST_F(Tables, WithNeitherSourceNorBundleTheLoadedTableStays) {
    writeDated(appTable(), table({{"App", {}}}), 0);
    delais.reloadIfNeeded();
    // No bundle is registered here, so the reload finds nothing to load and must leave the table
    // alone instead of clearing it.
    QFile::remove(appTable());
    delais.reloadIfNeeded();
    EXPECT_EQ(loadedNames(), QStringList{"App"});
}

// Follows the time since the last real check. A check after 2 s is skipped and does not restart
// the interval: 1.5 s later, 3.5 s have passed and the file is read. Forcing skips the wait, and
// even a due check reads the file only if its date changed.
TEST_F(Tables, ThePersonalTableIsCheckedAtMostEveryThreeSeconds) {
    const QString perso = PersonalTable::file();
    writeDated(perso, table({{"Violins 1", {"Legato:1"}}}), 0);
    delais.rechargerPerso();
    EXPECT_TRUE(delais.perso().contains("violins1"));

    writeDated(perso, table({{"Violas", {}}}), 1);
    env.clock().advance(2);
    delais.rechargerPerso();
    EXPECT_TRUE(delais.perso().contains("violins1")) << "checked 2 s after the last check";
    env.clock().advance(1.5);
    delais.rechargerPerso();
    EXPECT_EQ(delais.perso().keys(), QStringList{"violas"});

    writeDated(perso, table({{"Cellos", {}}}), 2);
    delais.rechargerPerso(true);
    EXPECT_EQ(delais.perso().keys(), QStringList{"cellos"}) << "forced: at once";

    const int reads = delais.tableReads();
    env.clock().advance(4);
    delais.rechargerPerso();
    EXPECT_EQ(delais.tableReads(), reads) << "same date: not read";

    QFile::remove(perso);
    env.clock().advance(4);
    delais.rechargerPerso();
    EXPECT_TRUE(delais.perso().isEmpty()) << "a deleted file empties the table";
}

// Both names reduce to the key "violins1", so the map can hold one entry. The later one replaces
// the earlier whole, leaving row B and not a merge of A and B.
TEST_F(Tables, PersonalNamesWithOneKeyKeepTheLastInFileOrder) {
    writeDated(PersonalTable::file(), table({{"Violins 1", {"A:1"}}, {"violins-1", {"B:2"}}}), 0);
    delais.rechargerPerso(true);
    ASSERT_EQ(delais.perso().size(), 1);
    EXPECT_EQ(delais.perso().value("violins1").first().articulations.first().nom, QStringLiteral("B"));
}

TEST_F(Tables, ThePersonalReaderSaysWhyItIsEmpty) {
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        TableRead::Status status;
        qsizetype entries;
    };
    // read() yields no entries for a missing, empty, undecodable or unreadable file alike; the
    // status from readDetailed() is what separates them. One bad "ms" discards the whole file.
    const Case cases[] = {
        {"missing", std::nullopt, TableRead::Missing, 0},
        {"empty object", QByteArray("{}"), TableRead::Ok, 0},
        {"ms as text",
         QByteArray(R"({"A":[{"banque":"b","instrument":"i","articulations":[{"nom":"n","ms":"1"}]}]})"),
         TableRead::Undecodable, 0},
        {"a folder in its place", std::nullopt, TableRead::Unreadable, 0},
        {"valid", table({{"A", {"x:1"}}, {"B", {}}}), TableRead::Ok, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PersonalTable::file();
        QFile::remove(path);
        // The "folder" case leaves a directory at this path, which QFile::remove() cannot delete.
        // Without this line the "valid" case after it could not write its file.
        QDir(path).removeRecursively();
        if (c.file) {
            ASSERT_TRUE(writeAll(path, *c.file));
        }
        // "missing" and "a folder in its place" both come without file content, so the expected
        // status decides whether a folder is created.
        if (c.status == TableRead::Unreadable) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        const TableRead read = PersonalTable::readDetailed();
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(PersonalTable::read().size(), c.entries);
    }
}

TEST_F(Tables, TheAliasFileIsReadOncePerRun) {
    writeDated(resourceAlias(), R"({"sets":{"My Strings":"Bundled Strings"}})", 0);
    delais.setResources({}, resourceAlias());
    // The developer file takes precedence over the bundled one. The number under "Horns" voids
    // "sets" including its good entry, and the bundled alias does not fill the gap, while
    // "sansVersion" is still read. Its names are stored by key: "Violins [V]" becomes "violinsv".
    writeDated(devAlias(),
               R"({"sets":{"My Strings":"Dev Strings","Horns":3},"sansVersion":{"Violins [V]":"Violins"}})",
               0);
    delais.chargerAlias();
    EXPECT_TRUE(delais.aliasCharge());
    EXPECT_TRUE(delais.alias().isEmpty()) << "a number in sets empties sets";
    EXPECT_EQ(delais.aliasVersion().value("violinsv"), QStringLiteral("Violins"));

    writeDated(devAlias(), R"({"sets":{"My Strings":"Dev Strings"}})", 10);
    delais.chargerAlias();
    EXPECT_TRUE(delais.alias().isEmpty()) << "not read again in the run";

    // A new object has not loaded its aliases yet, so it reads again; with the developer file
    // gone, it takes the bundled one.
    Delais fresh;
    fresh.setResources({}, resourceAlias());
    QFile::remove(devAlias());
    fresh.chargerAlias();
    EXPECT_EQ(fresh.alias().value("mystrings"), QStringLiteral("Bundled Strings"));
}

TEST_F(Tables, AnUnreadableAliasFileIsNotRetried) {
    // Valid JSON, but an array where an object is expected. The failed attempt still counts as the
    // one load, so the good, newer file written next is not picked up.
    writeDated(devAlias(), "[1,2]", 0);
    delais.chargerAlias();
    writeDated(devAlias(), R"({"sets":{"A":"B"}})", 10);
    delais.chargerAlias();
    EXPECT_TRUE(delais.alias().isEmpty());
}

} // namespace
} // namespace vl::test
