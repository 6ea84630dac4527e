/*
 * Exercises the in-process workspace and the notification center that stand in for the desktop's
 * services. The fixture installs a workspace for each test; launch() returns application handles,
 * and their process identifiers then select the windows, desktops, locations and URL handlers
 * being set. Activating and terminating applications decides which is frontmost, and with it the
 * order of the window list. The notification test works on a center shared by the whole process,
 * so it removes its observers itself.
 */
#include "TestEnv.h"

#include "workspace/DistributedNotificationCenter.h"
#include "workspace/InProcessWorkspace.h"

namespace vl {
namespace {

class WorkspaceTest : public test::EnvTest {
protected:
    InProcessWorkspace& ws() { return m_scoped.workspace(); }
    ScopedWorkspace m_scoped;
};

TEST_F(WorkspaceTest, RunningApplicationsAndActivation) {
    int activated = 0;
    // Connected before the launches, so the count of 1 further down also shows that launching
    // sends no activation signal, even for the application that becomes frontmost.
    QObject::connect(&ws(), &Workspace::applicationActivated, &ws(), [&] { ++activated; });
    const auto finder = ws().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    const auto logic = ws().launch(QStringLiteral("com.apple.logic10"), QStringLiteral("Logic Pro"));
    // A second instance with the same bundle identifier is a separate application with its own
    // process identifier.
    const auto other = ws().launch(QStringLiteral("com.apple.logic10"), QStringLiteral("Logic Pro"));
    EXPECT_EQ(ws().runningApplications(), (QList<RunningApplication>{finder, logic, other}));
    EXPECT_EQ(ws().runningApplications(QStringLiteral("com.apple.logic10")),
              (QList<RunningApplication>{logic, other}));
    EXPECT_NE(logic.processIdentifier(), other.processIdentifier());
    EXPECT_EQ(ws().frontmostApplication(), finder); // the first launched

    EXPECT_TRUE(other.activate());
    EXPECT_TRUE(other.isActive());
    EXPECT_FALSE(finder.isActive());
    EXPECT_EQ(activated, 1);

    // The front goes back to finder, which was active before, and not to logic, which was launched
    // later but never activated.
    ws().terminate(other.processIdentifier());
    EXPECT_TRUE(other.isTerminated());
    EXPECT_FALSE(other.activate());
    EXPECT_EQ(ws().frontmostApplication(), finder); // the one active before
    EXPECT_EQ(ws().runningApplications(QStringLiteral("com.apple.logic10")),
              QList<RunningApplication>{logic});
    EXPECT_EQ(ws().application(logic.processIdentifier()), logic);
    EXPECT_FALSE(ws().application(other.processIdentifier()));
}

// A handle may be kept longer than the workspace that made it: it then reports itself terminated
// and refuses activation, but still knows its bundle identifier.
TEST_F(WorkspaceTest, HandlesOutliveTheirWorkspaceAndTheOuterOneIsCurrentAgain) {
    RunningApplication app;
    {
        // Construction makes the inner workspace the current one, and the end of the block
        // restores the fixture's.
        ScopedWorkspace inner;
        EXPECT_EQ(&Workspace::current(), &inner.workspace());
        app = inner.workspace().launch(QStringLiteral("com.example.app"), QStringLiteral("App"));
        EXPECT_FALSE(app.isTerminated());
    }
    // The one installed before is the program's again.
    EXPECT_EQ(&Workspace::current(), &ws());
    EXPECT_TRUE(app.isTerminated());
    EXPECT_FALSE(app.activate());
    EXPECT_EQ(app.bundleIdentifier(), QStringLiteral("com.example.app"));
}

TEST_F(WorkspaceTest, WindowListFrontmostApplicationFirst) {
    const auto a = ws().launch(QStringLiteral("a"), QStringLiteral("A"));
    const auto b = ws().launch(QStringLiteral("b"), QStringLiteral("B"));
    auto window = [](const char* name, bool onScreen, double alpha = 1.0) {
        WindowInfo w;
        w.name = QString::fromUtf8(name);
        w.onScreen = onScreen;
        w.alpha = alpha;
        w.bounds = QRectF(0, 0, 10, 10);
        return w;
    };
    // The window source is a function the workspace calls for an application's windows. Its order
    // is kept within the application, while the applications are ordered by which is in front.
    ws().setWindowSource(a.processIdentifier(), [&] {
        return QList<WindowInfo>{window("a1", true), window("a2", false)};
    });
    // Alpha 0 does not take a window off the list; it still counts as on screen.
    ws().setWindowSource(b.processIdentifier(), [&] { return QList<WindowInfo>{window("b1", true, 0.0)}; });
    auto names = [&](bool onScreenOnly) {
        QStringList list;
        for (const WindowInfo& w : ws().windowList(onScreenOnly))
            list.append(w.name);
        return list;
    };
    EXPECT_EQ(names(true), (QStringList{"a1", "b1"}));
    EXPECT_EQ(names(false), (QStringList{"a1", "a2", "b1"}));
    b.activate();
    EXPECT_EQ(names(true), (QStringList{"b1", "a1"}));
    // The window lambda never sets ownerPid; the workspace fills it in from the process the source
    // was registered for.
    EXPECT_EQ(ws().windowList().first().ownerPid, b.processIdentifier());
    EXPECT_EQ(ws().windowList().first().alpha, 0.0);
    ws().terminate(b.processIdentifier());
    EXPECT_EQ(names(true), QStringList{"a1"});
}

TEST_F(WorkspaceTest, WindowsOfAnApplicationOnAnotherDesktopAreOffScreen) {
    int changes = 0;
    QObject::connect(&ws(), &Workspace::activeSpaceChanged, &ws(), [&] { ++changes; });
    const auto placed = ws().launch(QStringLiteral("a"), QStringLiteral("A"));
    const auto everywhere = ws().launch(QStringLiteral("b"), QStringLiteral("B"));
    // Each source owns its name as a QString, since it is called after the loop's variables are
    // gone.
    for (const auto& [app, name] : {std::pair{placed, "a1"}, std::pair{everywhere, "b1"}})
        ws().setWindowSource(app.processIdentifier(), [name = QString::fromUtf8(name)] {
            WindowInfo w;
            w.name = name;
            return QList<WindowInfo>{w};
        });
    auto shown = [&] {
        QStringList list;
        for (const WindowInfo& w : ws().windowList(true))
            list.append(w.name);
        return list;
    };
    // Until placed, an application shows on every desktop, as b1 does throughout. Desktop 0 is the
    // current one, so a1 stays visible.
    ws().placeOnDesktop(placed.processIdentifier(), 0);
    EXPECT_EQ(ws().currentDesktop(), 0);
    EXPECT_EQ(shown(), (QStringList{"a1", "b1"}));

    ws().setCurrentDesktop(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shown(), QStringList{"b1"});
    // Still listed, as off screen.
    const QList<WindowInfo> all = ws().windowList(false);
    ASSERT_EQ(all.size(), 2);
    // The source did not mark a1 as off screen; the workspace does so because its application is
    // on desktop 0 while 2 is current.
    EXPECT_FALSE(all.first().onScreen);

    // Staying on the same desktop is no change.
    ws().setCurrentDesktop(2);
    EXPECT_EQ(changes, 1);
    // Placed on every desktop again.
    ws().placeOnDesktop(placed.processIdentifier(), -1);
    EXPECT_EQ(shown(), (QStringList{"a1", "b1"}));
    // Now placed on desktop 2, which is current, so it is the move to desktop 0 that hides a1 and
    // makes the second change.
    ws().placeOnDesktop(placed.processIdentifier(), 2);
    ws().setCurrentDesktop(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(shown(), QStringList{"b1"});
}

TEST_F(WorkspaceTest, OpeningURLsIsRecorded) {
    EXPECT_TRUE(ws().openURL(QUrl(QStringLiteral("mailto:help@example.com?subject=Hi"))));
    // An invalid URL is refused and leaves no entry in openedURLs().
    EXPECT_FALSE(ws().openURL(QUrl()));
    EXPECT_EQ(ws().openedURLs(), QList<QUrl>{QUrl(QStringLiteral("mailto:help@example.com?subject=Hi"))});
    QList<QUrl> handed;
    // Once set, the opener receives the URL and its return value becomes the result of openURL.
    ws().setOpener([&](const QUrl& url) {
        handed.append(url);
        return false;
    });
    EXPECT_FALSE(ws().openURL(QUrl(QStringLiteral("https://example.com"))));
    EXPECT_EQ(handed.size(), 1);
}

TEST_F(WorkspaceTest, ScreensDefaultToTheDisplayAndCanBeSet) {
    EXPECT_FALSE(ws().screens().isEmpty());
    const Screen two{QStringLiteral("Side"), QRectF(1920, 0, 1280, 800), QRectF(1920, 0, 1280, 800), 2.0};
    // Replaces the whole list rather than adding to it, hence one screen afterwards.
    ws().setScreens({two});
    ASSERT_EQ(ws().screens().size(), 1);
    EXPECT_EQ(ws().screens().first().frame, two.frame);
}

TEST(DistributedNotifications, DeliveredByNameWhileTheContextLives) {
    auto& center = DistributedNotificationCenter::defaultCenter();
    QStringList seen;
    // Held by pointer so that the context can be destroyed midway, which must end delivery without
    // a call to removeObserver.
    auto context = std::make_unique<QObject>();
    const int token = center.addObserver(
        QStringLiteral("com.example.test"), context.get(), [&](const QString&, const QVariant& object) {
            seen.append(object.isNull() ? QStringLiteral("<none>") : object.toString());
        });
    center.post(QStringLiteral("com.example.test"), QStringLiteral("debut"));
    center.post(QStringLiteral("com.example.other"), QStringLiteral("x"));
    center.post(QStringLiteral("com.example.test"));
    EXPECT_EQ(seen, (QStringList{"debut", "<none>"}));
    context.reset();
    center.post(QStringLiteral("com.example.test"), QStringLiteral("fin"));
    EXPECT_EQ(seen.size(), 2);
    // The context is already gone here, so removing the observer by its token must still be
    // accepted.
    center.removeObserver(token);

    int all = 0;
    // An empty name observes every notification. Without a context the observer lasts until it is
    // removed, which has to happen before the captured local counter goes out of scope.
    const int any = center.addObserver({}, nullptr, [&](const QString&, const QVariant&) { ++all; });
    center.post(QStringLiteral("one"));
    center.post(QStringLiteral("two"));
    center.removeObserver(any);
    center.post(QStringLiteral("three"));
    EXPECT_EQ(all, 2);
}

TEST_F(WorkspaceTest, OpeningWithTheApplicationAtALocation) {
    const auto logic = ws().launch(QStringLiteral("com.apple.logic10"), QStringLiteral("Logic Pro"));
    const auto other = ws().launch(QStringLiteral("com.example.other"), QStringLiteral("Other"));
    const QString lieu = QStringLiteral("/Applications/Logic Pro.app");
    EXPECT_TRUE(logic.bundleLocation().isEmpty());
    ws().setBundleLocation(logic.processIdentifier(), lieu);
    ws().setBundleLocation(other.processIdentifier(), QStringLiteral("/Applications/Other.app"));
    EXPECT_EQ(logic.bundleLocation(), lieu);

    QList<QUrl> received;
    // The handler's true is what openURL returns in the first case below.
    ws().setURLHandler(logic.processIdentifier(), [&](const QUrl& url) {
        received.append(url);
        return true;
    });
    const QUrl song = QUrl::fromLocalFile(QStringLiteral("/tmp/Song.logicx"));
    struct Case {
        const char* why;
        QUrl url;
        QString location;
        bool opened;
    };
    // Opening succeeds only when a running application has exactly that location and a handler,
    // and the URL is valid. Each other row breaks one of these conditions.
    const Case cases[] = {
        {"the running application at that location", song, lieu, true},
        {"nothing lies there", song, QStringLiteral("/Applications/Nothing.app"), false},
        {"no location", song, QString(), false},
        {"an application without a handler", song, QStringLiteral("/Applications/Other.app"), false},
        {"invalid URL", QUrl(QStringLiteral("http://[bad")), lieu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Emptied for each case, so the size shows whether this URL alone reached the handler.
        received.clear();
        EXPECT_EQ(ws().openURL(c.url, c.location), c.opened);
        EXPECT_EQ(received.size(), c.opened ? 1 : 0);
    }
    EXPECT_TRUE(ws().openedURLs().isEmpty()); // not opened with the default application

    // The same URL and location that worked in the first case now fail, because the application
    // there no longer runs.
    ws().terminate(logic.processIdentifier());
    EXPECT_FALSE(ws().openURL(song, lieu));
    EXPECT_TRUE(logic.bundleLocation() == lieu); // a terminated handle keeps what it knew
}

} // namespace
} // namespace vl
