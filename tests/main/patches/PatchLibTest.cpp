/*
 * Checks how PatchLib turns index files into patch records, orders and searches them, runs the
 * indexer, creates tracks in a simulated Logic and finds vendor logos. Tests write index files or
 * patches through the PatchTree, call load(), then compare the records and the message shown to
 * the user. Index runs and track creations only start when called; they finish as the clock runs,
 * so tests wait with runUntil() before looking at the outcome. A later load() reads the files
 * again only if an index file's date has changed, which is why some tests set that date by hand.
 */
#include "patches/PatchLib.h"
#include "../logic/LogicSimFixture.h"
#include "PatchTree.h"
#include "TestEnv.h"

#include "library/FolderStore.h"
#include "patches/LibraryControls.h"
#include "sim/AppBundle.h"
#include "sim/LogicBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>

#include <algorithm>
#include <random>

namespace vl {
namespace {

using test::PatchTree;

QByteArray userLine(const QString& path, const QString& vendor, const QString& bank, const QString& name,
                    const QString& family = {}, const QString& rank = QStringLiteral("99")) {
    // Seven fields separated by tabs, with no line end, so callers join lines themselves.
    // userLine("/p", "V", "B", "X") gives the marker, "/p", "V", "B", "X", an empty family and
    // "99".
    return QStringList{"@@P", path, vendor, bank, name, family, rank}.join('\t').toUtf8();
}

// The library in a home of its own, on the manual clock: its index runs start and hand their
// outcome back only while the test runs the clock.
class PatchLibTest : public test::LogicSimTest {
protected:
    // The cached field is static, so one remembered from another test's Logic has to be dropped
    // first.
    PatchLibTest() { LibraryControls::cachedField() = {}; }
    QString user(const QString& relative) const { return tree.userRoot() + '/' + relative; }
    // Runs the clock until the index run under way has handed its outcome back.
    void indexed() {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(env.clock().runUntil([&] { return !lib.indexing(); }));
    }

    // Declared before lib, so the tree exists when the library is constructed and is destroyed
    // after it.
    PatchTree tree;
    PatchLib lib;
};

TEST_F(PatchLibTest, UserLinesBecomeRecordsWithShownVendorBankAndGroup) {
    // The table maps a name found in an index line to the vendor name to show. It has to be
    // written before load(), since a change to it alone does not cause another reading.
    tree.templateFile("editeurs.json", R"({"Library A": "Maker A", "vnd": "Vendor Name"})");
    // Under "Divers" the line's vendor becomes part of the bank: "Library B" with "Bank B" shows
    // as vendor "Divers", bank "Library B › Bank B". When the table knows the vendor, as with
    // "Library A", "Maker A" replaces "Divers". A bank that is empty or equal to the vendor adds
    // nothing, so X3 and X4 both show just "Library B".
    const struct {
        const char* relative;
        const char* vendor;
        const char* bank;
        // shown vendor, bank, group
        const char* shownVendor;
        const char* shownBank;
        // The folders between the bank's folder and the patch, joined by " › ":
        // "Vendor/Bank/Legato/Fast/X5.patch" gives "Legato › Fast". It is empty when the patch
        // lies directly in the bank, or when the bank is not in the path, as for X10.
        const char* group;
    } cases[] = {
        {"Divers/Library B/Bank B/X1.patch", "Library B", "Bank B", "Divers", "Library B › Bank B", ""},
        {"Divers/Library A/Bank B/X2.patch", "Library A", "Bank B", "Maker A", "Library A › Bank B", ""},
        {"Divers/Library B/X3.patch", "Library B", "", "Divers", "Library B", ""},
        {"Divers/Library B/X4.patch", "Library B", "Library B", "Divers", "Library B", ""},
        {"Vendor/Bank/Legato/Fast/X5.patch", "Vendor", "Bank", "Vendor", "Bank", "Legato › Fast"},
        {"Vendor/Bank/X6.patch", "Vendor", "Bank", "Vendor", "Bank", ""},
        {"Vendor/Bank/Legato/X7.patch", "Vendor", "Bank", "Vendor", "Bank", "Legato"},
        {"vnd/Bank/X8.patch", "vnd", "Bank", "Vendor Name", "Bank", ""},
        // The bank's first occurrence in the path decides.
        {"Vendor/Bank/Bank/Deep/X9.patch", "Vendor", "Bank", "Vendor", "Bank", "Bank › Deep"},
        {"Vendor/Other/Sub/Sub2/X10.patch", "Vendor", "Missing", "Vendor", "Missing", ""},
    };
    QByteArrayList lines;
    for (const auto& c : cases)
        lines.append(userLine(user(c.relative), c.vendor, c.bank, QFileInfo(c.relative).completeBaseName()));
    tree.templateFile("bibliotheque.tsv", lines.join('\n'));
    lib.load();
    ASSERT_EQ(lib.patches().size(), qsizetype(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        // Matched by path, which is unique among the cases, so the check does not depend on the
        // order of lib.patches().
        const auto found = std::find_if(lib.patches().begin(), lib.patches().end(),
                                        [&](const TarnlyPatch& p) { return p.path == user(c.relative); });
        ASSERT_NE(found, lib.patches().end());
        EXPECT_EQ(found->vendor, QString::fromUtf8(c.shownVendor));
        EXPECT_EQ(found->bank, QString::fromUtf8(c.shownBank));
        EXPECT_EQ(found->group, QString::fromUtf8(c.group));
    }
}

TEST_F(PatchLibTest, BadLinesAreSkippedAndTheRestIsRead) {
    // "Short" has six fields instead of seven and "NoMarker" lacks the "@@P" marker, so both are
    // dropped. A rank that is no number, or too large for an int like 99999999999, becomes 99 and
    // the record is kept. An eighth field is ignored.
    const QByteArray userFile =
        "\n\n" + userLine("/u/Instrument/V/B/Good.patch", "V", "B", "Good", "violon", "17") +
        "\n@@P\t/u/Instrument/V/B/Short.patch\tV\tB\tShort\tviolon" +
        "\nXX\t/u/Instrument/V/B/NoMarker.patch\tV\tB\tNoMarker\t\t99" + "\n" +
        userLine("/u/Instrument/V/B/Rank.patch", "V", "B", "Rank", "alto", "x7") + "\n" +
        userLine("/u/Instrument/V/B/Huge.patch", "V", "B", "Huge", "alto", "99999999999") + "\n" +
        userLine("/u/Instrument/V/B/Extra.patch", "V", "B", "Extra", "", "3") + "\textra\n\n";
    // These lines have no marker; their seven fields are path, bank, name, family, rank, vendor
    // and group. "Six" stops after the vendor and is dropped, while "Seven" ends with a tab, so
    // its empty group counts as a field. The last line has enough fields but starts with bytes
    // that are not valid UTF-8; it leaves no record and does not spoil the lines before it.
    const QByteArray appleFile = "/L/Instrument/A/Six.patch\tA\tSix\t\t99\tApple"
                                 "\n/L/Instrument/A/Seven.patch\tA\tSeven\tpiano\tnope\tAlchemy\t"
                                 "\n\xff\xfe\t\t\t\t\t\t";
    tree.templateFile("bibliotheque.tsv", userFile);
    tree.templateFile("patches-apple.tsv", appleFile);
    lib.load();
    QHash<QString, TarnlyPatch> byName;
    for (const TarnlyPatch& p : lib.patches())
        byName.insert(p.name, p);
    // Good, Rank, Huge, Extra and Seven. A record made from the invalid bytes would add a sixth
    // key.
    EXPECT_EQ(byName.keys().size(), 5) << byName.keys().join(", ").toStdString();
    EXPECT_EQ(byName.value("Good").rank, 17);
    EXPECT_EQ(byName.value("Rank").rank, 99);
    EXPECT_EQ(byName.value("Huge").rank, 99);
    EXPECT_EQ(byName.value("Extra").rank, 3);
    const TarnlyPatch seven = byName.value("Seven");
    EXPECT_EQ(seven, (TarnlyPatch{"/L/Instrument/A/Seven.patch", "Alchemy", "A", "Seven", "piano", 99, ""}));
    EXPECT_FALSE(byName.contains("Six"));
    // Skipped lines are not reported to the user.
    EXPECT_TRUE(lib.message().isEmpty());
}

TEST_F(PatchLibTest, DamagedVendorTablesAreIgnored) {
    // Broken syntax, an array in place of an object, a value that is not text, an empty file, an
    // object left open and 4096 opening braces in a row: each must give an empty table.
    const QByteArray tables[] = {"not json", "[\"Library A\"]",        R"({"Library A": 3})",
                                 "",         "{\"Library A\": \"Ok\"", QByteArray(4096, '{')};
    for (const QByteArray& table : tables) {
        SCOPED_TRACE(table.left(20).toStdString());
        tree.templateFile("editeurs.json", table);
        EXPECT_TRUE(PatchLib::vendorTable().isEmpty());
    }
}

TEST_F(PatchLibTest, OfferRule) {
    // "REF", "Test" and "cal" exclude a patch only as a first word followed by more text, so
    // "REF", "Refined" and "Calm" are offered. "-Scripter" excludes wherever it stands and in
    // either case. The vendor must not be empty, while the bank may be. "Modèles" is compared with
    // its accent, so "Modeles" passes.
    const struct {
        const char* name;
        const char* vendor;
        const char* bank;
        bool offered;
    } cases[] = {
        {"Violins", "V", "B", true},
        {"REF Violins", "V", "B", false},
        {"Test Violins", "V", "B", false},
        {"cal Violins", "V", "B", false},
        {"Calm", "V", "B", true},
        {"REF", "V", "B", true},
        {"Refined", "V", "B", true},
        {"Lead-Scripter", "V", "B", false},
        {"X -SCRIPTER y", "V", "B", false},
        {"Violins", "", "B", false},
        {"Violins", "Modèles", "B", false},
        {"Violins", "Modeles", "B", true},
        {"Violins", "V", "Mes Track Stacks", false},
        {"Violins", "V", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.vendor + " / " + c.bank);
        const TarnlyPatch p{"/p", QString::fromUtf8(c.vendor), QString::fromUtf8(c.bank),
                            QString::fromUtf8(c.name)};
        EXPECT_EQ(PatchLib::proposable(p), c.offered);
    }
}

TEST_F(PatchLibTest, FoldIgnoresCaseDiacriticsAndWidth) {
    // The third text uses full-width letters, which fold to plain ones. Spaces and digits are
    // kept, so words can still be told apart after folding.
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {{"Flûte", "flute"}, {"FLUTE", "flute"}, {"Ｆｌｕｔｅ", "flute"},
                 {"Ÿ É ç", "y e c"}, {"", ""},           {"Violins 2", "violins 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PatchLib::fold(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded));
    }
}

// Vendors come first, with Apple after the others, even after "Zeta". Then come bank, rank and
// name, numbers being compared by value: "Bank 2" precedes "Bank 10" and "Violins 2" precedes
// "Violins 10". "berlin" with "Bank 2" stands before "Berlin" with "Bank 10", so the exact
// spelling of the vendor counts only once the banks have been compared.
TEST_F(PatchLibTest, LibraryOrder) {
    // In the expected order.
    const QList<TarnlyPatch> expected = {
        {"/1", "Alchemy", "Pads", "Glass", "", 99},
        // Texts the collation finds equal ("berlin" and "Berlin", "Bank 2" and "Bank 02") are then
        // ordered by the texts themselves, whatever their order in the files.
        {"/2", "Berlin", "Bank 02", "A", "", 99},
        {"/3", "Berlin", "Bank 2", "A", "", 99},
        {"/4", "berlin", "Bank 2", "A", "", 99},
        {"/5", "Berlin", "Bank 10", "Flute", "flute", 0},
        {"/6", "Berlin", "Bank 10", "Strings", "cordes", 21},
        {"/7", "Berlin", "Bank 10", "Violins 2", "", 99},
        {"/8", "Berlin", "Bank 10", "Violins 10", "", 99},
        {"/9", "Zeta", "A", "A", "", 99},
        {"/10", "Apple", "Bass", "Alpha", "", 99},
        {"/11", "Apple", "Orchestral", "Aardvark", "cordes", 21},
    };
    // The fixed seed repeats the same shuffles on each run, so a failing round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QList<TarnlyPatch> list = expected;
        std::shuffle(list.begin(), list.end(), random);
        PatchLib::sortLibrary(list);
        QStringList paths;
        for (const TarnlyPatch& p : list)
            paths.append(p.path);
        EXPECT_EQ(paths.join(' ').toStdString(), "/1 /2 /3 /4 /5 /6 /7 /8 /9 /10 /11");
    }
}

TEST_F(PatchLibTest, EqualRecordsKeepTheirFileOrder) {
    // The records differ only in path, and the paths are deliberately out of order: the sort must
    // be stable and must not use the path to separate equals.
    QList<TarnlyPatch> list = {{"/b", "V", "B", "Same"}, {"/a", "V", "B", "Same"}, {"/c", "V", "B", "Same"}};
    PatchLib::sortLibrary(list);
    EXPECT_EQ(list[0].path, "/b");
    EXPECT_EQ(list[1].path, "/a");
    EXPECT_EQ(list[2].path, "/c");
}

// Loads four user patches from two vendors and one Apple patch. "Flûte Long" and "Flute Solo"
// differ in accent, and the words "Long", "Berlin" and "Woods" are each shared by several patches,
// so searches can overlap.
class LoadedLibTest : public PatchLibTest {
protected:
    LoadedLibTest() {
        QByteArrayList lines;
        lines << userLine("/u/Instrument/Berlin/Woods/Flûte Long.patch", "Berlin", "Woods", "Flûte Long",
                          "flute", "0")
              << userLine("/u/Instrument/Berlin/Woods/Oboe Long.patch", "Berlin", "Woods", "Oboe Long",
                          "hautbois", "1")
              << userLine("/u/Instrument/Spit/Strings/Violins Long.patch", "Spit", "Strings", "Violins Long",
                          "violon", "17")
              << userLine("/u/Instrument/Spit/Strings/Celli Short.patch", "Spit", "Strings", "Celli Short",
                          "violoncelle", "19");
        tree.templateFile("bibliotheque.tsv", lines.join('\n'));
        tree.templateFile(
            "patches-apple.tsv",
            "/L/Instrument/Orchestral/Flute Solo.patch\tOrchestral\tFlute Solo\tflute\t0\tApple\t");
        lib.load();
    }
    // Keeps the order of the list, so comparing names checks the order as well as the content.
    static QStringList names(const QList<TarnlyPatch>& patches) {
        QStringList n;
        for (const TarnlyPatch& p : patches)
            n.append(p.name);
        return n;
    }
};

TEST_F(LoadedLibTest, SearchMatchesEveryWordOfNameBankAndVendor) {
    // Each word has to match, but not in the same field: "long  berlin" takes "Long" from the name
    // and "Berlin" from the vendor, and the double space adds no empty word. A blank query finds
    // nothing, not everything. "violon" and "cordes" find nothing because family and group are not
    // searched.
    const struct {
        const char* query;
        QStringList found;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"flute", {"Flûte Long", "Flute Solo"}},
        {"FLÛTE long", {"Flûte Long"}},
        {"long  berlin", {"Flûte Long", "Oboe Long"}},
        {"woods", {"Flûte Long", "Oboe Long"}},
        {"apple", {"Flute Solo"}},
        {"violon", {}},
        {"cordes", {}},
        {"xyz flute", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(names(lib.search(QString::fromUtf8(c.query))), c.found);
    }
    // Three names contain "long"; the limit keeps the first in library order.
    EXPECT_EQ(names(lib.search("long", 1)), QStringList{"Flûte Long"});
    // A group gathers several families: "bois" holds flute and hautbois, "cordes" holds violon and
    // violoncelle. "Violins Long" precedes "Celli Short" because its rank is 17 against 19.
    EXPECT_EQ(names(lib.list("bois")), (QStringList{"Flûte Long", "Oboe Long", "Flute Solo"}));
    EXPECT_EQ(names(lib.list("cordes")), (QStringList{"Violins Long", "Celli Short"}));
    EXPECT_TRUE(lib.list("cuivres").isEmpty());
    // A group without patches has no key at all, so the groups present can be shown without
    // testing for empty ones.
    EXPECT_FALSE(lib.byGroup().contains("cuivres"));
}

TEST_F(PatchLibTest, SearchStopsAtItsLimitInLibraryOrder) {
    QByteArrayList lines;
    // The patches differ only by number, which makes the name decide the order.
    for (int i = 0; i < 1000; ++i)
        lines << userLine(QStringLiteral("/u/Instrument/V/B/P%1.patch").arg(i), "V", "B",
                          QStringLiteral("Pad %1").arg(i));
    tree.templateFile("bibliotheque.tsv", lines.join('\n'));
    lib.load();
    const QList<TarnlyPatch> found = lib.search("pad");
    // 300 is the limit used when the caller gives none. The last one is "Pad 299" because numbers
    // are compared by value; in plain text order "Pad 10" would come before "Pad 2".
    ASSERT_EQ(found.size(), 300);
    EXPECT_EQ(found.first().name, "Pad 0");
    EXPECT_EQ(found.last().name, "Pad 299");
}

TEST_F(LoadedLibTest, FolderPatchesInTheFolderOrder) {
    // The store "patchFolders" of the user defaults, as the palette's folder editor writes it.
    const QHash<QString, QStringList> folders = {
        {"f1",
         {"/u/Instrument/Spit/Strings/Celli Short.patch", "/gone.patch",
          "/L/Instrument/Orchestral/Flute Solo.patch", "/u/Instrument/Berlin/Woods/Flûte Long.patch"}},
        {"empty", {}},
    };
    QList<PluginFolder> stored;
    // A QHash has no fixed order, which does no harm here because folders are looked up by id.
    for (auto it = folders.begin(); it != folders.end(); ++it)
        stored.append(
            {.id = it.key(), .name = it.key(), .icon = "folder.fill", .color = 0, .plugins = it.value()});
    FolderStore::save(FolderStore::patches, stored);
    // A plug-in folder of the same id is not a patch folder.
    FolderStore::save(FolderStore::plugins, {{.id = "plugins",
                                              .name = "Plug-ins",
                                              .icon = "folder.fill",
                                              .color = 0,
                                              .plugins = {"/u/Instrument/Berlin/Woods/Oboe Long.patch"}}});
    EXPECT_TRUE(lib.folderPatches("plugins").isEmpty());
    // "/gone.patch" is not in the library and is left out silently. The rest follow the folder's
    // own order: in library order the Apple patch "Flute Solo" would come last.
    EXPECT_EQ(names(lib.folderPatches("f1")), (QStringList{"Celli Short", "Flute Solo", "Flûte Long"}));
    EXPECT_TRUE(lib.folderPatches("empty").isEmpty());
    EXPECT_TRUE(lib.folderPatches("nope").isEmpty());
}

TEST_F(PatchLibTest, WithoutFolderStoreFoldersAreEmpty) {
    EXPECT_TRUE(lib.folderPatches("any").isEmpty());
}

TEST_F(PatchLibTest, ReadsAgainOnlyWhenAnIndexFileChanged) {
    tree.templateFile("bibliotheque.tsv", userLine("/u/Instrument/lib/B/X.patch", "lib", "B", "X"));
    lib.load();
    ASSERT_EQ(lib.patches().size(), 1);
    int reads = 0;
    // Counts actual readings: the signal must stay silent when load() finds nothing new.
    QObject::connect(&lib, &PatchLib::patchesChanged, &lib, [&] { ++reads; });
    lib.load();
    EXPECT_EQ(reads, 0);
    // The vendor table alone is not watched.
    tree.templateFile("editeurs.json", R"({"lib": "Library"})");
    lib.load();
    // Still the raw name, since this load() did not read the index again.
    EXPECT_EQ(lib.patches().first().vendor, "lib");
    // A later modification date of an index file is.
    ASSERT_TRUE(test::setModified(PatchIndexer::userTSV(), QDateTime::fromSecsSinceEpoch(2'000'000'000)));
    // The index text is unchanged; the new date alone causes the reading, and the date lies far
    // enough ahead to be later than that of the file just written.
    lib.load();
    EXPECT_EQ(reads, 1);
    // The vendor table is read along with the index, so the entry added earlier takes effect now.
    EXPECT_EQ(lib.patches().first().vendor, "Library");
}

// The model on the manual clock, the simulated Logic running with its factory patches.
TEST_F(PatchLibTest, IndexesOnceAMinuteAndShowsThePatches) {
    const sim::AppBundle bundle(env.root() + "/Sim/Logic Pro.app", "6001");
    bundle.addFactoryPatch("01 Orchestral/Strings/Violins Long.patch");
    auto logic = sim::LogicBuilder().bundleLocation(bundle.location()).build();
    tree.userPatch("Maker/Winds/Flute.patch", 4256);

    // With no index file present, load() starts a run and returns before it has done anything.
    lib.load();
    EXPECT_TRUE(lib.indexing());
    EXPECT_TRUE(lib.patches().isEmpty()) << "the run has not started yet";
    EXPECT_EQ(lib.message(), "Indexing your patches…");

    // The number of scheduled calls must not grow, which shows that a second load() during a run
    // adds no work.
    const std::size_t pending = env.clock().pending();
    lib.load();
    EXPECT_EQ(env.clock().pending(), pending) << "never two runs at once";
    indexed();
    EXPECT_EQ(lib.patches().size(), 2);
    EXPECT_EQ(lib.message(), "");
    // Apple sorts last, so last() is the factory patch. Its bank comes from the folder "01
    // Orchestral" without the leading number.
    EXPECT_EQ(lib.patches().last().vendor, "Apple");
    EXPECT_EQ(lib.patches().last().bank, "Orchestral");
    // The version given to the bundle above is stored with the result of the run.
    EXPECT_EQ(env.defaults().stringValue("applePatchLogic2"), "6001");

    // At 59 seconds a load() must not start a run; the two seconds added below bring it to 61 and
    // past the limit.
    env.clock().advance(59);
    lib.load();
    EXPECT_FALSE(lib.indexing()) << "at most one run a minute";
    env.clock().advance(2);
    // Found only if a second run really takes place, which the count of 3 confirms.
    tree.userPatch("Maker/Winds/Oboe.patch", 4237);
    lib.load();
    ASSERT_TRUE(lib.indexing());
    indexed();
    EXPECT_EQ(lib.patches().size(), 3);
}

TEST_F(PatchLibTest, NothingToIndexSaysSo) {
    // There is neither a user patch nor a Logic here, so the run ends with nothing, and its
    // closing message replaces the progress message.
    lib.load();
    EXPECT_EQ(lib.message(), "Indexing your patches…");
    indexed();
    EXPECT_TRUE(lib.patches().isEmpty());
    EXPECT_EQ(lib.message(), "No patches found in Music › Audio Music Apps › Patches.");
}

// On the program's own clock, the run's end comes back as an event of the main thread.
TEST_F(PatchLibTest, TheRunComesBackOnTheRealClock) {
    tree.userPatch("Maker/Winds/Flute.patch", 4256);
    // Locals are destroyed in reverse order: the library goes first, then the scoped clock, then
    // the clock it refers to. Keep this order, so that the library never outlives its clock.
    RealClock real;
    ScopedClock clock(real);
    PatchLib threaded;
    threaded.load();
    EXPECT_TRUE(threaded.indexing());
    // WaitForMoreEvents blocks until an event arrives, so the loop does not spin. The bound limits
    // the number of passes, not the time.
    for (int i = 0; i < 1000 && threaded.indexing(); ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(threaded.indexing());
    EXPECT_EQ(threaded.patches().size(), 1);
}

// Logic with one track selected and its Library shown, which lists the user's patch tree.
std::unique_ptr<sim::SimulatedLogic> logicWithLibrary() {
    sim::LogicBuilder b;
    b.language(sim::Language::en).track(QStringLiteral("Piano")).selected({1});
    b.library({}).on(QStringLiteral("inspector")).on(QStringLiteral("library"));
    return b.build();
}

// Track creation in the simulated Logic, whose Library lists the user's patches ("Missing…" are
// not among them).
TEST_F(PatchLibTest, CreationMessages) {
    // Written before Logic is built, and limited to the patches that are meant to be found.
    for (const char* name : {"Good", "Other", "A", "B", "C"})
        tree.userPatch(QStringLiteral("V/B/%1.patch").arg(name));
    auto logic = logicWithLibrary();
    const TarnlyPatch good{user("V/B/Good.patch"), "V", "B", "Good"};
    // create() only starts the work: busy() holds the name at once and becomes empty when the
    // clock has carried the creation through.
    lib.create(good);
    EXPECT_EQ(lib.busy(), "Good");
    EXPECT_EQ(lib.message(), "Creating a track with “Good”…");
    lib.create(TarnlyPatch{user("V/B/Other.patch"), "V", "B", "Other"});
    EXPECT_EQ(lib.busy(), "Good") << "a creation under way ignores another";
    ASSERT_TRUE(env.clock().runUntil([&] { return lib.busy().isEmpty(); }));
    EXPECT_EQ(lib.message(), "✓ New track “Good”");
    // 3.5 seconds is still within the delay; one more makes 4.5 and passes it.
    env.clock().advance(3.5);
    EXPECT_EQ(lib.message(), "✓ New track “Good”");
    env.clock().advance(1);
    EXPECT_EQ(lib.message(), "") << "a success is cleared after 4 s";

    // At most three missing names are listed, and an ellipsis stands for the rest: with four
    // missing out of five, "Missing 4" is cut. Two missing names are listed in full, without an
    // ellipsis.
    const struct {
        QStringList names;
        const char* message;
    } series[] = {
        {{"A", "B", "C"}, "✓ 3 new tracks"},
        {{"A", "Missing 1", "Missing 2", "Missing 3", "Missing 4"},
         "1 of 5 tracks created · not found: Missing 1, Missing 2, Missing 3…"},
        {{"Missing 1", "B", "Missing 2"}, "1 of 3 tracks created · not found: Missing 1, Missing 2"},
    };
    for (const auto& s : series) {
        SCOPED_TRACE(s.message);
        QList<TarnlyPatch> patches;
        for (const QString& name : s.names)
            patches.append(TarnlyPatch{user("V/B/" + name + ".patch"), "V", "B", name});
        lib.createMany(patches);
        EXPECT_EQ(lib.busy(), s.names.first());
        EXPECT_EQ(lib.message(),
                  QStringLiteral("Creating track 1 of %1: “%2”…").arg(s.names.size()).arg(s.names.first()));
        // busy() moves to the second name once the first patch is dealt with, found or not: the
        // last series begins with a missing one and still goes on.
        ASSERT_TRUE(env.clock().runUntil([&] { return lib.busy() == s.names[1]; }));
        EXPECT_EQ(lib.message(),
                  QStringLiteral("Creating track 2 of %1: “%2”…").arg(s.names.size()).arg(s.names[1]));
        ASSERT_TRUE(env.clock().runUntil([&] { return lib.busy().isEmpty(); }));
        EXPECT_EQ(lib.message(), QString::fromUtf8(s.message));
        // Well past the 4 seconds after which the message of a single creation is cleared.
        env.clock().advance(10);
        EXPECT_EQ(lib.message(), QString::fromUtf8(s.message)) << "a series' message stays";
    }
    // An empty series does nothing, so busy() stays empty.
    lib.createMany({});
    EXPECT_EQ(lib.busy(), "");
    // The initial "Piano", then "Good", then 3, 1 and 1 from the series, 7 in all. Missing patches
    // leave no track behind, and the ignored "Other" made none.
    EXPECT_EQ(logic->model().tracks().tracks().size(), 1 + 1 + 3 + 1 + 1) << "a track per patch found";
}

TEST_F(PatchLibTest, AFailedCreationReadsTheIndexAgain) {
    tree.templateFile("bibliotheque.tsv",
                      userLine("/u/Instrument/V/B/Missing X.patch", "V", "B", "Missing X"));
    auto logic = logicWithLibrary();
    lib.load();
    ASSERT_EQ(lib.patches().size(), 1);
    // A copy, because the list it comes from is replaced when the index is read again.
    const TarnlyPatch patch = lib.patches().first();
    // No load() follows this change, so the library still holds "Missing X" when the creation
    // starts.
    tree.templateFile("bibliotheque.tsv", userLine("/u/Instrument/V/B/Other.patch", "V", "B", "Other"));
    ASSERT_TRUE(test::setModified(PatchIndexer::userTSV(), QDateTime::fromSecsSinceEpoch(2'000'000'000)));
    lib.create(patch);
    ASSERT_TRUE(env.clock().runUntil([&] { return lib.busy().isEmpty(); }));
    EXPECT_EQ(lib.message(), "“Missing X” was not found in Logic's Library (empty track removed).");
    // The creation itself caused the reading: the old record is gone and the new one has taken its
    // place.
    ASSERT_EQ(lib.patches().size(), 1);
    EXPECT_EQ(lib.patches().first().name, "Other");
}

TEST_F(PatchLibTest, WithoutLogicTheDriverSaysSo) {
    // On an empty tree load() starts a run that sets messages of its own; the driver's message
    // must be the one left at the end.
    lib.load();
    lib.create(TarnlyPatch{"/g", "V", "B", "Good"});
    ASSERT_TRUE(env.clock().runUntil([&] { return lib.busy().isEmpty(); }));
    EXPECT_EQ(lib.message(), "Logic is not open.");
}

// Which of red, green and blue dominates (lossy formats shift colours a little).
int dominant(QColor c) {
    // Ties go to red, then to green. Pure green (0, 255, 0) fails the red test and passes the
    // next, giving 1.
    return c.red() >= c.green() && c.red() >= c.blue() ? 0 : c.green() >= c.blue() ? 1 : 2;
}

void writeImage(const QString& path, QColor color) {
    // QImage::save() does not create missing folders. It picks the format from the file's suffix,
    // so the same call writes each kind of logo.
    ensureFolder(QFileInfo(path).path());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

TEST_F(PatchLibTest, LogoSearchOrder) {
    const QString logos = PatchLib::folder() + "/Logos";
    const QString automatic = PatchLib::folder() + "/Logos/_auto";
    const QString app = env.root() + "/Apps/VelmorTemplate.app";
    workspace().installApplication("com.dorlinquest.velmortemplate", app);
    const QString bundled = app + "/Contents/Resources/logos";
    // The search order: the user's own folder, then the one inside the installed application, then
    // the automatic one.
    EXPECT_EQ(PatchLib::logoFolders(), (QStringList{logos, bundled, automatic}));

    // Within a folder the exact name beats the name without spaces, and then png beats jpg: "Maker
    // B.tiff" wins over "MakerB.png". The folder counts more than the form of the name: the
    // bundled "MakerC.png" wins over the exact "Maker C.png" in the automatic folder.
    const struct {
        const char* vendor;
        QStringList files; // written, each in its own colour (red, green, blue…)
        int expected;      // index of the file found, or -1
    } cases[] = {
        {"Maker A", {logos + "/Maker A.jpg", logos + "/Maker A.png"}, 1},
        {"Maker B", {logos + "/MakerB.png", logos + "/Maker B.tiff"}, 1},
        {"Maker C", {automatic + "/Maker C.png", bundled + "/MakerC.png"}, 1},
        {"Maker D", {automatic + "/MakerD.jpeg"}, 0},
        {"Maker E", {}, -1},
    };
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vendor);
        // File i gets colour i, so the colour of the image returned tells which file was used.
        for (int i = 0; i < c.files.size(); ++i)
            writeImage(c.files[i], colours[i]);
        const QImage image = lib.logo(QString::fromUtf8(c.vendor));
        if (c.expected < 0) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(dominant(image.pixelColor(0, 0)), dominant(colours[c.expected]));
    }
    // Looked up once: a logo added later is not found, a found one stays.
    writeImage(logos + "/Maker E.png", Qt::red);
    EXPECT_TRUE(lib.logo("Maker E").isNull());
    QFile::remove(logos + "/Maker A.png");
    EXPECT_FALSE(lib.logo("Maker A").isNull());
}

TEST_F(PatchLibTest, DamagedOrOutsideLogosAreNoLogos) {
    const QString logos = PatchLib::folder() + "/Logos";
    // Starts with a genuine PNG signature, so only decoding the rest reveals the damage. The
    // search must then go on to the healthy jpg.
    test::writeAll(logos + "/Broken.png", "\x89PNG\r\n\x1a\n not really");
    test::writeAll(logos + "/Broken.pdf", "%PDF-1.4 nothing");
    writeImage(logos + "/Broken.jpg", Qt::green);
    EXPECT_EQ(dominant(lib.logo("Broken").pixelColor(0, 0)), 1) << "a damaged file is passed over";
    // This file really exists one level above the logo folder. If the vendor were simply joined to
    // the path, "../Outside" would reach it.
    writeImage(PatchLib::folder() + "/Outside.png", Qt::red);
    EXPECT_TRUE(lib.logo("../Outside").isNull()) << "a vendor names a file, never a path";
}

} // namespace
} // namespace vl
