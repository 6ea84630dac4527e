/*
 * Checks how patch folders on disk become the two index files. signature() condenses the user's
 * tree into a short text, libraryScan() and plainScan() list that tree, and appleScan() lists the
 * factory patches of a Logic bundle found by logicApp(). run() ties them together: it compares the
 * signature and Logic's version with those in the defaults, rescans what differs and returns
 * whether it wrote an index. Tests build real folders below the test environment and compare the
 * resulting lines, which are looked up by path.
 */
#include "PatchTree.h"
#include "TestEnv.h"
#include "patches/PatchIndexer.h"

#include "LogicTest.h"
#include "sim/AppBundle.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace vl {
namespace {

using test::PatchTree;

// Fields of each line, by the path (the field `pathField`).
QHash<QString, QStringList> byPath(const QString& text, int pathField) {
    QHash<QString, QStringList> lines;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Empty fields are kept here, unlike empty lines above, so that a missing bank does not
        // shift the fields after it.
        const QStringList fields = line.split(QLatin1Char('\t'));
        // value() gives an empty text for a line that is too short, and a second line with the
        // same path replaces the first. Callers compare the size with the number of packages they
        // expect.
        lines.insert(fields.value(pathField), fields);
    }
    return lines;
}

// Sets a file's modification time (seconds since 1970).
void touch(const QString& path, qint64 seconds) {
    // A fatal assertion leaves this function but not the test that called it, and it needs a
    // function returning void.
    ASSERT_TRUE(test::setModified(path, QDateTime::fromSecsSinceEpoch(seconds))) << path.toStdString();
}

qint64 modified(const QString& path) {
    // Cut to whole seconds, the unit used in the signature.
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

class IndexerTest : public test::EnvTest {
protected:
    PatchTree tree;
};

TEST_F(IndexerTest, SignatureCountsPackagesAndTheLatestChange) {
    // The parts are the number of packages, the latest modification time and a fixed version mark.
    // An empty root still has all three parts, which tells it apart from a missing root with its
    // plain "0".
    EXPECT_EQ(PatchIndexer::signature(), "0|0|v522") << "an empty root";
    ASSERT_TRUE(QDir(tree.userRoot()).removeRecursively());
    EXPECT_EQ(PatchIndexer::signature(), "0") << "a root that cannot be enumerated";

    const QString a = tree.userPatch("V/B/A.patch", 4099);
    const QString b = tree.userPatch("V/B/B.patch");
    // A package inside a package is not walked into; hidden items are not visited.
    tree.userPatch("V/B/B.patch/Inner.patch");
    tree.userPatch(".hidden/H.patch");
    // Read after all packages exist, because creating an entry also changes the time of the folder
    // around it. Adding Inner.patch, for example, touches B.patch itself.
    qint64 latest = 0;
    for (const QString& path : {tree.userRoot() + "/V", tree.userRoot() + "/V/B", a, b})
        latest = std::max(latest, modified(path));
    EXPECT_EQ(PatchIndexer::signature(), QStringLiteral("2|%1|v522").arg(latest));

    // Far enough ahead to become the latest time wherever the touched file is visited.
    const qint64 later = latest + 100'000;
    touch(b + "/data.plist", later);
    test::writeAll(tree.userRoot() + "/.hidden/notes.txt", "x");
    touch(tree.userRoot() + "/.hidden/notes.txt", later);
    EXPECT_EQ(PatchIndexer::signature(), QStringLiteral("2|%1|v522").arg(latest))
        << "files inside a package and hidden files are not visited";
    test::writeAll(tree.userRoot() + "/V/B/readme.txt", "x");
    touch(tree.userRoot() + "/V/B/readme.txt", later);
    // The readme raises the time but not the count, which stays at 2 because it is no package.
    EXPECT_EQ(PatchIndexer::signature(), QStringLiteral("2|%1|v522").arg(later)) << "every other item counts";
}

TEST_F(IndexerTest, LibraryScanFieldsAndSkipRules) {
    // The values of this file name folders that merely group vendors; the number and the list are
    // there to show that other types do not disturb the reading. With "Orchestral" named, the
    // vendor is taken one level further down, unless the patch lies directly in that folder.
    tree.groupFile(R"({"a": "Orchestral", "b": 3, "c": ["x"]})");
    // The first two folders give vendor and bank, and deeper ones change neither. An icon outranks
    // the name, so 4198 makes "Bright Flute" a violin, but the pad icon 4268 yields to the strings
    // in "Warm Strings". An icon missing from the table, such as 1, leaves the choice to the
    // keywords. Left out are patches with two channels, folders starting with "_" or ".", "Mes
    // Track Stacks" at the top level, and paths with a tab or line break, which would split a line
    // of the index.
    const struct {
        const char* relative;
        std::optional<int> icon;
        int channels;
        // vendor, bank, name, family, rank; nothing when the package is left out
        std::optional<QStringList> fields;
    } cases[] = {
        {"Vendor A/Bank B/Violins Long.patch", std::nullopt, -1,
         QStringList{"Vendor A", "Bank B", "Violins Long", "violon", "17"}},
        {"Vendor A/Bank B/Legato/Fast/Ens.patch", std::nullopt, 1,
         QStringList{"Vendor A", "Bank B", "Ens", "", "99"}},
        {"Vendor A/Solo.patch", std::nullopt, 1, QStringList{"Vendor A", "", "Solo", "", "99"}},
        {"Loose Flute.patch", std::nullopt, 1, QStringList{"", "", "Loose Flute", "flute", "0"}},
        {"Vendor A/Bank B/Warm Strings.patch", 4268, 1,
         QStringList{"Vendor A", "Bank B", "Warm Strings", "cordes", "21"}},
        {"Vendor A/Bank B/Cello Pad.patch", 4268, 1,
         QStringList{"Vendor A", "Bank B", "Cello Pad", "synth_pad", "99"}},
        {"Vendor A/Bank B/Bright Flute.patch", 4198, 1,
         QStringList{"Vendor A", "Bank B", "Bright Flute", "violon", "17"}},
        {"Vendor A/Bank B/Odd Icon Tuba.patch", 1, 1,
         QStringList{"Vendor A", "Bank B", "Odd Icon Tuba", "tuba", "8"}},
        {"Vendor A/Bank B/Stack.patch", 4099, 2, std::nullopt},
        {"Vendor A/Bank B/Empty Channels.patch", std::nullopt, 0,
         QStringList{"Vendor A", "Bank B", "Empty Channels", "", "99"}},
        {"Orchestral/Vendor C/Bank D/Horn.patch", std::nullopt, 1,
         QStringList{"Vendor C", "Bank D", "Horn", "cuivres", "9"}},
        {"Orchestral/Grouped.patch", std::nullopt, 1, QStringList{"Orchestral", "", "Grouped", "", "99"}},
        {"_old/Vendor/Bank/Old.patch", std::nullopt, 1, std::nullopt},
        {"Vendor A/_drafts/Draft.patch", std::nullopt, 1, std::nullopt},
        {"Mes Track Stacks/Bank/Mine.patch", std::nullopt, 1, std::nullopt},
        {"Vendor A/Mes Track Stacks/Kept.patch", std::nullopt, 1,
         QStringList{"Vendor A", "Mes Track Stacks", "Kept", "", "99"}},
        {".hidden/Vendor/Hid.patch", std::nullopt, 1, std::nullopt},
        {"Vendor A/Bank\tTab/Shifted.patch", std::nullopt, 1, std::nullopt},
        {"Vendor A/Bank B/Line\nBreak.patch", std::nullopt, 1, std::nullopt},
        {"Vendor A/Bank B/Return\r.patch", std::nullopt, 1, std::nullopt},
    };
    QStringList paths;
    for (const auto& c : cases)
        paths.append(tree.userPatch(QString::fromUtf8(c.relative), c.icon, c.channels));
    // A file named like a package is no package.
    test::writeAll(tree.userRoot() + "/Vendor A/File.patch", "x");

    const QString text = PatchIndexer::libraryScan();
    EXPECT_FALSE(text.endsWith('\n'));
    const auto lines = byPath(text, 1);
    // Twelve of the twenty cases have fields. The total also shows that File.patch, which matches
    // no case, has added no line.
    EXPECT_EQ(lines.size(), 12);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].relative);
        const auto found = lines.constFind(paths[i]);
        // Fatal, because found is dereferenced below for the cases that expect a line.
        ASSERT_EQ(found != lines.constEnd(), cases[i].fields.has_value());
        if (!cases[i].fields) continue;
        ASSERT_EQ(found->size(), 7);
        EXPECT_EQ(found->first(), "@@P");
        // The marker and the path come first, so the five fields of the table start at index 2.
        EXPECT_EQ(found->mid(2), *cases[i].fields);
    }
}

TEST_F(IndexerTest, DamagedOrHostilePatchDataMeansNoIconFamily) {
    // Each patch must still be listed, with its family taken from the keywords. The length 9 is
    // given because the data starts with a zero byte, which would otherwise end it at once. The
    // text "4099" would mean piano if it were accepted as a number, and the large integer is the
    // highest signed 64-bit value.
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"not a property list", QByteArray("\x00\x01garbage", 9)},
        {"channels is a dictionary",
         R"(<?xml version="1.0"?><plist version="1.0"><dict><key>channels</key><dict/></dict></plist>)"},
        {"icon is a text",
         R"(<?xml version="1.0"?><plist version="1.0"><dict><key>channels</key><array><dict><key>Track_icon</key><string>4099</string></dict></array></dict></plist>)"},
        {"icon out of range",
         R"(<?xml version="1.0"?><plist version="1.0"><dict><key>channels</key><array><dict><key>Track_icon</key><integer>9223372036854775807</integer></dict></array></dict></plist>)"},
        {"root is an array", R"(<?xml version="1.0"?><plist version="1.0"><array/></plist>)"},
        {"empty", ""},
    };
    int n = 0;
    // The names P0 to P5 hold no keyword, so "choeurs" can come only from the folder "Choir Bank".
    for (const auto& c : cases)
        tree.userPatchWithData(QStringLiteral("V/Choir Bank/P%1.patch").arg(n++), c.data);
    const auto lines = byPath(PatchIndexer::libraryScan(), 1);
    ASSERT_EQ(lines.size(), int(std::size(cases)));
    // Counting starts again so that the names match the order in which the patches were written.
    n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList fields =
            lines.value(tree.userRoot() + QStringLiteral("/V/Choir Bank/P%1.patch").arg(n++));
        EXPECT_EQ(fields.value(5), "choeurs") << "the keyword family of the folders";
    }
}

// A FIFO in place of a patch's data or of the group-folder file would block a reader that opens it.
TEST_F(IndexerTest, SpecialFilesAreNotOpened) {
    const QString package = tree.folder("V/Horn Bank/P.patch");
    for (const QString& path : {package + "/data.plist", tree.userRoot() + "/.velmorpatch-groupes.json"}) {
        QProcess mkfifo;
        mkfifo.start("mkfifo", {path});
        // waitForFinished() also returns false when the program cannot be started, so a system
        // without mkfifo skips the test.
        if (!mkfifo.waitForFinished() || mkfifo.exitCode() != 0) GTEST_SKIP() << "no mkfifo here";
    }
    const auto lines = byPath(PatchIndexer::libraryScan(), 1);
    EXPECT_EQ(lines.value(package).value(5), "cuivres");
}

TEST_F(IndexerTest, PlainScanKeepsWhatTheLibraryScanLeavesOut) {
    const QString root = tree.userPatch("Root Piano.patch");
    const QString stack = tree.userPatch("V/B/Stack Horn.patch", 4099, 2);
    const QString old = tree.userPatch("_old/V/Old.patch");
    const QString tab = tree.userPatch("V/Tab\tBank/T.patch");
    const auto lines = byPath(PatchIndexer::plainScan(), 1);
    // The root patch, the two-channel patch and the one below "_old" are listed. A path with a tab
    // is still left out, since it would break the line here as well.
    EXPECT_EQ(lines.size(), 3);
    // A patch without a folder gets the vendor "Divers" here, where the library scan leaves the
    // field empty.
    EXPECT_EQ(lines.value(root).mid(2), (QStringList{"Divers", "", "Root Piano", "piano", "15"}));
    // Icon 4099 stands for piano, yet the family is the one from the word "Horn": this scan goes
    // by keywords.
    EXPECT_EQ(lines.value(stack).mid(2), (QStringList{"V", "B", "Stack Horn", "cuivres", "9"}));
    EXPECT_EQ(lines.value(old).mid(2), (QStringList{"_old", "V", "Old", "", "99"}));
    EXPECT_FALSE(lines.contains(tab));
}

TEST_F(IndexerTest, AppleScanOfTheFactoryTree) {
    // Without a bundle there is nothing to list, and the result is an empty text.
    EXPECT_EQ(PatchIndexer::appleScan(QString()), "");
    const sim::AppBundle logic(env.root() + "/Applications/Logic Pro.app", "7001");
    // The top folder becomes the category and the folders below it are joined with " › ", both
    // without their sort numbers: "02 Strings/z9 Legato" gives "Strings › Legato". Folder names
    // also count for the family, which is why "Ens" is "cordes". Alchemy settings make the engine
    // "Alchemy" under Synthesizer but not under Quick Sampler. A patch outside any category is
    // left out.
    const struct {
        const char* relative;
        bool alchemy;
        std::optional<QStringList> fields; // category, name, family, rank, engine, sub-folders
    } cases[] = {
        {"01 Orchestral/02 Strings/Violins Long.patch", false,
         QStringList{"Orchestral", "Violins Long", "violon", "17", "Apple", "Strings"}},
        {"01 Orchestral/02 Strings/z9 Legato/Ens.patch", false,
         QStringList{"Orchestral", "Ens", "cordes", "21", "Apple", "Strings › Legato"}},
        {"Synthesizer/Alchemy Glass.patch", true,
         QStringList{"Synthesizer", "Alchemy Glass", "synth_pad", "99", "Alchemy", ""}},
        {"Quick Sampler/Alchemy Like.patch", true,
         QStringList{"Quick Sampler", "Alchemy Like", "", "99", "Apple", ""}},
        {"In Root.patch", false, std::nullopt},
    };
    QStringList paths;
    for (const auto& c : cases)
        paths.append(logic.addFactoryPatch(QString::fromUtf8(c.relative), c.alchemy));
    // A package without its settings file keeps the Apple engine.
    const QString bare = logic.factoryRoot() + "/Keys/Bare.patch";
    ensureFolder(bare);

    const auto lines = byPath(PatchIndexer::appleScan(logic.location()), 0);
    // Four cases with fields and the bare package. The path is field 0 because these lines have no
    // marker.
    EXPECT_EQ(lines.size(), 5);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].relative);
        ASSERT_EQ(lines.contains(paths[i]), cases[i].fields.has_value());
        if (cases[i].fields) {
            EXPECT_EQ(lines.value(paths[i]).mid(1), *cases[i].fields);
        }
    }
    EXPECT_EQ(lines.value(bare).value(5), "Apple");
}

TEST_F(IndexerTest, LogicBundleCandidatesInOrder) {
    ScopedWorkspace workspace;
    const QString apps = Folders::current().applications;
    EXPECT_EQ(PatchIndexer::logicApp(), std::nullopt);

    // A folder without factory patches is no candidate.
    ensureFolder(apps + "/Logic Pro 12.app/Contents");
    const sim::AppBundle plain(apps + "/Logic Pro X.app", "1");
    EXPECT_EQ(PatchIndexer::logicApp(), plain.location());
    const sim::AppBundle named(apps + "/Logic Pro.app", "2");
    // Both bundles exist at this point, so "Logic Pro.app" comes ahead of "Logic Pro X.app".
    EXPECT_EQ(PatchIndexer::logicApp(), named.location());

    const sim::AppBundle elsewhere(env.root() + "/Elsewhere/Logic.app", "3");
    workspace.workspace().installApplication("com.apple.logic10", elsewhere.location());
    // Three candidates precede the bundle that the workspace reports for the identifier, so it is
    // used once the two bundles in the applications folder are gone, as the next lines show.
    EXPECT_EQ(PatchIndexer::logicCandidates().mid(3), QStringList{elsewhere.location()});
    QDir(named.location()).removeRecursively();
    QDir(plain.location()).removeRecursively();
    EXPECT_EQ(PatchIndexer::logicApp(), elsewhere.location());

    test::FreshLogicSession session;
    const sim::AppBundle running(env.root() + "/Running/Logic Pro.app", "4");
    // The simulated Logic is kept in a variable so that it is still running during the checks. A
    // running bundle is preferred to the installed one, which still exists.
    auto logic = sim::LogicBuilder().bundleLocation(running.location()).build();
    EXPECT_EQ(PatchIndexer::logicApp(), running.location());
    EXPECT_EQ(PatchIndexer::bundleVersion(running.location()), "4");
}

TEST_F(IndexerTest, RunRescansOnlyWhatChanged) {
    ScopedWorkspace workspace;
    const sim::AppBundle logic(Folders::current().applications + "/Logic Pro.app", "7001");
    logic.addFactoryPatch("Orchestral/Strings/Violins.patch");
    tree.userPatch("V/B/Flute.patch");

    // The first run finds neither index nor stored values, so it writes both files and remembers
    // the version and the signature for the next comparison.
    EXPECT_TRUE(PatchIndexer::run());
    const QByteArray user = tree.templateFile("bibliotheque.tsv");
    const QByteArray apple = tree.templateFile("patches-apple.tsv");
    EXPECT_TRUE(user.startsWith("@@P\t"));
    EXPECT_TRUE(apple.contains("Violins"));
    EXPECT_EQ(env.defaults().stringValue("applePatchLogic2"), "7001");
    EXPECT_EQ(env.defaults().stringValue("patchIndexSig"), PatchIndexer::signature());

    EXPECT_FALSE(PatchIndexer::run()) << "nothing changed";

    // A removed index file is written again although nothing else changed.
    QFile::remove(PatchIndexer::userTSV());
    // The stored signature still matches here, so the missing file alone has to trigger the scan.
    EXPECT_TRUE(PatchIndexer::run());
    EXPECT_EQ(tree.templateFile("bibliotheque.tsv"), user);

    tree.userPatch("V/B/Oboe.patch");
    // The second package changes the count in the signature from 1 to 2.
    EXPECT_TRUE(PatchIndexer::run());
    EXPECT_TRUE(tree.templateFile("bibliotheque.tsv").contains("Oboe"));

    logic.addFactoryPatch("Orchestral/Strings/Cellos.patch");
    EXPECT_FALSE(PatchIndexer::run()) << "the factory tree is rescanned only when Logic's version changes";
    // The version is the key for the factory index: Cellos was added while it was 7001 and shows
    // up once 7002 differs from the stored value.
    logic.setVersion("7002");
    EXPECT_TRUE(PatchIndexer::run());
    EXPECT_TRUE(tree.templateFile("patches-apple.tsv").contains("Cellos"));
    EXPECT_EQ(env.defaults().stringValue("applePatchLogic2"), "7002");
}

TEST_F(IndexerTest, AnIndexIsNeverEmptiedByATreeThatYieldsNothing) {
    tree.userPatch("V/B/Flute.patch");
    ASSERT_TRUE(PatchIndexer::run());
    const QByteArray user = tree.templateFile("bibliotheque.tsv");
    ASSERT_FALSE(user.isEmpty());

    // Every package gone, a folder left: the tree changed but yields nothing.
    QDir(tree.userRoot() + "/V/B/Flute.patch").removeRecursively();
    // The signature has changed, but an empty scan does not replace an index that has content, and
    // the result is false because nothing was written.
    EXPECT_FALSE(PatchIndexer::run());
    EXPECT_EQ(tree.templateFile("bibliotheque.tsv"), user);

    // A tree that cannot be enumerated at all empties it.
    QDir(tree.userRoot()).removeRecursively();
    // The missing root is treated differently from the empty one above: the index is written as an
    // empty file, not deleted, and this counts as a change.
    EXPECT_TRUE(PatchIndexer::run());
    EXPECT_TRUE(QFileInfo::exists(PatchIndexer::userTSV()));
    EXPECT_EQ(tree.templateFile("bibliotheque.tsv"), "");
}

TEST_F(IndexerTest, WithoutLogicNoFactoryIndexIsWritten) {
    ScopedWorkspace workspace;
    // The result is not checked, since it also covers the user's index. What matters is that
    // neither a factory file nor a stored version appears.
    PatchIndexer::run();
    EXPECT_FALSE(QFileInfo::exists(PatchIndexer::appleTSV()));
    EXPECT_FALSE(env.defaults().contains("applePatchLogic2"));
}

} // namespace
} // namespace vl
