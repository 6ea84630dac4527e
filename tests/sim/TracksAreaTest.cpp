/*
 * Checks the simulated track list from two sides: the model's own numbers, frames and selection,
 * and the attributes an accessibility client reads. Each test builds its own simulated program
 * with LogicBuilder, and may then drive it with the pointer, with model calls or by setting
 * attributes. The helpers read and listed go through ax::Element, by process and view id, so a
 * value that is right in the model but wrong in the tree still fails. Track numbers start at 1 and
 * run through stacks and sub-tracks alike. The last test turns to a channel strip, whose bypass
 * boxes act on the effects stored in the track.
 */
#include "TestEnv.h"

#include "input/InProcessInput.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::TrackKind;
using sim::TracksOptions;
using sim::View;

class TracksAreaTest : public test::EnvTest {
protected:
    // Members are destroyed in reverse order, so the input goes before the workspace it was built
    // after.
    ScopedWorkspace m_workspace;
    ScopedInput m_input;

    // Drops the error of the copy, so a failed read shows only in the value; tests for a missing
    // attribute look at isAbsent.
    static ax::Value read(const sim::SimulatedLogic& logic, const View* view, const char* attribute) {
        ax::Value v;
        ax::Element::make(logic.pid(), view->id()).copyAttributeValue(QString::fromUtf8(attribute), v);
        return v;
    }
    // The descriptions of the headers the list shows in the Accessibility tree.
    static QStringList listed(const sim::SimulatedLogic& logic) {
        // The cast only serves to reach model(); nothing here changes the simulated program.
        auto& area = const_cast<sim::SimulatedLogic&>(logic).model().tracks();
        QStringList out;
        // A std::function, because the lambda has to call itself by name, which it does through
        // the reference capture.
        std::function<void(const ax::Element&)> walk = [&](const ax::Element& e) {
            ax::Value kids;
            e.copyAttributeValue(QStringLiteral("AXChildren"), kids);
            // An element without children gives an empty list here, which ends the recursion.
            for (const ax::Element& k : kids.toElements().value_or(QList<ax::Element>())) {
                ax::Value role, desc;
                k.copyAttributeValue(QStringLiteral("AXRole"), role);
                k.copyAttributeValue(QStringLiteral("AXDescription"), desc);
                // A header is recorded and not entered; anything else is searched further. This is
                // how sub-track headers inside a nested group are still found, in tree order.
                if (role.toString() == QStringLiteral("AXLayoutItem"))
                    out.append(desc.toString().value_or(QString()));
                else
                    walk(k);
            }
        };
        walk(ax::Element::make(logic.pid(), area.list()->id()));
        return out;
    }
};

TEST_F(TracksAreaTest, HeadersAreLabelledInLogicsLanguage) {
    struct Row {
        Language language;
        TracksOptions::Labels labels;
        const char* label;
    };
    const Row rows[] = {
        {Language::en, TracksOptions::Labels::quoted, "Track 2 “Bass”"},
        {Language::fr, TracksOptions::Labels::quoted, "Piste 2 « Bass »"},
        {Language::es, TracksOptions::Labels::quoted, "Pista 2 “Bass”"},
        {Language::en, TracksOptions::Labels::bare, "Track 2: Bass"},
        {Language::fr, TracksOptions::Labels::bare, "Piste 2 : Bass"},
        {Language::es, TracksOptions::Labels::bare, "Pista 2 – Bass"},
    };
    for (const Row& row : rows) {
        auto logic = LogicBuilder()
                         .language(row.language)
                         .trackOptions([&](TracksOptions& o) { o.labels = row.labels; })
                         .track(QStringLiteral("Kick"))
                         .track(QStringLiteral("Bass"))
                         .build();
        // Index 1 is the second header, "Bass". value() gives an empty string when the list is too
        // short, so a missing header fails the comparison and does not stop the run.
        EXPECT_EQ(listed(*logic).value(1), QString::fromUtf8(row.label));
    }
    // Switching the language relabels the same headers.
    auto logic = LogicBuilder().tracks(2).build();
    // The pointer is taken before the switch and read after it, so the header view has to survive
    // a change of language. Only the word for the track and the quotes change: the name "Audio 2"
    // is the track's own and stays.
    const View* header = logic->model().tracks().header(2);
    logic->model().setLanguage(Language::fr);
    EXPECT_EQ(read(*logic, header, "AXDescription").toString(), QStringLiteral("Piste 2 « Audio 2 »"));
}

TEST_F(TracksAreaTest, OnlyTheHeadersInViewAreInTheTree) {
    auto logic = LogicBuilder().tracks(100).build();
    auto& area = logic->model().tracks();
    const QRectF zone = area.zone();
    EXPECT_EQ(zone, QRectF(260, 127, 220, 773));
    // 773 pt of 44 pt rows: 17 whole ones and a part of the 18th.
    EXPECT_EQ(area.exposedNumbers().size(), 18);
    EXPECT_EQ(listed(*logic).size(), 18);
    // Row 51 starts at 44 * 50 = 2200 pt, so an offset of 2210 leaves it first in the list with
    // its top 10 pt above the zone.
    area.setOffset(44 * 50 + 10);
    EXPECT_EQ(area.exposedNumbers().first(), 51);
    EXPECT_EQ(area.header(51)->frame.top(), zone.top() - 10);
    // The end of the list: no scrolling past it.
    area.setOffset(1e6);
    EXPECT_EQ(area.offset(), 100 * 44 - zone.height());
    EXPECT_EQ(area.exposedNumbers().last(), 100);
    // Overscan keeps more rows in the tree.
    TracksOptions o = area.options();
    o.overscan = 100;
    area.setOptions(o);
    // exposedNumbers counts the rows kept in the tree, not just those within the zone, so it grows
    // with the overscan.
    EXPECT_GT(area.exposedNumbers().size(), 18);
}

// The expected move is sign * delta, with a line worth ten: -1 * -300 = 300 in pixels and -1 * -3
// * 10 = 30 in lines. Moves are compared exactly, so the list starts part way down 200 tracks,
// where neither end can shorten a move of 300.
TEST_F(TracksAreaTest, WheelMovesTheListUnderThePointerByItsConvention) {
    struct Row {
        const char* why;
        double sign;
        int delta;
        bool pixels;
        QPointF at;
        double moved;
    };
    const Row rows[] = {
        {"negative delta shows higher numbers", -1, -300, true, {300, 500}, 300},
        {"the other convention", +1, -300, true, {300, 500}, -300},
        {"lines are ten pixels", -1, -3, false, {300, 500}, 30},
        {"over the tracks' contents", -1, -300, true, {800, 500}, 300},
        {"over the control bar: nothing", -1, -300, true, {515, 72}, 0},
        {"outside Logic: nothing", -1, -300, true, {2000, 500}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        auto logic = LogicBuilder().wheelSign(row.sign).tracks(200).scrolledTo(100).build();
        const double before = logic->model().tracks().offset();
        // The scroll carries no position of its own: the pointer has to be moved first, as its
        // place decides whether the list reacts.
        Input::current().moveMouse(row.at);
        Input::current().scroll(row.delta, 0, row.pixels);
        EXPECT_EQ(logic->model().tracks().offset() - before, row.moved);
    }
}

TEST_F(TracksAreaTest, FoldedStacksHideTheirSubTracksAndKeepTheNumbers) {
    // The numbering is 1 and 2 for the plain tracks, 3 for "Strings" with 4 to 6 inside, 7 for
    // "Brass" with 8 and 9 inside, and 10 for "Last". "Strings" is left closed, so 4 to 6 are
    // missing from the list while 7 keeps its number.
    auto logic = LogicBuilder()
                     .tracks(2)
                     .stack(QStringLiteral("Strings"), 3)
                     .stack(QStringLiteral("Brass"), 2, true, TrackKind::summingStack)
                     .tracks(1, QStringLiteral("Last"))
                     .build();
    auto& area = logic->model().tracks();
    EXPECT_EQ(area.exposedNumbers(), (QList<int>{1, 2, 3, 7, 8, 9, 10}));
    // Index 3 is the fourth header shown, after 1, 2 and 3, and it carries the track's number 7
    // rather than its place in the list.
    EXPECT_EQ(listed(*logic).value(3), QStringLiteral("Track 7 “Brass”"));
    area.setOpen(3, true);
    EXPECT_EQ(area.exposedNumbers(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // A sub-track's children start one indent to the right.
    EXPECT_EQ(area.nameField(4)->frame.left() - area.nameField(3)->frame.left(), area.options().indent);
}

TEST_F(TracksAreaTest, ClicksOnHeadersSelectAsLogicDoes) {
    // The stack is track 11 and its closed sub-tracks are 12 and 13. All 13 rows take 572 pt, less
    // than the height of the list, so no click needs scrolling.
    auto logic = LogicBuilder().tracks(10).stack(QStringLiteral("S"), 2).build();
    auto& area = logic->model().tracks();
    Input& input = Input::current();
    // Aims at the name field because other parts of a header, such as the mute box, react without
    // selecting. The frame is looked up anew for each click.
    auto centre = [&](int n) { return area.nameField(n)->frame.center(); };
    input.click(centre(3));
    EXPECT_EQ(area.selectedNumbers(), QList<int>{3});
    EXPECT_EQ(logic->model().selectedTrackName(), QStringLiteral("Audio 3"));
    // Shift extends the selection from the track clicked before, 3, up to 6.
    input.click(centre(6), MouseButton::left, EventFlags::shift);
    EXPECT_EQ(area.selectedNumbers(), (QList<int>{3, 4, 5, 6}));
    // Command takes just track 5 out and leaves the others selected; the plain click after it
    // replaces the whole selection.
    input.click(centre(5), MouseButton::left, EventFlags::command);
    EXPECT_EQ(area.selectedNumbers(), (QList<int>{3, 4, 6}));
    input.click(centre(9));
    EXPECT_EQ(area.selectedNumbers(), QList<int>{9});
    EXPECT_EQ(read(*logic, area.header(9), "AXSelected").toBool(), true);
    // A click on a header's mute box mutes; it does not select.
    View* mute =
        area.header(2)->findFirst([](const View& v) { return v.identifier == QStringLiteral("mute"); });
    input.click(mute->frame.center());
    EXPECT_EQ(mute->value.toNumber(), 1.0);
    EXPECT_EQ(area.selectedNumbers(), QList<int>{9});
    // The stack's triangle opens it without selecting it.
    input.click(area.disclosure(11)->frame.center());
    EXPECT_TRUE(area.track(11).open);
    EXPECT_EQ(area.selectedNumbers(), QList<int>{9});
    // "AXSelected" set on a header selects that track only.
    EXPECT_EQ(ax::Element::make(logic->pid(), area.header(12)->id())
                  .setAttributeValue(QStringLiteral("AXSelected"), true),
              ax::Error::success);
    EXPECT_EQ(area.selectedNumbers(), QList<int>{12});
}

// Each row switches off at most one way of opening a stack and tells which of the four ways should
// still work. The stacks are closed again between the steps, so that one way's result cannot pass
// for the next one's.
TEST_F(TracksAreaTest, DisclosureReactions) {
    struct Row {
        const char* why;
        TracksOptions options;
        bool press, click, optionClick, value;
    };
    // Starts from the default options and changes one of them, so a row names only what sets it
    // apart.
    auto with = [](auto change) {
        TracksOptions o;
        change(o);
        return o;
    };
    const Row rows[] = {
        {"every way", {}, true, true, true, true},
        {"ignores a press", with([](TracksOptions& o) { o.pressToggles = false; }), false, true, true, true},
        {"ignores clicks", with([](TracksOptions& o) { o.clickToggles = false; }), true, false, false, true},
        {"fixed value", with([](TracksOptions& o) { o.valueSettable = false; }), true, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Stack "A" is track 1 with 2 and 3 inside, which makes stack "B" track 4.
        auto logic = LogicBuilder()
                         .stack(QStringLiteral("A"), 2)
                         .stack(QStringLiteral("B"), 2)
                         .trackOptions([&](TracksOptions& o) { o = row.options; })
                         .build();
        auto& area = logic->model().tracks();
        // Made once and used again after the stack has opened and closed, so the triangle's id has
        // to stay valid through those changes.
        const ax::Element triangle = ax::Element::make(logic->pid(), area.disclosure(1)->id());
        // The press reports success even in the row that ignores it; only the state of the track
        // tells whether it worked.
        EXPECT_EQ(triangle.performAction(QStringLiteral("AXPress")), ax::Error::success);
        EXPECT_EQ(area.track(1).open, row.press);
        area.setOpen(1, false);
        Input::current().click(area.disclosure(1)->frame.center());
        EXPECT_EQ(area.track(1).open, row.click);
        area.setOpen(1, false);
        Input::current().click(area.disclosure(1)->frame.center(), MouseButton::left, EventFlags::option);
        // An option-click on one triangle opens both stacks, so track 4 is checked along with
        // track 1.
        EXPECT_EQ(area.track(1).open && area.track(4).open, row.optionClick);
        // Closes every stack, not just track 1, since the option-click may have opened both.
        area.setAllOpen(false);
        // Unlike an ignored press, a refused value is reported as an error, and the stack stays
        // closed.
        EXPECT_EQ(triangle.setAttributeValue(QStringLiteral("AXValue"), 1) == ax::Error::success, row.value);
        EXPECT_EQ(area.track(1).open, row.value);
    }
}

TEST_F(TracksAreaTest, DisclosureStateAsLogicShowsIt) {
    auto logic =
        LogicBuilder()
            .stack(QStringLiteral("A"), 1, true)
            .trackOptions([](TracksOptions& o) { o.disclosure = TracksOptions::Disclosure::helpButton; })
            .build();
    const View* button = logic->model().tracks().disclosure(1);
    EXPECT_EQ(read(*logic, button, "AXRole").toString(), QStringLiteral("AXButton"));
    EXPECT_TRUE(read(*logic, button, "AXHelp").toString()->contains(QStringLiteral("subtracks")));
    EXPECT_EQ(read(*logic, button, "AXExpanded").toBool(), true);
    // In this form the state is found in AXExpanded, and AXValue is missing rather than zero.
    EXPECT_TRUE(read(*logic, button, "AXValue").isAbsent());

    // With the state unreadable the triangle keeps its role, but neither attribute that could tell
    // open from closed is there, although the stack is open.
    auto hidden = LogicBuilder()
                      .stack(QStringLiteral("A"), 1, true)
                      .trackOptions([](TracksOptions& o) { o.stateReadable = false; })
                      .build();
    const View* triangle = hidden->model().tracks().disclosure(1);
    EXPECT_EQ(read(*hidden, triangle, "AXRole").toString(), QStringLiteral("AXDisclosureTriangle"));
    EXPECT_TRUE(read(*hidden, triangle, "AXValue").isAbsent());
    EXPECT_TRUE(read(*hidden, triangle, "AXExpanded").isAbsent());
}

TEST_F(TracksAreaTest, NestedStacksGiveSubTracksAnotherParent) {
    auto logic = LogicBuilder()
                     .stack(QStringLiteral("A"), 2, true)
                     .tracks(1)
                     .trackOptions([](TracksOptions& o) { o.nestedStacks = true; })
                     .build();
    auto& area = logic->model().tracks();
    const ax::Element list = ax::Element::make(logic->pid(), area.list()->id());
    // The stack's own header and the plain track 4 hang directly from the list; sub-track 2 has
    // another parent. That parent is no layout item, or listed would stop at it and count fewer
    // than four.
    EXPECT_EQ(read(*logic, area.header(1), "AXParent").toElement(), list);
    EXPECT_NE(read(*logic, area.header(2), "AXParent").toElement(), list);
    EXPECT_EQ(read(*logic, area.header(4), "AXParent").toElement(), list);
    EXPECT_EQ(listed(*logic).size(), 4);
    area.setOpen(1, false);
    // Closing the stack takes 2 and 3 out of the tree and leaves 1 and 4.
    EXPECT_EQ(listed(*logic).size(), 2);
}

TEST_F(TracksAreaTest, LowerPanelShortensTheList) {
    auto logic = LogicBuilder().tracks(40).build();
    auto& area = logic->model().tracks();
    const double before = area.zone().height();
    logic->model().setOn(QStringLiteral("mixer"), true);
    // With its top still at 127, the zone is now 433 pt high, room for 10 rows of 44 pt, the last
    // one cut.
    EXPECT_EQ(area.zone().bottom(), 560);
    EXPECT_LT(area.exposedNumbers().size(), 18);
    logic->model().setOn(QStringLiteral("mixer"), false);
    EXPECT_EQ(area.zone().height(), before);
}

TEST_F(TracksAreaTest, ChannelStripGeometry) {
    sim::Track piano;
    piano.name = QStringLiteral("Piano");
    piano.instrument = {QStringLiteral("Alchemy"), false};
    // The second member of each plug-in is its bypass state: the compressor starts bypassed, the
    // equaliser does not.
    piano.effects = {{QStringLiteral("Channel EQ"), false}, {QStringLiteral("Compressor"), true}};
    auto logic = LogicBuilder().language(Language::es).track(piano).on(QStringLiteral("inspector")).build();
    const View* strip = logic->model().strips().strip(QStringLiteral("inspector"), QStringLiteral("Piano"));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->role, QStringLiteral("AXLayoutItem"));
    const View* midi = nullptr;
    const View* empty = nullptr;
    std::vector<const View*> groups;
    // Buttons are told apart by their Spanish descriptions and plug-in slots by their role. The
    // groups keep the order of the children: instrument, first effect, second effect.
    for (const auto& c : strip->children()) {
        if (c->description == QStringLiteral("Efecto MIDI")) midi = c.get();
        if (c->description == QStringLiteral("Módulo de audio")) empty = c.get();
        if (c->role == QStringLiteral("AXGroup")) groups.push_back(c.get());
    }
    ASSERT_TRUE(midi);
    ASSERT_EQ(groups.size(), 3u); // instrument, two effects
    // The empty slot is a button below the effects.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->role, QStringLiteral("AXButton"));
    EXPECT_GT(empty->frame.top(), groups[2]->frame.bottom());
    EXPECT_TRUE(empty->children().empty());
    EXPECT_EQ(groups[0]->description, QStringLiteral("Alchemy"));
    // The instrument slot sits just below the MIDI-effect button; the effects more than 20 pt
    // below its bottom.
    EXPECT_GT(groups[0]->frame.top(), midi->frame.top());
    // The 20 pt limit separates the instrument from the effects: groups[0] must start within it
    // and groups[1] beyond it.
    EXPECT_LE(groups[0]->frame.top(), midi->frame.bottom() + 20);
    EXPECT_GT(groups[1]->frame.top(), midi->frame.bottom() + 20);
    EXPECT_LT(groups[1]->frame.top(), groups[2]->frame.top());
    const View* compressor = groups[2];
    ASSERT_EQ(compressor->children().size(), 2u);
    EXPECT_EQ(compressor->children()[0]->description, QStringLiteral("Desactivar"));
    // The box shows 1 while the plug-in is bypassed, so the click below has to bring it to 0.
    EXPECT_EQ(compressor->children()[0]->value.toNumber(), 1.0);
    EXPECT_EQ(compressor->children()[1]->description, QStringLiteral("Abrir"));
    // A click on the bypass box turns the plug-in back on, in the track too.
    Input::current().click(compressor->children()[0]->frame.center());
    // effects[1] is the compressor, the second entry of the list given to the track.
    EXPECT_FALSE(logic->model().tracks().track(1).effects[1].bypassed);
    EXPECT_EQ(compressor->children()[0]->value.toNumber(), 0.0);
}

} // namespace
} // namespace vl
