#include "TestEnv.h"

#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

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
    bool backup() const { return QFileInfo::exists(data + ".bak"); }
    bool press(sim::SimulatedLogic& logic, const char* command) {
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
        const QDateTime before = QFileInfo(data).lastModified();
        ASSERT_TRUE(press(*logic, "file.save"));
        EXPECT_EQ(backup(), c.end > 0);
        if (c.end > 0) {
            env.clock().advance(c.end - 0.1);
            EXPECT_TRUE(backup());
        }
        env.clock().advance(0.2);
        EXPECT_FALSE(backup());
        EXPECT_EQ(QFileInfo(data).lastModified() > before, c.end > 0);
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
        for (int i = 0; i < std::max(c.presses, 2); ++i) {
            EXPECT_FALSE(logic->model().documentURL().isEmpty());
            ASSERT_TRUE(press(*logic, "file.close"));
            if (i + 1 == c.presses) break;
        }
        if (c.closing > 0) {
            env.clock().advance(c.closing - 0.1);
            EXPECT_FALSE(logic->model().projectPath().isEmpty());
            env.clock().advance(0.2);
        }
        EXPECT_EQ(logic->model().documentURL().isEmpty(), c.presses > 0);
    }

    auto logic = LogicBuilder().build();
    const QString copy = QDir(env.root()).filePath("Song 2.logicx");
    ASSERT_TRUE(QDir().mkpath(copy));
    auto& ws = m_workspace.workspace();
    EXPECT_EQ(logic->application().bundleLocation(), sim::SimulatedLogic::defaultLocation);
    EXPECT_FALSE(
        ws.openURL(QUrl::fromLocalFile(data), sim::SimulatedLogic::defaultLocation)); // not a package
    EXPECT_TRUE(ws.openURL(QUrl::fromLocalFile(copy), sim::SimulatedLogic::defaultLocation));
    EXPECT_EQ(logic->model().projectPath(), copy);
    EXPECT_EQ(logic->model().projectName(), QStringLiteral("Song 2"));
}

} // namespace
} // namespace vl
