/*
 * Exercises what the rack does to a strip's slots in a simulated Logic: finding, opening, closing,
 * bypassing, removing and moving them, and keeping pictures of their windows. A test builds a
 * track, lets a Rack read it with refresh, takes a slot by its id and acts on it. It then moves
 * the clock so that the started work can go on. Results are checked in the simulator's model, in
 * the rack's own state and in the diagnostic log. Refresh has to come before a slot is taken,
 * since the slots are copies of what the rack last read.
 */
#include "RackSimFixture.h"
#include "input/InProcessInput.h"
#include "windowpictures/WindowCapture.h"

#include <QDir>
#include <QFile>

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::PluginLook;

// A plug-in look for tests about pictures. It has no header, so there is no size menu to deal
// with, and its two strongly different colours give a capture something to show. The second
// argument sets the capture from which texts appear: 3 makes the early pictures look blank.
PluginLook drawn(double openDelay = 0, int drawnFrom = 1) {
    PluginLook look;
    look.openDelay = openDelay;
    look.header = PluginLook::Header::none;
    look.picture.logicHeader = 28;
    look.picture.background = QColor(20, 40, 70);
    look.picture.panel = QColor(240, 190, 60);
    look.picture.textsFromCapture = drawnFrom;
    return look;
}

class RackActionsTest : public test::RackSimTest {
protected:
    // The capture object is shared between tests, so a refusal set in one must not reach the next.
    ~RackActionsTest() override { InProcessWindowCapture::current().setRefused(false); }
    QString log() const {
        QFile file(env.folders().developer() + QStringLiteral("/diagnostic-vignettes.txt"));
        // A log that cannot be opened reads as empty text, so a check that a line is present fails
        // instead of stopping the test.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Returns a copy, which stays usable after the rack is read again but keeps the state of the
    // moment it was taken.
    static RackSlot slot(const Rack& rack, const QString& id) {
        for (const RackSlot& s : rack.rackSlots())
            if (s.id == id) return s;
        if (rack.instrument() && rack.instrument()->id == id) return *rack.instrument();
        // An id the rack does not know still gives a slot, named by the part before the "#":
        // "Gone#1" becomes "Gone". Tests use this to act on a slot that is no longer in the strip.
        return RackSlot(id, id.section(QLatin1Char('#'), 0, 0), true);
    }
    // Effect names in strip order, read from the simulator and not from the rack. Tracks count
    // from 1, while the list itself counts from 0.
    static QStringList effects(sim::SimulatedLogic& logic, int track = 1) {
        QStringList out;
        for (const sim::Plugin& p : logic.model().tracks().track(track).effects)
            out.append(p.name);
        return out;
    }
    bool windowOpen(sim::SimulatedLogic& logic, const QString& plugin, const QString& strip = "Piano") {
        return logic.model().pluginWindows().window(strip, plugin) != nullptr;
    }
};

// An id holds a name and an occurrence counted from 1, and has to be turned back into a position
// in the strip as it is now.
TEST_F(RackActionsTest, LocatingASlotAgain) {
    auto logic = LogicBuilder()
                     .track(track("Piano", {"EQ", "Comp", "EQ"}, "Alchemy"))
                     .on(QStringLiteral("inspector"))
                     .build();
    Rack rack;
    rack.refresh();
    // In EQ, Comp, EQ the second EQ is at position 2, as Comp lies between. An occurrence that is
    // no number, or is left out, is read as the first, but 0 and numbers beyond the last
    // occurrence find nothing. The instrument is found whatever its id says after the "#", so a
    // changed instrument is still located.
    struct Row {
        const char* id;
        const char* name;
        int index; // -1: none
    } rows[] = {
        {"EQ#1", "EQ", 0},     {"EQ#2", "EQ", 2},      {"EQ#3", "EQ", -1},
        {"EQ#x", "EQ", 0},     {"EQ#", "EQ", 0},       {"EQ#0", "EQ", -1},
        {"Comp#1", "Comp", 1}, {"Gone#1", "Gone", -1}, {"instrument#Old name", "Old name", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const auto located = rack.locate(RackSlot(r.id, r.name, true));
        ASSERT_EQ(located.has_value(), r.index >= 0);
        if (!located) continue;
        EXPECT_EQ(located->second, r.index);
        if (QString::fromUtf8(r.id).startsWith(QStringLiteral("instrument#"))) {
            // The position refers to the list returned with it. For the instrument that list holds
            // the instrument alone, and for an effect it holds the strip's three effects.
            ASSERT_EQ(located->first.size(), 1);
            EXPECT_EQ(located->first.first().name, QStringLiteral("Alchemy"));
        } else {
            EXPECT_EQ(located->first.size(), 3);
        }
    }
    logic->quit();
    EXPECT_FALSE(rack.locate(RackSlot(QStringLiteral("EQ#1"), QStringLiteral("EQ"), true)));
}

// The drag starts at the centre of the slot's button, (20 + 60 / 2, 100 + 18 / 2) = (50, 109), and
// keeps that x although the target's own centre is at 44. Going down it ends 1 point inside the
// target's bottom edge, 218 - 1 = 217; going up, 1 point inside its top edge, 200 + 1 = 201. Only
// the sign of the delta matters here, and 0 gives no drag.
TEST_F(RackActionsTest, DragEndPoints) {
    const QRectF open(20, 100, 60, 18);
    const QRectF target(4, 200, 80, 18);
    struct Row {
        int delta;
        std::optional<QPointF> end;
    } rows[] = {{2, QPointF(50, 217)}, {-2, QPointF(50, 201)}, {1, QPointF(50, 217)}, {0, std::nullopt}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.delta);
        const auto points = Rack::dragPoints(open, target, r.delta);
        ASSERT_EQ(points.has_value(), r.end.has_value());
        if (!points) continue;
        EXPECT_EQ(points->first, QPointF(50, 109));
        EXPECT_EQ(points->second, *r.end);
    }
}

// Follows one rack through opening, switching slots, closing and a change of track, in each
// language, since the strip and its windows are read from an interface whose words change.
TEST_F(RackActionsTest, OpeningFollowsTheWindowAndKeepsItsPicture) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        Rack::vlog(QStringLiteral("start"), true);
        auto logic = LogicBuilder()
                         .language(language)
                         .track(track("Piano", {"Delay", "Chorus"}))
                         .track(track("Bass", {"Delay"}))
                         .pluginLook(QStringLiteral("Delay"), drawn(0, 3))
                         .pluginLook(QStringLiteral("Chorus"), drawn())
                         .on(QStringLiteral("inspector"))
                         .build();
        Rack rack;
        rack.refresh();
        const RackSlot delay = slot(rack, QStringLiteral("Delay#1"));
        rack.toggle(delay);
        // Pressed before `toggle` returns.
        EXPECT_TRUE(windowOpen(*logic, QStringLiteral("Delay")));
        // The open id is set at once, while the window itself is recorded later by the opening
        // task. That is why openWindow is checked only after half a second.
        EXPECT_EQ(rack.openID(), QStringLiteral("Delay#1"));
        env.clock().advance(0.5);
        EXPECT_TRUE(rack.openWindow());
        // Blank at first, then drawn: the first good picture goes to both keys and their files.
        env.clock().advance(4);
        // This key joins track and slot, so the same plug-in on two tracks keeps two pictures. The
        // other key, the plain plug-in name, is shared by all tracks.
        const QString trackPicture = Rack::trackKey(QStringLiteral("Piano"), QStringLiteral("Delay#1"));
        ASSERT_TRUE(rack.thumbs().contains(trackPicture));
        EXPECT_TRUE(rack.thumbs().contains(QStringLiteral("Delay")));
        EXPECT_FALSE(Rack::looksBlank(rack.thumbs().value(trackPicture)));
        EXPECT_TRUE(
            QFile::exists(rack.thumbDir() + QLatin1Char('/') + trackPicture + QStringLiteral(".png")));
        // Only the width of 600 is checked, as the text stops before the height.
        EXPECT_TRUE(log().contains(QStringLiteral("✓ 1re vignette capturée (600×")));
        EXPECT_TRUE(log().contains(QStringLiteral("Ouverture de « Delay » (piste « Piano ») : 1 nouvelle(s) "
                                                  "fenêtre(s)")));

        // Another slot closes the first window and opens its own.
        rack.toggle(slot(rack, QStringLiteral("Chorus#1")));
        EXPECT_FALSE(windowOpen(*logic, QStringLiteral("Delay")));
        EXPECT_TRUE(windowOpen(*logic, QStringLiteral("Chorus")));
        EXPECT_EQ(rack.openID(), QStringLiteral("Chorus#1"));
        env.clock().advance(3);
        // The same slot again closes it, pressing nothing in the strip.
        rack.toggle(slot(rack, QStringLiteral("Chorus#1")));
        EXPECT_FALSE(windowOpen(*logic, QStringLiteral("Chorus")));
        EXPECT_FALSE(rack.openID());

        // A track change ends the loop; the pictures stay under the old track's key.
        rack.toggle(delay);
        env.clock().advance(3);
        // Bass has a Delay#1 too, so the slot id alone cannot tell the tracks apart. A loop that
        // went on after the change would store the Piano window's picture under Bass.
        logic->model().tracks().select(2);
        rack.refresh();
        EXPECT_EQ(rack.trackName(), QStringLiteral("Bass"));
        env.clock().advance(10);
        EXPECT_FALSE(
            rack.thumbs().contains(Rack::trackKey(QStringLiteral("Bass"), QStringLiteral("Delay#1"))));
        EXPECT_TRUE(
            QFile::exists(rack.thumbDir() + QLatin1Char('/') + trackPicture + QStringLiteral(".png")));
        // Uses up what is still waiting while the rack and the simulator of this round exist.
        env.clock().runAll();
    }
}

// The opening task looks for a window for a limited time only, and these cases lie on both sides
// of that limit.
TEST_F(RackActionsTest, LateWindowsAHandOpenedWindowAndAGoneSlot) {
    struct Row {
        const char* why;
        double delay;
        bool openByHand;
        bool found;
        const char* line;
    } rows[] = {
        {"after 0.5 s", 0.5, false, true, "1 nouvelle(s) fenêtre(s)"},
        {"after 2 s: no other window taken", 2, false, false, "→ pas de fenêtre de plugin repérée"},
        {"open by hand", 0, true, true, "« Delay » était déjà ouvert"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        test::FreshLogicSession session;
        Rack::vlog(QStringLiteral("start"), true);
        auto logic = LogicBuilder()
                         .track(track("Piano", {"Delay"}))
                         .pluginLook(QStringLiteral("Delay"), drawn(r.delay))
                         .on(QStringLiteral("inspector"))
                         .build();
        // Opened before the rack exists, so the rack has no record of it. The toggle must then
        // adopt the window and not close it, which would be right only for a slot the rack itself
        // has open.
        if (r.openByHand)
            logic->model().pluginWindows().open(QStringLiteral("Piano"), QStringLiteral("Delay"));
        Rack rack;
        rack.refresh();
        rack.toggle(slot(rack, QStringLiteral("Delay#1")));
        env.clock().advance(5);
        EXPECT_TRUE(windowOpen(*logic, QStringLiteral("Delay")));
        // In the 2 s row the window does appear, as the check above shows, but too late for the
        // task: it stays open without being followed or pictured.
        EXPECT_EQ(bool(rack.openWindow()), r.found);
        EXPECT_TRUE(log().contains(QString::fromUtf8(r.line)));
        EXPECT_EQ(rack.thumbs().contains(QStringLiteral("Delay")), r.found);
        rack.setOpenID(std::nullopt);
        // Picture files outlive the rack that wrote them. Without this, the first row's "Delay"
        // picture could still be there in the second row, which expects none.
        QDir(rack.thumbDir()).removeRecursively();
        env.clock().runAll();
    }

    // A window that never comes: no other window of Logic is taken for it.
    test::FreshLogicSession session;
    Rack::vlog(QStringLiteral("start"), true);
    auto logic = LogicBuilder()
                     .track(track("Piano", {"Delay", "Chorus"}))
                     .pluginLook(QStringLiteral("Delay"), drawn(30))
                     .on(QStringLiteral("inspector"))
                     .build();
    Rack rack;
    rack.refresh();
    // A decoy: a plug-in window that is open while the rack waits for another one. It belongs to a
    // different track and was there before the click, so it must not be adopted.
    logic->model().pluginWindows().open(QStringLiteral("Bass"), QStringLiteral("Chorus"));
    rack.toggle(slot(rack, QStringLiteral("Delay#1")));
    env.clock().advance(3);
    EXPECT_FALSE(rack.openWindow());
    // The slot still counts as open although no window was found, because the button was pressed
    // and the window may yet come.
    EXPECT_EQ(rack.openID(), QStringLiteral("Delay#1"));
    EXPECT_TRUE(log().contains(QStringLiteral("→ pas de fenêtre de plugin repérée : pas de capture")));
    EXPECT_FALSE(rack.thumbs().contains(QStringLiteral("Delay")));

    // A slot gone between the read and the click: nothing pressed, a log line.
    rack.setOpenID(std::nullopt);
    rack.toggle(RackSlot(QStringLiteral("Gone#1"), QStringLiteral("Gone"), true));
    EXPECT_FALSE(rack.openID());
    EXPECT_TRUE(
        log().contains(QStringLiteral("Ouverture de « Gone » : slot introuvable dans la tranche (Gone#1)")));
    // This also plays the arrival of the window delayed by 30 s, while the rack is still there to
    // meet it.
    env.clock().runAll();
}

// A close finds the slot's window whenever it appeared: before the opening task looks, between its
// looks, or after it gave up. Another plug-in window open by hand stays open and in place.
TEST_F(RackActionsTest, ClosingAWindowTheOpeningTaskHasNotSeen) {
    struct Row {
        const char* why;
        double delay;
        // The strip of the window open by hand. After the task's last look it takes a window that
        // names the track (Logic's linked window), so that row's is on another track.
        const char* byHandStrip;
    } rows[] = {
        {"appears before the first look", 0.1, "Piano"},
        {"appears between the two looks", 0.5, "Piano"},
        {"appears after the last look", 1.5, "Bass"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        test::FreshLogicSession session;
        Rack::vlog(QStringLiteral("start"), true);
        auto logic = LogicBuilder()
                         .track(track("Piano", {"Delay", "Chorus"}))
                         .pluginLook(QStringLiteral("Delay"), drawn(r.delay))
                         .pluginLook(QStringLiteral("Chorus"), drawn())
                         .on(QStringLiteral("inspector"))
                         .build();
        Rack rack;
        rack.refresh();
        const QString strip = QString::fromUtf8(r.byHandStrip);
        // The frame is copied, not referred to, so the later comparison shows whether the rack
        // moved or resized this window.
        const QRectF byHand = logic->model().pluginWindows().open(strip, QStringLiteral("Chorus")).frame;
        const RackSlot delay = slot(rack, QStringLiteral("Delay#1"));
        rack.toggle(delay);
        // Stops 0.1 s after the window appears, at 0.2, 0.6 and 1.6 s. At each of these moments
        // the window is on screen but openWindow is still empty, which is the gap the test is
        // about.
        env.clock().advance(r.delay + 0.1);
        ASSERT_TRUE(windowOpen(*logic, QStringLiteral("Delay")));
        EXPECT_FALSE(rack.openWindow()) << "not yet recorded by the opening task";

        // The rack knows the slot is open but holds no window for it, so the close has to search
        // for the window itself.
        rack.toggle(delay);
        EXPECT_FALSE(windowOpen(*logic, QStringLiteral("Delay")));
        EXPECT_FALSE(rack.openID());
        // The opening task may still have looks to come. Running it out shows that it neither
        // opens Delay again nor adopts the Chorus window once the slot is closed.
        env.clock().runAll();
        EXPECT_FALSE(windowOpen(*logic, QStringLiteral("Delay")));
        ASSERT_TRUE(windowOpen(*logic, QStringLiteral("Chorus"), strip));
        EXPECT_EQ(logic->model().pluginWindows().window(strip, QStringLiteral("Chorus"))->frame, byHand)
            << "not taken for the closed slot's window";
        EXPECT_FALSE(rack.openWindow());
        EXPECT_FALSE(rack.thumbs().contains(QStringLiteral("Delay")));
    }
}

// Bypass goes through the slot's check box first and falls back to a click with Option when the
// box does not take. Either way must give the same result, leave the pointer where it was and open
// no window.
TEST_F(RackActionsTest, BypassBothWays) {
    for (bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "check box refuses: Option-click" : "check box");
        test::FreshLogicSession session;
        sim::InspectorOptions options;
        options.bypassRefuses = refuses;
        auto logic = LogicBuilder()
                         .track(track("Piano", {"Delay", "Chorus"}))
                         .inspector(options)
                         .on(QStringLiteral("inspector"))
                         .build();
        Rack rack;
        rack.refresh();
        const QPointF pointer(5, 5);
        Input::current().warpPointer(pointer);
        rack.bypass(slot(rack, QStringLiteral("Chorus#1")));
        env.clock().runAll();
        EXPECT_TRUE(logic->model().tracks().track(1).effects.at(1).bypassed);
        // The model shows that Logic changed, and this shows that the rack read the strip again
        // afterwards without a call to refresh.
        EXPECT_FALSE(rack.rackSlots().at(1).active);
        EXPECT_EQ(Input::current().pointer(), pointer);
        // The log is the only place where the two ways differ, so it tells which one was used.
        EXPECT_EQ(log().contains(QStringLiteral("⌥-clic")), refuses);
        EXPECT_FALSE(windowOpen(*logic, QStringLiteral("Chorus")));
        // The slot is taken again and not reused: the first copy still says active, while this one
        // carries the bypassed state just read.
        rack.bypass(slot(rack, QStringLiteral("Chorus#1")));
        env.clock().runAll();
        EXPECT_FALSE(logic->model().tracks().track(1).effects.at(1).bypassed);
        EXPECT_TRUE(rack.message().isEmpty());
    }
}

// A removal is judged by the number of slots before and after, because the click itself does not
// say whether Logic erased anything.
TEST_F(RackActionsTest, RemovingChecksTheCount) {
    // With the Eraser, three slots become two, and it is the first EQ that goes, leaving Comp
    // before the second one. Without it the count stays at three and the message says so. A slot
    // that cannot be located gives its own message.
    struct Row {
        const char* why;
        bool eraser;
        const char* id;
        QStringList after;
        const char* message;
    } rows[] = {
        {"Eraser", true, "EQ#1", {"Comp", "EQ"}, ""},
        {"no Eraser",
         false,
         "Comp#1",
         {"EQ", "Comp", "EQ"},
         "“Comp” was not removed (Logic's ⌘ tool may not be set to the Eraser)."},
        {"gone", true, "Gone#1", {"EQ", "Comp", "EQ"}, "Plugin not found in the channel strip."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        test::FreshLogicSession session;
        sim::InspectorOptions options;
        options.commandErases = r.eraser;
        auto logic = LogicBuilder()
                         .track(track("Piano", {"EQ", "Comp", "EQ"}))
                         .pluginLook(QStringLiteral("EQ"), drawn())
                         .inspector(options)
                         .on(QStringLiteral("inspector"))
                         .build();
        Rack rack;
        rack.refresh();
        // EQ#1 is opened in each row, also where another slot is removed, to show that only the
        // removed slot's window is closed.
        rack.toggle(slot(rack, QStringLiteral("EQ#1")));
        env.clock().advance(1);
        ASSERT_TRUE(windowOpen(*logic, QStringLiteral("EQ")));
        rack.remove(slot(rack, QString::fromUtf8(r.id)));
        env.clock().advance(2);
        EXPECT_EQ(effects(*logic), r.after);
        EXPECT_EQ(rack.message(), QString::fromUtf8(r.message));
        // Removing the open slot closes its window first.
        EXPECT_EQ(windowOpen(*logic, QStringLiteral("EQ")), QByteArray(r.id) != "EQ#1");
        rack.setOpenID(std::nullopt);
        env.clock().runAll();
    }
}

// Moves a slot by dragging it in the Mixer, checking the new order, the message and that the
// pointer comes back.
TEST_F(RackActionsTest, MovingByDrag) {
    // The delta counts places. A at position 0 moved by 2 lands at position 2, giving B, C, A, D.
    // A target outside the strip, such as -1 for the top slot or 4 for the bottom one, is no
    // error: nothing moves and no message appears. A drag that Logic ignores leaves the order as
    // it was, and only that case is reported.
    struct Row {
        const char* why;
        bool mixer;
        const char* id;
        int delta;
        QStringList after;
        const char* message;
    } rows[] = {
        {"down two", true, "A#1", 2, {"B", "C", "A", "D"}, ""},
        {"up two", true, "C#1", -2, {"C", "A", "B", "D"}, ""},
        {"top up: nothing", true, "A#1", -1, {"A", "B", "C", "D"}, ""},
        {"bottom down: nothing", true, "D#1", 1, {"A", "B", "C", "D"}, ""},
        {"ignored without the Mixer",
         false,
         "B#1",
         1,
         {"A", "B", "C", "D"},
         "The move did not apply: Logic's Mixer must be visible."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        test::FreshLogicSession session;
        LogicBuilder builder;
        builder.track(track("Piano", {"A", "B", "C", "D"})).on(QStringLiteral("inspector"));
        if (r.mixer) builder.on(QStringLiteral("mixer"));
        auto logic = builder.build();
        Rack rack;
        rack.refresh();
        const QPointF pointer(7, 7);
        Input::current().warpPointer(pointer);
        rack.move(slot(rack, QString::fromUtf8(r.id)), r.delta);
        env.clock().runAll();
        EXPECT_EQ(effects(*logic), r.after);
        EXPECT_EQ(rack.message(), QString::fromUtf8(r.message));
        EXPECT_EQ(Input::current().pointer(), pointer);
        // The drag begins on the button that opens a slot's window, so this makes sure that it was
        // not taken for a click.
        EXPECT_TRUE(logic->model().pluginWindows().windows().isEmpty());
    }
}

} // namespace
} // namespace vl
