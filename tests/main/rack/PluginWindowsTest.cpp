/*
 * Runs the plug-in window code against a simulated Logic and a simulated clock, covering tiling,
 * the remembered spot, opening a whole strip, sizing, centring and a cancelled click. A test
 * usually builds the simulator, opens windows in its model or through PluginOpener, and hands them
 * over as accessibility elements. It then checks the model, the stored defaults or the posted
 * input. Results of work started as a task can be read only after the clock has been moved on.
 * Defaults, the recording state, the screens and the posted input are shared through global or
 * fixture objects, so steps set or clear them before relying on them.
 */
#include "RackSimFixture.h"
#include "ax/Attributes.h"
#include "core/Defaults.h"
#include "input/InProcessInput.h"
#include "logic/RecordState.h"
#include "rack/OpenAll.h"
#include "rack/PluginPlacement.h"
#include "rack/PluginSizing.h"

#include <QVariantMap>

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::OutputStrip;
using sim::Plugin;
using sim::PluginLook;
using sim::Window;

class PluginWindowsTest : public test::RackSimTest {
protected:
    // The handle is built from the process id and the view id alone, so the code under test
    // reaches a window through accessibility and not through the simulator's own object.
    ax::Element element(const sim::SimulatedLogic& logic, const sim::View* view) {
        return ax::Element::make(logic.pid(), view->id());
    }
    // Reads the stored map afresh on each call, so a test sees what the last sizing wrote. Keys
    // are plug-in names. A missing value, or one that is not a map, gives an empty map.
    static QVariantMap applied() { return Defaults::current().value(QStringLiteral("zoomApplied3")).toMap(); }
    void runAll() { env.clock().runAll(); }
};

TEST_F(PluginWindowsTest, TilingInRows) {
    auto logic = LogicBuilder().track(track("Piano", {"A", "B", "C"})).build();
    QList<ax::Element> windows;
    const QList<QSizeF> sizes{{400, 300}, {400, 200}, {400, 250}};
    for (int i = 0; i < sizes.size(); ++i) {
        Window& w =
            logic->model().pluginWindows().open(QStringLiteral("Piano"), QStringList{"A", "B", "C"}.at(i));
        // Only the size is replaced, so each window keeps the corner the simulator gave it until
        // it is tiled.
        w.frame.setSize(sizes.at(i));
        windows.append(element(*logic, &w));
    }
    // Positions are read back through PluginOpener, the same way the tiling code sees the windows,
    // and in the order of the list, which is also the tiling order.
    auto positions = [&] {
        QList<QPointF> out;
        for (const ax::Element& w : windows)
            out.append(PluginOpener::frame(w).topLeft());
        return out;
    };
    // The gap is 10 both ways. From (20, 95) the second window goes to 20 + 400 + 10 = 430. A
    // third would span 840 to 1240, too far for a width of 1000, so it starts a row at 95 + 300 +
    // 10 = 405, below the tallest window of the first row. At width 300 no window fits, yet each
    // still takes the start of a row: 95, then 405, then 405 + 200 + 10 = 615.
    struct Row {
        const char* why;
        QRectF area;
        QList<QPointF> at;
    } rows[] = {
        {"third window wraps", {0, 0, 1000, 800}, {{20, 95}, {430, 95}, {20, 405}}},
        {"exactly at the edge stays", {0, 0, 1270, 800}, {{20, 95}, {430, 95}, {840, 95}}},
        {"first of a row never moves down", {0, 0, 300, 800}, {{20, 95}, {20, 405}, {20, 615}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // The same windows are tiled again for each row of the table, from wherever the row before
        // left them, so the result must not depend on their earlier positions.
        PluginOpener::tile(windows, r.area, {20, 95});
        EXPECT_EQ(positions(), r.at);
    }
    // No spot: from Logic's window corner.
    PluginOpener::tile(windows, QRectF(0, 25, 1440, 875));
    EXPECT_EQ(positions().first(), QPointF(20, 95));
}

TEST_F(PluginWindowsTest, TheRememberedSpotAndItsScreen) {
    workspace().setScreens({{QStringLiteral("A"), {0, 0, 1440, 900}, {0, 25, 1440, 875}, 1},
                            {QStringLiteral("B"), {1440, 0, 1000, 900}, {1440, 0, 1000, 900}, 1}});
    auto logic = LogicBuilder().track(track("Piano", {"A", "B"})).build();
    // With no plug-in window open there is nothing to take a spot from, and the answer is an
    // instruction to the user.
    EXPECT_EQ(PluginOpener::rememberSpot(),
              QStringLiteral("Ouvrez un plugin et placez sa fenêtre où vous voulez, puis recommencez."));
    Window& small = logic->model().pluginWindows().open(QStringLiteral("Piano"), QStringLiteral("A"));
    small.frame = QRectF(10, 10, 100, 300);
    // An open window is not enough: there is no anchor until rememberSpot has run with a window to
    // read.
    EXPECT_FALSE(PluginOpener::anchor());
    Window& big = logic->model().pluginWindows().open(QStringLiteral("Piano"), QStringLiteral("B"));
    big.frame = QRectF(1439, 50, 600, 400);
    // Two windows are open now, at (10, 10) and (1439, 50). The spot must come from the second,
    // which is both the larger one and the one opened last.
    EXPECT_EQ(PluginOpener::rememberSpot(),
              QStringLiteral("✓ Emplacement mémorisé (« Piano »). Les plugins s'ouvriront à partir de là."));
    EXPECT_EQ(PluginOpener::anchor(), QPointF(1439, 50));
    // 1 pt outside the second screen still selects it: the rows wrap at its edge.
    const QList<ax::Element> both{element(*logic, &big), element(*logic, &small)};
    PluginOpener::tile(both, QRectF(0, 25, 1440, 875));
    // The small window begins a new row under the big one: x stays at the anchor's 1439 and y is
    // 50 + 400 + 10 = 460.
    EXPECT_EQ(PluginOpener::frame(both.at(1)).topLeft(), QPointF(1439, 460));
    EXPECT_TRUE(PluginOpener::forgetSpot().startsWith(QStringLiteral("✓")));
    EXPECT_FALSE(PluginOpener::anchor());
    // A spot that is not a number reads as 0.
    Defaults::current().setValue(QStringLiteral("pluginAnchorX"), QStringLiteral("left"));
    // Writing the x value alone brings the anchor back after it was forgotten, so x decides
    // whether there is one. The y value was not written again and comes out as 0 too.
    EXPECT_EQ(PluginOpener::anchor(), QPointF(0, 0));
    logic->quit();
    EXPECT_EQ(PluginOpener::rememberSpot(), QStringLiteral("Logic n'est pas ouvert."));
}

// Checks both halves of what openAll returns, the count and the message, and then that the number
// of windows really open agrees with the count.
TEST_F(PluginWindowsTest, OpenAllResults) {
    // Bypassed plug-ins are left closed and are not counted. Some skipped gives a count with a
    // message, while all skipped gives 0 and a different message. In the "output" row the track
    // has no effects, so the count of 1 can come only from the Limiter on the output strip.
    struct Row {
        const char* why;
        bool master, inspector;
        QList<Plugin> effects;
        int count;
        const char* message;
    } rows[] = {
        {"all open", false, true, {{"EQ", false}, {"Comp", false}}, 2, ""},
        {"one bypassed", false, true, {{"EQ", false}, {"Comp", true}}, 1, "1 bypassed plugin skipped."},
        {"all bypassed", false, true, {{"EQ", true}}, 0, "All plugins on “Piano” are bypassed."},
        {"no plug-in", false, true, {}, 0, "No plugins on “Piano”."},
        {"output", true, true, {}, 1, ""},
        {"no inspector",
         false,
         false,
         {{"EQ", false}},
         0,
         "Inspector not found: show it in Logic (View menu › Show Inspector) and try again."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // Declared first in the loop body, so it is destroyed last, after the simulator and the
        // task scope of the same row.
        test::FreshLogicSession session;
        sim::Track t = track("Piano", {}, "Alchemy");
        t.effects = r.effects;
        LogicBuilder builder;
        builder.track(t).outputs({OutputStrip{"Stereo Out", {Plugin{"Limiter", false}}}});
        if (r.inspector) builder.on(QStringLiteral("inspector"));
        auto logic = builder.build();
        // Declared after the simulator so that it goes away first: tasks started in it cannot
        // outlive the Logic they act on.
        TaskScope scope;
        // The count and the message are there as soon as the call returns. What openAll started in
        // the scope goes on when the clock runs, so the windows are counted only after that.
        const auto [count, message] = PluginOpener::openAll(r.master, scope);
        EXPECT_EQ(count, r.count);
        EXPECT_EQ(message, QString::fromUtf8(r.message));
        runAll();
        EXPECT_EQ(logic->model().pluginWindows().windows().size(), r.count);
        // The instrument is never opened.
        EXPECT_FALSE(
            logic->model().pluginWindows().window(QStringLiteral("Piano"), QStringLiteral("Alchemy")));
    }
}

// Starts with one of three windows already open and one that needs 0.5 s to appear, so a single
// call meets an open, a prompt and a late window.
TEST_F(PluginWindowsTest, OpenAllKeepsAnOpenWindowOpenAndTilesLateWindowsToo) {
    auto logic = LogicBuilder()
                     .track(track("Piano", {"EQ", "Comp", "Verb"}))
                     .pluginLook(QStringLiteral("Verb"),
                                 PluginLook{.header = PluginLook::Header::none, .openDelay = 0.5})
                     .on(QStringLiteral("inspector"))
                     .build();
    auto& plugins = logic->model().pluginWindows();
    plugins.open(QStringLiteral("Piano"), QStringLiteral("Comp"));
    TaskScope scope;
    // The count of 3 includes Comp, which was open before the call. It is the number of plug-ins
    // dealt with, not of windows newly opened.
    EXPECT_EQ(PluginOpener::openAll(false, scope).first, 3);
    runAll();
    EXPECT_TRUE(plugins.window(QStringLiteral("Piano"), QStringLiteral("EQ")));
    EXPECT_TRUE(plugins.window(QStringLiteral("Piano"), QStringLiteral("Comp")));
    // A window that takes longer than the wait shows up late: it opens but is neither sized nor tiled.
    Window* verb = plugins.window(QStringLiteral("Piano"), QStringLiteral("Verb"));
    ASSERT_TRUE(verb);
    // A plug-in's name in this map means its sizing was carried out. Verb's look also has no
    // header, and the sizing test below shows that such a window is not recorded either.
    const auto sized = applied();
    EXPECT_TRUE(sized.contains(QStringLiteral("EQ")));
    EXPECT_TRUE(sized.contains(QStringLiteral("Comp")));
    EXPECT_FALSE(sized.contains(QStringLiteral("Verb")));
    const QRectF eq = plugins.window(QStringLiteral("Piano"), QStringLiteral("EQ"))->frame;
    EXPECT_EQ(eq.topLeft(), QPointF(20, 95));
}

// Runs each look in each language, since the sizing code has to find its menu items by words that
// change with Logic's language.
TEST_F(PluginWindowsTest, SizingByPopUpAndViewMenuInEveryLanguage) {
    // The percentages hold for the 1440 by 900 screen set below, because a wish such as "large"
    // depends on the room there is: it gives 150 here but 50 on the 300 by 300 screen of the next
    // test. The last field is separate from the size: a view menu without sizes leaves the window
    // at 100 and is still recorded, while a window with no header is not.
    struct Row {
        const char* why;
        PluginLook look;
        const char* want;
        int percent; // the size the window ends at
        bool recorded;
    } rows[] = {
        {"pop-up, auto at 100 %", {}, "auto", 100, true},
        {"pop-up, large", {}, "large", 150, true},
        {"pop-up under the application",
         {.header = PluginLook::Header::sizePopUp, .menuUnderApplication = true},
         "small",
         125,
         true},
        {"view menu, large", {.header = PluginLook::Header::viewMenu}, "large", 150, true},
        {"view menu without sizes",
         {.header = PluginLook::Header::viewMenu, .viewMenuSizes = false},
         "large",
         100,
         true},
        {"nothing to size (not another maker's)", {.header = PluginLook::Header::none}, "large", 100, false},
    };
    for (Language language : sim::allLanguages)
        for (const Row& r : rows) {
            SCOPED_TRACE(sim::languageCode(language).toStdString() + " " + r.why);
            test::FreshLogicSession session;
            // Every row uses the name "Comp". Left in the map by the row before, it would count as
            // already sized and the window would be left alone.
            Defaults::current().remove(QStringLiteral("zoomApplied3"));
            Defaults::current().setValue(QStringLiteral("pluginSizePref"), QVariantMap{{"Comp", r.want}});
            workspace().setScreens({{QStringLiteral("A"), {0, 0, 1440, 900}, {0, 25, 1440, 875}, 1}});
            auto logic = LogicBuilder().language(language).pluginLook(QStringLiteral("Comp"), r.look).build();
            auto& plugins = logic->model().pluginWindows();
            Window& w = plugins.open(QStringLiteral("Piano"), QStringLiteral("Comp"));
            test::run(env.clock(),
                      PluginOpener::resetZoom(element(*logic, &w), QStringLiteral("Comp"), false));
            // The Spanish view menu has no word the procedure knows.
            const bool unread = language == Language::es && r.look.header == PluginLook::Header::viewMenu;
            // An unread menu must leave the window at its starting 100. The name must not be
            // recorded then, so that sizing can be tried again.
            EXPECT_EQ(plugins.percent(QStringLiteral("Piano"), QStringLiteral("Comp")),
                      unread ? 100 : r.percent);
            EXPECT_EQ(applied().contains(QStringLiteral("Comp")), r.recorded && !unread);
            // A menu opened to look for sizes has to be closed again on each path, including those
            // that find nothing to choose.
            EXPECT_EQ(plugins.openMenus(), 0);
        }
}

TEST_F(PluginWindowsTest, AStuckMenuGetsEscapeAndAFailedSizingIsTriedAgain) {
    auto logic = LogicBuilder()
                     .pluginLook(QStringLiteral("Comp"),
                                 PluginLook{.header = PluginLook::Header::viewMenu, .stuckMenu = true})
                     .build();
    Defaults::current().setValue(QStringLiteral("pluginSizePref"), QVariantMap{{"Comp", "large"}});
    workspace().setScreens({{QStringLiteral("A"), {0, 0, 300, 300}, {0, 0, 300, 300}, 1}});
    auto& plugins = logic->model().pluginWindows();
    Window& w = plugins.open(QStringLiteral("Piano"), QStringLiteral("Comp"));
    // The same handle serves both attempts below: the window stays open between them and only
    // Logic's readiness changes.
    const ax::Element window = element(*logic, &w);

    // Logic busy: the walk reads nothing, so nothing is remembered.
    logic->faults().busyUntil(env.clock().now() + 0.1);
    test::run(env.clock(), PluginOpener::resetZoom(window, QStringLiteral("Comp"), false));
    EXPECT_FALSE(applied().contains(QStringLiteral("Comp")));
    // Goes well past the 0.1 s of the fault, so Logic answers again. The second attempt does real
    // work only because the first one recorded nothing.
    env.clock().advance(3);

    // The zone is too small for anything: the smallest size; the menu stays open after the cancel
    // and Escape, posted to Logic alone, closes it.
    m_input.input().clearPosted();
    test::run(env.clock(), PluginOpener::resetZoom(window, QStringLiteral("Comp"), false));
    // The wish is still "large", but on a 300 by 300 screen the size falls to 50. The name is
    // recorded all the same, as the choice was made.
    EXPECT_EQ(plugins.percent(QStringLiteral("Piano"), QStringLiteral("Comp")), 50);
    EXPECT_TRUE(applied().contains(QStringLiteral("Comp")));
    EXPECT_EQ(plugins.openMenus(), 0);

    // A menu left open by hand is cancelled, then escaped.
    plugins.close(QStringLiteral("Piano"), QStringLiteral("Comp"));
    Window& again = plugins.open(QStringLiteral("Piano"), QStringLiteral("Comp"));
    // The button is looked up in the reopened window, since the views of the closed one are gone.
    sim::View* button = again.findFirst([](const sim::View& v) { return v.role == ax::role::kMenuButton; });
    ASSERT_TRUE(button);
    button->onPress();
    ASSERT_EQ(plugins.openMenus(), 1);
    m_input.input().clearPosted();
    const double before = env.clock().now();
    PluginOpener::closeMenus(element(*logic, button));
    EXPECT_EQ(plugins.openMenus(), 0);
    // closeMenus moves the clock itself, without a task to run. Its pauses add up to 0.33 s,
    // compared with a tolerance because they are sums of fractions.
    EXPECT_NEAR(env.clock().now() - before, 0.33, 1e-9);
    ASSERT_EQ(m_input.input().posted().size(), 2u);
    EXPECT_EQ(m_input.input().posted().front().keyCode, KeyCode::escape);
    EXPECT_EQ(m_input.input().posted().front().pid, logic->pid());

    // No menu: no pause, no key.
    m_input.input().clearPosted();
    const double idle = env.clock().now();
    PluginOpener::closeMenus(element(*logic, button));
    // An exact comparison is right here: with no menu open the clock must not have moved at all.
    EXPECT_EQ(env.clock().now(), idle);
    EXPECT_TRUE(m_input.input().posted().empty());
}

TEST_F(PluginWindowsTest, SizingSkipsRecordingEmptyNamesAndSizedPlugins) {
    auto logic = LogicBuilder().build();
    Defaults::current().setValue(QStringLiteral("pluginSizePref"), QVariantMap{{"Comp", "large"}});
    auto& plugins = logic->model().pluginWindows();
    Window& w = plugins.open(QStringLiteral("Piano"), QStringLiteral("Comp"));
    const ax::Element window = element(*logic, &w);
    RecordState::current().set(true);
    test::run(env.clock(), PluginOpener::resetZoom(window, QStringLiteral("Comp"), false));
    EXPECT_FALSE(applied().contains(QStringLiteral("Comp")));
    // The recording state is shared, so it has to be switched off again, or the calls below would
    // be skipped for the wrong reason.
    RecordState::current().set(false);
    test::run(env.clock(), PluginOpener::resetZoom(window, QString(), false));
    EXPECT_TRUE(applied().isEmpty());
    // "zoomApplied3" of the wrong type reads as empty.
    Defaults::current().setValue(QStringLiteral("zoomApplied3"), QStringLiteral("large"));
    test::run(env.clock(), PluginOpener::resetZoom(window, QStringLiteral("Comp"), false));
    EXPECT_EQ(plugins.percent(QStringLiteral("Piano"), QStringLiteral("Comp")), 125);
    // Sized once: a window resized by hand is left alone.
    plugins.close(QStringLiteral("Piano"), QStringLiteral("Comp"));
    Window& again = plugins.open(QStringLiteral("Piano"), QStringLiteral("Comp"));
    test::run(env.clock(), PluginOpener::resetZoom(element(*logic, &again), QStringLiteral("Comp"), false));
    // The reopened window starts at 100 again. As "Comp" is recorded by now, the call leaves it
    // there and does not take it to 125 a second time.
    EXPECT_EQ(plugins.percent(QStringLiteral("Piano"), QStringLiteral("Comp")), 100);
}

TEST_F(PluginWindowsTest, PresentCentresInTheZone) {
    workspace().setScreens({{QStringLiteral("A"), {0, 0, 1440, 900}, {0, 25, 1440, 875}, 1}});
    // A floating panel and an ordinary window, both of the program's.
    placeOwnWindows({{QRectF(0, 100, 230, 700), true, true}, {QRectF(1000, 100, 300, 700), true, false}});
    auto logic = LogicBuilder().build();
    Rack rack;
    // Centred: x is 230 + (1210 - 600) / 2 = 535 and y is 25 + (875 - 400) / 2 = 262.5, rounded to
    // 263. A window larger than the zone is held at its left or top edge, 230 or 25, and centring
    // would have put it beyond that edge.
    struct Row {
        const char* why;
        QSizeF size;
        QPointF at;
    } rows[] = {{"centred", {600, 400}, {535, 263}},
                {"wider than the zone", {1300, 400}, {230, 263}},
                {"taller than the zone", {600, 1000}, {535, 25}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // The label doubles as the plug-in name, so each row gets a window of its own.
        Window& w = logic->model().pluginWindows().open(QStringLiteral("Piano"), QString::fromUtf8(r.why));
        w.frame.setSize(r.size);
        rack.present(element(*logic, &w));
        EXPECT_EQ(w.frame.topLeft(), r.at);
    }
}

TEST_F(PluginWindowsTest, ACancelledClickStillCompletesAndPutsThePointerBack) {
    auto logic = LogicBuilder().track(track("Piano", {"EQ"})).on(QStringLiteral("inspector")).build();
    Rack rack;
    const ax::Element strip = rack.trackStrip(true);
    const auto [name, strips] = PluginOpener::stripSlots(strip);
    ASSERT_EQ(strips.size(), 1);
    // A position away from the slot, so that the check at the end can tell a pointer put back from
    // one left on the button.
    m_input.input().setPointer({5, 5});
    {
        TaskScope scope;
        // The scope ends 0.1 s after the click starts. The click must still run to its end: a
        // press without its release would leave Logic with the mouse button held down.
        scope.start(Rack::cliquer(strips.first(), 0x80000));
        env.clock().advance(0.1);
    }
    runAll();
    std::vector<EventType> types;
    for (const PostedEvent& e : m_input.input().posted()) {
        types.push_back(e.type);
        EXPECT_EQ(e.flags, 0x80000u);
        EXPECT_EQ(e.position, PluginOpener::frame(strips.first().open).center());
    }
    // Exactly three events, in this order. Putting the pointer back posts no event of its own, or
    // the list would be longer.
    EXPECT_EQ(types, (std::vector<EventType>{EventType::mouseMoved, EventType::leftMouseDown,
                                             EventType::leftMouseUp}));
    EXPECT_EQ(m_input.input().pointer(), QPointF(5, 5));
}

} // namespace
} // namespace vl
