/*
 * Checks PatchVide::installer, which copies a patch package into the user's folder of instrument
 * patches. The fixture works below the test environment's home folder and builds small packages
 * there; comparing sorted listings reveals anything added or left behind. The tests cover a first
 * installation, a patch that already exists in various places, a deleted patch, and sources or
 * destinations that cannot be used.
 */
#include "TestEnv.h"

#include "shell/PatchVide.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace vl;

class PatchVideTest : public test::EnvTest {
protected:
    // Without an argument this is the root of the instrument patches, otherwise a path below it.
    QString instrument(const QString& relative = {}) const {
        const QString root =
            env.folders().inHome(QStringLiteral("Music/Audio Music Apps/Patches/Instrument"));
        return relative.isEmpty() ? root : QDir(root).filePath(relative);
    }
    // The package made here holds data.plist only. It lacks "#Root.cst", so finding that file
    // later proves that the installer put it there.
    static void mkpatch(const QString& path) {
        QDir().mkpath(path);
        QFile file(QDir(path).filePath(QStringLiteral("data.plist")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<plist/>");
    }
    // Lists files and folders at every depth, hidden ones included, as relative paths. Sorting is
    // needed because the iterator promises no order. A folder that does not exist gives an empty
    // list.
    static QStringList listing(const QString& folder) {
        QStringList names;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names.append(QDir(folder).relativeFilePath(it.next()));
        names.sort();
        return names;
    }
};

TEST_F(PatchVideTest, AFreshUserGetsThePatchWithEveryFolderOnTheWay) {
    EXPECT_EQ(PatchVide::destination(), instrument(QStringLiteral("VelmorTarnly/VL Vide.patch")));
    PatchVide::installer();
    EXPECT_EQ(listing(PatchVide::destination()),
              (QStringList{QStringLiteral("#Root.cst"), QStringLiteral("data.plist")}));
    // The files are the package the program carries, and the user may change them.
    for (const char* name : {"#Root.cst", "data.plist"}) {
        QFile installed(QDir(PatchVide::destination()).filePath(QString::fromLatin1(name)));
        QFile shipped(QDir(PatchVide::source).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        EXPECT_EQ(installed.readAll(), shipped.readAll()) << name;
        // Checked apart from the bytes, since equal contents say nothing about whether the user
        // can write to the copy.
        EXPECT_TRUE(installed.permissions() & QFileDevice::WriteOwner) << name;
    }
    // Nothing else is left beside it.
    EXPECT_EQ(QDir(instrument(QStringLiteral("VelmorTarnly")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("VL Vide.patch")});
}

TEST_F(PatchVideTest, WhereThePatchAlreadyIsNothingIsInstalled) {
    // A patch of the right name counts as present anywhere in ordinary folders, even where the
    // user moved it. One inside another package or a hidden folder does not count, and neither
    // does a different name, so the installer must still act.
    const struct {
        const char* name;
        const char* existing;
        bool installed;
    } cases[] = {
        {"at the destination", "VelmorTarnly/VL Vide.patch", false},
        {"moved by the user into another folder", "Cordes/Mes patches/VL Vide.patch", false},
        {"inside another patch package", "Cordes/Violons.patch/VL Vide.patch", true},
        {"inside a hidden folder", ".Corbeille/VL Vide.patch", true},
        {"inside a project package", "Projets/Film.logicx/VL Vide.patch", true},
        {"a patch of another name", "Cordes/VL Vide 2.patch", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's patch, which the installer might otherwise find in place of
        // this one.
        QDir(instrument()).removeRecursively();
        mkpatch(instrument(QString::fromUtf8(c.existing)));
        // Taken after the existing patch is made and before the installer runs, so equal listings
        // mean that nothing was added, not even an empty folder.
        const QStringList before = listing(instrument());
        PatchVide::installer();
        if (c.installed) {
            EXPECT_TRUE(
                QFileInfo::exists(QDir(PatchVide::destination()).filePath(QStringLiteral("#Root.cst"))));
        } else {
            EXPECT_EQ(listing(instrument()), before);
        }
    }
}

// The presence of the patch decides, not a record of an earlier installation: once the folder is
// deleted, the second call copies it again.
TEST_F(PatchVideTest, ADeletedPatchIsInstalledAgainAtTheNextLaunch) {
    PatchVide::installer();
    ASSERT_TRUE(QDir(PatchVide::destination()).removeRecursively());
    PatchVide::installer();
    EXPECT_TRUE(QFileInfo::exists(QDir(PatchVide::destination()).filePath(QStringLiteral("data.plist"))));
}

TEST_F(PatchVideTest, WithoutThePatchAmongTheResourcesNothingIsCreated) {
    // The source path does not exist. The installer must notice this before it makes any folder,
    // since even the instrument root is expected to be absent.
    PatchVide::installer(QDir(env.root()).filePath(QStringLiteral("Resources/VL Vide.patch")),
                         PatchVide::destination());
    EXPECT_FALSE(QFileInfo::exists(instrument()));
}

// Guards against a copy that fails half-way leaving a broken patch at the destination, which every
// later launch would take as installed.
TEST_F(PatchVideTest, AFailedCopyLeavesNothingSoTheNextLaunchTriesAgain) {
    const QString source = QDir(env.root()).filePath(QStringLiteral("Resources/VL Vide.patch"));
    mkpatch(source);
    // The link's target is missing, so this entry cannot be read and the copy fails, even though
    // data.plist beside it is a good file.
    ASSERT_TRUE(QFile::link(QDir(env.root()).filePath(QStringLiteral("missing")),
                            QDir(source).filePath(QStringLiteral("#Root.cst"))));
    PatchVide::installer(source, PatchVide::destination());
    EXPECT_FALSE(QFileInfo::exists(PatchVide::destination()));
    // Hidden names are listed too, so a partial copy left under any other name would also fail
    // here.
    EXPECT_EQ(listing(instrument(QStringLiteral("VelmorTarnly"))), QStringList());

    // The same destination now gets the program's own package, which shows that the failure did
    // not block a later attempt.
    PatchVide::installer();
    EXPECT_TRUE(QFileInfo::exists(QDir(PatchVide::destination()).filePath(QStringLiteral("#Root.cst"))));
}

TEST_F(PatchVideTest, AFolderThatCannotBeMadeIsGivenUpSilently) {
    // A file where the patch library's folder should be.
    QDir().mkpath(instrument());
    QFile blocker(instrument(QStringLiteral("VelmorTarnly")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PatchVide::installer();
    // The folder cannot be created while a file has its name. The installer must return normally
    // and leave that file in place.
    EXPECT_TRUE(QFileInfo(instrument(QStringLiteral("VelmorTarnly"))).isFile());
}
