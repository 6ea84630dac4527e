/*
 * Checks how a player's "next sound" arrow is learned from one press, stored per instrument,
 * clicked again and followed by reading the new name. The first tests take the pieces apart: key
 * normalisation, the JSON file of arrows, the choice of text lines beside the arrow, and key
 * events. ClickWaitTest then times the wait for the user's press, and the last test joins the
 * whole loop on a simulated player. Arrow positions are fractions of the window counted from its
 * top left, while text boxes count from the bottom left, so heights are flipped wherever the two
 * meet.
 */
#include "capturesons/NextSoundArrow.h"

#include "../logic/LogicSimFixture.h"
#include "FreshCaptureSons.h"
#include "capturesons/CaptureSons.h"
#include "capturesons/KontaktMenu.h"
#include "core/JsonFile.h"
#include "input/GlobalMonitor.h"
#include "logic/KontaktLecture.h"
#include "recognition/Amelioration.h"
#include "recognition/Analyser.h"
#include "recognition/Ocr.h"
#include "sim/ArrowPlayer.h"

#include <QDir>

namespace vl {
namespace {

using KontaktLecture::Ligne;
using namespace NextSoundArrow;

class NextSoundArrowTest : public test::LogicSimTest {
protected:
    // The monitor's state is global to the process, so it is cleared after each test.
    void TearDown() override { GlobalMonitor::reset(); }
    static QStringList aside() {
        // The pattern needs something after "fleches.json.", so a file named plainly
        // "fleches.json" is not counted.
        return QDir(Amelioration::dossier()).entryList({QStringLiteral("fleches.json.*")}, QDir::Files);
    }

    test::FreshCaptureSons m_capture;
};

// Spaces and tabs are trimmed at both ends and letters are lowered, but a line feed stays part of
// the key. An empty name gives an empty key.
TEST(ArrowKeys, Normalised) {
    struct Row {
        const char* key;
        const char* stored;
    } rows[] = {
        {"Kontakt 7", "kontakt 7"},
        {"  kontakt 7 ", "kontakt 7"},
        {"\tKONTAKT 7\t", "kontakt 7"},
        {"Kontakt 7\n", "kontakt 7\n"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(cle(QString::fromUtf8(row.key)), QString::fromUtf8(row.stored));
    }
}

// Storing, looking up and forgetting go through the same normalised key, so the three spellings
// used here reach one entry. The exact bytes pin the file format: sorted keys, four-space
// indentation and a final line feed. Forgetting one instrument leaves the others in place.
TEST_F(NextSoundArrowTest, RememberedPerInstrument) {
    EXPECT_TRUE(fleches().isEmpty());
    EXPECT_EQ(fleche(QStringLiteral("Kontakt 7")), std::nullopt);
    retenirFleche(QStringLiteral("Kontakt 7"), {0.8, 0.3});
    retenirFleche(QStringLiteral("Arturia Pigments"), {0.5, 0.25});
    EXPECT_EQ(fleche(QStringLiteral("  kontakt 7 ")), QPointF(0.8, 0.3));
    EXPECT_EQ(test::readAll(fichier()), QByteArray("{\n"
                                                   "    \"arturia pigments\": [\n"
                                                   "        0.5,\n"
                                                   "        0.25\n"
                                                   "    ],\n"
                                                   "    \"kontakt 7\": [\n"
                                                   "        0.8,\n"
                                                   "        0.3\n"
                                                   "    ]\n"
                                                   "}\n"));
    oublierFleche(QStringLiteral("KONTAKT 7"));
    EXPECT_EQ(fleche(QStringLiteral("Kontakt 7")), std::nullopt);
    EXPECT_EQ(fleches().keys(), QStringList{QStringLiteral("arturia pigments")});
}

// Two kinds of bad content behave differently. An array of numbers with the wrong length still
// decodes: the table keeps it, but fleche gives nothing for it. Content of another shape makes the
// whole file unreadable, so the table comes back empty.
TEST_F(NextSoundArrowTest, EntriesThatAreNotTwoNumbers) {
    struct Row {
        const char* why;
        const char* file;
        bool table; // the file decodes as a table
    } rows[] = {
        {"three numbers", R"({"kontakt 7": [0.1, 0.2, 0.3]})", true},
        {"one number", R"({"kontakt 7": [0.1]})", true},
        {"an empty array", R"({"kontakt 7": []})", true},
        {"a string in the array", R"({"kontakt 7": [0.1, "a"]})", false},
        {"an object for a value", R"({"kontakt 7": {"x": 0.1, "y": 0.2}})", false},
        {"an array at the top", R"([[0.1, 0.2]])", false},
        {"not JSON", "{kontakt", false},
        {"empty file", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The folder is emptied for each row; otherwise files moved aside by earlier rows would
        // add to the count below.
        QDir(Amelioration::dossier()).removeRecursively();
        ASSERT_TRUE(test::writeAll(fichier(), QByteArray(row.file)));
        EXPECT_EQ(fleche(QStringLiteral("Kontakt 7")), std::nullopt);
        EXPECT_EQ(fleches().isEmpty(), !row.table);
        retenirFleche(QStringLiteral("Opus"), {0.9, 0.1});
        EXPECT_EQ(fleche(QStringLiteral("opus")), QPointF(0.9, 0.1));
        // A file that did not decode is moved aside, never written over; a table keeps its entries.
        EXPECT_EQ(aside().size(), row.table ? 0 : 1);
        // With a decoded table the odd "kontakt 7" entry survives beside "opus", which makes two.
        // After a file that did not decode, "opus" is alone.
        EXPECT_EQ(fleches().size(), row.table ? 2 : 1);
    }
}

TEST(ArrowRow, Candidates) {
    // The arrow's height of 0.3 counts from the top, so its row lies at 1 - 0.3 = 0.7 in the
    // boxes' coordinates. A box at y 0.68 with height 0.02 has its centre at 0.69, close enough;
    // one at 0.66 has it at 0.67, too far. Both side limits are strict: a line must start beyond
    // 0.15 and end before the arrow's 0.8, so 0.3 + 0.5 is refused.
    const QPointF arrow(0.8, 0.3);
    // Boxes normalised with the origin at the bottom left: (x, y, width, height).
    struct Row {
        const char* why;
        const char* text;
        QRectF box;
        bool candidate;
    } rows[] = {
        {"centre at 0.69: 0.01 from the row", "Violins Long", {0.3, 0.68, 0.3, 0.02}, true},
        {"centre at 0.67: 0.03 from the row", "Violins Long", {0.3, 0.66, 0.3, 0.02}, false},
        {"starts at exactly 0.15", "Violins Long", {0.15, 0.68, 0.3, 0.02}, false},
        {"starts just right of the strip", "Violins Long", {0.151, 0.68, 0.3, 0.02}, true},
        {"ends at the arrow", "Violins Long", {0.3, 0.68, 0.5, 0.02}, false},
        {"ends right of the arrow", "Violins Long", {0.3, 0.68, 0.6, 0.02}, false},
        {"no two letters in a row", "A 1 B 2", {0.3, 0.68, 0.3, 0.02}, false},
        {"a snapshot label", "Snapshot", {0.3, 0.68, 0.3, 0.02}, false},
        {"no snapshot, after a mark", "▾ No Snapshot", {0.3, 0.68, 0.3, 0.02}, false},
        {"a percentage", "Reverb 75 %", {0.3, 0.68, 0.3, 0.02}, false},
        {"snapshot later in the name", "Strings Snapshot", {0.3, 0.68, 0.3, 0.02}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(candidat(Ligne{QString::fromUtf8(row.text), row.box}, arrow), row.candidate);
    }
}

// The row holds two usable names and a percentage that candidat refuses. The longer name wins, and
// cleaning drops its leading "01." and its trailing ellipsis.
TEST_F(NextSoundArrowTest, ReadingTheNextName) {
    const QPointF arrow(0.8, 0.3);
    const QList<Ligne> row{
        {QStringLiteral("Violins"), {0.3, 0.68, 0.1, 0.02}},
        {QStringLiteral("01. Violins Long Sordino…"), {0.3, 0.68, 0.3, 0.02}},
        {QStringLiteral("75 %"), {0.6, 0.68, 0.05, 0.02}},
    };
    // A player other than Kontakt: the general reading alone, whatever the row holds.
    const std::optional<QString> general = KontaktLecture::analyser(row, QStringLiteral("Opus"));
    EXPECT_EQ(lireSuivant(row, QStringLiteral("Opus"), arrow), general);

    // Kontakt: the longest line of the row, cleaned, when the general reading gives nothing or
    // comes from the instrument list.
    const std::optional<QString> kontakt = KontaktLecture::analyser(row, QStringLiteral("Kontakt 8"));
    // The source describes the latest reading and takes no argument, so it is saved before
    // lireSuivant runs.
    const QString origine = KontaktLecture::origine();
    const std::optional<QString> read = lireSuivant(row, QStringLiteral("Kontakt 8"), arrow);
    // The expectation follows what the general reading gave: a name from a source other than the
    // instrument list has priority over the arrow's row.
    if (kontakt && origine != QLatin1String("liste")) {
        EXPECT_EQ(read, kontakt) << "a reading of another source is kept";
    } else {
        EXPECT_EQ(read, QStringLiteral("Violins Long Sordino"));
        EXPECT_TRUE(KontaktLecture::releve().last().startsWith(
            QStringLiteral("capture : nom lu sur la rangée de la flèche : « Violins Long Sordino »")));
    }

    // Nothing on the row: the general reading, even when it found nothing.
    const QList<Ligne> elsewhere{{QStringLiteral("Violins Long"), {0.3, 0.1, 0.3, 0.02}}};
    EXPECT_EQ(lireSuivant(elsewhere, QStringLiteral("Kontakt 8"), arrow),
              KontaktLecture::analyser(elsewhere, QStringLiteral("Kontakt 8")));
}

// Exactly two events are posted, so the modifiers travel as flags on the key itself and not as key
// presses of their own. The release carries them too.
TEST_F(NextSoundArrowTest, KeysCarryExactlyTheirFlags) {
    toucheMod(5, EventFlags::command | EventFlags::shift);
    const auto& posted = m_input.input().posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, EventType::keyDown);
    EXPECT_EQ(posted[1].type, EventType::keyUp);
    for (const PostedEvent& e : posted) {
        EXPECT_EQ(e.keyCode, 5);
        EXPECT_EQ(e.flags, EventFlags::command | EventFlags::shift);
    }
}

// The instrument window's frame: (100, 200) to (700, 600), Accessibility's coordinates.
class ClickWaitTest : public NextSoundArrowTest {
protected:
    void SetUp() override {
        sim::Track t;
        t.name = QStringLiteral("Strings");
        t.instrument = sim::Plugin{QStringLiteral("Kontakt 8"), false};
        logic = sim::LogicBuilder().track(t).build();
        sim::Window& w = logic->model().pluginWindows().open(t.name, t.instrument.name);
        // These numbers are what the expected fractions below are computed from; the wait divides
        // a press's offset by this size.
        w.frame = QRectF(100, 200, 600, 400);
        window = ax::Element::make(logic->pid(), w.id());
    }
    // Starts the wait, then runs `during` at each given time before running it to its end.
    std::optional<QPointF> wait(const std::vector<std::pair<double, std::function<void()>>>& during) {
        // Times in `during` count from the start of this wait, not from the start of the test, so
        // several waits can follow each other in one test.
        const double start = env.clock().now();
        for (const auto& [at, step] : during)
            env.clock().schedule(at, step);
        std::optional<QPointF> got = test::run(env.clock(), attendreClic(window));
        took = env.clock().now() - start;
        return got;
    }
    // Stands in for the system's mouse monitor by reporting a press at a screen point.
    void press(QPointF p) { GlobalMonitor::noteLeftPress(p); }

    std::unique_ptr<sim::SimulatedLogic> logic;
    ax::Element window;
    double took = 0;
};

// The press at (160, 500) gives (160 - 100) / 600 = 0.1 and (500 - 200) / 400 = 0.75, with the
// height counted from the top. The tiny margin on the time absorbs rounding in the sums of the
// clock's steps.
TEST_F(ClickWaitTest, ThePressInsideTheWindow) {
    // Two presses between two polls: the second one counts.
    std::optional<QPointF> got = wait({{0.23,
                                        [&] {
                                            press({400, 300});
                                        }},
                                       {0.26, [&] {
                                            press({160, 500});
                                        }}});
    EXPECT_EQ(got, QPointF(0.1, 0.75));
    EXPECT_LE(took, 0.3 + 1e-9);
    // A finished wait must leave no monitor installed, or presses would go on being collected.
    EXPECT_EQ(GlobalMonitor::count(), 0u);

    // A press outside is not taken; the wait goes on to the one inside.
    got = wait({{1.0,
                 [&] {
                     press({50, 300});
                 }},
                {2.0,
                 [&] {
                     press({700, 300});
                 }},
                {3.0, [&] {
                     press({400, 400});
                 }}});
    EXPECT_EQ(got, QPointF(0.5, 0.5));
    EXPECT_GE(took, 3.0);
}

// A wait can end without a press in three ways: a stop request, the deadline, and a monitor that
// may not be installed. The last one does not return early.
TEST_F(ClickWaitTest, StopAndTimeOut) {
    std::optional<QPointF> got = wait({{5.0, [] { CaptureSons::current().arret = true; }}});
    EXPECT_EQ(got, std::nullopt);
    EXPECT_LE(took, 5.1 + 1e-9);
    // The stop flag belongs to the capture and outlives the wait; left set, it would end the next
    // one as well.
    CaptureSons::current().arret = false;

    // The press is due one second after the deadline, so it must not count.
    got = wait({{61.0, [&] { press({400, 300}); }}});
    EXPECT_EQ(got, std::nullopt) << "the wait runs out after 60 s";
    EXPECT_NEAR(took, 60.0, 0.11);

    GlobalMonitor::setAllowed(false);
    got = wait({{1.0, [&] { press({400, 300}); }}});
    EXPECT_EQ(got, std::nullopt) << "no monitor: the wait runs to its deadline";
    EXPECT_NEAR(took, 60.0, 0.11);
    EXPECT_EQ(GlobalMonitor::count(), 0u);
}

// A player stepped through by its arrow, taught by one press of the user and read back by the
// text recognition of its window.
TEST_F(NextSoundArrowTest, SteppingThroughAPlayerByItsArrow) {
    using Arrow = sim::ArrowPlayer::Arrow;
    // Each list in `read` starts with the name seen after the first click, not with the sound
    // shown at the start. The last row shows that the same name read twice does not prove that the
    // player has reached its end: "Celesta" still follows.
    struct Row {
        const char* why;
        QStringList sounds;
        Arrow arrow;
        QStringList read; // after each click
    } rows[] = {
        {"advances, then stays on the last",
         {"Violins Long", "Violins Short", "Cellos Pizzicato"},
         Arrow::advances,
         {"Violins Short", "Cellos Pizzicato", "Cellos Pizzicato"}},
        {"does nothing", {"Violins Long", "Violins Short"}, Arrow::nothing, {"Violins Long"}},
        {"wraps", {"Violins Long", "Cellos Pizzicato"}, Arrow::wraps, {"Cellos Pizzicato", "Violins Long"}},
        {"a name twice in a row",
         {"Harp Glissando", "Harp Glissando", "Celesta"},
         Arrow::advances,
         {"Harp Glissando", "Celesta"}},
    };
    sim::Track t;
    t.name = QStringLiteral("Strings");
    t.instrument = sim::Plugin{QStringLiteral("Kontakt 8"), false};
    auto logic = sim::LogicBuilder().track(t).build();
    CaptureSons::current().logic = std::make_shared<RunningApplication>(logic->application());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The table on disk outlives the row, so the position taught for the previous player is
        // dropped before the new one is learned.
        oublierFleche(t.instrument.name);
        sim::ArrowPlayer::Options options;
        options.sounds = row.sounds;
        options.arrow = row.arrow;
        sim::ArrowPlayer player(*logic, t.name, options);
        const ax::Element window = ax::Element::make(logic->pid(), player.window().id());

        // The user shows the arrow once.
        env.clock().schedule(0.5, [&] { GlobalMonitor::noteLeftPress(player.arrowOnScreen()); });
        const std::optional<QPointF> taught = test::run(env.clock(), attendreClic(window));
        ASSERT_TRUE(taught.has_value());
        retenirFleche(t.instrument.name, *taught);
        const std::optional<QPointF> arrow = fleche(t.instrument.name);
        ASSERT_TRUE(arrow.has_value());

        const QRectF frame = player.window().frame;
        for (const QString& expected : row.read) {
            // Undoes the division made while learning. With the frame used in ClickWaitTest, the
            // fraction (0.1, 0.75) would give x = 100 + 0.1 * 600 = 160 and y = 200 + 0.75 * 400 =
            // 500, the point first pressed.
            test::run(env.clock(), KontaktMenu::cliquer({frame.left() + arrow->x() * frame.width(),
                                                         frame.top() + arrow->y() * frame.height()}));
            // Simulated time must pass between the click and the reading, so that the window can
            // show its new sound.
            env.clock().advance(0.3);
            const QList<Ligne> lines = test::run(env.clock(), KontaktLecture::ocr(t.name, logic->pid()));
            EXPECT_EQ(lireSuivant(lines, t.instrument.name, *arrow), expected);
        }
    }
    // The simulated Logic is local to this test, whereas the capture lives as long as the fixture,
    // so the capture lets go of the application first.
    CaptureSons::current().logic.reset();
}

} // namespace
} // namespace vl
