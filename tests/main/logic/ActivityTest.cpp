/*
 * Checks the signals that tell whether the user or another program is busy: recent input events,
 * scrolling, and pauses announced by notification. All times come from the test clock, so a test
 * posts an event, moves the clock and asks for the state at an exact distance from it. User
 * activity depends on event type and age and on the pointer being over the program's own windows.
 * Scrolling combines a live phase with the time of the last scroll. A pause ends by timeout or by
 * a further notification, independently of the program's own jobs, which are counted.
 */
#include "LogicTest.h"
#include "input/InProcessInput.h"
#include "logic/AutreAppli.h"
#include "logic/ScrollActivity.h"
#include "logic/Utilisateur.h"
#include "texts/DateText.h"
#include "widgets/LiveScrollWatch.h"
#include "workspace/DistributedNotificationCenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace vl {
namespace {

// ---- User activity ----------------------------------------------------------------------------

class UtilisateurTest : public test::EnvTest {
protected:
    // Puts the pointer far from any window a test opens, since a pointer over one of the program's
    // panels would make actif() false whatever the events say.
    void SetUp() override { InProcessInput::current().setPointer({-500, -500}); }
    ScopedInput input;
};

// The age must be strictly below the limit: at 0.3 s the key counts for a limit of 0.4 s but not
// for 0.2 s.
TEST_F(UtilisateurTest, ActiveWithinTheGivenSecondsOfAKey) {
    InProcessInput::current().noteUserEvent(EventType::keyDown);
    env.clock().advance(0.3);
    EXPECT_TRUE(Utilisateur::actif(0.4));
    EXPECT_FALSE(Utilisateur::actif(0.2));
    EXPECT_TRUE(Utilisateur::actif()); // 1 s by default
    env.clock().advance(0.7);
    EXPECT_FALSE(Utilisateur::actif()); // exactly 1 s is not below 1 s
}

TEST_F(UtilisateurTest, EventTypesThatCount) {
    struct Row {
        EventType type;
        bool countsForActif;
        bool countsForClickOrKey;
    };
    // The two questions use different sets of events. A left release counts only for the time
    // since a click or key, a left drag only for actif(), and plain moves, key releases and right
    // releases for neither.
    const Row rows[] = {
        {EventType::leftMouseDown, true, true},     {EventType::leftMouseUp, false, true},
        {EventType::leftMouseDragged, true, false}, {EventType::rightMouseDown, true, true},
        {EventType::rightMouseUp, false, false},    {EventType::otherMouseDown, true, true},
        {EventType::scrollWheel, true, true},       {EventType::keyDown, true, true},
        {EventType::keyUp, false, false},           {EventType::flagsChanged, true, true},
        {EventType::mouseMoved, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.type));
        // Forgets the previous row's event, which would otherwise still be recent enough to count.
        // The pointer is placed again after the reset.
        InProcessInput::current().reset();
        InProcessInput::current().setPointer({-500, -500});
        InProcessInput::current().noteUserEvent(row.type);
        env.clock().advance(0.1);
        EXPECT_EQ(Utilisateur::actif(), row.countsForActif);
        // An event type that does not count must leave no trace at all: the answer is then
        // Input::never, not a large number of seconds.
        if (row.countsForClickOrKey)
            EXPECT_NEAR(Utilisateur::depuisClicOuTouche(), 0.1, 1e-9);
        else
            EXPECT_EQ(Utilisateur::depuisClicOuTouche(), Input::never);
    }
}

// The two answers differ on purpose after a long press. The time since the last click follows the
// release, 0.1 s ago, while actif() looks at the press alone.
TEST_F(UtilisateurTest, HeldClickReleasedLately) {
    InProcessInput::current().noteUserEvent(EventType::leftMouseDown);
    env.clock().advance(1.0);
    InProcessInput::current().noteUserEvent(EventType::leftMouseUp);
    env.clock().advance(0.1);
    EXPECT_NEAR(Utilisateur::depuisClicOuTouche(), 0.1, 1e-9);
    EXPECT_FALSE(Utilisateur::actif(0.4)); // the press was 1.1 s ago; the release does not count
}

// The program's own panels: the pointer over one means the user works with the program, unless
// the panel cannot be seen or clicked (stealth mode and the drawer keep such panels over Logic).
TEST_F(UtilisateurTest, PointerOverTheProgramsOwnWindows) {
    struct Row {
        const char* name;
        QPointF pointer;
        double opacity;
        bool transparentForInput;
        bool shown;
        bool expectedActive;
    };
    // The panel set up below covers x from 100 to 300 and y from 100 to 200, so (150, 150) is
    // inside and (50, 50) outside. An opacity of 0.04 is treated like an invisible panel and 0.5
    // like a visible one.
    const Row rows[] = {
        {"over a visible panel", {150, 150}, 1.0, false, true, false},
        {"outside the panel", {50, 50}, 1.0, false, true, true},
        {"over a hidden panel", {150, 150}, 1.0, false, false, true},
        {"over a faded-out panel", {150, 150}, 0.0, false, true, true},
        {"over an almost faded-out panel", {150, 150}, 0.04, false, true, true},
        {"over a half-faded panel", {150, 150}, 0.5, false, true, false},
        {"over a click-through panel", {150, 150}, 1.0, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row and destroyed at its end, so that no panel of an earlier row is
        // left under the pointer.
        QWidget panel;
        panel.setWindowFlag(Qt::WindowTransparentForInput, row.transparentForInput);
        panel.setGeometry(100, 100, 200, 100);
        panel.setWindowOpacity(row.opacity);
        if (row.shown) panel.show();
        InProcessInput::current().setPointer(row.pointer);
        // A fresh key press would make actif() true by itself, so a false result can only come
        // from the pointer's place.
        InProcessInput::current().noteUserEvent(EventType::keyDown);
        env.clock().advance(0.1);
        EXPECT_EQ(Utilisateur::actif(), row.expectedActive);
        // The time since the last key does not depend on the pointer.
        EXPECT_NEAR(Utilisateur::depuisClicOuTouche(), 0.1, 1e-9);
    }
}

// ---- Scrolling ------------------------------------------------------------------------------

using ScrollActivityTest = test::LogicTest;

// Either condition is enough: a live scroll that began less than 4 s ago, or a last scroll less
// than 0.4 s ago. The 4 s limit keeps a live scroll whose end never arrives from counting for
// ever.
TEST_F(ScrollActivityTest, LiveScrollCountsForFourSecondsAndScrollsForLessThanAHalf) {
    struct Row {
        const char* name;
        double liveStartedAgo; // < 0: no live scroll
        double liveEndedAgo;   // < 0: not ended
        double lastScrollAgo;  // < 0: no scroll event
        bool expected;
    };
    // Ending a live scroll also sets the time of the last scroll. That is why a scroll ended 0.3 s
    // ago still counts although it is no longer live, and one ended 0.5 s ago does not.
    const Row rows[] = {
        {"nothing", -1, -1, -1, false},
        {"live for 3.9 s", 3.9, -1, -1, true},
        {"live for 4.1 s, never ended", 4.1, -1, -1, false},
        {"live for 4.1 s with a scroll event 0.3 s ago", 4.1, -1, 0.3, true},
        {"scroll event 0.39 s ago", -1, -1, 0.39, true},
        {"scroll event 0.4 s ago", -1, -1, 0.4, false},
        {"live scroll ended 0.3 s ago", 2.0, 0.3, -1, true},
        {"live scroll ended 0.5 s ago", 2.0, 0.5, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives each row its own scroll state, as the start or end left by one row would change
        // the answer for the next.
        test::FreshLogicSession session;
        // The moment of the check lies 10 s ahead, further than the largest age of 4.1 s, so the
        // clock only has to move forward. For "live scroll ended 0.3 s ago" it stops at 8.0 s, 9.7
        // s and 10 s.
        const double check = env.clock().now() + 10;
        auto advanceTo = [&](double t) { env.clock().advance(t - env.clock().now()); };
        if (row.liveStartedAgo >= 0) {
            advanceTo(check - row.liveStartedAgo);
            ScrollActivity::liveScrollStarted();
        }
        if (row.liveEndedAgo >= 0) {
            advanceTo(check - row.liveEndedAgo);
            ScrollActivity::liveScrollEnded();
        }
        advanceTo(check);
        if (row.lastScrollAgo >= 0) ScrollActivity::setLastScroll(check - row.lastScrollAgo);
        EXPECT_EQ(ScrollActivity::isScrolling(), row.expected);
    }
}

TEST_F(ScrollActivityTest, WatchFollowsWheelGesturesAndScrollBarDragsOfScrollViews) {
    // The watch has to be running before the first wheel event, because the checks below see only
    // what it reports.
    watchLiveScroll();
    QScrollArea area;
    auto* content = new QWidget;
    // Content of 2000 in a view 200 high makes the vertical scroll bar appear, which the second
    // half of the test needs. The scroll area owns the content widget.
    content->resize(400, 2000);
    area.setWidget(content);
    area.resize(200, 200);
    area.show();
    QWidget outside;
    outside.resize(100, 100);
    outside.show();

    // sendEvent delivers the event before it returns, so the scroll state can be checked right
    // after each call.
    auto wheel = [](QWidget* target, Qt::ScrollPhase phase) {
        QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(0, -10),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(target, &event);
    };

    wheel(&outside, Qt::ScrollBegin);
    EXPECT_FALSE(ScrollActivity::live()) << "a widget that is no scroll view";

    const double t0 = env.clock().now();
    wheel(area.viewport(), Qt::ScrollBegin);
    EXPECT_TRUE(ScrollActivity::live());
    EXPECT_EQ(ScrollActivity::liveSince(), t0);
    env.clock().advance(1.0);
    wheel(area.viewport(), Qt::ScrollUpdate);
    EXPECT_TRUE(ScrollActivity::isScrolling());
    wheel(area.viewport(), Qt::ScrollEnd);
    EXPECT_FALSE(ScrollActivity::live());
    // The end of the gesture is recorded as the last scroll, so scrolling goes on for a moment
    // after live() has turned false and is over 0.5 s later.
    EXPECT_EQ(ScrollActivity::lastScroll(), t0 + 1.0);
    EXPECT_TRUE(ScrollActivity::isScrolling());
    env.clock().advance(0.5);
    EXPECT_FALSE(ScrollActivity::isScrolling());

    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 20), bar->mapToGlobal(QPointF(2, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Pressing the bar is enough to start a live scroll, before any movement. The release ends it
    // and sets the last scroll to that moment, two seconds later.
    QCoreApplication::sendEvent(bar, &press);
    EXPECT_TRUE(ScrollActivity::live());
    env.clock().advance(2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 60), bar->mapToGlobal(QPointF(2, 60)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
    EXPECT_FALSE(ScrollActivity::live());
    EXPECT_EQ(ScrollActivity::lastScroll(), env.clock().now());
}

// ---- Automation signals -------------------------------------------------------------------

class AutreAppliTest : public test::LogicTest {
protected:
    // Listening must begin before a test posts anything, or the notifications would find no
    // receiver.
    void SetUp() override { AutreAppli::ecouter(); }
    // Sends through the notification centre, so the tests cover the subscription and its name
    // filter as well as the handling of the object.
    void post(const QVariant& object) {
        DistributedNotificationCenter::defaultCenter().post(AutreAppli::notification, object);
    }
    QString developerFile() const { return QDir(env.folders().developer()).filePath("diagnostic-pause.txt"); }
};

// The pause lasts 1200 s and its end is exclusive: still active at 1199.9 s, over at 1200 s
// exactly.
TEST_F(AutreAppliTest, DebutPausesForTwentyMinutes) {
    EXPECT_FALSE(AutreAppli::actif());
    post(QStringLiteral("debut"));
    EXPECT_TRUE(AutreAppli::autreAppli());
    env.clock().advance(1199.9);
    EXPECT_TRUE(AutreAppli::actif());
    env.clock().advance(0.1);
    EXPECT_FALSE(AutreAppli::actif());
    EXPECT_FALSE(AutreAppli::autreAppli());
}

TEST_F(AutreAppliTest, AnyOtherObjectEndsThePauseAtOnce) {
    struct Row {
        const char* name;
        QVariant object;
    };
    // The comparison is case-sensitive, so "Debut" ends a pause instead of starting one. A missing
    // object or a number does the same.
    const Row rows[] = {
        {"fin", QStringLiteral("fin")},
        {"another string", QStringLiteral("Debut")},
        {"no object", QVariant()},
        {"not a string", QVariant(5)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        post(QStringLiteral("debut"));
        // 300 s is well inside the 1200 s, so the end seen below comes from the second
        // notification and not from the timeout.
        env.clock().advance(300);
        EXPECT_TRUE(AutreAppli::actif());
        post(row.object);
        EXPECT_FALSE(AutreAppli::actif());
        EXPECT_FALSE(AutreAppli::jusqua().has_value());
    }
}

// The second signal restarts the 1200 s from its own time. The pause then ends at 1800 s, so it is
// active at 1600 s, where the first signal alone would have run out at 1200 s.
TEST_F(AutreAppliTest, SecondDebutExtendsThePause) {
    post(QStringLiteral("debut"));
    env.clock().advance(600);
    post(QStringLiteral("debut"));
    env.clock().advance(1000); // 1600 s after the first
    EXPECT_TRUE(AutreAppli::actif());
    env.clock().advance(200);
    EXPECT_FALSE(AutreAppli::actif());
}

TEST_F(AutreAppliTest, OtherNotificationsAreIgnored) {
    DistributedNotificationCenter::defaultCenter().post(QStringLiteral("com.dorlinquest.velmor.other"),
                                                        QStringLiteral("debut"));
    EXPECT_FALSE(AutreAppli::actif());
}

// Each Occupation object raises the counter while it lives and lowers it when destroyed, also
// during stack unwinding. actif() is true while the counter is above zero or a pause is running.
TEST_F(AutreAppliTest, OwnJobsCountUntilEveryOneEnded) {
    {
        AutreAppli::Occupation first;
        EXPECT_TRUE(AutreAppli::actif());
        {
            AutreAppli::Occupation second;
            EXPECT_EQ(AutreAppli::occupe(), 2);
        }
        EXPECT_EQ(AutreAppli::occupe(), 1);
        EXPECT_TRUE(AutreAppli::actif());
    }
    // A job that leaves by an error lowers the counter too.
    EXPECT_THROW(
        {
            AutreAppli::Occupation job;
            throw std::runtime_error("Stop");
        },
        std::runtime_error);
    EXPECT_EQ(AutreAppli::occupe(), 0);
    EXPECT_FALSE(AutreAppli::actif());
    // A job running during another application's pause: both must end.
    post(QStringLiteral("debut"));
    AutreAppli::setOccupe(1);
    // Ends only the other application's pause. The counter is untouched, so actif() stays true
    // until it is back at zero.
    post(QStringLiteral("fin"));
    EXPECT_TRUE(AutreAppli::actif());
    AutreAppli::setOccupe(0);
    EXPECT_FALSE(AutreAppli::actif());
}

TEST_F(AutreAppliTest, DiagnosticLinesOnlyWithTheDeveloperFolder) {
    post(QStringLiteral("debut"));
    EXPECT_FALSE(QFile::exists(developerFile()));
    // Posting must not create the folder: its presence is what turns the diagnostic lines on.
    EXPECT_FALSE(QDir(env.folders().developer()).exists());

    ASSERT_TRUE(QDir().mkpath(env.folders().developer()));
    // The text is taken at the same clock time as the post that follows, since the file line must
    // carry exactly that time.
    const QString first = dateDescription(env.clock().wallTime());
    post(QStringLiteral("debut"));
    env.clock().advance(5);
    const QString second = dateDescription(env.clock().wallTime());
    post(QVariant(3));
    QFile file(developerFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Holds two lines, not three: the signal sent before the folder existed is not written later.
    // An object that is not a string appears as "?".
    EXPECT_EQ(QString::fromUtf8(file.readAll()), first + " : debut\n" + second + " : ?\n");
}

TEST(DateTextTest, DefaultDescriptionIsUtc) {
    EXPECT_EQ(dateDescription(1.8e9), QStringLiteral("2027-01-15 08:00:00 +0000"));
    // Fractions of a second are cut off, not rounded, so 0.999 is still second 0.
    EXPECT_EQ(dateDescription(0.999), QStringLiteral("1970-01-01 00:00:00 +0000"));
}

} // namespace
} // namespace vl
