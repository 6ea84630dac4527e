/*
 * Checks what the simulated Logic does with project packages on disk: saving, closing, opening,
 * writing project data at the start and bouncing. The fixture makes a package in the test's own
 * folder; a test builds a simulation on it, presses a menu command or opens another package, and
 * compares the files, the model and the event list. Anything that takes time runs on the test
 * clock, so tests advance it to just before and just after the expected moment. Most checks on a
 * change therefore come in pairs: not yet, then done.
 */
#include "TestEnv.h"

#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "sim/ProjectDataFile.h"
#include "workspace/InProcessWorkspace.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::ProjectFiles;

// The open project as a package: saving, closing and opening through the workspace.
class ProjectFilesTest : public test::EnvTest {
protected:
    void SetUp() override {
        package = QDir(env.root()).filePath("Song.logicx");
        data = package + "/Alternatives/000/ProjectData";
        ASSERT_TRUE(test::writeAll(data, "bytes"));
    }
    // The backup lies beside the project data and exists just as long as a save is running, so it
    // is the outward sign of one.
    bool backup() const { return QFileInfo::exists(data + ".bak"); }
    bool press(sim::SimulatedLogic& logic, const char* command) {
        // The item is dereferenced at once, so the command must be one that the menus have.
        return logic.model().press(*logic.model().item(QString::fromLatin1(command)));
    }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
    QString package;
    QString data;
};

TEST_F(ProjectFilesTest, SaveKeepsABackupWhileItLasts) {
    struct Case {
        const char* why;
        ProjectFiles::Save save;
        double end; // seconds after the press when the backup is gone; 0: never there
    };
    const Case cases[] = {
        {"quick", ProjectFiles::Save::quick, 1},
        {"slow", ProjectFiles::Save::slow, 70},
        {"nothing to save", ProjectFiles::Save::nothingToSave, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto logic = LogicBuilder().projectPath(package).saving(c.save).build();
        // Read before the press, as the starting point for the date comparisons below.
        const QDateTime before = QFileInfo(data).lastModified();
        ASSERT_TRUE(press(*logic, "file.save"));
        // The backup is there as soon as the press returns, without the clock moving.
        EXPECT_EQ(backup(), c.end > 0);
        if (c.end > 0) {
            // For the slow save this stops at 69.9 seconds: the backup must still be there and the
            // save not yet noted.
            env.clock().advance(c.end - 0.1);
            EXPECT_TRUE(backup());
            EXPECT_FALSE(logic->model().events().contains("saved " + data));
        }
        // From 0.1 before the end to 0.1 after it, so a quick save is seen at 0.9 and at 1.1
        // seconds. With nothing to save, just 0.2 seconds pass after the press.
        env.clock().advance(0.2);
        // Taking back the 0.1 gives the moment the save ended.
        const double savedAt = env.clock().wallTime() - 0.1;
        EXPECT_FALSE(backup());
        // Counted and not merely looked for, so that a save noted twice fails as well.
        EXPECT_EQ(logic->model().events().count("saved " + data), c.end > 0 ? 1 : 0);
        // The file's date moves on with the save, dated on the program's clock.
        const QDateTime after = QFileInfo(data).lastModified();
        if (c.end > 0) {
            EXPECT_GE(after, before.addSecs(1));
            // One millisecond is allowed for, as the time goes from a double in seconds to whole
            // milliseconds.
            EXPECT_GE(after.toMSecsSinceEpoch(), qint64(savedAt * 1000) - 1);
        } else {
            EXPECT_EQ(after, before);
        }
        // A save moves the date and leaves the content alone.
        EXPECT_EQ(test::readAll(data), QByteArray("bytes"));
    }
}

TEST_F(ProjectFilesTest, CloseProjectAndOpenAPackage) {
    struct Case {
        const char* why;
        ProjectFiles::Close close;
        double delay;
        int presses;    // presses until closed (0: never)
        double closing; // seconds after the last press
    };
    const Case cases[] = {
        {"at once", ProjectFiles::Close::atOnce, 0, 1, 0},
        {"after a delay", ProjectFiles::Close::afterDelay, 5, 1, 5},
        {"at the second press", ProjectFiles::Close::secondPress, 0, 2, 0},
        {"never", ProjectFiles::Close::never, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto logic = LogicBuilder().projectPath(package).closing(c.close, c.delay).build();
        // For "never", presses is 0 and the loop makes two presses without leaving early. The
        // others leave after the press that should close the project: the first, or the second for
        // "at the second press".
        for (int i = 0; i < std::max(c.presses, 2); ++i) {
            // Checked before each press, so in the second round it also shows that the first press
            // left the project open.
            EXPECT_FALSE(logic->model().documentURL().isEmpty());
            ASSERT_TRUE(press(*logic, "file.close"));
            if (i + 1 == c.presses) break;
        }
        if (c.closing > 0) {
            // The delay of 5 seconds is looked at from both sides: open at 4.9, closed at 5.1.
            env.clock().advance(c.closing - 0.1);
            EXPECT_FALSE(logic->model().projectPath().isEmpty());
            env.clock().advance(0.2);
        }
        EXPECT_EQ(logic->model().documentURL().isEmpty(), c.presses > 0);
    }

    // From here on, opening through the workspace, starting with no project. The package is an
    // empty folder with the right name, and that is enough for it to open.
    auto logic = LogicBuilder().build();
    const QString copy = QDir(env.root()).filePath("Song 2.logicx");
    ASSERT_TRUE(QDir().mkpath(copy));
    auto& ws = m_workspace.workspace();
    EXPECT_EQ(logic->application().bundleLocation(), sim::SimulatedLogic::defaultLocation);
    // The project data exists but is a file inside a package, so it must be refused although the
    // application's location is right.
    EXPECT_FALSE(
        ws.openURL(QUrl::fromLocalFile(data), sim::SimulatedLogic::defaultLocation)); // not a package
    EXPECT_TRUE(ws.openURL(QUrl::fromLocalFile(copy), sim::SimulatedLogic::defaultLocation));
    EXPECT_EQ(logic->model().projectPath(), copy);
    EXPECT_EQ(logic->model().projectName(), QStringLiteral("Song 2"));
}

TEST_F(ProjectFilesTest, OpeningAPackageShowsTheTracksItsProjectDataHolds) {
    // Kind and level stay at their defaults here: the expected table shows them to be an
    // instrument track at level 0.
    sim::Track strings;
    strings.name = QStringLiteral("Violons I");
    strings.instrument = sim::Plugin{QStringLiteral("Kontakt 7")};
    strings.patch = QStringLiteral("Violins 1 Ensemble");
    sim::Track bass;
    bass.name = QStringLiteral("Basse électrique");
    bass.kind = sim::TrackKind::audio;
    sim::Track inside;
    inside.name = QStringLiteral("Cor");
    // One level down, which places this track inside the stack before it. It is written right
    // after the stack, as the order of the list is the order of the tracks.
    inside.level = 1;
    inside.instrument = sim::Plugin{QStringLiteral("Sampler")};
    sim::Track stack;
    stack.name = QStringLiteral("Cuivres");
    stack.kind = sim::TrackKind::folderStack;
    const QString other = QDir(env.root()).filePath("Other.logicx");
    ASSERT_TRUE(test::writeAll(
        other + "/Alternatives/000/ProjectData",
        sim::projectDataFile(
            {{strings, {}, {}, 0}, {bass, {}, {}, 0}, {stack, {}, {}, 0}, {inside, {}, {}, 0}})));

    // The first project gets a track and a region of its own, so that anything left over after
    // opening the other one would show.
    auto logic = LogicBuilder().projectPath(package).track("Old").inspectorScene({}).region("Take").build();
    ASSERT_TRUE(logic->model().projectFiles().open(other));
    // Taken once open() has returned and held to the end of the test, because area and t refer to
    // the model's own data.
    std::lock_guard guard(logic->model().mutex());
    const sim::TracksArea& area = logic->model().tracks();
    // Must stop the test on failure: the loop below asks for tracks 1 to 4 without checking again.
    ASSERT_EQ(area.count(), 4);
    struct Expected {
        const char* name;
        sim::TrackKind kind;
        int level;
        const char* instrument;
        const char* patch;
    };
    const Expected expected[] = {
        {"Violons I", sim::TrackKind::instrument, 0, "Kontakt 7", "Violins 1 Ensemble"},
        {"Basse électrique", sim::TrackKind::audio, 0, "", ""},
        {"Cuivres", sim::TrackKind::folderStack, 0, "", ""},
        {"Cor", sim::TrackKind::instrument, 1, "Sampler", ""},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const sim::Track& t = area.track(i + 1);
        EXPECT_EQ(t.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(t.kind, expected[i].kind);
        EXPECT_EQ(t.level, expected[i].level);
        EXPECT_EQ(t.instrument.name, QString::fromUtf8(expected[i].instrument));
        EXPECT_EQ(t.patch, QString::fromUtf8(expected[i].patch));
    }
    // Opening selects the first track, whatever was selected before.
    EXPECT_EQ(area.selectedNumbers(), QList<int>{1});
    EXPECT_TRUE(logic->model().regions().regions().isEmpty()) << "the regions were the other project's";
    EXPECT_EQ(logic->model().projectName(), QStringLiteral("Other"));
}

// A take running when another project is opened ends first: the new project opens stopped, and a
// note played afterwards goes into no take.
TEST_F(ProjectFilesTest, OpeningAnotherProjectWhileRecordingStopsTheRecordingFirst) {
    sim::Track strings;
    strings.name = QStringLiteral("Violons I");
    const QString other = QDir(env.root()).filePath("Other.logicx");
    ASSERT_TRUE(test::writeAll(other + "/Alternatives/000/ProjectData",
                               sim::projectDataFile({{strings, {}, {}, 0}})));
    auto logic = LogicBuilder().projectPath(package).track("Violons I").inspectorScene({}).build();
    logic->model().regions().setRecording(true);
    ASSERT_TRUE(logic->model().projectFiles().open(other));
    // The recording state is the first half of the check; the event list then shows in what order
    // things happened.
    EXPECT_FALSE(logic->model().regions().recording());
    const QStringList events = logic->model().events();
    const auto stopped = events.indexOf(QStringLiteral("stopped recording"));
    const auto opened = events.indexOf(QStringLiteral("opened ") + QFileInfo(other).absoluteFilePath());
    // indexOf gives -1 for a missing event, which would pass the comparison below. A missing
    // "opened" needs no such guard: -1 makes that comparison fail.
    ASSERT_GE(stopped, 0);
    EXPECT_LT(stopped, opened);
}

// Logic's start writes the project data of the tracks it is built with, once: a start with the same
// tracks leaves the file and its date alone.
TEST_F(ProjectFilesTest, AStartLeavesProjectDataHoldingItsTracksAlone) {
    const QString kept = QDir(env.root()).filePath("Kept.logicx") + "/Alternatives/000/ProjectData";
    // Builds a simulation and drops it at once: what counts is the file the build leaves behind.
    // The path is the same each time, so every start finds what the one before wrote.
    const auto start = [&](const QStringList& tracks) {
        LogicBuilder builder;
        builder.projectPath(QDir(env.root()).filePath("Kept.logicx")).projectData();
        for (const QString& name : tracks)
            builder.track(name);
        builder.build();
    };
    start({"Piano"});
    const QByteArray first = test::readAll(kept);
    ASSERT_FALSE(first.isEmpty());
    // A date set by hand, far from the present, so that a rewrite shows in the date however soon
    // after the first it comes.
    const QDateTime earlier = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    ASSERT_TRUE(test::setModified(kept, earlier));

    start({"Piano"});
    // An unchanged date proves that the file was not written at all; comparing the content would
    // miss a rewrite with the same bytes.
    EXPECT_EQ(QFileInfo(kept).lastModified(), earlier);
    // One track more makes the stored tracks differ, so this start must write: content and date
    // both change.
    start({"Piano", "Bass"});
    EXPECT_NE(test::readAll(kept), first);
    EXPECT_NE(QFileInfo(kept).lastModified(), earlier);
}

TEST_F(ProjectFilesTest, APackageWithoutReadableProjectDataKeepsTheTracks) {
    // "bytes" holds no chunk at all.
    const QString other = QDir(env.root()).filePath("Broken.logicx");
    ASSERT_TRUE(test::writeAll(other + "/Alternatives/000/ProjectData", "bytes"));
    auto logic = LogicBuilder().projectPath(package).track("Old").build();
    // Opening succeeds even though no tracks can be read. The project changes, as the path below
    // shows, and just the track list stays.
    ASSERT_TRUE(logic->model().projectFiles().open(other));
    std::lock_guard guard(logic->model().mutex());
    ASSERT_EQ(logic->model().tracks().count(), 1);
    EXPECT_EQ(logic->model().tracks().track(1).name, QStringLiteral("Old"));
    EXPECT_EQ(logic->model().projectPath(), other);
}

TEST_F(ProjectFilesTest, BounceWritesAnAudioFileBesideThePackageAfterItsTime) {
    auto logic = LogicBuilder().projectPath(package).build();
    const QString folder = QDir(env.root()).filePath("Bounces");
    ASSERT_TRUE(press(*logic, "file.bounce.project"));
    // A bounce takes a second or so: nothing at 0.9, and done by 1.1, when the second one is
    // started.
    env.clock().advance(0.9);
    EXPECT_FALSE(QFileInfo::exists(folder + "/Song.wav")) << "written only once bounced";
    env.clock().advance(0.2);
    ASSERT_TRUE(press(*logic, "file.bounce.project"));
    env.clock().advance(1.1);
    // The second bounce finds "Song.wav" taken and writes "Song 2.wav" instead of replacing it.
    // The list keeps the order in which they were made.
    EXPECT_EQ(logic->model().projectFiles().bounced(),
              (QStringList{folder + "/Song.wav", folder + "/Song 2.wav"}));
    const QByteArray wave = test::readAll(folder + "/Song.wav");
    // 44 bytes is the length of a plain WAV header, so the file must hold some sound after it. A
    // failure stops here, before the header is taken apart.
    ASSERT_GT(wave.size(), 44);
    EXPECT_TRUE(wave.startsWith("RIFF"));
    // Bytes 4 to 7 hold the size and are skipped. The format name and the first chunk's name
    // follow from byte 8, the latter padded with a space to four characters.
    EXPECT_EQ(wave.mid(8, 8), QByteArray("WAVEfmt "));
    // Two bytes for each of 22050 samples, plus the header: 44144 in all.
    EXPECT_EQ(wave.size(), 44 + 22050 * 2);

    // No project, no bounce.
    auto none = LogicBuilder().build();
    // Called directly and not through the menu, to see the refusal in the returned value.
    EXPECT_FALSE(none->model().projectFiles().bounce());
}

} // namespace
} // namespace vl
