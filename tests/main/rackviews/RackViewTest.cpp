/*
 * Runs the rack's widgets against a simulated Logic and checks what they show and what they change
 * there. The usual path is a scene, a Rack that reads it with refresh(), a Latency, then the list,
 * line or view built on both. After that the widgets must follow the signals of Rack, Latency,
 * Store and Live by themselves. Slot cards appear only once a visible rectangle is known, so tests
 * set one or show the host first. Work that takes time in Logic or in a measurement is finished
 * with env.clock().runAll().
 */
#include "rackviews/RackView.h"
#include "../rack/RackSimFixture.h"
#include "core/Defaults.h"
#include "panels/ShortcutRow.h"
#include "rackviews/Latency.h"
#include "rackviews/LatencyLine.h"
#include "rackviews/RackCard.h"
#include "rackviews/RackPanelRules.h"
#include "rackviews/RackShortcuts.h"
#include "rackviews/RackSlotList.h"
#include "shortcuts/Live.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/Store.h"
#include "sim/EffectComponents.h"
#include "widgets/Theme.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <limits>

namespace vl {
namespace {

using sim::LogicBuilder;
using Kind = sim::EffectAnswer::Kind;

// Holds the objects a view refers to and that are not part of Logic: the component registry, the
// shortcut store, the live state and the pads. As fixture members they outlive the views, which
// are built inside the test bodies.
class RackViewTest : public test::RackSimTest {
protected:
    RackViewTest() {
        // No context of the user's: each test sets the contexts it needs.
        store.setContexts({});
    }

    // Builds one track named "Piano" with the inspector open, and the mixer too if asked. The
    // caller must hold the result for as long as its rack works with Logic, because the pointer
    // owns the scene.
    std::unique_ptr<sim::SimulatedLogic> scene(const QStringList& effects, const QString& instrument = {},
                                               bool mixer = false) {
        sim::Track t = track(QStringLiteral("Piano"), effects, instrument);
        // Without an instrument, an audio track: an instrument track's empty slot would read as
        // its first effect.
        if (instrument.isEmpty()) t.kind = sim::TrackKind::audio;
        LogicBuilder builder;
        builder.track(t).on(QStringLiteral("inspector"));
        if (mixer) builder.on(QStringLiteral("mixer"));
        return builder.build();
    }

    static QStringList builtIds(const RackSlotList& list) {
        QStringList ids = list.cards().keys();
        ids.sort();
        return ids;
    }

    // A requested name may be waiting, being measured or finished, depending on how far the clock
    // has run, and any of these counts. running() is not tied to the name.
    static bool asked(const Latency& latency, const QString& name) {
        return latency.known(name) || latency.queue().contains(name) || latency.running();
    }

    // Presses and releases in the middle of the widget. The events are sent, not posted, so the
    // effect of the click can be checked on the next line.
    static void click(QWidget& widget) {
        const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&widget, &event);
        }
    }

    ComponentRegistry registry;
    Store store;
    Live live;
    PadStore pads;
};

// Both layouts fill the same width of 202. One column steps by 114, the height of 100 plus a gap
// of 14. Two columns are 97 wide with 8 between them, since 97 + 8 + 97 = 202, and rows step by
// 109, a gap of 9.
TEST_F(RackViewTest, GridCells) {
    const double h = 100;
    struct Row {
        const char* why;
        bool grid;
        int count;
        QList<QRectF> cells;
    } rows[] = {
        {"none", true, 0, {}},
        {"one column", false, 3, {{0, 0, 202, h}, {0, 114, 202, h}, {0, 228, 202, h}}},
        {"two columns: the third starts the second row",
         true,
         3,
         {{0, 0, 97, h}, {105, 0, 97, h}, {0, 109, 97, h}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(RackSlotList::gridCells(r.count, r.grid, h), r.cells);
    }
}

// The status text is for an empty strip, and a message from the rack takes its place. The title
// over the effects is needed only to set them apart from an instrument card, so effects alone have
// none.
TEST_F(RackViewTest, WhatTheListShows) {
    struct Row {
        const char* why;
        QStringList effects;
        const char* instrument;
        const char* message;
        const char* status;
        bool instrumentCard;
        bool effectsTitle;
        // Counts the effect cards only; the instrument card is kept apart, which is why an
        // instrument alone gives 0.
        int cards;
    } rows[] = {
        {"nothing", {}, "", "", "No effects on this channel strip.", false, false, 0},
        {"a message replaces the empty text",
         {},
         "",
         "Plugin not found in the channel strip.",
         "Plugin not found in the channel strip.",
         false,
         false,
         0},
        {"an instrument alone", {}, "Alchemy", "", "", true, false, 0},
        {"effects alone", {"EQ", "Comp"}, "", "", "", false, false, 2},
        {"both", {"EQ", "Comp", "EQ"}, "Kontakt 7", "", "", true, true, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // A new session for each row, opened before its scene is built, so that a row starts
        // without the Logic state of the one before.
        test::FreshLogicSession session;
        auto logic = scene(r.effects, QString::fromUtf8(r.instrument));
        Rack rack;
        rack.refresh();
        // Set after the strip has been read and before the list exists, so the list has to take
        // the text from the rack when it is built, not from a signal.
        rack.setMessage(QString::fromUtf8(r.message));
        Latency latency(registry);
        RackSlotList list(rack, latency);
        // Higher than all the cards together. Without a visible rectangle the list builds no slot
        // card and the count would be 0.
        list.setVisibleRect(QRect(0, 0, 230, 2000));
        EXPECT_EQ(list.statusText(), QString::fromUtf8(r.status));
        EXPECT_EQ(list.hasInstrumentCard(), r.instrumentCard);
        EXPECT_EQ(list.showsEffectsTitle(), r.effectsTitle);
        EXPECT_EQ(list.cards().size(), r.cards);
    }
}

// Each card receives its callbacks and state from its place in the strip. The scene has "EQ"
// twice, with another effect between them, so a card looked up by name instead of id would get the
// wrong moves.
TEST_F(RackViewTest, WhatEachCardIsGiven) {
    // The only registered component, so "Tape Delay" alone has a latency to show and the two EQ
    // cards stay without a chip.
    registry.add(
        sim::effectComponent(QStringLiteral("Tape Delay"), fourCharCode("td01"), {Kind::unit, 0.012, 0}));
    auto logic = scene({"EQ", "Tape Delay", "EQ"}, QStringLiteral("Spitfire LABS"));
    Rack rack;
    rack.refresh();
    rack.setOpenID(QStringLiteral("Tape Delay#1"));
    Latency latency(registry);
    latency.request(QStringLiteral("Tape Delay"));
    // Finishes the measurement before the list is built, so the cards can be given the value from
    // the start.
    env.clock().runAll();
    RackSlotList list(rack, latency);
    list.setVisibleRect(QRect(0, 0, 230, 2000));

    // The instrument card is titled with the track's name and carries the generic player name,
    // "Spitfire" for "Spitfire LABS". The instrument has no place in the order of the effects, so
    // the card cannot be dragged, takes no drop and has no moves.
    RackCard* instrument = list.instrumentCard();
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(instrument->width(), 202);
    EXPECT_EQ(instrument->title(), QStringLiteral("Piano"));
    EXPECT_EQ(instrument->generique(), QStringLiteral("Spitfire"));
    EXPECT_FALSE(instrument->isOpen());
    EXPECT_FALSE(instrument->draggable);
    EXPECT_FALSE(instrument->onDrop);
    EXPECT_FALSE(instrument->onUp || instrument->onDown);

    // The first slot cannot go up and the last cannot go down. The open mark follows the rack's
    // openID, set above to "Tape Delay#1".
    struct Row {
        const char* id;
        bool up, down, open, chip;
    } rows[] = {
        {"EQ#1", false, true, false, false},
        {"Tape Delay#1", true, true, true, true},
        {"EQ#2", true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        RackCard* card = list.card(QString::fromUtf8(r.id));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(bool(card->onUp), r.up);
        EXPECT_EQ(bool(card->onDown), r.down);
        EXPECT_EQ(!card->latencyChip().isEmpty(), r.chip);
        EXPECT_TRUE(card->draggable);
        EXPECT_TRUE(card->onDrop);
        EXPECT_EQ(card->width(), 202);
        EXPECT_EQ(card->isOpen(), r.open);
        EXPECT_TRUE(card->title().isEmpty());
        EXPECT_TRUE(card->generique().isEmpty());
    }

    // After the switch the visible rectangle is given again and the cards are looked up anew, so
    // the checks use the cards of the new layout and no pointer from the old one.
    list.setGrid(true);
    list.setVisibleRect(QRect(0, 0, 230, 2000));
    ASSERT_NE(list.card(QStringLiteral("EQ#2")), nullptr);
    EXPECT_EQ(list.card(QStringLiteral("EQ#1"))->width(), 97);
    // The third card starts the second row: below the first by its height plus the gap of 9.
    EXPECT_EQ(list.card(QStringLiteral("EQ#2"))->y(),
              list.card(QStringLiteral("EQ#1"))->y() + list.card(QStringLiteral("EQ#1"))->height() + 9);
    // The left margin of 14, the first column of 97 and the gap of 8 put the second column at 119.
    EXPECT_EQ(list.card(QStringLiteral("Tape Delay#1"))->x(), 14 + 97 + 8);
    // The grid applies to the effects only; the instrument card keeps the full width.
    EXPECT_EQ(list.instrumentCard()->width(), 202);
}

// Building is limited to what can be seen, so a long strip costs no more at first than a short
// one. With 60 effects the difference is plain in the number of cards.
TEST_F(RackViewTest, CardsAreBuiltAsTheyComeIntoView) {
    QStringList effects;
    for (int i = 1; i <= 60; ++i)
        effects.append(QStringLiteral("FX %1").arg(i));
    auto logic = scene(effects);
    Rack rack;
    rack.refresh();
    // The rest means nothing if the scene was not read in full, so the test stops here in that
    // case.
    ASSERT_EQ(rack.rackSlots().size(), 60);
    Latency latency(registry);
    RackSlotList list(rack, latency);
    EXPECT_TRUE(list.cards().isEmpty()) << "nothing is on screen yet";
    list.setVisibleRect(QRect(0, 0, 230, 500));
    const qsizetype first = list.cards().size();
    EXPECT_GT(first, 0);
    // A normal card takes at least 126, a picture of 112 and a gap of 14, so about four fit into
    // 500. The limit of 8 leaves room for some built ahead.
    EXPECT_LT(first, 8);
    EXPECT_TRUE(list.cards().contains(QStringLiteral("FX 1#1")));
    EXPECT_FALSE(list.cards().contains(QStringLiteral("FX 60#1")));
    // Scrolled to the bottom, the last card is built and the first kept.
    list.setVisibleRect(QRect(0, list.height() - 500, 230, 500));
    EXPECT_TRUE(list.cards().contains(QStringLiteral("FX 60#1")));
    EXPECT_TRUE(list.cards().contains(QStringLiteral("FX 1#1")));
    // Jumping to the bottom builds the cards there and not those passed over: two views of fewer
    // than 8 cards each stay below 16.
    EXPECT_LT(list.cards().size(), 16);
}

// Follows a drop all the way into Logic. For "EQ#2" onto "EQ#1" the order EQ, Comp, EQ, Verb
// becomes EQ, EQ, Comp, Verb. If the name decided, the first EQ would be found, land on itself and
// leave the order as it was.
TEST_F(RackViewTest, DroppingACardOnAnotherMovesTheDraggedSlot) {
    struct Row {
        const char* why;
        const char* dropped;
        const char* onto;
        QStringList after;
    } rows[] = {
        {"the second of two same names onto the first", "EQ#2", "EQ#1", {"EQ", "EQ", "Comp", "Verb"}},
        {"the third onto the first", "Verb#1", "EQ#1", {"Verb", "EQ", "Comp", "EQ"}},
        {"onto itself: nothing", "Comp#1", "Comp#1", {"EQ", "Comp", "EQ", "Verb"}},
        {"a text naming no slot: nothing", "Phaser#1", "EQ#1", {"EQ", "Comp", "EQ", "Verb"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        test::FreshLogicSession session;
        // The only scene here that opens the mixer besides the inspector.
        auto logic = scene({"EQ", "Comp", "EQ", "Verb"}, {}, true);
        Rack rack;
        rack.refresh();
        Latency latency(registry);
        RackSlotList list(rack, latency);
        list.setVisibleRect(QRect(0, 0, 230, 2000));
        RackCard* onto = list.card(QString::fromUtf8(r.onto));
        ASSERT_NE(onto, nullptr);
        // Calls the card's drop callback with the text a drag would carry, so no real drag has to
        // be simulated.
        onto->onDrop(QString::fromUtf8(r.dropped));
        // The move is carried out in steps over time; reading the strip before they have run could
        // show the old order.
        env.clock().runAll();
        QStringList names;
        // Read from the simulated Logic itself and not from the rack, so a list that only
        // rearranged its own cards would fail.
        for (const sim::Plugin& p : logic->model().tracks().track(1).effects)
            names.append(p.name);
        EXPECT_EQ(names, r.after);
    }
}

// The total is 8.4 + 3.4 = 11.8 ms, shown as "12 ms" and amber because it passes 10. The bypassed
// "Look Ahead" is included and named separately with its 3,4 ms, and "Broken" is the one not
// measured.
TEST_F(RackViewTest, LatencyLine) {
    registry.add(
        sim::effectComponent(QStringLiteral("Tape Delay"), fourCharCode("td01"), {Kind::unit, 0.0084, 0}));
    registry.add(
        sim::effectComponent(QStringLiteral("Look Ahead"), fourCharCode("la01"), {Kind::unit, 0.0034, 0}));
    registry.add(sim::effectComponent(QStringLiteral("Broken"), fourCharCode("br01"), {Kind::fails, 0, 0}));
    sim::Track piano = track(QStringLiteral("Piano"), {"Tape Delay", "Look Ahead", "Broken"});
    // Logic keeps the latency of a bypassed plug-in.
    piano.effects[1].bypassed = true;
    auto logic = LogicBuilder().track(piano).on(QStringLiteral("inspector")).build();
    Rack rack;
    rack.refresh();
    Latency latency(registry);
    // Built before anything is requested. The line first reports that it is measuring, with a
    // total of zero in the muted colour, and must then update from Latency's own signals.
    LatencyLine line(rack, latency);
    EXPECT_EQ(line.totalText(), QStringLiteral("Latency: 0,0 ms"));
    EXPECT_EQ(line.noteText(), QStringLiteral("· measuring…"));
    EXPECT_EQ(line.offText(), QString());
    EXPECT_EQ(line.colour(), Color::tbrMuted());
    // The line asks for nothing in this test; the requests come from here, one for each slot of
    // the strip.
    for (const RackSlot& s : rack.rackSlots())
        latency.request(s.name);
    env.clock().runAll();
    // Follows the new values without any other event.
    EXPECT_EQ(line.totalText(), QStringLiteral("Latency: 12 ms"));
    EXPECT_EQ(line.noteText(), QStringLiteral("· 1 not measured"));
    EXPECT_EQ(line.offText(), QStringLiteral("incl. 3,4 ms from OFF plugins (remove them to clear it)"));
    EXPECT_EQ(line.colour(), Color::tbrAmber());
    EXPECT_FALSE(line.toolTip().isEmpty());
}

// Builds the view before the rack has read anything, so the header first shows a dash and "0 of
// 0". The refresh that follows must fill in the name and the counts through signals.
TEST_F(RackViewTest, PanelHeader) {
    auto logic = scene({"EQ", "Comp"}, QStringLiteral("Alchemy"));
    Rack rack;
    QStringList ran;
    ColumnPanels::RackActions actions;
    actions.onHide = [&] { ran << "hide"; };
    actions.onLibrary = [&] { ran << "library"; };
    Latency latency(registry);
    RackView view(rack, store, live, actions, latency, {nullptr, {}, {}, &pads});
    EXPECT_EQ(view.nameText(), QStringLiteral("—"));
    EXPECT_EQ(view.countsText(), QStringLiteral("0 of 0 effects active"));
    rack.refresh();
    EXPECT_EQ(view.nameText(), QStringLiteral("Piano"));
    EXPECT_EQ(view.countsText(), QStringLiteral("2 of 2 effects active"));
    // Asked once the slots are known.
    EXPECT_TRUE(asked(latency, QStringLiteral("EQ")));

    // The buttons are found by key and clicked in this order, so the list of calls also shows that
    // neither runs the other's action.
    for (const char* name : {"library", "hide"}) {
        SCOPED_TRACE(name);
        QToolButton* b = view.button(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr);
        b->click();
    }
    EXPECT_EQ(ran, (QStringList{"library", "hide"}));

    EXPECT_FALSE(view.grid());
    // One click has to reach three places: the view, its slot list and the stored setting. If the
    // last were missed, the choice would be lost with the view.
    view.button(QStringLiteral("grid"))->click();
    EXPECT_TRUE(view.grid());
    EXPECT_TRUE(view.slotList()->grid());
    EXPECT_TRUE(Defaults::current().boolValue(RackView::gridKey));
    // The tip names what the next click brings, so with the grid on it offers the large cards.
    EXPECT_EQ(view.button(QStringLiteral("grid"))->toolTip(), QStringLiteral("Large plugin cards"));
}

// Only a stored true turns the grid on. A text or a list under the key reads as false and must not
// stop the view from being built.
TEST_F(RackViewTest, TheGridSettingReadsLeniently) {
    struct Row {
        const char* why;
        QVariant stored;
        bool grid;
    } rows[] = {
        {"never written", QVariant(), false},
        {"true", true, true},
        {"a text", QStringLiteral("two columns"), false},
        {"a list", QStringList{"a"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // The rows share the same Defaults, so the row for a setting never written has to remove
        // the key instead of leaving it alone. The value must be in place before the view is
        // built, which is when it is read.
        if (r.stored.isValid())
            Defaults::current().setValue(RackView::gridKey, r.stored);
        else
            Defaults::current().remove(RackView::gridKey);
        Rack rack;
        Latency latency(registry);
        RackView view(rack, store, live, {}, latency);
        EXPECT_EQ(view.grid(), r.grid);
    }
}

// The view adds a "Track" tab before the output tabs and puts the rest in a menu. No scene is
// needed, as the outputs and the target are set on the rack directly.
TEST_F(RackViewTest, OutputTabs) {
    struct Row {
        const char* why;
        QStringList outputs;
        const char* target;
        QStringList titles;
        bool overflow;
        // The overflow menu's items ("" for the separator).
        QStringList menu;
    } rows[] = {
        {"no output", {}, "", {"Track"}, false, {}},
        {"two outputs", {"Master", "Premaster"}, "", {"Track", "Master", "Premaster"}, false, {}},
        {"the third on show is appended",
         {"Master", "Premaster", "Output 3-4"},
         "Output 3-4",
         {"Track", "Master", "Premaster", "Output 3-4"},
         true,
         {"Output 3-4", "", "Forget Output Tabs"}},
        {"the third not on show, a name in capitals",
         {"Master", "Premaster", "SURROUND BUS"},
         "",
         {"Track", "Master", "Premaster"},
         true,
         {"Surround Bus", "", "Forget Output Tabs"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Rack rack;
        rack.setOutputs(r.outputs);
        rack.setTarget(QString::fromUtf8(r.target));
        Latency latency(registry);
        RackView view(rack, store, live, {}, latency);
        EXPECT_EQ(view.tabTitles(), r.titles);
        EXPECT_EQ(view.hasOverflow(), r.overflow);
        // Without an overflow there is no menu to look at.
        if (!r.overflow) continue;
        QMenu* menu = view.button(QStringLiteral("overflow"))->menu();
        ASSERT_NE(menu, nullptr);
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->text();
        EXPECT_EQ(items, r.menu);
        // The first item shows that output.
        menu->actions().first()->trigger();
        // The menu shows "Surround Bus", but the target must be the name as the rack holds it,
        // "SURROUND BUS". An action that passed on its label would name another text than the one
        // stored.
        EXPECT_EQ(rack.target(), r.outputs.at(2));
    }
}

// Choosing a tab sets the target, reads that strip once and removes the delays section, which
// belongs to the track alone. Forgetting the outputs leads back to the track, with one more read,
// and the section returns.
TEST_F(RackViewTest, AChangeOfTargetReadsTheStripOnceAndHidesTheDelays) {
    auto logic = LogicBuilder()
                     .track(track(QStringLiteral("Piano"), {"EQ"}))
                     .outputs({{QStringLiteral("Stereo Out"), {}}, {QStringLiteral("Premaster"), {}}})
                     .on(QStringLiteral("inspector"))
                     .on(QStringLiteral("mixer"))
                     .build();
    Rack rack;
    rack.refresh();
    int refreshes = 0;
    // A read blanks the track name before it fills it in, so each change to an empty name marks
    // one read. Connected after the first refresh, the count starts at 0.
    QObject::connect(&rack, &Rack::trackNameChanged, &rack, [&] {
        if (rack.trackName().isEmpty()) ++refreshes;
    });
    // Both callbacks below write here: delaisView makes the section for a track and delaisTrack
    // points an existing one at another track. The cast in the second is valid because the first
    // returns a QLabel.
    QStringList delaisTracks;
    RackViewParts parts;
    parts.delaisView = [&](const QString& track) {
        delaisTracks << track;
        return new QLabel(track);
    };
    parts.delaisTrack = [&](QWidget* view, const QString& track) {
        delaisTracks << track;
        static_cast<QLabel*>(view)->setText(track);
    };
    Latency latency(registry);
    RackView view(rack, store, live, {}, latency, parts);
    ASSERT_NE(view.delaysSection(), nullptr);
    rack.setOutputs({QStringLiteral("Master"), QStringLiteral("Premaster")});
    // Tab values are what the rack takes as its target, with an empty one for the track; titles
    // are only for display. The outputs were set after the view was built, so the tabs must have
    // followed.
    ASSERT_EQ(view.tabValues(), (QStringList{"", "Master", "Premaster"}));

    // Tab 2 is "Premaster", since 0 is the track and 1 the master.
    view.chooseTab(2);
    EXPECT_EQ(rack.target(), QStringLiteral("Premaster"));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(view.delaysSection(), nullptr);
    view.chooseTab(2);
    EXPECT_EQ(refreshes, 1) << "the tab already chosen reads nothing";

    // Emptied first; the read that follows finds the outputs Logic shows again.
    QList<QStringList> written;
    // Notes the stored list at each change, because the read inside forgetOutputs may fill it
    // again before the call returns. Only the first entry can show that it was really emptied.
    QObject::connect(&rack, &Rack::outputsChanged, &rack, [&] {
        written << Defaults::current().value(QStringLiteral("rackOutputs")).toStringList();
    });
    view.forgetOutputs();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(written.first(), QStringList());
    EXPECT_EQ(rack.target(), QString());
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(view.tabTitles().first(), QStringLiteral("Track"));
    // Which outputs are back depends on that read, so the expected tabs are worked out from the
    // rack's present list with the same rule the view uses.
    EXPECT_EQ(view.tabValues(), QStringList{""} + RackPanelRules::outputTabs(rack.outputs(), QString()));
    ASSERT_NE(view.delaysSection(), nullptr);
    // The section must be for the track again, not for the output that was on show.
    EXPECT_EQ(static_cast<QLabel*>(view.delaysSection())->text(), QStringLiteral("Piano"));
    EXPECT_EQ(delaisTracks.first(), QStringLiteral("Piano"));
}

// The items of always contexts come first, followed by those of the current one, which also gives
// the title. The title is left out when the current context is an always one, whose items are
// already listed, and when it has no items to put under it.
TEST_F(RackViewTest, ShortcutsOfTheAlwaysAndTheCurrentContexts) {
    const Raccourci save(QStringLiteral("Save"), Raccourci::Kind::menu);
    const Raccourci mix(QStringLiteral("Mix"), Raccourci::Kind::menu);
    const Raccourci score(QStringLiteral("Score"), Raccourci::Kind::menu);
    const Contexte always(QStringLiteral("Toujours"), QString(), {save});
    const Contexte mixer(QStringLiteral("Table de mixage"), QStringLiteral("mixer"), {mix});
    const Contexte notes(QStringLiteral("Notes"), QStringLiteral("score"), {score});
    // Can be detected like the others but has no items, so it shows that a heading is not left
    // standing over nothing.
    const Contexte empty(QStringLiteral("Empty"), QStringLiteral("nothing"), {});
    store.setContexts({always, mixer, notes, empty});
    struct Row {
        const char* why;
        // Both are set on Live in each row, where an empty value clears what the previous row
        // left.
        std::optional<QUuid> manual, detected;
        // The context whose title is shown, if any.
        const Contexte* titled;
        QStringList rows;
    } rows[] = {
        {"nothing detected", std::nullopt, std::nullopt, nullptr, {"Save"}},
        {"the detected one", std::nullopt, mixer.id, &mixer, {"Save", "Mix"}},
        {"the pinned one wins", notes.id, mixer.id, &notes, {"Save", "Score"}},
        {"an always context detected: no title", std::nullopt, always.id, nullptr, {"Save"}},
        {"a context without items: no title", std::nullopt, empty.id, nullptr, {"Save"}},
    };
    QStringList run;
    // One widget serves all the rows, so it has to rebuild its list each time Live changes. The
    // callback only notes the label and runs nothing in Logic.
    RackShortcuts shortcuts(store, live, [&](const Raccourci& item) { run << item.label; }, {});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        live.setManual(r.manual);
        live.setDetected(r.detected);
        // Compared with the name as Store::shown gives it, because the title uses the display form
        // and not the stored text.
        EXPECT_EQ(shortcuts.title(), r.titled ? Store::shown(r.titled->name) : QString());
        QStringList labels;
        for (ShortcutRow* row : shortcuts.rows()) {
            labels << row->item().label;
            // The rack column is narrow, so each row must be in its compact form, including those
            // rebuilt after a change.
            EXPECT_TRUE(row->compact());
        }
        EXPECT_EQ(labels, r.rows);
    }
    // A row runs its item.
    ASSERT_FALSE(shortcuts.rows().isEmpty());
    // The last table row leaves "Save" as the only entry, so this click must report that item and
    // no other.
    click(*shortcuts.rows().first());
    EXPECT_EQ(run, QStringList{"Save"});
    // The status line repeats Live's text as it is, and an empty text clears it.
    live.setStatus(QString());
    EXPECT_EQ(shortcuts.status(), QString());
    live.setStatus(QStringLiteral("Step 2 failed"));
    EXPECT_EQ(shortcuts.status(), QStringLiteral("Step 2 failed"));
}

// The whole path in one test: the host lays the view out, showing it gives the list its visible
// area, the cards are built and a click on one opens its plug-in in Logic.
TEST_F(RackViewTest, ACardClickOpensItsPluginAndTheHostLaysTheViewOut) {
    auto logic = scene({"EQ", "Comp"});
    Rack rack;
    rack.refresh();
    Latency latency(registry);
    // Made with new and handed to the host on the next line; the test itself does not delete it.
    auto* view = new RackView(rack, store, live, {}, latency, {nullptr, {}, {}, &pads});
    RackHost host(view);
    host.resize(230, 900);
    host.show();
    // Delivers the events of showing and resizing. Before that the view may not have its size, and
    // no card would have come into view.
    QApplication::processEvents();
    // The view must fill the host completely, 230 x 900 here, which also leaves room for both
    // cards.
    EXPECT_EQ(view->geometry(), host.rect());
    // Shown: the cards on screen are built and asked for their latencies.
    RackCard* comp = view->slotList()->card(QStringLiteral("Comp#1"));
    // Found only if the layout above made the list build its cards, since no rectangle is set by
    // hand in this test.
    ASSERT_NE(comp, nullptr);
    EXPECT_TRUE(asked(latency, QStringLiteral("Comp")));
    click(*comp);
    // The click has to change both sides: the rack records the slot as open, and the simulated
    // Logic really shows the window for that plug-in on the track. The clock is not run in
    // between, so both are done when the click returns.
    EXPECT_EQ(rack.openID(), std::optional<QString>(QStringLiteral("Comp#1")));
    EXPECT_NE(logic->model().pluginWindows().window(QStringLiteral("Piano"), QStringLiteral("Comp")),
              nullptr);
}

} // namespace
} // namespace vl
