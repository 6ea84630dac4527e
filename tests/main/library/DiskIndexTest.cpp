/*
 * Checks how component bundles on disk become plugin entries and how these join the library's
 * list. The tests write bundles into the system and user component folders of the test
 * environment, then read them with the index functions or through a library. The index yields
 * entries that carry the maker in the category field, and merging gives them a type derived from
 * the name. Names already known are kept in the defaults, which is how a later installation is
 * told from the first indexing.
 */
#include "LibraryFixture.h"

#include "core/Defaults.h"
#include "library/AudioBundles.h"
#include "library/CategoryTable.h"

using namespace vl;
using test::names;
using test::plugin;

class DiskIndexTest : public test::LibraryTest {};

// Of the types declared here, aufx and aumf become entries, while aumu, aumi and augn do not. The
// name is split at the first colon, so "Acme: Big: Verb" gives "Big: Verb", and the spaces around
// "Spaced" are trimmed. A declaration with nothing after the maker gives no entry.
TEST_F(DiskIndexTest, DiskEntriesAreEffectsNamedAfterTheirDeclarations) {
    ASSERT_TRUE(sim::writeComponentBundles(
        systemComponents(),
        {{"Acme.component",
          {{"aufx", "Acme: Big Verb"}, {"aumf", "Acme: Big: Verb"}, {"aumu", "Acme: Synth"}}},
         {"Plain.component", {{"aufx", "Whole Name"}, {"aumi", "Other: Arp"}, {"augn", "Other: Noise"}}},
         {"Binary.component", {{"aumf", "Zed:  Spaced  "}}, PlistFormat::Binary},
         {".Hidden.component", {{"aufx", "Hidden: Unit"}}},
         {"Empty.component", {{"aufx", "Acme: "}}},
         {"Sub/Deep.component", {{"aufx", "Deep: Unit"}}}}));
    // The same component in the user's folder is listed once, from the system's.
    install(userComponents(), {"Acme: Big Verb", "acme: BIG VERB"});
    const QList<LibPlugin> disk = DiskIndex::diskPlugins();
    // The entries come out by maker, with Autres for a declaration that has none. Unit carries the
    // maker Hidden, so a bundle whose name starts with a dot is read too.
    EXPECT_EQ(disk, (QList<LibPlugin>{plugin("Big Verb", "Acme"), plugin("Big: Verb", "Acme"),
                                      plugin("Whole Name", "Autres"), plugin("Unit", "Hidden"),
                                      plugin("Spaced", "Zed")}));
    // An entry with no path is identified by this prefix and its name.
    EXPECT_EQ(disk[0].id(), "disque ▸ Big Verb");

    // Every type, at any depth.
    EXPECT_EQ(DiskIndex::componentNames({systemComponents()}),
              (QSet<QString>{"bigverb", "synth", "wholename", "arp", "noise", "unit", "spaced"}));
}

// Every failure has to end in an empty result for that bundle alone. The last case opens 5000
// arrays inside each other, which a parser that recurses without limit could answer by exhausting
// the stack.
TEST_F(DiskIndexTest, BrokenBundlesAreLeftOutQuietly) {
    const QString folder = userComponents();
    struct Case {
        const char* why;
        QByteArray info; // empty: no file at all
    } cases[] = {
        {"no Info.plist", {}},
        {"not a property list", "garbage"},
        {"an array at the top", R"(<?xml version="1.0"?><plist version="1.0"><array/></plist>)"},
        {"components not an array",
         R"(<?xml version="1.0"?><plist version="1.0"><dict><key>AudioComponents</key><string>x</string></dict></plist>)"},
        {"a component that is not a dictionary",
         R"(<?xml version="1.0"?><plist version="1.0"><dict><key>AudioComponents</key><array><string>x</string></array></dict></plist>)"},
        {"deep nesting", "<?xml version=\"1.0\"?><plist version=\"1.0\">" +
                             QByteArray(5000, 'x').replace("x", "<array>") + "</plist>"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a bundle of its own, Broken0 onwards, and these stay on disk so that the
        // scan at the end meets them all beside the good one.
        const QString bundle = QDir(folder).filePath(QString("Broken%1.component").arg(n++));
        ASSERT_TRUE(QDir().mkpath(bundle + "/Contents"));
        if (!c.info.isEmpty()) {
            ASSERT_TRUE(test::writeAll(bundle + "/Contents/Info.plist", c.info));
        }
        EXPECT_FALSE(AudioBundles::read(bundle)) << c.why;
    }
    // An Info.plist that is a folder is passed over unread.
    ASSERT_TRUE(QDir().mkpath(folder + "/Folder.component/Contents/Info.plist"));
    install(folder, {"Good: One"});
    // A linked folder is not walked.
    ASSERT_TRUE(QFile::link(folder, folder + "/Loop"));
    // One is listed a single time: following the link, which points back to its own parent, would
    // reach it again or not finish.
    EXPECT_EQ(names(DiskIndex::diskPlugins()), QStringList{"One"});
    // A folder that does not exist adds nothing and does not spoil the names from the others.
    EXPECT_EQ(DiskIndex::componentNames({folder, QDir(env.root()).filePath("missing")}),
              QSet<QString>{"one"});
}

// What follows the first colon is lowercased, stripped of accents and reduced to letters and
// digits: "Acme: Big Verb 2" gives "bigverb2". Without a colon the whole text is the name, and a
// maker alone gives an empty one.
TEST_F(DiskIndexTest, SimplifiedComponentNamesDropTheMaker) {
    struct Case {
        const char* declared;
        const char* simple;
    } cases[] = {{"Acme: Big Verb 2", "bigverb2"},
                 {"Acme: Big: Verb", "bigverb"},
                 {"No Maker", "nomaker"},
                 {"Acme: ", ""},
                 {"Éclat: Réverb", "reverb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        EXPECT_EQ(AudioBundles::simpleAUName(QString::fromUtf8(c.declared)), QString::fromUtf8(c.simple));
    }
}

// With no known names stored yet, whatever is found counts as known, so a first launch announces
// nothing.
TEST_F(DiskIndexTest, TheFirstIndexingKnowsEverythingAndALaterInstallationIsAnnounced) {
    install(userComponents(), {"Acme: Big Verb", "Acme: Tape Drive"});
    auto library = create();
    EXPECT_EQ(names(library->plugins()), (QStringList{"Big Verb", "Tape Drive"}));
    EXPECT_EQ(library->plugins()[0].category, "Reverb");
    EXPECT_TRUE(library->newNames().isEmpty());
    EXPECT_EQ(library->message(), "");
    // Known names are folded but keep their spaces, unlike the simplified component names.
    EXPECT_EQ(env.defaults().stringList("libKnown"), (QStringList{"big verb", "tape drive"}));

    install(userComponents(), {"Other: Nouveau Comp"});
    library->indexDisk();
    EXPECT_EQ(library->newNames(), QSet<QString>{"Nouveau Comp"});
    EXPECT_EQ(library->message(), "1 new plugin installed since last time.");
    // The new entry goes to the end, its maker replaced by the type found from its name.
    EXPECT_EQ(library->plugins().last(), plugin("Nouveau Comp", "Dynamics"));

    library->setMessage("autre");
    library->indexDisk();
    // Indexing again with nothing added repeats no announcement, so another message survives, and
    // it does not clear the new names.
    EXPECT_EQ(library->message(), "autre");
    EXPECT_EQ(library->newNames(), QSet<QString>{"Nouveau Comp"});
    EXPECT_EQ(library->plugins().size(), 3);
}

TEST_F(DiskIndexTest, MergingAppendsUnknownNamesAndRetypes) {
    const auto typeOf = [](const QString& name) { return CategoryTable::typeOf(name); };
    const QList<LibPlugin> list{plugin("Big Verb", "Reverb", {"Audio Units", "Acme", "Big Verb"}),
                                plugin("Odd", "Weird", {"Audio Units", "X", "Odd"}),
                                plugin("Strip", "EQ", {"Audio Units", "X", "Strip"}),
                                plugin("Mine Channel Strip", "EQ", {"Logic", "Mine Channel Strip"}),
                                plugin("Chanstrip One", "EQ", {"Audio Units", "X", "Chanstrip One"})};
    const QList<LibPlugin> disk{plugin("BIG VÉRB", "Acme"), plugin("Twin", "A"), plugin("Twin", "B"),
                                plugin("Fresh", "C")};
    // Existing entries are retyped, except where the last argument holds an override: "Mine
    // Channel Strip" stays EQ while "Chanstrip One" becomes Channel Strip. "Weird" gives way to
    // Autres.
    const DiskIndex::Merge merge =
        DiskIndex::merge(list, disk, QStringList{"fresh"}, typeOf, {{"Mine Channel Strip", "EQ"}});
    EXPECT_EQ(merge.appended, 3); // both twins and Fresh; not the accented Big Verb
    // Disk entries are checked against the given list and not against each other, so both twins
    // are appended. The five original entries keep their places in front.
    EXPECT_EQ(names(merge.plugins.mid(5)), (QStringList{"Twin", "Twin", "Fresh"}));
    EXPECT_EQ(merge.plugins[1].category, "Autres");
    EXPECT_EQ(merge.plugins[2].category, "EQ");
    EXPECT_EQ(merge.plugins[3].category, "EQ");
    EXPECT_EQ(merge.plugins[4].category, "Channel Strip");
    EXPECT_TRUE(merge.retyped);
    // New means absent from the known names, not from the list: BIG VÉRB is new although it was
    // not appended, and Fresh is appended although it is not new. The twins are announced once.
    EXPECT_EQ(merge.newNames, (QStringList{"BIG VÉRB", "Twin"}));
    EXPECT_EQ(merge.known, (QStringList{"big verb", "fresh", "twin"}));

    // No known list at all, as opposed to an empty one, marks a first indexing. Giving appended
    // entries their type does not count as retyping.
    const DiskIndex::Merge first = DiskIndex::merge({}, disk, std::nullopt, typeOf, {});
    EXPECT_TRUE(first.newNames.isEmpty());
    EXPECT_FALSE(first.retyped);
}

TEST_F(DiskIndexTest, MissingComponentFoldersGiveNothing) {
    EXPECT_TRUE(DiskIndex::diskPlugins().isEmpty());
    auto library = create();
    EXPECT_TRUE(library->plugins().isEmpty());
    // The system folder comes first, and that order decides which of two equal declarations is
    // kept.
    EXPECT_EQ(DiskIndex::componentDirs(),
              (QStringList{env.folders().systemLibrary + "/Audio/Plug-Ins/Components",
                           env.root() + "/Library/Audio/Plug-Ins/Components"}));
    EXPECT_TRUE(DiskIndex::disabledDirs().at(1).endsWith("/Library/Audio/Plug-Ins/Désactivés/Components"));
}
