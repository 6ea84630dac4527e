/*
 * Checks which plug-in entries the library hides and the French reason it gives for each. Two
 * tests call the matching and reason rules directly on sets of simplified names; the others put
 * component bundles, a cached list and sometimes a maintenance report into a test home, then
 * create a Library over them. The usual path is to change the folders, give them new dates with
 * touchAll, call refreshInstalled and read missing, missingReason or available. The dates matter,
 * since a refresh over unchanged folders recomputes nothing.
 */
#include "LibraryFixture.h"

#include "core/Defaults.h"
#include "library/InstalledState.h"
#include "library/PluginNames.h"

using namespace vl;
using test::names;
using test::plugin;

namespace {
const QStringList kAU{"Audio Units", "Acme"};

// au("Gone") gives {"Audio Units", "Acme", "Gone"}, so the entry's id is "Audio Units ▸ Acme ▸
// Gone".
QStringList au(const QString& name) {
    return kAU + QStringList{name};
}
} // namespace

// The sets hold simplified names, so "Big Verb" is looked up as "bigverb". A partial match works
// both ways: "longplug" begins "longpluginname", and "prefixlong" begins "prefixlongextra". The
// shorter side needs five characters, which is why "abcde" does not match "abcd". A name that
// simplifies to nothing, such as "---", matches, and a name also in the disabled set no longer
// counts as installed.
TEST(InstalledStateMatchTest, NamesMatchExactlyOrByACommonBeginningFromFiveCharacters) {
    const QSet<QString> installed{"bigverb", "abcd", "longpluginname", "prefixlong"};
    struct Case {
        const char* name;
        QSet<QString> disabled;
        bool match;
    } cases[] = {
        {"Big Verb", {}, true},
        {"", {}, true},
        {"---", {}, true},
        {"Big Verb", {"bigverb"}, false},
        {"ABCD", {}, true},
        {"abc", {}, false},
        {"abcde", {}, false},
        {"Long Plug", {}, true},
        {"Prefix Long Extra", {}, true},
        {"Long", {}, false},
        {"Unrelated", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstalledState::matches(c.name, installed, c.disabled), c.match);
    }
}

// An entry of Logic's own submenu gets no reason, even when titled "Stereo" or listed as inactive.
// For "Dead Plug" the report wins over the disabled folder, and for "Installed Too" the installed
// name wins over the disabled one.
TEST(InstalledStateReasonTest, EachRuleBeatsTheNext) {
    InstalledState::Facts facts;
    facts.installed = {"bigverb", "installedtoo"};
    facts.disabled = {"isolated", "isolatedlongname", "installedtoo", "deadplug", "isolatedshort"};
    facts.inactive = {{"deadplug", "obsolète"}, {"inactivelongname2", "doublon"}, {"inactivexyz", "x"}};
    // Partial names need more letters here than in matches. "Inactive" has eight and begins two
    // reported names, yet falls through to "plus installé"; "isolateds" has nine and is not taken
    // for "isolatedshort", while "isolatedlong" with twelve is taken for "isolatedlongname". "Gone
    // Plugin" shows that the path counts: under "EQ" it stays, with no path or under Audio Units
    // it is gone.
    struct Case {
        const char* name;
        QStringList path;
        const char* reason; // "" for none
    } cases[] = {
        {"Stereo", {"Logic", "Stereo"}, ""},
        {"Stereo", au("Stereo"), "entrée parasite du menu"},
        {"Mono → Stereo", {"EQ", "Mono → Stereo"}, "entrée parasite du menu"},
        {"Dead Plug", {}, "Velmor Maintenance : obsolète"},
        {"Dead Plug", {"Logic ", "Dead Plug"}, ""},
        {"Inactive Long Name", au("Inactive Long Name"), "Velmor Maintenance : doublon"},
        {"Inactive", {}, "plus installé"},
        {"Isolated", {"EQ", "Isolated"}, "isolé (dossier Désactivés)"},
        {"Installed Too", {}, ""},
        {"Isolated Long", {}, "isolé (dossier Désactivés)"},
        {"Isolated S", {}, "plus installé"},
        {"Gone Plugin", {"EQ", "Gone Plugin"}, ""},
        {"Gone Plugin", {}, "plus installé"},
        {"Gone Plugin", au("Gone Plugin"), "plus installé"},
        {"Big Verb", au("Big Verb"), ""},
        {"---", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 [%2]").arg(QString::fromUtf8(c.name), c.path.join('/')).toStdString());
        const auto reason = InstalledState::reason(plugin(QString::fromUtf8(c.name), "EQ", c.path), facts);
        // An absent reason is compared as an empty text, which is how the table writes it.
        EXPECT_EQ(reason.value_or(QString()), QString::fromUtf8(c.reason));
    }
}

class InstalledStateTest : public test::LibraryTest {
protected:
    // A list read from Logic's menu and a disk-only entry, beside six baseline components.
    std::unique_ptr<Library> libraryWith(const QList<LibPlugin>& cache) {
        // Brings the component names to six, the count from which entries can be hidden at all.
        installBaseline(systemComponents());
        EXPECT_TRUE(test::writeAll(cachePath(), PluginList::encode(cache)));
        // A fixed, low date. Tests that change the folders later set a higher one, so the refresh
        // sees a difference.
        touchAll(1000);
        return create();
    }
    QString reasonOf(Library& library, const LibPlugin& p) { return library.missingReason().value(p.id()); }
};

TEST_F(InstalledStateTest, AnUninstalledComponentHidesItsAudioUnitsEntriesOnly) {
    install(userComponents(), {"Acme: Solo Comp"});
    // Both entries share name and category. Only the path differs, and with it the id, so missing
    // can hold one without the other.
    const LibPlugin menuEntry = plugin("Solo Comp", "Dynamics", au("Solo Comp"));
    const LibPlugin elsewhere = plugin("Solo Comp", "Dynamics", {"Dynamics", "Solo Comp"});
    auto library = libraryWith({menuEntry, elsewhere});
    EXPECT_TRUE(library->missing().isEmpty());

    ASSERT_TRUE(QDir(userComponents() + "/Acme Solo Comp.component").removeRecursively());
    touchAll(2000);
    const int rev = library->rev();
    library->refreshInstalled(false);
    EXPECT_GT(library->rev(), rev);
    EXPECT_EQ(library->missing(), QSet<QString>{menuEntry.id()});
    EXPECT_EQ(reasonOf(*library, menuEntry), "plus installé");
    EXPECT_EQ(library->available(), QList<LibPlugin>{elsewhere});

    // Nothing changed: nothing is recomputed.
    const int after = library->rev();
    library->refreshInstalled(false);
    EXPECT_EQ(library->rev(), after);
}

TEST_F(InstalledStateTest, AComponentMovedToADisabledFolderIsIsolated) {
    install(userComponents(), {"Acme: Moved Unit", "Twin: Same Name"});
    auto library = libraryWith(
        {plugin("Moved Unit", "EQ", au("Moved Unit")), plugin("Same Name", "EQ", au("Same Name"))});
    ASSERT_TRUE(QDir().mkpath(userDisabled()));
    // The bundle is moved, not deleted: being found in a disabled folder is what gives "isolé"
    // instead of "plus installé".
    ASSERT_TRUE(QDir().rename(userComponents() + "/Acme Moved Unit.component",
                              userDisabled() + "/Acme Moved Unit.component"));
    // Another installed component has the same simplified name: it stays.
    install(userDisabled(), {"Other: Same Name"});
    touchAll(3000);
    library->refreshInstalled(false);
    EXPECT_EQ(library->missingReason(),
              (QHash<QString, QString>{{"Audio Units ▸ Acme ▸ Moved Unit", "isolé (dossier Désactivés)"}}));
}

TEST_F(InstalledStateTest, TheMaintenanceReportHidesWithItsMotif) {
    // These four stay installed to the end, so only the report can hide them.
    install(userComponents(), {"Acme: Reported", "Acme: No Motif", "Acme: Odd Motif", "Acme: By File"});
    auto library =
        libraryWith({plugin("Reported", "EQ", au("Reported")), plugin("No Motif", "EQ", au("No Motif")),
                     plugin("Odd Motif", "EQ", au("Odd Motif")), plugin("By File", "EQ", au("By File"))});
    ASSERT_TRUE(QDir().mkpath(userDisabled()));
    // The report names a bundle path that no longer exists; its namesake in a disabled folder is read.
    ASSERT_TRUE(sim::writeComponentBundles(userDisabled(),
                                           {{"Acme By File.component", {{"aufx", "Acme: By File"}}}}));
    // A motif that is absent or not a text becomes "inactif". The last element has no name, only
    // files: the bundle's file name leads to its namesake on disk, which declares "By File", and
    // readme.txt adds nothing.
    const QByteArray report = R"({"plugins":{"liste":[
        {"plugin":"Reported","motif":"doublon"},
        {"plugin":"No Motif"},
        {"plugin":"Odd Motif","motif":3},
        {"fichiers":["/nowhere/Acme By File.component","/nowhere/readme.txt"],"motif":"vieux"}]}})";
    ASSERT_TRUE(test::writeAll(InstalledState::maintenanceReport(), report));
    touchAll(4000);
    library->refreshInstalled(false);
    EXPECT_EQ(library->missingReason(),
              (QHash<QString, QString>{{"Audio Units ▸ Acme ▸ Reported", "Velmor Maintenance : doublon"},
                                       {"Audio Units ▸ Acme ▸ No Motif", "Velmor Maintenance : inactif"},
                                       {"Audio Units ▸ Acme ▸ Odd Motif", "Velmor Maintenance : inactif"},
                                       {"Audio Units ▸ Acme ▸ By File", "Velmor Maintenance : vieux"}}));
}

TEST_F(InstalledStateTest, AReportOfTheWrongShapeHidesNothing) {
    install(userComponents(), {"Acme: Reported"});
    auto library = libraryWith({plugin("Reported", "EQ", au("Reported"))});
    // The fourth text has a well-formed entry for "Reported" before the stray 3. It must hide
    // nothing either, so one bad element discards the whole list.
    const QByteArray reports[] = {"not json", R"({"plugins":[]})", R"({"plugins":{"liste":{}}})",
                                  R"({"plugins":{"liste":[{"plugin":"Reported"}, 3]}})", R"([1,2])"};
    double date = 5000;
    for (const QByteArray& report : reports) {
        SCOPED_TRACE(report.constData());
        ASSERT_TRUE(test::writeAll(InstalledState::maintenanceReport(), report));
        // Each text gets its own date, 5010, then 5020 and so on, so that it cannot pass for the
        // one read before.
        setModificationTime(InstalledState::maintenanceReport(), date += 10);
        EXPECT_TRUE(InstalledState::inactivePlugins().isEmpty());
        library->refreshInstalled(false);
        EXPECT_TRUE(library->missing().isEmpty());
    }
}

TEST_F(InstalledStateTest, UnderSixComponentNamesNothingIsHidden) {
    // Built without libraryWith, whose baseline alone would supply six names. With five, even the
    // "Stereo" format entry stays visible; "A: Six" then lets both entries be hidden.
    install(userComponents(), {"A: One", "A: Two", "A: Three", "A: Four", "A: Five"});
    ASSERT_TRUE(test::writeAll(cachePath(), PluginList::encode({plugin("Gone", "EQ", au("Gone")),
                                                                plugin("Stereo", "EQ", au("Stereo"))})));
    auto library = create();
    EXPECT_TRUE(library->missing().isEmpty());
    install(userComponents(), {"A: Six"});
    touchAll(6000);
    library->refreshInstalled(false);
    EXPECT_EQ(library->missing().size(), 2);
}

TEST_F(InstalledStateTest, AppleAndAppExtensionComponentsCountAsInstalled) {
    sim::registerSystemEffects(registry);
    // Known to the registry but with no bundle on disk, zero flags and a maker other than Apple,
    // so it does not count as installed. The other two entries have no bundle either and stay
    // visible through the registry alone.
    AudioComponentInfo other;
    other.description = {AudioUnitType::Effect, fourCharCode("Othr"), fourCharCode("Othr"), 0, 0};
    other.name = "Registered Only";
    other.manufacturerName = "Other";
    registry.add(other);
    auto library = libraryWith({plugin("AUDelay", "Delay", {"Audio Units", "Apple", "AUDelay"}),
                                plugin("Pocket Verb", "Reverb", au("Pocket Verb")),
                                plugin("Registered Only", "EQ", au("Registered Only"))});
    EXPECT_EQ(library->missing(), QSet<QString>{"Audio Units ▸ Acme ▸ Registered Only"});
}

TEST_F(InstalledStateTest, KeepingAPluginVisibleForcesARefreshWithoutIt) {
    const LibPlugin gone = plugin("Gone", "EQ", au("Gone"));
    auto library = libraryWith({gone});
    ASSERT_EQ(library->missing(), QSet<QString>{gone.id()});
    EXPECT_EQ(library->hiddenPlugins(), QList<LibPlugin>{gone});
    // The list holds plain names, not ids. No refreshInstalled call follows, because the setter
    // itself updates the hidden set and saves the list.
    library->setForceShow({"Gone"});
    EXPECT_TRUE(library->missing().isEmpty());
    EXPECT_TRUE(library->missingReason().isEmpty());
    EXPECT_EQ(library->available(), QList<LibPlugin>{gone});
    EXPECT_TRUE(library->hiddenPlugins().isEmpty());
    EXPECT_EQ(env.defaults().stringList("libForceShow"), QStringList{"Gone"});
}

TEST_F(InstalledStateTest, AnInstallationEmptiesTheBrandCaches) {
    const LibPlugin solo = plugin("Solo", "EQ");
    auto library = libraryWith({solo});
    EXPECT_EQ(library->brand(solo), "Autres");
    install(userComponents(), {"Acme: Solo"});
    // The brand comes from the maker in the component's declared name, but the earlier answer is
    // kept until a refresh sees the new folder dates.
    EXPECT_EQ(library->brand(solo), "Autres");
    touchAll(7000);
    library->refreshInstalled(false);
    EXPECT_EQ(library->brand(solo), "Acme");
    EXPECT_EQ(library->brands(), (QList<std::pair<QString, int>>{{"Acme", 1}}));
}

TEST_F(InstalledStateTest, TheDiagnosticIsWrittenOnlyIntoAnExistingDeveloperFolder) {
    const LibPlugin gone = plugin("Gone", "EQ", au("Gone"));
    const QString file = env.folders().developer() + "/diagnostic-masques.txt";
    auto library = libraryWith({gone, plugin("Kept", "EQ", {"Logic", "Kept"})});
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_TRUE(QDir().mkpath(env.folders().developer()));
    // true asks for the work although no component folder has changed since create.
    library->refreshInstalled(true);
    const QStringList lines = QString::fromUtf8(test::readAll(file)).split('\n');
    // Stops here if the file is short or absent, before the fixed indexes below read past the end.
    ASSERT_GT(lines.size(), 8);
    EXPECT_TRUE(lines[0].startsWith("Plugins masqués (plus installés) — "));
    EXPECT_EQ(lines[1], "1 sur 2");
    EXPECT_EQ(lines[4], "Gone   [Audio Units ▸ Acme ▸ Gone]");
    EXPECT_TRUE(lines.contains("Plugins inactifs selon Velmor Maintenance (~/VelmorClean/rapport.json) : 0"));
    // The text must not end with a newline, since split would then add an empty last item.
    EXPECT_EQ(lines.last(), "Kept   [Logic ▸ Kept]");
}
