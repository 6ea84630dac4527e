#include "ShellFixture.h"

#include "core/Defaults.h"
#include "desktop/Alerts.h"
#include "desktop/LoginItem.h"
#include "desktop/Relauncher.h"
#include "shell/ShellCommands.h"
#include "shell/StatusMenuView.h"
#include "texts/UiLanguage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

using namespace vl;

namespace {

// The menu item of `menu` (or its submenus) whose command is `action` and whose code is `code`.
QAction* findItem(QMenu* menu, const QString& action, const QString& code = {}) {
    // Depth first: an item's submenu is searched before the item itself, and the first match wins.
    // An empty code matches any item with the command, while layout items need their code because
    // they share one command.
    for (QAction* item : menu->actions()) {
        if (QMenu* sub = item->menu())
            if (QAction* found = findItem(sub, action, code)) return found;
        if (StatusMenuView::actionOf(item) == action && (code.isEmpty() || item->data().toString() == code))
            return item;
    }
    return nullptr;
}

} // namespace

class ShellCommandsTest : public ShellTest {
protected:
    // The setting is written and Logic started before launch(), so the program finds both from its
    // first moment. Tests that change the environment afterwards are acting on a running program.
    void SetUp() override {
        env.defaults().setValue(QStringLiteral("loginItemAsked"), true);
        startLogic();
        launch();
    }
    // Chooses the item as the user would.
    void choose(const QString& action, const QString& code = {}) {
        // The item is looked up at each call. If it is missing, the ASSERT ends only this helper,
        // so the checks that follow in the test still run.
        QAction* item = findItem(delegate->statusMenu(), action, code);
        ASSERT_NE(item, nullptr) << action.toStdString();
        item->trigger();
    }
    QAction* item(const QString& action, const QString& code = {}) {
        return findItem(delegate->statusMenu(), action, code);
    }
};

TEST_F(ShellCommandsTest, TheColumnSwitchesWriteTheirSettingMarkTheMenuAndShowAtOnce) {
    // Each row gives the command, its settings key, the getter for the live value and the value
    // expected at launch. The member pointer lets one loop check three different getters.
    const struct {
        const char* action;
        const char* key;
        bool (ShellSwitches::*flag)() const;
        bool before;
    } switches[] = {
        {"toggleRack", "rackOn", &ShellSwitches::rackOn, true},
        {"toggleLibrary", "libraryOn", &ShellSwitches::libraryOn, false},
        {"togglePinned", "pinned", &ShellSwitches::pinned, true},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.action);
        const QString action = QString::fromLatin1(s.action);
        ASSERT_EQ((delegate->switches().*s.flag)(), s.before);
        const auto passesBefore = delegate->mainLoop().tickCount();
        choose(action);
        EXPECT_EQ((delegate->switches().*s.flag)(), !s.before);
        // The fallback passed is the old value, so a key that was never written reads as unchanged
        // and fails the check. For the rack, an absent key would give true where false is
        // expected.
        EXPECT_EQ(env.defaults().boolValue(QString::fromLatin1(s.key), s.before), !s.before);
        EXPECT_EQ(item(action)->isChecked(), !s.before);
        // One pass at once, without waiting for the loop.
        EXPECT_EQ(delegate->mainLoop().tickCount(), passesBefore + 1);
        // Switching back checks the other direction and leaves the next row, and the library check
        // after the loop, with the values from launch.
        choose(action);
        EXPECT_EQ((delegate->switches().*s.flag)(), s.before);
        EXPECT_EQ(item(action)->isChecked(), s.before);
    }
    // The library shows at once beside Logic in front.
    choose(QStringLiteral("toggleLibrary"));
    EXPECT_TRUE(delegate->mainLoop().decision().libraryShown);
}

TEST_F(ShellCommandsTest, ChoosingTheStoredLayoutAgainDoesNothing) {
    ScopedRelauncher relauncher(QStringLiteral("/bin/true"));
    // With no layoutMode key stored, "auto" counts as the current layout, so choosing it must
    // neither relaunch nor write the key.
    choose(QStringLiteral("setLayout:"), QStringLiteral("auto"));
    // Runs whatever is already due, so a relaunch put off to the clock would be counted below.
    env.clock().advance(0);
    EXPECT_EQ(relauncher.relauncher().attempts(), 0);
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("layoutMode")));
}

TEST_F(ShellCommandsTest, AnotherLayoutIsWrittenFlushedAndTheProgramRelaunched) {
    ScopedRelauncher relauncher(QStringLiteral("/bin/true"), {QStringLiteral("--simulate")});
    choose(QStringLiteral("setLayout:"), QStringLiteral("compact"));
    // Written to disk before the new instance starts.
    QSettings onDisk(env.defaults().path(), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(QStringLiteral("layoutMode")).toString(), QStringLiteral("compact"));
    EXPECT_EQ(relauncher.relauncher().started(), 1);
    // The new instance has started, but its report arrives through the clock. The program must not
    // ask to end before it has that report; advancing by zero delivers it.
    EXPECT_EQ(Application::terminationRequests(), 0);
    env.clock().advance(0);
    EXPECT_EQ(Application::terminationRequests(), 1);
}

// Guards against ending the program when its new instance did not start: the user would be left
// with no program at all.
TEST_F(ShellCommandsTest, WhenTheNewInstanceDoesNotStartTheProgramStaysAndSaysSo) {
    ScopedRelauncher relauncher(QDir(env.root()).filePath(QStringLiteral("no-such-program")));
    ScopedAlerts alerts;
    choose(QStringLiteral("setLayout:"), QStringLiteral("large"));
    env.clock().advance(0);
    // One attempt with no start separates a relaunch that failed from one that was never tried.
    EXPECT_EQ(relauncher.relauncher().attempts(), 1);
    EXPECT_EQ(relauncher.relauncher().started(), 0);
    EXPECT_EQ(Application::terminationRequests(), 0);
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("VelmorTarnly could not restart by itself"));
    EXPECT_TRUE(alerts.shown()[0].informative.contains(QStringLiteral("next time")));
    // The choice is kept although the restart failed, in line with the "next time" of the message.
    EXPECT_EQ(env.defaults().stringValue(QStringLiteral("layoutMode")), QStringLiteral("large"));
    // The program goes on.
    const auto before = delegate->mainLoop().tickCount();
    passes(2);
    EXPECT_EQ(delegate->mainLoop().tickCount(), before + 2);
}

TEST_F(ShellCommandsTest, AChoiceWithoutATextCodeDoesNothing) {
    ScopedRelauncher relauncher(QStringLiteral("/bin/true"));
    QAction bare;
    // A number instead of a text code. A QVariant would convert it to "42", so the command has to
    // check the type rather than just ask for a string.
    bare.setData(42);
    for (const char* action : {"setLayout:", "switchLanguage:"}) {
        SCOPED_TRACE(action);
        // True means that the command is known, even though it did nothing; unknown names give
        // false. A null item must be accepted as well.
        EXPECT_TRUE(delegate->perform(QString::fromLatin1(action), &bare));
        EXPECT_TRUE(delegate->perform(QString::fromLatin1(action), nullptr));
    }
    env.clock().advance(0);
    EXPECT_EQ(relauncher.relauncher().attempts(), 0);
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("vlLang")));
}

TEST_F(ShellCommandsTest, TheLoginItemFollowsTheStatusReadBack) {
    // The same item is kept across all the toggles, so its mark has to be updated in place.
    QAction* login = item(QStringLiteral("toggleLoginItem:"));
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->isChecked());
    choose(QStringLiteral("toggleLoginItem:"));
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::enabled);
    EXPECT_TRUE(login->isChecked());
    choose(QStringLiteral("toggleLoginItem:"));
    EXPECT_EQ(LoginItem::status(), LoginItem::Status::notRegistered);
    EXPECT_FALSE(login->isChecked());

    // A registration that fails leaves the mark off.
    QDir(QDir(env.folders().preferences).filePath(QStringLiteral("autostart"))).removeRecursively();
    // A plain file now has the folder's name, so the autostart folder cannot be created and the
    // registration fails. The real folder had to be removed first to free the name.
    QFile blocker(QDir(env.folders().preferences).filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    choose(QStringLiteral("toggleLoginItem:"));
    // The mark must show the status read back, not the click: an item that merely flipped would be
    // checked here.
    EXPECT_FALSE(login->isChecked());
}

TEST_F(ShellCommandsTest, ShortcutIdeasOpenTheDocumentOfTheUILanguage) {
    // A null language stands for an absent key. That case and German both get the English
    // document, and French gets its own.
    const struct {
        const char* vlLang;
        const char* file;
    } cases[] = {{nullptr, "Idees-raccourcis-en.txt"},
                 {"fr", "Idees-raccourcis-fr.txt"},
                 {"de", "Idees-raccourcis-en.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vlLang ? c.vlLang : "absent");
        if (c.vlLang)
            UiLanguage::choose(QString::fromLatin1(c.vlLang));
        else
            env.defaults().remove(QStringLiteral("vlLang"));
        // The workspace keeps every opened URL from case to case, so each case compares with the
        // count just before it.
        const auto before = workspace.workspace().openedURLs().size();
        choose(QStringLiteral("montrerIdees"));
        ASSERT_EQ(workspace.workspace().openedURLs().size(), before + 1);
        const QString opened = workspace.workspace().openedURLs().last().toLocalFile();
        EXPECT_EQ(QFileInfo(opened).fileName(), QString::fromLatin1(c.file));
        QFile copy(opened);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // The original is a Qt resource, which other programs cannot open by path. What the
        // workspace receives is therefore a file on disk, and it must hold the same bytes.
        QFile original(QStringLiteral(":/docs/") + QString::fromLatin1(c.file));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), original.readAll());
    }
    // A language without its document: nothing opens.
    UiLanguage::choose(QStringLiteral("es"));
    // Unlike German, Spanish does not fall back to the English document, so the count must stay as
    // it is.
    const auto before = workspace.workspace().openedURLs().size();
    choose(QStringLiteral("montrerIdees"));
    EXPECT_EQ(workspace.workspace().openedURLs().size(), before);
}

TEST_F(ShellCommandsTest, TheAboutPanelWithoutTheLicencesShowsTheFirstLineOnly) {
    ScopedAlerts alerts;
    choose(QStringLiteral("showAbout"));
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_EQ(alerts.shown()[0].message, QStringLiteral("VelmorTarnly"));
    EXPECT_TRUE(alerts.shown()[0].informative.contains(QStringLiteral("Logic Pro, reborn.")));
    // Part of the licence text, which must be absent when the licences are not found.
    EXPECT_FALSE(alerts.shown()[0].informative.contains(QStringLiteral("SIL Open Font License")));
}

TEST_F(ShellCommandsTest, QuitTerminates) {
    choose(QStringLiteral("terminate:"));
    // The request is only counted, so the test process goes on.
    EXPECT_EQ(Application::terminationRequests(), 1);
}

// The first message appears at 0 s and the second at 2 s. At 4.01 s the first one's clearing, due
// at 4 s, has run and must have left the second. At 6.01 s the second one's own clearing, due at 6
// s, has emptied the status.
TEST_F(ShellCommandsTest, AStatusMessageStaysFourSecondsUnlessANewerOneReplacedIt) {
    Live& live = delegate->shortcuts().live();
    ShellCommands& commands = delegate->commands();
    commands.showStatus(QStringLiteral("premier"));
    env.clock().advance(2.0);
    commands.showStatus(QStringLiteral("second"));
    env.clock().advance(2.01);
    // The first message's clearing finds the second one and leaves it.
    EXPECT_EQ(live.status(), QStringLiteral("second"));
    env.clock().advance(2.0);
    EXPECT_EQ(live.status(), QString());
}

// The empty name is refused like any other unknown one, which tells it apart from a known command
// that has nothing to do.
TEST_F(ShellCommandsTest, UnknownCommandsAreRefused) {
    EXPECT_FALSE(delegate->perform(QStringLiteral("mesurerTout")));
    EXPECT_FALSE(delegate->perform(QStringLiteral("")));
}
