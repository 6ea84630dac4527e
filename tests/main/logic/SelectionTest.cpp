/*
 * Checks how a track is brought into view and then selected, by a click or without one, in a
 * simulated Logic whose track list scrolls by wheel events. A header record holds a frame that
 * goes stale once the list moves, so revealing a track takes an old record or a bare placeholder
 * and returns a newly read one. The reveal learns the direction of the wheel from its own steps.
 * Tests read the results from the simulated model and from the events posted to the in-process
 * input, which are cleared wherever earlier ones would blur a check.
 */
#include "DriverFixture.h"

#include <QWidget>
#include <QWindow>

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::Track;
using sim::TracksOptions;

class SelectionTest : public test::DriverTest {
protected:
    // The header record of `number` as a job keeps it: read once, before the list moved.
    static EntetePiste record(const QList<EntetePiste>& all, int number) {
        // The number is compared with the record's index, not with its place in the list, and an
        // unknown number throws instead of giving an empty record.
        for (const EntetePiste& h : all)
            if (h.index == number) return h;
        throw std::logic_error("no such header");
    }
    static bool fullyInZone(const sim::SimulatedLogic& logic, int number) {
        auto& area = const_cast<sim::SimulatedLogic&>(logic).model().tracks();
        const QRectF zone = area.zone();
        const QRectF f = area.header(number)->frame;
        // A hidden header counts as out of view even if its frame lies in the zone. The tolerance
        // of 1 pt at both edges matches the one the reveal itself allows.
        return !area.header(number)->hidden && f.top() >= zone.top() - 1 && f.bottom() <= zone.bottom() + 1;
    }
};

TEST_F(SelectionTest, HeaderAlreadyInViewIsReturnedWithoutWheel) {
    auto logic = LogicBuilder().tracks(30).build();
    PatchTrackMaker maker;
    attach(maker);
    const QList<EntetePiste> shown = maker.headers().entetesVisibles({});
    EntetePiste old = record(shown, 5);
    // Marks that the reveal must not carry over: if they were still there in the result, it would
    // be the old record handed back.
    old.retrait = 12;
    old.pile = true;
    const EntetePiste h = run(maker.selection().amenerEnVue(old, {}));
    EXPECT_EQ(wheelEvents(), 0);
    EXPECT_EQ(h.index, 5);
    EXPECT_EQ(h.nom, QStringLiteral("Audio 5"));
    EXPECT_EQ(h.cadre, logic->model().tracks().header(5)->frame);
    // A fresh record: nothing measured.
    EXPECT_EQ(h.retrait, 0);
    EXPECT_FALSE(h.pile);
}

TEST_F(SelectionTest, VisibilityAllowsOnePointAtTheEdges) {
    struct Row {
        const char* why;
        double above; // how far the header's top lies above the zone's top
        bool wheel;
    };
    const Row rows[] = {{"one point above", 1.0, false}, {"one and a half above", 1.5, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        auto logic = LogicBuilder().tracks(60).build();
        // Ten rows of 44 pt lie above track 11, so an offset of 440 would align its top with the
        // zone. The extra 1 or 1.5 pt pushes it above the edge.
        logic->model().tracks().setOffset(10 * 44 + row.above);
        // Wheel events of the row before must not count for this one.
        InProcessInput::current().clearPosted();
        PatchTrackMaker maker;
        attach(maker);
        const EntetePiste h = run(maker.selection().amenerEnVue(maker.stacks().substitut(11), {}));
        EXPECT_EQ(wheelEvents() > 0, row.wheel);
        EXPECT_EQ(h.index, 11);
        // The placeholder passed in has no header element of its own, so this shows that a real
        // one was found.
        EXPECT_TRUE(h.el.isApplication() == false);
    }
}

// One way of revealing and selecting: the sign of the simulated wheel, and whether the track is
// selected by a click or without one.
struct RevealCase {
    double wheelSign;
    bool clic;
};

// GoogleTest finds this function by the parameter's type and uses it to print the case in its
// messages.
void PrintTo(const RevealCase& c, std::ostream* os) {
    *os << "wheel " << c.wheelSign << (c.clic ? ", click" : ", selection");
}

class RevealTest : public SelectionTest, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(RevealTest, SelectsATrackFarOffScreen) {
    const RevealCase c = GetParam();
    auto logic =
        LogicBuilder().wheelSign(c.wheelSign).tracks(300, QStringLiteral("Voice")).selected({1}).build();
    PatchTrackMaker maker;
    const QList<EntetePiste> all = run(maker.entetesPistes()); // leaves the list at the bottom
    ASSERT_EQ(all.size(), 300);
    // Checks the starting point: were track 40 already in view, the test would pass without any
    // scrolling.
    ASSERT_FALSE(fullyInZone(*logic, 40));

    run(maker.selectionnerPiste(record(all, 40), c.clic));
    EXPECT_EQ(logic->model().tracks().selectedNumbers(), QList<int>{40});
    EXPECT_TRUE(fullyInZone(*logic, 40));
    EXPECT_EQ(logic->model().selectedTrackName(), QStringLiteral("Voice 40"));
    // Read after the selection, because the logged frame is the one found once the list had moved,
    // not the one in the record.
    const QRectF f = logic->model().tracks().header(40)->frame;
    // The casts cut the decimals off instead of rounding, as the logged text does.
    QString expected = QStringLiteral("clic #40 « Voice 40 » cadre (%1, %2, %3×%4)")
                           .arg(qint64(f.left()))
                           .arg(qint64(f.top()))
                           .arg(qint64(f.width()))
                           .arg(qint64(f.height()));
    if (c.clic) {
        // On the name: 15 pt into the field, at its middle.
        const QRectF name = logic->model().tracks().nameField(40)->frame;
        expected +=
            QStringLiteral(" → point (%1, %2)").arg(qint64(name.left() + 15)).arg(qint64(name.center().y()));
    }
    EXPECT_EQ(maker.dernierClic(), expected);
    // The direction learnt must be the true one in all four cases, whichever one the maker assumed
    // at first.
    EXPECT_EQ(maker.sensMolette(), c.wheelSign);
}

INSTANTIATE_TEST_SUITE_P(Wheels, RevealTest,
                         ::testing::Values(RevealCase{-1, true}, RevealCase{-1, false}, RevealCase{+1, true},
                                           RevealCase{+1, false}),
                         [](const ::testing::TestParamInfo<RevealCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sign is spelt out.
                             return std::string(info.param.wheelSign < 0 ? "minus" : "plus") +
                                    (info.param.clic ? "_click" : "_selection");
                         });

TEST_F(SelectionTest, PartlyVisibleHeaderIsBroughtAThirdDownTheZone) {
    // Track 40 is cut by the bottom of the zone; Logic keeps rows within 600 pt of the zone in
    // its tree; the wheel convention is the other one.
    auto logic = LogicBuilder()
                     .trackOptions([](TracksOptions& o) {
                         o.wheelSign = 1;
                         // Wide enough for the header to stay readable after a step the wrong way,
                         // so that its own movement shows the direction.
                         o.overscan = 600;
                     })
                     .tracks(60)
                     .build();
    // The offset is 963 and 39 rows put the header's top at 1716 in the list, so it starts 753 pt
    // below the zone's top.
    logic->model().tracks().setOffset(39 * 44 - 773 + 20);
    PatchTrackMaker maker;
    attach(maker);
    ASSERT_FALSE(fullyInZone(*logic, 40));
    const EntetePiste h = run(maker.selection().amenerEnVue(maker.stacks().substitut(40), {}));
    EXPECT_EQ(h.index, 40);
    EXPECT_TRUE(fullyInZone(*logic, 40));
    // The first step went the wrong way (the header moved away from its aim) and taught the
    // direction; the second one arrived.
    EXPECT_EQ(wheelEvents(), 2);
    EXPECT_EQ(maker.sensMolette(), 1.0);
    const QRectF zone = logic->model().tracks().zone();
    // The aim is a third of the way down the zone, not merely the nearest edge at which the header
    // would be visible.
    EXPECT_NEAR(h.cadre.top(), zone.top() + zone.height() / 3, 1.0);
}

// Guards the reveal that pushed a list standing at its top the wrong way 120 times: a step that
// does not move the list teaches the direction too.
TEST_F(SelectionTest, RevealLearnsTheWheelAtTheTopOfTheList) {
    // With the list at its top, a step the wrong way changes nothing, so there is no movement from
    // which to read the direction.
    auto logic = LogicBuilder().wheelSign(1).tracks(100).build();
    PatchTrackMaker maker;
    attach(maker);
    const EntetePiste h = run(maker.selection().amenerEnVue(maker.stacks().substitut(70), {}));
    EXPECT_EQ(h.nom, QStringLiteral("Audio 70"));
    EXPECT_TRUE(fullyInZone(*logic, 70));
    EXPECT_EQ(maker.sensMolette(), 1.0);
    // A small bound is enough here: one lost step for learning and a few for the distance, far
    // from the limit of 120.
    EXPECT_LE(wheelEvents(), 6);
}

TEST_F(SelectionTest, TrackWithoutHeaderSpendsOneHundredTwentySteps) {
    auto logic = LogicBuilder().stack(QStringLiteral("Folded"), 3).tracks(40).build();
    PatchTrackMaker maker;
    attach(maker);
    const EntetePiste placeholder = maker.stacks().substitut(3);
    const EntetePiste h = run(maker.selection().amenerEnVue(placeholder, {}));
    // The limit on steps is what ends the search when no header turns up. No exception is raised:
    // the placeholder comes back as it was, and a caller can tell by its element being the
    // application and its frame being empty.
    EXPECT_EQ(wheelEvents(), 120);
    EXPECT_EQ(h.nom, QStringLiteral("#3"));
    EXPECT_TRUE(h.el.isApplication());
    EXPECT_EQ(h.cadre, QRectF(0, 0, 0, 0));
}

TEST_F(SelectionTest, ClickPointOnTheHeader) {
    struct Row {
        const char* why;
        double height;
        double nameWidth;
        double down; // below the header's top
        bool onName;
    };
    // A usable name field is clicked 15 pt from its left, at mid height. Otherwise the click falls
    // 50 pt into the header, at half its height but at most 20 pt down: 30 pt gives 15, while 44
    // and 60 pt both give 20.
    const Row rows[] = {
        {"on the name field", 44, 110, 0, true},
        {"name field 4 pt wide: 30 pt header", 30, 4, 15, false},
        {"name field 4 pt wide: 60 pt header", 60, 4, 20, false},
        {"no name field", 44, -1, 20, false},
        // An empty text is not taken for an empty name (the track number would be clicked).
        {"a track without name", 44, -2, 20, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Track t;
        // The negative widths are markers, not sizes: -1 keeps the track's name but makes the
        // field show another text, -2 leaves the track without a name.
        t.name = row.nameWidth == -2 ? QString() : QStringLiteral("Keys");
        t.height = row.height;
        // Three plain tracks come first, so the one described by the row is number 4.
        auto logic = LogicBuilder()
                         .tracks(3)
                         .track(t)
                         .with([&](sim::LogicModel& m) {
                             sim::View* name = m.tracks().nameField(4);
                             if (row.nameWidth == -1)
                                 name->value = QStringLiteral("Other");
                             else if (row.nameWidth == -2)
                                 name->frame.setWidth(110);
                             else
                                 name->frame.setWidth(row.nameWidth);
                         })
                         .build();
        InProcessInput::current().clearPosted();
        PatchTrackMaker maker;
        attach(maker);
        run(maker.selectionnerPiste(record(maker.headers().entetesVisibles({}), 4), true));
        const QRectF f = logic->model().tracks().header(4)->frame;
        const QRectF name = logic->model().tracks().nameField(4)->frame;
        const QPointF expected = row.onName ? QPointF(name.left() + 15, name.center().y())
                                            : QPointF(f.left() + 50, f.top() + row.down);
        const auto& posted = InProcessInput::current().posted();
        const auto down = std::find_if(posted.begin(), posted.end(), [](const PostedEvent& e) {
            return e.type == EventType::leftMouseDown;
        });
        // Fatal, because the iterator is dereferenced just below.
        ASSERT_NE(down, posted.end());
        EXPECT_EQ(down->position, expected);
        // A plain click carries no modifier, so it replaces the selection instead of extending it.
        EXPECT_EQ(down->flags, 0u);
        EXPECT_EQ(logic->model().tracks().selectedNumbers(), QList<int>{4});
    }
}

TEST_F(SelectionTest, ShiftClickExtendsTheSelection) {
    auto logic = LogicBuilder().tracks(80).selected({3}).build();
    PatchTrackMaker maker;
    // Reading the headers scrolls the list to its end, so track 8 has to be brought back into view
    // before the click.
    const QList<EntetePiste> all = run(maker.entetesPistes());
    InProcessInput::current().clearPosted();
    const double start = env.clock().now();
    run(maker.ajouterJusqua(record(all, 8)));
    EXPECT_EQ(logic->model().tracks().selectedNumbers(), range(3, 8));
    EXPECT_TRUE(fullyInZone(*logic, 8));

    // Move, Shift-down, Shift-up, then the key-up of Shift; 0.15 s, then the click's 0.14 s after
    // the list was brought into view.
    QList<EventType> clickEvents;
    // The reveal's wheel events are left out and the last four others kept, which are the click
    // itself.
    std::vector<PostedEvent> tail;
    for (const PostedEvent& e : InProcessInput::current().posted())
        if (e.type != EventType::scrollWheel) tail.push_back(e);
    ASSERT_GE(tail.size(), 4u);
    tail.erase(tail.begin(), tail.end() - 4);
    EXPECT_EQ(tail[0].type, EventType::mouseMoved);
    EXPECT_EQ(tail[1].type, EventType::leftMouseDown);
    EXPECT_EQ(tail[1].flags, EventFlags::shift);
    EXPECT_EQ(tail[2].type, EventType::leftMouseUp);
    EXPECT_EQ(tail[2].flags, EventFlags::shift);
    // Without this release, Shift would still count as held for whatever is clicked next.
    EXPECT_EQ(tail[3].type, EventType::flagsChanged);
    EXPECT_EQ(tail[3].keyCode, KeyCode::shift);
    EXPECT_NEAR(tail[1].time - tail[0].time, 0.06, 1e-9);
    EXPECT_NEAR(tail[3].time - tail[1].time, 0.08, 1e-9);
    // Only a lower bound: the start was taken before the reveal, whose own duration is included.
    EXPECT_GE(tail[0].time - start, 0.15);
    const QRectF f = logic->model().tracks().header(8)->frame;
    // The Shift-click aims at the header, not at the name field as a plain click does.
    EXPECT_EQ(tail[1].position, QPointF(f.left() + 50, f.top() + 20));
}

TEST_F(SelectionTest, ProgramWindowsLetTheClickThrough) {
    auto logic = LogicBuilder().tracks(10).build();
    QWidget panel;
    panel.setGeometry(260, 127, 300, 300); // over the track list
    panel.show();
    // This window lets input through from the start, to check that the clean-up does not take away
    // a flag it did not set.
    QWidget alreadyThrough;
    alreadyThrough.setWindowFlag(Qt::WindowTransparentForInput, true);
    alreadyThrough.show();
    // Looks at the windows at the very moment of the press, since the flag is set only around the
    // click and can't be observed afterwards.
    struct Watch final : EventSink {
        QWidget* panel = nullptr;
        QWidget* through = nullptr;
        int seen = 0;
        void mouseEvent(const MouseEvent& e) override {
            if (e.type != EventType::leftMouseDown) return;
            ++seen;
            EXPECT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
            EXPECT_TRUE(through->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
        }
    } watch;
    watch.panel = &panel;
    watch.through = &alreadyThrough;
    InProcessInput::current().addSink(&watch);
    PatchTrackMaker maker;
    attach(maker);
    run(maker.selectionnerPiste(record(maker.headers().entetesVisibles({}), 2), true));
    // The sink is a local object registered by address, so it is removed before it goes out of
    // scope.
    InProcessInput::current().removeSink(&watch);
    // Without this count the checks inside the sink could be skipped unnoticed.
    EXPECT_EQ(watch.seen, 1);
    EXPECT_FALSE(panel.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(alreadyThrough.windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(logic->model().tracks().selectedNumbers(), QList<int>{2});
}

} // namespace
} // namespace vl
