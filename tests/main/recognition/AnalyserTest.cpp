/*
 * Checks how an instrument name is picked from recognised text lines by their position, wording
 * and background level. The first tests call the three Kontakt readers one by one (rack, browser
 * list, header) with lines placed just inside or outside their limits. The last test goes through
 * analyser, which chooses between those readers, a learned rule, built-in rules and a general
 * guess. It also checks origine and generique, which tell where the latest answer came from.
 */
#include "recognition/Analyser.h"
#include "Lines.h"
#include "LogicTest.h"
#include "logic/KontaktLecture.h"
#include "recognition/KontaktReaders.h"
#include "recognition/ReglesLecture.h"

namespace vl {
namespace {

using namespace KontaktLecture;
using test::line;

// Moves a value just past a limit, so that floating-point rounding cannot decide on which side a
// boundary case falls.
constexpr double hair = 1e-9;

// A line by its bottom edge, as the Kontakt readers measure gaps.
Ligne box(const char* text, double left, double bottom, double height = 0.02, double fond = -1) {
    // The y value is the bottom edge and y grows upwards, so the visual top is bottom + height:
    // 0.48 + 0.02 = 0.5. QRectF::top() returns y, which here is the lower edge. A fond of -1 marks
    // a background that was not measured.
    return {QString::fromUtf8(text), QRectF(left, bottom, 0.2, height), fond};
}

// Joins the whole log, so a comparison also catches extra lines; an empty string means nothing was
// logged.
QString log() {
    return releve().join(QLatin1Char('\n'));
}

class KontaktReadersTest : public test::LogicTest {};

// Kontakt's rack view: "out" label at x 0.5 with its top at 0.5, channel field to its left.
TEST_F(KontaktReadersTest, RackSlot) {
    // Its top is at 0.5, and a name's gap is its bottom minus that: 0.51 gives 0.01 and is
    // accepted, while 0.535 sits on the limit of 0.035.
    const Ligne out = box("out", 0.5, 0.48);
    const Ligne omni = box("omni", 0.3, 0.48);
    // An unset name means the reader must find nothing. In the tail rows, "Ensemble Long" has 13
    // of the 21 characters of the full name and replaces it. "Long" has 4 and "ong" 3, both under
    // half, so the full name stays. In the smallest-gap row the candidates lie 0.02 and 0.005
    // above the label, and the nearer one wins.
    struct Row {
        const char* why;
        QList<Ligne> lines;
        std::optional<const char*> name;
    } rows[] = {
        {"name just above", {out, omni, box("Grand Piano", 0.32, 0.5 + 0.01)}, "Grand Piano"},
        {"gap of 0.035 is too far", {out, omni, box("Grand Piano", 0.32, 0.535 + hair)}, std::nullopt},
        {"gap just under 0.035", {out, omni, box("Grand Piano", 0.32, 0.535 - hair)}, "Grand Piano"},
        {"channel field off centre",
         {out, box("omni", 0.3, 0.48 + 0.012 + hair), box("Grand Piano", 0.32, 0.51)},
         std::nullopt},
        {"a channel number", {out, box("12", 0.3, 0.48), box("Grand Piano", 0.32, 0.51)}, "Grand Piano"},
        {"a port and channel", {out, box("B 3", 0.3, 0.48), box("Grand Piano", 0.32, 0.51)}, "Grand Piano"},
        {"the smallest gap",
         {out, omni, box("Upper Name", 0.32, 0.52), box("Lower Name", 0.32, 0.505)},
         "Lower Name"},
        {"the tail shown elsewhere",
         {out, omni, box("Strings Ensemble Long", 0.32, 0.51), box("Ensemble Long", 0.1, 0.9)},
         "Ensemble Long"},
        {"a tail of three characters",
         {out, omni, box("Strings Ensemble Long", 0.32, 0.51), box("ong", 0.1, 0.8)},
         "Strings Ensemble Long"},
        {"a tail shorter than half",
         {out, omni, box("Strings Ensemble Long", 0.32, 0.51), box("Long", 0.1, 0.9)},
         "Strings Ensemble Long"},
        {"tool words", {out, omni, box("+ Instrument", 0.32, 0.51)}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Name got = kontaktEmplacement(row.lines);
        EXPECT_EQ(got, row.name ? std::optional(QString::fromUtf8(*row.name)) : std::nullopt);
    }
}

TEST_F(KontaktReadersTest, TwoInstrumentsInTheRack) {
    // The lower instrument is listed first, so taking the first match in list order would give
    // Lower Bass. Both names have the same gap of 0.01, which leaves height in the rack to decide:
    // Upper Keys stands at 0.51, Lower Bass at 0.31.
    const QList<Ligne> lines = {box("out", 0.5, 0.28), box("omni", 0.3, 0.28), box("Lower Bass", 0.32, 0.31),
                                box("out", 0.5, 0.48), box("1", 0.3, 0.48),    box("Upper Keys", 0.32, 0.51)};
    EXPECT_EQ(kontaktEmplacement(lines), QStringLiteral("Upper Keys"));
    // The choice is logged with the number of instruments, so an ambiguous rack can be recognised
    // afterwards.
    EXPECT_EQ(
        log(),
        QStringLiteral(
            "Kontakt (emplacement) : « Upper Keys » (2 instruments dans le rack, le premier est pris)"));
}

// Kontakt's browser: "Search" at the top, "12 presets" at the bottom, rows between.
TEST_F(KontaktReadersTest, BrowserList) {
    const Ligne search = box("Search", 0.1, 0.9);
    const Ligne presets = box("12 presets", 0.1, 0.1);
    // Builds one row per background value, going down from 0.8 in steps of 0.05, so the third
    // value belongs to "Row 2" at 0.7. The two anchors are included, and the rows stay between
    // them.
    const auto rows = [&](QList<double> fonds) {
        QList<Ligne> out = {search, presets};
        for (int i = 0; i < fonds.size(); ++i)
            out.append(
                box(qPrintable(QStringLiteral("Row %1").arg(i)), 0.11, 0.8 - i * 0.05, 0.02, fonds[i]));
        return out;
    };
    // A row is picked when its background stands out from the median. With 0.2, 0.2, 0.5, 0.2 the
    // median is 0.2 and Row 2 is 0.3 above it. With 0.25, 0.25 and just under 0.28 the lead stays
    // below 0.03, so nothing is picked, although the log rounds the value to 0.280. Two measured
    // rows are too few to judge, and a row at -1 does not count as a third.
    struct Row {
        const char* why;
        QList<Ligne> lines;
        std::optional<const char*> name;
        const char* log;
    } cases[] = {
        {"the brightest row", rows({0.2, 0.2, 0.5, 0.2}), "Row 2",
         "Kontakt (liste) : « Row 2 » surlignée (fond 0.500, médiane 0.200)"},
        {"two rows", rows({0.2, 0.5}), std::nullopt, "Kontakt (liste) : 2 ligne(s) dans la liste"},
        {"unmeasured rows are not rows", rows({0.2, -1, 0.5}), std::nullopt,
         "Kontakt (liste) : 2 ligne(s) dans la liste"},
        {"just 0.03 above the median", rows({0.25, 0.25, 0.28 - hair}), std::nullopt,
         "Kontakt (liste) : aucune ligne surlignée (fonds 0.250…0.280)"},
        {"no preset count", {search, box("Row", 0.11, 0.5, 0.02, 0.9)}, std::nullopt, ""},
    };
    for (const Row& c : cases) {
        SCOPED_TRACE(c.why);
        // Gives each case its own session, so the log compared below holds only what this call
        // wrote.
        test::FreshLogicSession fresh;
        const Name got = kontaktListe(c.lines);
        EXPECT_EQ(got, c.name ? std::optional(QString::fromUtf8(*c.name)) : std::nullopt);
        // Without a preset count the reader must stay silent as well as find nothing, hence the
        // empty expected log in that case.
        EXPECT_EQ(log(), QString::fromUtf8(c.log));
    }
}

// Kontakt's instrument header: "Output:" with its top at 0.5, the name above it.
TEST_F(KontaktReadersTest, InstrumentHeader) {
    // Bottom 0.48 plus height 0.02 puts its top at 0.5, so "Cellos Legato" at 0.51 has a gap of
    // 0.01.
    const Ligne output = box("Output: st.1", 0.3, 0.48);
    // The gap that is allowed depends on the anchor: 0.01 is fine above "Output:" but too close
    // above "MIDI Ch", where 0.04 is accepted. "new (default)" works the other way round, with the
    // name below it. "Default" and "No Snapshot" are not taken as names; for "Default" the reader
    // goes on to the line above and strips its number, so "03 Cellos" gives "Cellos".
    struct Row {
        const char* why;
        QList<Ligne> lines;
        std::optional<const char*> name;
    } rows[] = {
        {"name above Output", {output, box("Cellos Legato", 0.32, 0.51)}, "Cellos Legato"},
        {"misread Uutput",
         {box("Uutput: st.1", 0.3, 0.48), box("Cellos Legato", 0.32, 0.51)},
         "Cellos Legato"},
        {"a line with a colon", {output, box("Voices: 0", 0.32, 0.51)}, std::nullopt},
        {"Default with a numbered line above",
         {output, box("Default", 0.32, 0.51), box("03 Cellos", 0.33, 0.55)},
         "Cellos"},
        {"No Snapshot alone", {output, box("No Snapshot", 0.32, 0.51)}, std::nullopt},
        {"under new (default)",
         {box("new (default)", 0.3, 0.6), box("Harp Gliss", 0.31, 0.56)},
         "Harp Gliss"},
        {"MIDI Ch anchor needs a gap",
         {box("MIDI Ch: A 1", 0.3, 0.48), box("Close Name", 0.32, 0.5 + 0.01)},
         std::nullopt},
        {"MIDI Ch anchor", {box("MIDI Ch: A 1", 0.3, 0.48), box("Far Name", 0.32, 0.5 + 0.04)}, "Far Name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Calls the header reader directly, so neither the list reader nor a guess can supply the
        // name.
        EXPECT_EQ(kontakt(row.lines), row.name ? std::optional(QString::fromUtf8(*row.name)) : std::nullopt);
    }
}

class AnalyserTest : public test::LogicTest {
protected:
    void SetUp() override {
        env.defaults().setValue(QStringLiteral("nettoyageSINE528"), true);
        env.defaults().setValue(QStringLiteral("nettoyageKontakt529"), true);
    }
};

TEST_F(AnalyserTest, DispatchOrder) {
    // Used for both Kontakt and Zebra: the same lines are a header reading for the first and only
    // a guess for the second.
    const QList<Ligne> header = {box("Output: st.1", 0.3, 0.48), box("Header Name", 0.32, 0.51)};
    // Has the three measured rows the list reader needs; Row B at 0.6 stands out from a median of
    // 0.2.
    const QList<Ligne> list = {box("Search", 0.1, 0.9), box("12 presets", 0.1, 0.1),
                               box("Row A", 0.11, 0.8, 0.02, 0.2), box("Row B", 0.11, 0.7, 0.02, 0.6),
                               box("Row C", 0.11, 0.6, 0.02, 0.2)};
    // The same line gives "Bar Name" for Zebra and nothing for Kontakt 8, which shows that Kontakt
    // is kept out of the general guess.
    const QList<Ligne> topBar = {line("Bar Name", 0.4, 0.1)};
    // The answer is the line after the heading, not the heading itself, and it does not count as a
    // guess even though Zebra has no reader of its own here.
    const QList<Ligne> sineWindow = {line("Loaded Articulations", 0.2, 0.3), line("Legato", 0.2, 0.4)};
    const QList<Ligne> playWindow = {line("Hollywood Strings", 0.6, 0.1)};
    // Lines, player and expected outcome belong together: "Hollywood Strings" is a firm answer for
    // Play and EastWest Play but a guess for Player X, so a name that merely starts with "Play" is
    // not enough. When both Kontakt layouts are present, the list wins over the header.
    struct Row {
        const char* why;
        const char* player;
        QList<Ligne> lines;
        std::optional<const char*> name;
        const char* origine;
        bool generique;
    } rows[] = {
        {"no lines", "Kontakt 7", {}, std::nullopt, "règle intégrée", false},
        {"no lines, unknown player", "Zebra", {}, std::nullopt, "règle intégrée", false},
        {"list before header", "Kontakt 8", header + list, "Row B", "liste", false},
        {"header", "Kontakt 8", header, "Header Name", "en-tête Kontakt", false},
        {"Kontakt gets no guess", "Kontakt 8", topBar, std::nullopt, "règle intégrée", false},
        {"Play", "Play", playWindow, "Hollywood Strings", "règle intégrée", false},
        {"EastWest Play", "EastWest Play", playWindow, "Hollywood Strings", "règle intégrée", false},
        {"Player X is no Play: a guess", "Player X", playWindow, "Hollywood Strings", "règle intégrée", true},
        {"Loaded Articulations", "Zebra", sineWindow, "Legato", "règle intégrée", false},
        {"a guess from the header", "Zebra", header, "Header Name", "règle intégrée", true},
        {"a guess from the top bar", "Zebra", topBar, "Bar Name", "règle intégrée", true},
        {"a rule", "Taught", {line("Ruled Name", 0.45, 0.45)}, "Ruled Name", "règle apprise", false},
    };
    ReglesLecture::Regle rule;
    // Written in lower case while the row uses "Taught", so the match between rule and player must
    // ignore case.
    rule.lecteur = QStringLiteral("taught");
    rule.x1 = rule.y1 = 1;
    // Saved before the loop so that analyser can find it. The rule stays in place for all rows,
    // and the other players must still be answered without it.
    ReglesLecture::ecrireFichier({1, {rule}}, ReglesLecture::fichierAppris());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Name got = analyser(row.lines, QString::fromUtf8(row.player));
        EXPECT_EQ(got, row.name ? std::optional(QString::fromUtf8(*row.name)) : std::nullopt);
        // Both values describe the latest analyser call, so they are read straight after it. The
        // row order shows that they are set anew each time: a row without a name follows the
        // Kontakt header, and firm answers follow guesses.
        EXPECT_EQ(origine(), QString::fromUtf8(row.origine));
        EXPECT_EQ(generique(), row.generique);
    }
}

} // namespace
} // namespace vl
