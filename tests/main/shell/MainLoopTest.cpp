/*
 * Drives the main loop with a test clock and a simulated Logic, and counts what it reads and when.
 * A pass comes every 0.4 s; it gathers the visibility inputs, derives a decision from them and
 * applies that to the panels, while context detection, the rack read and the library prefetch each
 * run on some passes only. User activity, scrolling, a pause or another application in front holds
 * the reads back. Gestures, activations and desktop changes bring work forward, so many tests
 * check a result without running another pass.
 */
#include "ShellFixture.h"

#include "core/Defaults.h"
#include "input/GlobalMonitor.h"
#include "input/UserEventFeed.h"
#include "rack/Rack.h"
#include "workspace/DistributedNotificationCenter.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace vl;

namespace {
const QString tracks = QStringLiteral("Pistes");
// Opening the simulated "pianoRoll" window is what leads to this context.
const QString scoreEditor = QStringLiteral("Éditeur de partition");
} // namespace

class MainLoopTest : public ShellTest {
protected:
    // Finder is launched after Logic but not activated, so Logic is still in front when launch()
    // runs the first pass.
    void SetUp() override {
        startLogic();
        finder = workspace.workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
        launch();
    }

    RunningApplication finder;
};

TEST_F(MainLoopTest, LogicInFrontAndIdleIsReadOnceASecond) {
    // The first pass detects at once; then passes 4, 7… (every 1.2 s) until the user acts.
    EXPECT_EQ(detections(), 1);
    EXPECT_EQ(detected(), context(tracks));
    // The launch was pass 1, so these are passes 2 and 3, with no detection due. Pass 4 makes the
    // second and passes 5 to 7 the third.
    passes(2);
    EXPECT_EQ(detections(), 1);
    passes(1);
    EXPECT_EQ(detections(), 2);
    passes(3);
    EXPECT_EQ(detections(), 3);
    const VisibilityInputs& in = delegate->mainLoop().entrees();
    EXPECT_TRUE(in.logicFront);
    EXPECT_TRUE(in.logicWindow);
    EXPECT_FALSE(in.ownFront);
    EXPECT_TRUE(delegate->mainLoop().decision().rackShown);
    // The rack lists the shortcuts itself while it is on.
    EXPECT_FALSE(delegate->mainLoop().decision().panelShown);
}

TEST_F(MainLoopTest, DetectionFollowsLogicsFocusToAnotherWindow) {
    ASSERT_EQ(detected(), context(tracks));
    logic->model().openWindow(QStringLiteral("pianoRoll"));
    // Three passes always take in one due detection, whatever the position in the cycle.
    passes(3);
    EXPECT_EQ(detected(), context(scoreEditor));
    EXPECT_TRUE(delegate->shortcuts().live().haystack().startsWith(QStringLiteral("Untitled - Piano Roll")));
}

TEST_F(MainLoopTest, ABusyUserPostponesDetectionToTheFirstIdlePass) {
    logic->model().openWindow(QStringLiteral("mixer"));
    passes(1);
    // A key in Logic: the user is busy for 0.4 s, so this pass does not read Logic.
    input.input().noteUserEvent(EventType::keyDown);
    input.input().noteUserEvent(EventType::keyUp);
    passes(1);
    EXPECT_EQ(detections(), 1);
    EXPECT_EQ(detected(), context(tracks));
    // The next pass finds the user idle and a key newer than the last detection.
    passes(1);
    EXPECT_EQ(detections(), 2);
    EXPECT_EQ(detected(), context(QStringLiteral("Table de mixage")));
}

TEST_F(MainLoopTest, OurOwnAutomationCountsAsBusy) {
    // Counts as work in progress for as long as the object lives, here to the end of the test.
    // Passes 4 and 7 fall within the six below and would both have detected.
    AutreAppli::Occupation job;
    logic->model().openWindow(QStringLiteral("pianoRoll"));
    passes(6);
    EXPECT_EQ(detections(), 1);
    EXPECT_EQ(detected(), context(tracks));
}

TEST_F(MainLoopTest, NothingIsReadWhileLogicIsNotInFront) {
    finder.activate();
    logic->model().openWindow(QStringLiteral("pianoRoll"));
    passes(6);
    EXPECT_EQ(detections(), 1);
    EXPECT_EQ(detected(), context(tracks));
    const VisibilityInputs& in = delegate->mainLoop().entrees();
    EXPECT_FALSE(in.logicFront);
    EXPECT_TRUE(in.logicWindow);
    // "pinned" (on by default) keeps the columns beside Logic's window.
    EXPECT_TRUE(delegate->mainLoop().decision().rackShown);

    // Back in Logic: read at once.
    logic->activate();
    // No pass is requested in between: the activation itself has to trigger the detection.
    EXPECT_EQ(detected(), context(scoreEditor));
}

TEST_F(MainLoopTest, LogicMinimisedIsNotInFront) {
    // Logic remains the active application, yet without a window on screen it does not count as in
    // front. Pinning does not help either, as it needs a window to sit beside.
    logic->model().setMinimized(logic->model().mainWindow(), true);
    passes(1);
    EXPECT_FALSE(delegate->mainLoop().entrees().logicFront);
    EXPECT_FALSE(delegate->mainLoop().entrees().logicWindow);
    EXPECT_FALSE(delegate->mainLoop().decision().columnsShown);
}

TEST_F(MainLoopTest, ThePauseOfAnotherApplicationHidesEverythingUntilItEnds) {
    auto& center = DistributedNotificationCenter::defaultCenter();
    center.post(AutreAppli::notification, QStringLiteral("debut"));
    logic->model().openWindow(QStringLiteral("pianoRoll"));
    passes(6);
    EXPECT_EQ(detections(), 1);
    EXPECT_TRUE(delegate->mainLoop().entrees().paused);
    EXPECT_EQ(delegate->mainLoop().decision(), (VisibilityDecision{false, true, false, false, false}));

    center.post(AutreAppli::notification, QStringLiteral("fin"));
    // This is pass 8, which is not one of the regular 4, 7, 10: a detection that fell due during
    // the pause is made up on the first pass after it.
    passes(1);
    EXPECT_EQ(detections(), 2);
    EXPECT_EQ(detected(), context(scoreEditor));
    EXPECT_TRUE(delegate->mainLoop().decision().rackShown);
}

TEST_F(MainLoopTest, ThePauseEndsByItselfAfterTwentyMinutes) {
    DistributedNotificationCenter::defaultCenter().post(AutreAppli::notification, QStringLiteral("debut"));
    passes(1);
    EXPECT_TRUE(delegate->mainLoop().entrees().paused);
    // The end notification never comes, as when the other application has crashed; the age of the
    // pause alone must end it.
    env.clock().advance(20 * 60);
    passes(1);
    EXPECT_FALSE(delegate->mainLoop().entrees().paused);
    EXPECT_TRUE(delegate->mainLoop().decision().rackShown);
}

TEST_F(MainLoopTest, WhileTheUserScrollsPassesDoNothingAtAll) {
    ScrollActivity::liveScrollStarted();
    const auto before = delegate->mainLoop().tickCount();
    logic->model().openWindow(QStringLiteral("pianoRoll"));
    // Time for seven passes. The tick count must stand still, so a pass held back by scrolling is
    // not even counted.
    env.clock().advance(3.0);
    EXPECT_EQ(delegate->mainLoop().tickCount(), before);
    EXPECT_EQ(detections(), 1);
    ScrollActivity::liveScrollEnded();
    // The last scroll is 0.4 s old before the passes resume.
    env.clock().advance(0.8);
    EXPECT_GT(delegate->mainLoop().tickCount(), before);
    EXPECT_EQ(detected(), context(scoreEditor));
}

TEST_F(MainLoopTest, AnUnreadableFocusIsReadAgainOnTheNextPassAndKeepsTheContext) {
    // Logic answers slowly: the focus text's 0.35 s budget runs out.
    logic->faults().setLatency(0.12);
    logic->model().openWindow(QStringLiteral("pianoRoll"));
    const auto before = detections();
    // Stops at the first new detection instead of assuming which pass makes it; the limit of five
    // keeps a failure from looping for ever.
    for (int i = 0; i < 5 && detections() == before; ++i)
        passes(1);
    ASSERT_EQ(detections(), before + 1);
    // Tried again on the very next pass, without waiting a second; the context stays meanwhile.
    passes(1);
    EXPECT_EQ(detections(), before + 2);
    EXPECT_EQ(detected(), context(tracks));

    logic->faults().clear();
    passes(1);
    EXPECT_EQ(detections(), before + 3);
    EXPECT_EQ(detected(), context(scoreEditor));
    // Readable again: back to once a second.
    passes(1);
    EXPECT_EQ(detections(), before + 3);
}

TEST_F(MainLoopTest, ThePanelsFollowTheDecision) {
    QWidget rack;
    QWidget library;
    // Plain widgets take the place of the columns, since the loop does no more here than show and
    // hide them.
    delegate->panels().rackPanel = &rack;
    delegate->panels().libraryPanel = &library;
    passes(1);
    EXPECT_TRUE(rack.isVisible());
    EXPECT_FALSE(library.isVisible());

    delegate->perform(QStringLiteral("toggleLibrary"));
    // Checked without a pass, because the action applies the new decision itself.
    EXPECT_TRUE(library.isVisible());

    delegate->perform(QStringLiteral("togglePinned"));
    finder.activate();
    passes(1);
    EXPECT_FALSE(rack.isVisible());
    EXPECT_FALSE(library.isVisible());
}

TEST_F(MainLoopTest, OurOwnWindowInFrontKeepsTheColumnsWhateverPinnedSays) {
    // Pinning is switched off, so that it cannot be what keeps the columns once Logic is no longer
    // in front.
    delegate->perform(QStringLiteral("togglePinned"));
    launchProgram().activate();
    passes(1);
    EXPECT_TRUE(delegate->mainLoop().entrees().ownFront);
    EXPECT_TRUE(delegate->mainLoop().decision().rackShown);
    // Our own window is still in front, but without Logic there is nothing for the columns to
    // accompany.
    logic->quit();
    passes(1);
    EXPECT_FALSE(delegate->mainLoop().entrees().logicRuns);
    EXPECT_FALSE(delegate->mainLoop().decision().columnsShown);
}

TEST_F(MainLoopTest, AnotherOfTheMakersApplicationsInFrontCountsAsOurs) {
    // Pinning is off here too, so the rack stays because of the maker's application and not
    // because of Logic's window.
    delegate->perform(QStringLiteral("togglePinned"));
    workspace.workspace()
        .launch(QStringLiteral("com.dorlinquest.velmortemplate"), QStringLiteral("VelmorTemplate"))
        .activate();
    passes(1);
    EXPECT_TRUE(delegate->mainLoop().entrees().makerFront);
    EXPECT_TRUE(delegate->mainLoop().decision().rackShown);
}

// Logic with two tracks, numbered from 1, the first one selected. The rack's track name lags
// behind Logic's selection until the next read, and the tests use that delay to tell when a read
// took place.
class RackReadsTest : public ShellTest {
protected:
    void SetUp() override {
        startLogic(vl::sim::LogicBuilder()
                       .track(QStringLiteral("Piano"))
                       .track(QStringLiteral("Bass"))
                       .selected({1})
                       .on(QStringLiteral("inspector")));
        launch();
    }
    QString shown() { return delegate->rack().trackName(); }

    // A click or a key somewhere away from the program's windows: the press keeps the user busy
    // for 0.4 s, the release is the gesture.
    static void gesture(EventType release) {
        const QPointF away(3000, 3000);
        feedUserEvent(release == EventType::keyUp ? EventType::keyDown : EventType::leftMouseDown, away);
        feedUserEvent(release, away);
    }
};

TEST_F(RackReadsTest, EveryThirdPassAndAfterAGesture) {
    // The first pass reads: no read has happened yet.
    EXPECT_EQ(shown(), QStringLiteral("Piano"));
    logic->model().tracks().select(2);
    // Pass 2 reads nothing; pass 3, the next multiple of three, picks up the new track.
    passes(1);
    EXPECT_EQ(shown(), QStringLiteral("Piano"));
    passes(1);
    EXPECT_EQ(shown(), QStringLiteral("Bass"));

    // A gesture in Logic: read 0.18 s later, between two passes.
    logic->model().tracks().select(1);
    delegate->mainLoop().lectureApresGeste();
    env.clock().advance(0.18);
    EXPECT_EQ(shown(), QStringLiteral("Piano"));

    // With the rack off, a gesture reads nothing.
    passes(1);
    // The model's selection changes but the rack keeps the old name, which shows that the delayed
    // read was skipped.
    delegate->switches().setRackOn(false);
    logic->model().tracks().select(2);
    delegate->mainLoop().lectureApresGeste();
    env.clock().advance(0.18);
    EXPECT_EQ(shown(), QStringLiteral("Piano"));
}

TEST_F(RackReadsTest, ThePrefetchTakesTheThirdOfThePassesTheRackReadLeaves) {
    std::vector<std::int64_t> prefetched;
    bool open = false;
    delegate->mainLoop().setPrefetch([&] { prefetched.push_back(delegate->mainLoop().tickCount()); });
    delegate->mainLoop().setCategoryOpen([&] { return open; });
    // The library column is off by default, and without it there is no prefetch.
    delegate->switches().setLibraryOn(true);
    passes(6);
    // The launch was pass 1, so these are passes 2 to 7. Of them 4 and 7 leave a remainder of 1,
    // while 3 and 6 belong to the rack read.
    ASSERT_EQ(prefetched.size(), 2u);
    for (const std::int64_t pass : prefetched)
        EXPECT_EQ(pass % 3, 1);

    // Not while a category is open, nor with the library column off, nor without Logic in front.
    const struct {
        const char* what;
        std::function<void()> set, reset;
    } cases[] = {
        {"category open", [&] { open = true; }, [&] { open = false; }},
        {"library off", [&] { delegate->switches().setLibraryOn(false); },
         [&] { delegate->switches().setLibraryOn(true); }},
        {"Finder in front",
         [&] {
             workspace.workspace()
                 .launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"))
                 .activate();
         },
         [&] { logic->activate(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        // Cleared after set(), as bringing Finder to the front can itself run a pass, and before
        // the six passes, which would otherwise hold two prefetches.
        prefetched.clear();
        passes(6);
        EXPECT_TRUE(prefetched.empty());
        c.reset();
    }
    prefetched.clear();
    // Any three passes in a row include exactly one with a remainder of 1, so one prefetch shows
    // that all the conditions have been restored.
    passes(3);
    EXPECT_EQ(prefetched.size(), 1u);
}

TEST_F(RackReadsTest, AReleaseAnywhereReadsTheRackShortlyAfterwardsThroughTheMonitor) {
    passes(1);
    const struct {
        const char* what;
        EventType release;
    } cases[] = {{"left button", EventType::leftMouseUp}, {"key", EventType::keyUp}};
    int track = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Swaps 1 and 2, so each round selects the track the rack is not showing and a missing
        // read cannot go unnoticed.
        track = 3 - track;
        const QString expected = track == 1 ? QStringLiteral("Piano") : QStringLiteral("Bass");
        logic->model().tracks().select(track);
        gesture(c.release);
        // The user is busy for 0.4 s, so no pass reads the rack before the re-read.
        env.clock().advance(0.17);
        EXPECT_NE(shown(), expected);
        // Completes the 0.18 s after the release: nothing at 0.17 s, the new name at 0.18 s.
        env.clock().advance(0.01);
        EXPECT_EQ(shown(), expected);
        // Lets the busy time run out, so that the next round starts with an idle user.
        env.clock().advance(1.0);
    }
}

TEST_F(RackReadsTest, TheUsersClickOnAHeaderInLogicIsFollowedWithoutWaitingForThePasses) {
    passes(1);
    const auto before = delegate->mainLoop().gesteNumero();
    QPointF bass;
    {
        // The lock covers just the reading of the header's frame and is released before the click,
        // which changes the same model.
        std::lock_guard guard(logic->model().mutex());
        bass = logic->model().tracks().header(2)->frame.center();
    }
    logic->userClick(bass);
    EXPECT_EQ(logic->model().tracks().selectedNumbers(), QList<int>{2});
    // Press and release together make one gesture, so the number goes up by one and not by two.
    EXPECT_EQ(delegate->mainLoop().gesteNumero(), before + 1);
    env.clock().advance(0.18);
    EXPECT_EQ(shown(), QStringLiteral("Bass"));
}

TEST_F(RackReadsTest, ABurstOfReleasesIsReadOnlyAfterTheLast) {
    passes(1);
    const double start = env.clock().now();
    gesture(EventType::leftMouseUp);
    // Selected right after the first release: had that release kept its own re-read, the rack
    // would show Bass at 0.18 s. The releases come at 0, 0.1 and 0.2 s, and they also keep the
    // user busy, so no pass reads in between.
    logic->model().tracks().select(2);
    env.clock().advance(0.1);
    gesture(EventType::keyUp);
    env.clock().advance(0.1);
    gesture(EventType::leftMouseUp);
    // The earlier releases' re-reads (0.18 s after each) were dropped; the last one's is due 0.38 s
    // after the first.
    env.clock().advance(0.17);
    EXPECT_EQ(shown(), QStringLiteral("Piano"));
    env.clock().advance(0.02);
    EXPECT_NEAR(env.clock().now() - start, 0.39, 1e-9);
    EXPECT_EQ(shown(), QStringLiteral("Bass"));
}

TEST_F(RackReadsTest, NoReadForAReleaseOutsideLogicNorOnceTheProgramHasGone) {
    passes(1);
    workspace.workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder")).activate();
    logic->model().tracks().select(2);
    const auto before = delegate->mainLoop().gesteNumero();
    gesture(EventType::leftMouseUp);
    // With Finder in front the release is not even numbered as a gesture, so no read is scheduled.
    EXPECT_EQ(delegate->mainLoop().gesteNumero(), before);

    const std::size_t monitors = GlobalMonitor::count();
    program.reset();
    // The program must take its monitor with it. The release and the second of clock time that
    // follow then have to find nothing left to call.
    EXPECT_EQ(GlobalMonitor::count(), monitors - 1);
    gesture(EventType::leftMouseUp);
    env.clock().advance(1.0);
}

TEST_F(MainLoopTest, AChangeOfDesktopRunsAPassAtOnceThenThreeMore) {
    workspace.workspace().placeOnDesktop(logic->pid(), 0);
    std::vector<double> passTimes;
    // Collects the time of each completed pass, so the test can check when passes ran as well as
    // how many there were.
    QObject::connect(delegate, &AppDelegate::passed, delegate,
                     [&] { passTimes.push_back(env.clock().now()); });
    passes(1);
    ASSERT_TRUE(delegate->mainLoop().decision().rackShown);
    const double switched = env.clock().now() + 0.1;
    // Moves off the timer's 0.4 s rhythm. Counted from the last pass, the extra ones come at 0.45,
    // 1.0 and 1.7 s; without the shift, the one due after 1.6 s would coincide with the timer's
    // fourth pass and be counted twice.
    env.clock().advance(0.1);
    passTimes.clear();
    workspace.workspace().setCurrentDesktop(1);
    // Logic's windows are on the desktop left: the columns go at once.
    ASSERT_EQ(passTimes.size(), 1u);
    EXPECT_FALSE(delegate->mainLoop().entrees().logicWindow);
    EXPECT_FALSE(delegate->mainLoop().decision().rackShown);
    env.clock().advance(2.0);
    for (const double after : {0.35, 0.9, 1.6}) {
        SCOPED_TRACE(after);
        // Compared with a small tolerance, since the times are sums of floating-point steps.
        EXPECT_EQ(std::count_if(passTimes.begin(), passTimes.end(),
                                [&](double t) { return std::abs(t - (switched + after)) < 1e-6; }),
                  1);
    }

    // Back on Logic's desktop.
    workspace.workspace().setCurrentDesktop(0);
    EXPECT_TRUE(delegate->mainLoop().decision().rackShown);
    // Passes still due when the program ends do nothing.
    workspace.workspace().setCurrentDesktop(1);
    // The passes scheduled by the change just above are still pending here, and advancing the
    // clock takes it beyond all their due times.
    program.reset();
    env.clock().advance(2.0);
}
