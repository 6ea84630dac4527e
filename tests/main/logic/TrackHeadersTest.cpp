/*
 * Drives a PatchTrackMaker against a simulated Logic and compares the track headers it reads with
 * the simulator's own model, which serves as the reference. Label parsing is tested alone, on
 * plain strings. The other tests build the application with LogicBuilder; those that call
 * maker.headers() directly attach the maker first, while the full scans run what entetesPistes()
 * returns. The model stays editable after the build, so a test can open a stack, shrink a frame or
 * change the selection between two reads. Scans scroll by posting wheel events, which some tests
 * inspect through InProcessInput.
 */
#include "DriverFixture.h"
#include "ax/Attributes.h"

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::TrackKind;
using sim::TracksOptions;

class TrackHeadersTest : public test::DriverTest {};

// ---- Labels ----------------------------------------------------------------------------------

TEST(HeaderLabel, ReadsNumberAndName) {
    struct Row {
        const char* label;
        // 0 stands for digits that were accepted but could not be converted, so a successful parse
        // does not imply a usable track number.
        int index;
        const char* nom;
    };
    const Row rows[] = {
        {"Track 12 “Strings”", 12, "Strings"},
        {"Piste 3 « Basse »", 3, "Basse"},
        {"Pista 3: Bajo", 3, "Bajo"},
        {"Track 7 \"Lead Vox\"", 7, "Lead Vox"},
        {"Track 4 “Pad”, selected", 4, "Pad"},     // what follows a comma is ignored
        {"Piste 5 - Cordes, muette", 5, "Cordes"}, // bare name with a separator
        {"Pista 9 – Coros", 9, "Coros"},
        {"Track 2 Kick", 2, "Kick"},
        {"Track 10 “”", 10, ""},               // an empty quoted name still reads
        {"Track 99999999999 “Big”", 0, "Big"}, // a number that does not convert gives 0
        {"Track ١٢ “Arabic digits”", 0, "Arabic digits"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const auto parsed = analyserLibelle(QString::fromUtf8(row.label));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->index, row.index);
        EXPECT_EQ(parsed->nom, QString::fromUtf8(row.nom));
    }
}

TEST(HeaderLabel, RejectsWhatIsNotAHeader) {
    struct Row {
        const char* label;
        const char* why;
    };
    const Row rows[] = {
        {"track 3 “Bass”", "the word in lower case"},
        {"Tracks 3 “Bass”", "another word"},
        {"Track “Bass”", "no number"},
        {"Track 3", "no name"},
        {"Track 3 “Bass” region", "text after the closing mark"},
        {"Track3 “Bass”", "no space after the word"},
        {"Piste 3 « ", "an opening mark and blanks: no name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_FALSE(analyserLibelle(QString::fromUtf8(row.label)));
    }
}

// ---- One header and the headers shown now ----------------------------------------------------

TEST_F(TrackHeadersTest, ReadsAHeaderWithAndWithoutMeasuring) {
    // Numbers run through stacks: tracks 1 and 2, the stack itself as 3, then its sub-tracks 4 to
    // 6. The selected track is thus the first one inside the open stack.
    auto logic = LogicBuilder().tracks(2).stack(QStringLiteral("Strings"), 3, true).selected({4}).build();
    PatchTrackMaker maker;
    attach(maker);
    sim::TracksArea& area = logic->model().tracks();

    // The second argument asks for the measuring, which fills in pile, retrait, parent and
    // ouverte; without it they keep their defaults, while number, name, selection and frame are
    // read all the same.
    auto plain = maker.headers().lireEntete(element(*logic, area.header(3)), false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->index, 3);
    EXPECT_EQ(plain->nom, QStringLiteral("Strings"));
    EXPECT_FALSE(plain->selectionnee);
    EXPECT_EQ(plain->cadre, area.header(3)->frame);
    // Not measured: even a Track Stack reads as a plain header.
    EXPECT_FALSE(plain->pile);
    EXPECT_EQ(plain->retrait, 0);
    EXPECT_FALSE(plain->parent);
    EXPECT_FALSE(plain->ouverte);

    const auto stack = maker.headers().lireEntete(element(*logic, area.header(3)), true);
    ASSERT_TRUE(stack);
    EXPECT_TRUE(stack->pile);
    // ouverte is optional. Comparing it with true fails both for a closed stack and for an unknown
    // state, whereas a plain truth test would pass on a closed one.
    EXPECT_EQ(stack->ouverte, true);
    EXPECT_EQ(stack->parent, element(*logic, area.list()));
    // The sub-track is measured like the stack because retrait is a horizontal position, not a
    // depth: only the difference between the two gives the indent.
    const auto sub = maker.headers().lireEntete(element(*logic, area.header(4)), true);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->selectionnee);
    EXPECT_FALSE(sub->pile);
    EXPECT_FALSE(sub->ouverte);
    // A sub-track's children start one indent further right.
    EXPECT_EQ(sub->retrait - stack->retrait, area.options().indent);

    // Not a header: another role, or a row too low to read.
    EXPECT_FALSE(maker.headers().lireEntete(element(*logic, area.nameField(3)), true));
    logic->model().tracks().header(1)->frame.setHeight(4);
    EXPECT_FALSE(maker.headers().lireEntete(element(*logic, area.header(1)), true));
}

// Measuring normally relies on what the header contains. Emptied of its children, the header is
// still read, and retrait becomes the left edge of its own frame.
TEST_F(TrackHeadersTest, MeasuredIndentFallsBackToTheHeadersOwnEdge) {
    auto logic = LogicBuilder()
                     .tracks(1)
                     .with([](sim::LogicModel& m) {
                         sim::View* h = m.tracks().header(1);
                         while (!h->children().empty())
                             h->remove(h->children().front().get());
                         m.touch();
                     })
                     .build();
    PatchTrackMaker maker;
    attach(maker);
    const auto h = maker.headers().lireEntete(element(*logic, logic->model().tracks().header(1)), true);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->retrait, logic->model().tracks().header(1)->frame.left());
}

TEST_F(TrackHeadersTest, StackDisclosureIsATriangleOrAButtonWithAHelpText) {
    for (auto disclosure : {TracksOptions::Disclosure::triangle, TracksOptions::Disclosure::helpButton}) {
        for (Language language : sim::allLanguages) {
            SCOPED_TRACE(sim::languageCode(language).toStdString() +
                         (disclosure == TracksOptions::Disclosure::triangle ? " triangle" : " button"));
            auto logic = LogicBuilder()
                             .language(language)
                             .stack(QStringLiteral("Drums"), 2, false)
                             .trackOptions([disclosure](TracksOptions& o) { o.disclosure = disclosure; })
                             .build();
            PatchTrackMaker maker;
            attach(maker);
            sim::TracksArea& area = logic->model().tracks();
            EXPECT_EQ(maker.headers().trianglePile(element(*logic, area.header(1))),
                      element(*logic, area.disclosure(1)));
            // The state: "AXValue" of a triangle, "AXExpanded" of a button.
            EXPECT_EQ(driver::etatTriangle(element(*logic, area.disclosure(1))), false);
            // Opening the stack flips the state read from the same disclosure, and brings
            // sub-track 2 into the list for the check that follows.
            area.setOpen(1, true);
            EXPECT_EQ(driver::etatTriangle(element(*logic, area.disclosure(1))), true);
            // A plain track has none: its mute and solo boxes do not count.
            EXPECT_FALSE(maker.headers().trianglePile(element(*logic, area.header(2))));
        }
    }
}

TEST_F(TrackHeadersTest, VisibleHeadersSkipTheDecoysOfOtherZones) {
    // The inspector, the Library, the Browser, the Smart Controls, the mixer and the tracks'
    // contents all hold elements that read as "Track 1 …", selected.
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        auto logic = LogicBuilder()
                         .language(language)
                         .on(QStringLiteral("inspector"))
                         .on(QStringLiteral("browsers"))
                         .on(QStringLiteral("smartControls"))
                         .tracks(30)
                         .build();
        logic->model().setOn(QStringLiteral("library"), true);
        PatchTrackMaker maker;
        attach(maker);
        const QList<EntetePiste> shown = maker.headers().entetesVisibles({});
        ASSERT_FALSE(shown.isEmpty());
        // The model is asked which numbers are exposed instead of assuming 1 to 30, because a
        // visible read covers only what the scroll area shows.
        EXPECT_EQ(numbers(shown), logic->model().tracks().exposedNumbers());
        EXPECT_EQ(shown.first().nom, QStringLiteral("Audio 1"));
        // The decoys read as selected, and no track was selected here, so this flag would betray a
        // header taken from another zone.
        EXPECT_FALSE(shown.first().selectionnee);
        // The search found the list and its scroll area.
        EXPECT_EQ(maker.parentEntetes(), element(*logic, logic->model().tracks().list()));
        EXPECT_EQ(maker.zoneEntetes(), element(*logic, logic->model().tracks().scrollArea()));
    }
}

TEST_F(TrackHeadersTest, FastPathReadsTheKnownParentOnly) {
    auto logic = LogicBuilder().tracks(10).build();
    PatchTrackMaker maker;
    attach(maker);
    // This first read finds the parent of the headers and the maker keeps it; the read counted
    // next depends on that. Without it both counts would include a search of the window.
    ASSERT_EQ(maker.headers().entetesVisibles({}).size(), 10);
    auto& ax = logic->accessibility();
    ax.resetCounts();
    ASSERT_EQ(maker.headers().entetesVisibles({}).size(), 10);
    const int fast = ax.requests();
    // Deep mode searches the window again.
    ax.resetCounts();
    ASSERT_EQ(maker.headers().entetesVisibles({.profond = true}).size(), 10);
    EXPECT_LT(fast, ax.requests());
    // The counts were reset just before the deep read, so the single request for the window list
    // belongs to that read alone.
    EXPECT_EQ(ax.requests(ax::attr::kWindows), 1);
}

TEST_F(TrackHeadersTest, WithoutProjectWindowNothingIsRead) {
    auto logic = LogicBuilder().tracks(3).build();
    // The window goes before the maker is attached, so there is no earlier parent to fall back on.
    // The visible read and the full scan must then both return an empty list.
    logic->model().closeWindow(logic->model().mainWindow());
    PatchTrackMaker maker;
    attach(maker);
    EXPECT_TRUE(maker.headers().entetesVisibles({}).isEmpty());
    EXPECT_TRUE(run(maker.entetesPistes()).isEmpty());
}

TEST_F(TrackHeadersTest, SlowWindowGetsASecondLongerSearch) {
    // 3000 elements lie before the Tracks area and every request takes 1 ms: the first search
    // runs out of its 4 s before it reaches the headers, the second one (12 s) reads them.
    auto logic = LogicBuilder()
                     .tracks(5)
                     .with([](sim::LogicModel& m) {
                         // The filler goes into the window's first child, ahead of the Tracks area
                         // in the order of the search. At 1 ms a request, 4 s allow about 4000
                         // requests and 12 s about 12000, so 3000 extra elements would exhaust the
                         // first budget at two requests each (6 s) and still fit in the second.
                         sim::View& bar = *m.mainWindow()->children().front();
                         for (int i = 0; i < 3000; ++i)
                             bar.add(ax::role::kStaticText);
                         m.touch();
                     })
                     .latency(0.001)
                     .build();
    PatchTrackMaker maker;
    attach(maker);
    const QList<EntetePiste> shown = maker.headers().entetesVisibles({});
    EXPECT_EQ(numbers(shown), range(1, 5));
    const QStringList lines = texts(maker);
    // The lines are indexed next, so their number is asserted. The count of elements between the
    // two checked ends is left open: it depends on how many requests each element takes.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("parcours arrêté après "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" éléments (4.0 s)"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("en-têtes : rien en 4 s, nouvel essai plus long"));
}

// ---- Every header ----------------------------------------------------------------------------

struct ScanCase {
    Language language;
    // -1 means that a negative deltaY moves down the list, which is also the direction the maker
    // assumes before it has learned better; +1 is the opposite, so its first step goes the wrong
    // way.
    double wheelSign;
    const char* start; // "top", "middle" or "bottom"
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScanCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << sim::languageCode(c.language).toStdString() << ", wheel " << c.wheelSign << ", " << c.start;
}

class FullScanTest : public TrackHeadersTest, public ::testing::WithParamInterface<ScanCase> {};

// Guards the climb that ended at its first wrong-way step (the top tracks were never read) and
// the descent that gave up at the top of the list under the other wheel convention.
TEST_P(FullScanTest, ReadsEveryHeaderOfThreeHundredTracks) {
    const ScanCase c = GetParam();
    LogicBuilder builder;
    builder.language(c.language).wheelSign(c.wheelSign).tracks(300, QStringLiteral("Voice"));
    if (QByteArray(c.start) == "middle") builder.scrolledTo(150);
    if (QByteArray(c.start) == "bottom") builder.scrolledTo(300);
    builder.selected({17, 212});
    auto logic = builder.build();

    PatchTrackMaker maker;
    const QList<EntetePiste> all = run(maker.entetesPistes());
    // Comparing the whole list checks order, gaps and duplicates at once, which matters because
    // successive steps overlap and read some headers twice.
    ASSERT_EQ(numbers(all), range(1, 300));
    for (const EntetePiste& h : all) {
        EXPECT_EQ(h.nom, QStringLiteral("Voice %1").arg(h.index));
        EXPECT_EQ(h.selectionnee, h.index == 17 || h.index == 212) << h.index;
    }
    // The direction learned is the one of this Logic.
    EXPECT_EQ(maker.sensMolette(), c.wheelSign);
    // The reading neither changed Logic's selection nor pressed anything.
    EXPECT_EQ(logic->model().tracks().selectedNumbers(), (QList<int>{17, 212}));
    EXPECT_TRUE(logic->pressed().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesWheelsStarts, FullScanTest,
    ::testing::Values(ScanCase{Language::en, -1, "top"}, ScanCase{Language::en, +1, "top"},
                      ScanCase{Language::fr, -1, "middle"}, ScanCase{Language::fr, +1, "middle"},
                      ScanCase{Language::es, -1, "top"}, ScanCase{Language::es, +1, "top"},
                      ScanCase{Language::en, -1, "middle"}, ScanCase{Language::en, +1, "middle"},
                      ScanCase{Language::fr, +1, "top"}, ScanCase{Language::es, +1, "middle"},
                      ScanCase{Language::es, -1, "bottom"}, ScanCase{Language::fr, +1, "bottom"}),
    [](const ::testing::TestParamInfo<ScanCase>& info) {
        // A test name may hold only letters, digits and underscores and must be unique, so the
        // sign is spelled out: a case at the top with wheel -1 ends in _minus_top.
        return sim::languageCode(info.param.language).toStdString() +
               (info.param.wheelSign < 0 ? "_minus_" : "_plus_") + info.param.start;
    });

TEST_F(TrackHeadersTest, ScanOfAListThatFitsMakesTwoStepsAndKeepsTheDirection) {
    auto logic = LogicBuilder().tracks(8).build();
    PatchTrackMaker maker;
    EXPECT_EQ(numbers(run(maker.entetesPistes())), range(1, 8));
    // The first step down shows nothing past track 8, so the direction is reversed for a trial;
    // the second shows nothing new either, so the direction is reversed back and the scan ends.
    // That makes two events, and the sign is -1 again.
    EXPECT_EQ(wheelEvents(), 2);
    EXPECT_EQ(maker.sensMolette(), -1.0);
}

TEST_F(TrackHeadersTest, ScanStartingAtTrackOneMakesNoClimbingStep) {
    auto logic = LogicBuilder().tracks(40).build();
    PatchTrackMaker maker;
    EXPECT_EQ(numbers(run(maker.entetesPistes())), range(1, 40));
    // The first wheel event already goes down the list.
    const auto& posted = InProcessInput::current().posted();
    const auto first = std::find_if(posted.begin(), posted.end(),
                                    [](const PostedEvent& e) { return e.type == EventType::scrollWheel; });
    ASSERT_NE(first, posted.end());
    EXPECT_LT(first->deltaY, 0);
    // Left where the reading stopped: the last track is shown.
    EXPECT_TRUE(logic->model().tracks().exposedNumbers().contains(40));
}

TEST_F(TrackHeadersTest, WheelStepsGoUnderThePointerInTheZone) {
    // Starting at track 30 forces a climb before the descent, so that both step sizes occur in one
    // scan.
    auto logic = LogicBuilder().tracks(60).scrolledTo(30).build();
    PatchTrackMaker maker;
    run(maker.entetesPistes());
    const QRectF zone = logic->model().tracks().zone();
    const auto& posted = InProcessInput::current().posted();
    for (std::size_t i = 0; i < posted.size(); ++i) {
        if (posted[i].type != EventType::scrollWheel) continue;
        // A wheel event scrolls what lies under the pointer, so each must directly follow a move;
        // this check also keeps the posted[i - 1] below within bounds.
        ASSERT_GT(i, 0u);
        EXPECT_EQ(posted[i - 1].type, EventType::mouseMoved);
        EXPECT_EQ(posted[i].position, QPointF(zone.left() + 60, zone.center().y()));
        // Climbing steps are 0.9 of the zone, descending ones 0.8 (up once at the end, to find
        // that the list ends there, and down again).
        const int climb = int(zone.height() * 0.9), descent = int(zone.height() * 0.8);
        // For a zone 400 high the steps are 360 and 320. Climbing is accepted only as positive,
        // the right sign with the default wheel; a descent step may have either sign because of
        // the trial at the end.
        EXPECT_TRUE(posted[i].deltaY == climb || std::abs(posted[i].deltaY) == descent) << posted[i].deltaY;
    }
}

TEST_F(TrackHeadersTest, SelectedVersionWinsWhenAHeaderIsReadTwice) {
    // Track 30 is selected after the first step and unselected after the second; both views of the
    // list show it (they overlap by a fifth of the zone): the unselected read must not replace the
    // selected one.
    auto logic = LogicBuilder().tracks(60).build();
    PatchTrackMaker maker;
    bool flipped = false;
    // Runs a callback on each scroll event, which lets the test change the model in the middle of
    // a scan. onScroll has to be set before the sink is added, as an empty std::function throws
    // when called.
    struct Watch final : EventSink {
        std::function<void()> onScroll;
        void scrollEvent(const ScrollEvent&) override { onScroll(); }
    } watch;
    int steps = 0;
    watch.onScroll = [&] {
        ++steps;
        auto& area = logic->model().tracks();
        if (steps == 1) area.setSelection({30});
        if (steps == 2 && !flipped) {
            area.setSelection({});
            flipped = true;
        }
    };
    InProcessInput::current().addSink(&watch);
    const QList<EntetePiste> all = run(maker.entetesPistes());
    InProcessInput::current().removeSink(&watch);
    ASSERT_EQ(numbers(all), range(1, 60));
    EXPECT_TRUE(all[29].selectionnee);
    EXPECT_TRUE(logic->model().tracks().selectedNumbers().isEmpty());
}

TEST_F(TrackHeadersTest, FoldedStacksKeepTheirNumbersOutOfTheList) {
    auto logic = LogicBuilder()
                     .tracks(3)
                     .stack(QStringLiteral("Strings"), 4, false)
                     .tracks(30, QStringLiteral("After"))
                     .stack(QStringLiteral("Brass"), 2, true, TrackKind::summingStack)
                     .build();
    PatchTrackMaker maker;
    const QList<EntetePiste> all = run(maker.entetesPistes({.avecRetrait = true}));
    // The folded stack is 4 and its four sub-tracks, 5 to 8, have no header. The 30 tracks after
    // it are 9 to 38, the open stack is 39 and its sub-tracks are 40 and 41.
    QList<int> expected = range(1, 4) + range(9, 41);
    EXPECT_EQ(numbers(all), expected);
    EXPECT_TRUE(all[3].pile);
    EXPECT_EQ(all[3].ouverte, false);
    EXPECT_EQ(all.last().nom, QStringLiteral("Brass 2"));
}

TEST_F(TrackHeadersTest, BareLabelsAndTallHeaders) {
    auto logic = LogicBuilder()
                     .language(Language::es)
                     .trackOptions([](TracksOptions& o) { o.labels = TracksOptions::Labels::bare; })
                     .with([](sim::LogicModel& m) {
                         std::vector<sim::Track> list;
                         for (int i = 1; i <= 50; ++i) {
                             sim::Track t;
                             t.name = QStringLiteral("Bajo %1").arg(i);
                             // Every third row is 90 high and the others 30, so a step of fixed
                             // length passes a varying number of headers: 300 points hold ten low
                             // rows, but only six of this mix.
                             t.height = i % 3 == 0 ? 90 : 30;
                             list.push_back(t);
                         }
                         m.tracks().setTracks(list);
                         m.tracks().scrollTo(25);
                     })
                     .wheelSign(1)
                     .build();
    PatchTrackMaker maker;
    const QList<EntetePiste> all = run(maker.entetesPistes());
    ASSERT_EQ(numbers(all), range(1, 50));
    EXPECT_EQ(all[2].nom, QStringLiteral("Bajo 3"));
    EXPECT_EQ(all[2].cadre.height(), 90);
}

} // namespace
} // namespace vl
