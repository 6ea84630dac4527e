/*
 * Runs the latency measuring tool against a simulated instrument and checks what its user would
 * see: exit status, console lines and JSON results. The first tests call the pure rules directly;
 * the others mostly write a SimuPatch to disk, hand its path to runTool, then read the fixture's
 * lines and the result files. The fixture also holds the clock (timeline), the tool's settings
 * (mesure), the component registry and the sleep inhibitor, which a test sets up before the run
 * that needs them. The lines are those of the latest run, while the timeline keeps advancing from
 * one run to the next.
 */
#include "MeasuringRun.h"
#include "MesureTestEnv.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::SimuArticulation;
using test::SimuPatch;
using Switch = SimuArticulation::Switch;

// Puts all the given keys into one articulation, as "Note On" outputs of value 127. The difference
// matters to the callers: keyswitched({24, 30}) is one articulation with two outputs, while two
// calls make two articulations.
Articulation keyswitched(std::initializer_list<int> keys) {
    Articulation a;
    for (int k : keys)
        a.sorties.push_back(Sortie{QStringLiteral("Note On"), k, 127});
    return a;
}

// The keyswitches of all articulations together form one span from lowest to highest key, and
// candidates inside it are dropped, not just the exact keys. With 50 and 70, the candidates 67,
// 60, 55, 64 and 52 go, and 72, 48, 76, 43, 79, 38 stay in their order. With 36 in one
// articulation and 84 in another the span covers the whole list, and 67 alone comes back instead
// of an empty list. "Note ON" and "Note On" count alike.
TEST(MeasuringRunRules, TestNotesStayClearOfTheKeyswitches) {
    // The order is the order of trial, so the comparison below is exact. For keyswitches 96 to 100
    // the leading 67 gives way to 48, while the later 48 keeps its place: a key may therefore
    // occur twice among the candidates.
    const std::vector<int> all{67, 60, 55, 72, 64, 52, 48, 76, 43, 79, 38};
    const struct {
        const char* name;
        std::vector<Articulation> articulations;
        int note;
        std::vector<int> candidates;
    } cases[] = {
        {"no keyswitch", {Articulation{}}, 67, all},
        {"keyswitches 24 to 35", {keyswitched({24, 30}), keyswitched({35})}, 67, all},
        {"keyswitches 96 to 100", {keyswitched({96, 100})}, 48, {48, 60, 55, 72, 64, 52, 48, 76, 43, 79, 38}},
        {"keyswitches 36 to 84", {keyswitched({36}), keyswitched({84})}, 67, {67}},
        {"keyswitches 50 to 70", {keyswitched({50, 70})}, 67, {72, 48, 76, 43, 79, 38}},
        {"written Note ON",
         {Articulation{QStringLiteral("a"),
                       {{QStringLiteral("Note ON"), 50, 0}, {QStringLiteral("Note On"), 70, 0}}}},
         67,
         {72, 48, 76, 43, 79, 38}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestNotes notes = chooseTestNotes(c.articulations);
        EXPECT_EQ(notes.note, c.note);
        EXPECT_EQ(notes.candidates, c.candidates);
    }
}

// Falls back to 20 s when the value is absent, empty, not a number, infinite or negative, so a bad
// argument can neither skip the warm-up nor make it endless. Fractions are kept (7.5), and a
// doubled "=" is tolerated: "--prechauffe==12" gives 12.
TEST(MeasuringRunRules, WarmUpSeconds) {
    const struct {
        const char* argument;
        double seconds;
    } cases[] = {
        {"--prechauffe", 20},      {"--prechauffe=", 20},    {"--prechauffe=abc", 20},
        {"--prechauffe=7.5", 7.5}, {"--prechauffe=inf", 20}, {"--prechauffe=-3", 20},
        {"--prechauffe==12", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_DOUBLE_EQ(secondesDePrechauffage(QString::fromLatin1(c.argument)), c.seconds);
    }
}

// Works on the distances between successive positions, not on the positions themselves. 100, 356,
// 868 has steps 256 and 512, whose common divisor is 256; the starting offset of 100 plays no
// part. The steps 512, 512, 1024 give 512. With fewer than two positions there is no step, and the
// result is 0.
TEST(MeasuringRunRules, BlockSizeIsTheCommonDivisorOfTheSteps) {
    EXPECT_EQ(renderBlockSize({0, 512, 1024, 2048}), 512);
    EXPECT_EQ(renderBlockSize({100, 356, 868}), 256);
    EXPECT_EQ(renderBlockSize({7}), 0);
    EXPECT_EQ(renderBlockSize({}), 0);
}

// Pins the exact layout of the console texts, because the tests of whole runs below search the
// printed lines by these prefixes and columns.
TEST(MeasuringRunRules, ConsoleTexts) {
    const Articulation a{QStringLiteral("Legato"),
                         {{QStringLiteral("Note On"), 24, 127}, {QStringLiteral("Controller"), 32, 5}}};
    // Outputs appear in their stored order, as status, number and value, joined by a comma.
    EXPECT_EQ(outputsText(a), QStringLiteral("Note On 24/127, Controller 32/5"));
    // Delays are rounded to whole milliseconds (41.6 becomes 42, 58.4 becomes 58) and levels to
    // one decimal (-11.04 becomes -11.0). Of the three levels, the second is printed as the RMS
    // over 400 ms and the third as the peak; the first does not appear. A transition end that was
    // not found prints as "?".
    Onset onset{41.6, Niveaux{-12.3, -11.04, -6.0}};
    EXPECT_EQ(passLine(QStringLiteral("Legato"), 64, onset,
                       {{QStringLiteral("moyen"), Transition{58.4, std::nullopt}}}),
              QStringLiteral(
                  "  Legato                             CC1=64 : 42 ms (RMS 400 ms -11.0 dBFS, crête -6.0) | "
                  "moyen : 58→?"));
    // The name column is 34 characters wide: shorter names are padded, longer ones cut, so the 40
    // letters here lose 6. An onset without a delay prints "silence" and no levels.
    EXPECT_EQ(passLine(QString(40, u'x'), 110, Onset{}, {}),
              QStringLiteral("  ") + QString(34, u'x') + QStringLiteral(" CC1=110 : silence"));
}

// ---------------------------------------------------------------------------------------------
// Runs on the simulated instrument.

class MeasuringRunTest : public test::MesureTest {
protected:
    // Passed to the tool as its second argument. It is the tool that creates the folder, and the
    // tests of refused runs rely on this when they check that it does not exist.
    QString out() const { return path(QStringLiteral("mesures")); }

    // Writes the patch, runs the tool on it and returns the parsed result file, which the tool
    // names after the patch. The package and the folder must come before the options, since the
    // second argument is taken as the folder whatever it looks like. A status other than 0 is
    // recorded with the console lines, but the test goes on and reads the file all the same.
    QJsonObject measure(const SimuPatch& patch, QStringList options = {QStringLiteral("--auto")}) {
        const QString package = patch.write(path(QStringLiteral("patches")));
        const int status = runTool(QStringList{package, out()} + options);
        EXPECT_EQ(status, 0) << lines.join(u'\n').toStdString();
        return readJson(QDir(out()).filePath(patch.nom + QStringLiteral(".json")));
    }

    static QJsonObject byName(const QJsonObject& result, const QString& name) {
        for (const auto& m : result[QStringLiteral("mesures")].toArray())
            if (m.toObject()[QStringLiteral("articulation")].toString() == name) return m.toObject();
        return {};
    }
};

// Four articulations whose delays lie far enough apart to tell them from each other: at the same
// CC1 value, neighbours differ by 24 ms or more. If a switch failed and another articulation
// sounded, the measured delay would miss the 1 ms tolerance of the accuracy test by a wide margin.
SimuPatch fourArticulations(Switch kind, const QString& status = {}) {
    const double at64[] = {12.3, 47.8, 95.5, 160.2};
    const double at110[] = {9.1, 33.3, 70.6, 121.9};
    SimuPatch patch;
    patch.nom = QStringLiteral("Quatre");
    for (int i = 0; i < 4; ++i) {
        SimuArticulation a;
        a.nom = QStringLiteral("Art %1").arg(i);
        a.kind = kind;
        // Keys are 24 to 27 and programs 1 to 4, so there the number tells the articulations
        // apart. With controllers the number is 32 for all four, and only the value, 1 to 4,
        // separates them; a switch that ignored the value would pick the wrong one.
        a.number = kind == Switch::Key ? 24 + i : kind == Switch::Controller ? 32 : i + 1;
        a.value = i + 1;
        a.delay = at64[i];
        a.delay110 = at110[i];
        a.status = status;
        patch.articulations.push_back(a);
    }
    return patch;
}

// One way of running the same four articulations: how they are switched, how the set spells the
// status, whether "--rapide" is given, and the sample rate and block size of the engine. The
// quantum is also what the tool must find out by itself and print.
struct AccuracyCase {
    const char* name;
    Switch kind;
    const char* status;
    bool fast;
    double rate;
    int quantum;
};

// GoogleTest finds this overload through the argument's namespace and uses it in its messages;
// without it a failing case would be shown as raw bytes.
void PrintTo(const AccuracyCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter through WithParamInterface, because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class MeasuringAccuracy : public MeasuringRunTest, public ::testing::WithParamInterface<AccuracyCase> {};

// Checks that the results come in the order of the set, that both delays of each articulation are
// found to within 1 ms, and that the block size is recognised. The same expectations hold with and
// without "--rapide", so the fast mode may not cost accuracy here.
TEST_P(MeasuringAccuracy, EveryArticulationMeasuresItsConfiguredDelays) {
    const AccuracyCase& c = GetParam();
    // Has to be set before the run, which renders at this rate and block size.
    mesure.engine = EngineOptions{c.rate, c.quantum};
    const SimuPatch patch = fourArticulations(c.kind, QString::fromLatin1(c.status));
    QStringList options{QStringLiteral("--auto")};
    if (c.fast) options << QStringLiteral("--rapide");
    const QJsonObject result = measure(patch, options);
    const QJsonArray mesures = result[QStringLiteral("mesures")].toArray();
    // An assertion and not an expectation: the loop indexes the array and the patch side by side.
    ASSERT_EQ(mesures.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject m = mesures[i].toObject();
        const auto& a = patch.articulations[std::size_t(i)];
        EXPECT_EQ(m[QStringLiteral("articulation")].toString(), a.nom);
        EXPECT_NEAR(m[QStringLiteral("cc64")].toDouble(), a.delay, 1.0);
        // The dereference relies on fourArticulations giving each articulation its own delay at
        // 110.
        EXPECT_NEAR(m[QStringLiteral("cc110")].toDouble(), *a.delay110, 1.0);
        EXPECT_TRUE(m[QStringLiteral("niveau64")].isObject());
        // Compares the two levels with each other and not with fixed figures: the instrument is to
        // sound louder at CC1=110 than at 64, whatever its absolute level.
        EXPECT_GT(m[QStringLiteral("niveau110")].toObject()[QStringLiteral("rms")].toDouble(),
                  m[QStringLiteral("niveau64")].toObject()[QStringLiteral("rms")].toDouble());
    }
    // The size is printed with the number of readings it was derived from, 40 at both block sizes
    // used here.
    EXPECT_EQ(linesStartingWith(QStringLiteral("Bloc audio : ")),
              QStringList{QStringLiteral("Bloc audio : %1 échantillons (40 relevés)").arg(c.quantum)});
}

// Each kind of switch runs in thorough and in fast mode; the last two cases vary the spelling of
// the status, and the rate together with the block size. The lambda turns the case name into part
// of the test name, so a new case needs a unique name made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sets, MeasuringAccuracy,
    ::testing::Values(AccuracyCase{"keyswitches", Switch::Key, "", false, 48000, 512},
                      AccuracyCase{"keyswitchesFast", Switch::Key, "", true, 48000, 512},
                      AccuracyCase{"controllers", Switch::Controller, "", false, 48000, 512},
                      AccuracyCase{"controllersFast", Switch::Controller, "", true, 48000, 512},
                      AccuracyCase{"programs", Switch::Program, "", false, 48000, 512},
                      AccuracyCase{"programsFast", Switch::Program, "", true, 48000, 512},
                      // A set that writes its keyswitches "Note ON" still switches.
                      AccuracyCase{"keyswitchesWrittenNoteON", Switch::Key, "Note ON", true, 48000, 512},
                      AccuracyCase{"otherRateAndBlock", Switch::Key, "", true, 44100, 256}),
    [](const auto& info) { return std::string(info.param.name); });

// "Legato" and "Legato doux" share key 25 and value 127 on purpose: the second must be recognised
// as the same keyswitch. The range 36 to 96 takes in all the candidate test notes, 38 to 79, and
// leaves the keyswitches 24 and 25 below it.
SimuPatch legatoPatch() {
    SimuPatch patch;
    patch.nom = QStringLiteral("Legatos");
    patch.lowest = 36;
    patch.highest = 96;
    patch.articulations = {
        {QStringLiteral("Sustain"), Switch::Key, 24, 127, 50},
        SimuArticulation(QStringLiteral("Legato"), Switch::Key, 25, 127, 80).withDelay110(60).withLegato(45),
        SimuArticulation(QStringLiteral("Legato doux"), Switch::Key, 25, 127, 80)
            .withDelay110(60)
            .withLegato(45),
    };
    return patch;
}

// A legato gets a transition for each of three speeds at each of two CC1 values, measured once for
// articulations that share a keyswitch and value. The later one still gets its own delays and
// levels.
TEST_F(MeasuringRunTest, LegatoTransitionsAreMeasuredOncePerKeyswitchAndValue) {
    const QJsonObject result = measure(legatoPatch());
    const QJsonObject legato = byName(result, QStringLiteral("Legato"));
    for (const char* speed : {"lent", "moyen", "rapide"}) {
        for (int v : {64, 110}) {
            const QString key = QStringLiteral("transition_%1_%2").arg(QString::fromLatin1(speed)).arg(v);
            SCOPED_TRACE(key.toStdString());
            const QJsonObject t = legato[key].toObject();
            ASSERT_FALSE(t.isEmpty());
            // The default of -1000 makes an absent or null time fail clearly. The tolerance of 12
            // ms is wider than the 1 ms allowed for onsets; both the start and the arrival are
            // expected around the configured 45 ms.
            EXPECT_NEAR(t[QStringLiteral("debut")].toDouble(-1000), 45, 12);
            EXPECT_NEAR(t[QStringLiteral("arrivee")].toDouble(-1000), 45, 12);
        }
    }
    // Five basic fields (name, two delays, two levels) plus 3 speeds times 2 values. Counting the
    // keys also catches a field that should not be there.
    EXPECT_EQ(legato.keys().size(), 5 + 6);
    // The same keyswitch again: no transition; not a legato: none either.
    EXPECT_EQ(byName(result, QStringLiteral("Legato doux")).keys(),
              (QStringList{QStringLiteral("articulation"), QStringLiteral("cc110"), QStringLiteral("cc64"),
                           QStringLiteral("niveau110"), QStringLiteral("niveau64")}));
    EXPECT_EQ(byName(result, QStringLiteral("Sustain")).keys().size(), 5);
    // The spaces after the name keep out the lines of "Legato doux", which start with the same
    // word. One line per CC1 value remains.
    const QStringList passLines = linesStartingWith(QStringLiteral("  Legato    "));
    ASSERT_EQ(passLines.size(), 2);
    // Digits are required on both sides of the arrow, so a "?" for an end not found would fail,
    // and the closing anchor allows nothing after the third speed.
    EXPECT_TRUE(passLines[0].contains(QRegularExpression(
        QStringLiteral(R"(\| lent : \d+→\d+ ms \| moyen : \d+→\d+ ms \| rapide : \d+→\d+ ms$)"))))
        << passLines[0].toStdString();
}

// Two steps of reduction on the same patch: "--rapide" keeps the medium speed at both CC1 values,
// hence 5 + 2 keys, and "--niveau-seulement" on top of it drops the transitions altogether and
// leaves the five basic fields.
TEST_F(MeasuringRunTest, FastModeMeasuresTheMediumSpeedOnlyAndLevelOnlyNone) {
    const QJsonObject fast =
        byName(measure(legatoPatch(), {QStringLiteral("--auto"), QStringLiteral("--rapide")}),
               QStringLiteral("Legato"));
    EXPECT_TRUE(fast.contains(QStringLiteral("transition_moyen_64")));
    EXPECT_TRUE(fast.contains(QStringLiteral("transition_moyen_110")));
    EXPECT_EQ(fast.keys().size(), 5 + 2);

    const QJsonObject levels =
        byName(measure(legatoPatch(), {QStringLiteral("--auto"), QStringLiteral("--rapide"),
                                       QStringLiteral("--niveau-seulement")}),
               QStringLiteral("Legato"));
    EXPECT_EQ(levels.keys().size(), 5);
}

// The filter ignores case: "STACC" finds both "Staccato" and "staccatissimo", and they stay in the
// order of the set.
TEST_F(MeasuringRunTest, OnlyTheChosenArticulationsAreMeasured) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Choix");
    patch.articulations = {{QStringLiteral("Sustain"), Switch::Key, 24, 127, 30},
                           {QStringLiteral("Staccato"), Switch::Key, 25, 127, 20},
                           {QStringLiteral("staccatissimo"), Switch::Key, 26, 127, 10}};
    const QJsonObject result = measure(
        patch, {QStringLiteral("--auto"), QStringLiteral("--rapide"), QStringLiteral("--seulement=STACC")});
    const QJsonArray mesures = result[QStringLiteral("mesures")].toArray();
    ASSERT_EQ(mesures.size(), 2);
    EXPECT_EQ(mesures[0].toObject()[QStringLiteral("articulation")].toString(), QStringLiteral("Staccato"));
    EXPECT_EQ(mesures[1].toObject()[QStringLiteral("articulation")].toString(),
              QStringLiteral("staccatissimo"));
    // One such line is printed per articulation measured, so this shows that "Sustain" was not
    // merely left out of the results.
    EXPECT_EQ(linesStartingWith(QStringLiteral("  → ")).size(), 2);
}

// Fixes the whole console output of a small run, line for line and in order. A message added to
// the tool, or moved, has to be changed here too.
TEST_F(MeasuringRunTest, PrintsItsProgressLineByLine) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Solo");
    patch.articulations = {{QStringLiteral("Solo"), Switch::Key, 24, 127, 30}};
    const QJsonObject result = measure(patch, {QStringLiteral("--auto"), QStringLiteral("--hors-processus")});
    const QString file = QDir(out()).filePath(QStringLiteral("Solo.json"));
    // Guards the indexed accesses below and prints the complete output when the number of lines
    // differs.
    ASSERT_EQ(lines.size(), 10) << lines.join(u'\n').toStdString();
    const QStringList fixed{
        QStringLiteral("Patch : Solo — 1 articulation(s) dans le set"),
        QStringLiteral("identité de l'outil : com.velmor.mesure, lecteur hors processus"),
        QStringLiteral("Plugin chargé : Instrument simulé"),
        QStringLiteral("Chargement…"),
        QStringLiteral("Prêt après 1 s (note d'essai 67) ; marge de 5 s"),
        QStringLiteral("Bloc audio : 512 échantillons (40 relevés)"),
        QStringLiteral("  → Solo : Note On 24/127"),
    };
    EXPECT_EQ(lines.mid(0, 7), fixed);
    // Only the levels are left open, as any negative figures with one decimal. "Solo" has 4
    // letters, so 30 spaces fill the column of 34, and one more separates it from CC1.
    const QRegularExpression pass(
        QStringLiteral(R"(^  Solo {30} CC1=(64|110) : 30 ms \(RMS 400 ms -\d+\.\d dBFS, crête -\d+\.\d\)$)"));
    EXPECT_TRUE(pass.match(lines[7]).hasMatch()) << lines[7].toStdString();
    EXPECT_TRUE(pass.match(lines[8]).hasMatch()) << lines[8].toStdString();
    EXPECT_EQ(lines[9], QStringLiteral("Résultats : ") + file);
    EXPECT_EQ(result[QStringLiteral("note")].toInt(), 67);
    EXPECT_EQ(result[QStringLiteral("patch")].toString(), QStringLiteral("Solo"));
    EXPECT_EQ(result[QStringLiteral("chemin")].toString(), path(QStringLiteral("patches/Solo.patch")));
}

TEST_F(MeasuringRunTest, AnotherCandidateIsTriedUntilOneSounds) {
    // Only keys from 70 sound: the test note 67 and the next candidates are silent.
    SimuPatch patch;
    // The keyswitch 24 lies below the lowest sounding key and must still switch: the range limits
    // which notes sound, not which keys select an articulation.
    patch.nom = QStringLiteral("Aigu");
    patch.lowest = 70;
    patch.highest = 100;
    patch.articulations = {{QStringLiteral("A"), Switch::Key, 24, 127, 30}};
    const QJsonObject result = measure(patch, {QStringLiteral("--auto"), QStringLiteral("--rapide")});
    // 67, 60, 55 are silent; 72 is the first candidate that sounds.
    EXPECT_EQ(result[QStringLiteral("note")].toInt(), 72);
    // The waiting time includes the silent attempts, hence 6 s here against 1 s in the run where
    // the first note sounds. The line names the note that was heard, the same one that goes into
    // the result.
    EXPECT_EQ(linesStartingWith(QStringLiteral("Prêt après ")),
              QStringList{QStringLiteral("Prêt après 6 s (note d'essai 72) ; marge de 5 s")});
    EXPECT_NEAR(byName(result, QStringLiteral("A"))[QStringLiteral("cc64")].toDouble(), 30, 1);
}

// Without an articulation set the tool measures the patch as it stands and takes the name from the
// patch, not the "x" given to the simulated articulation.
TEST_F(MeasuringRunTest, APatchWithoutSetIsOneArticulationNamedAfterIt) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Nu");
    patch.withSet = false;
    patch.articulations = {{QStringLiteral("x"), Switch::None, 0, 0, 25}};
    const QJsonObject result = measure(patch);
    const QJsonArray mesures = result[QStringLiteral("mesures")].toArray();
    ASSERT_EQ(mesures.size(), 1);
    EXPECT_EQ(mesures[0].toObject()[QStringLiteral("articulation")].toString(), QStringLiteral("Nu"));
    EXPECT_NEAR(mesures[0].toObject()[QStringLiteral("cc64")].toDouble(), 25, 1);
    // Nothing follows the colon because there is no output to send.
    EXPECT_EQ(linesStartingWith(QStringLiteral("  → ")), QStringList{QStringLiteral("  → Nu : ")});
}

// A set given with "--jeu=" replaces the one the patch lacks; if it cannot be read, that is said
// and the patch is measured as a single articulation.
TEST_F(MeasuringRunTest, TheTracksSetStandsInForAMissingOne) {
    VL_REQUIRE_FIXTURES(QStringLiteral("articulation-sets"));
    SimuPatch patch;
    patch.nom = QStringLiteral("Sans jeu");
    patch.withSet = false;
    patch.articulations = {{QStringLiteral("x"), Switch::None, 0, 0, 25}};
    const QString set = test::fixtures(QStringLiteral("articulation-sets/Cinematic Studio Strings.plist"));
    // Read with the tool's own reader to learn the number of articulations, so the expected texts
    // follow the fixture file and need no fixed count.
    const auto jeu = readSet(set);
    ASSERT_TRUE(jeu);
    const auto count = jeu->size();
    // "--seulement=sustain" narrows what is measured, yet both counts printed are those of the
    // full set. The returned result is not needed, but measure still checks that the run ends with
    // status 0.
    measure(patch, {QStringLiteral("--auto"), QStringLiteral("--rapide"), QStringLiteral("--jeu=") + set,
                    QStringLiteral("--seulement=sustain")});
    EXPECT_EQ(linesStartingWith(QStringLiteral("Jeu d'articulations")),
              QStringList{QStringLiteral(
                              "Jeu d'articulations de la piste utilisé : Cinematic Studio Strings.plist (%1)")
                              .arg(count)});
    EXPECT_EQ(linesStartingWith(QStringLiteral("Patch : ")),
              QStringList{QStringLiteral("Patch : Sans jeu — %1 articulation(s) dans le set").arg(count)});

    // An unreadable set is no error: measure expects status 0 here as well, and one measurement
    // comes out.
    const QString missing = path(QStringLiteral("absent.plist"));
    const QJsonObject result = measure(patch, {QStringLiteral("--auto"), QStringLiteral("--jeu=") + missing});
    EXPECT_EQ(linesStartingWith(QStringLiteral("Jeu d'articulations")),
              QStringList{QStringLiteral("Jeu d'articulations de la piste illisible : ") + missing});
    EXPECT_EQ(result[QStringLiteral("mesures")].toArray().size(), 1);
}

// A number outside 0–127 would reach the instrument masked into another key or value, and so
// measure another articulation under this one's name.
TEST_F(MeasuringRunTest, AnArticulationWithANumberOutsideTheMidiRangeIsNotMeasured) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Hors plage");
    // The three delays differ (30, 90, 60), so the value checked at the end also shows that it was
    // "Bon" that sounded.
    patch.articulations = {{QStringLiteral("Bon"), Switch::Key, 24, 127, 30},
                           {QStringLiteral("Négatif"), Switch::Key, -5, 127, 90},
                           {QStringLiteral("Trop fort"), Switch::Controller, 32, 300, 60}};
    const QJsonObject result = measure(patch, {QStringLiteral("--auto"), QStringLiteral("--rapide")});
    // Each refusal names the articulation, the kind of number and the number itself as written in
    // the set. The run goes on with those that remain.
    EXPECT_EQ(
        linesStartingWith(QStringLiteral("Articulation « ")),
        (QStringList{QStringLiteral("Articulation « Négatif » refusée : note -5 hors de 0 à 127 ; elle "
                                    "n’est pas mesurée."),
                     QStringLiteral("Articulation « Trop fort » refusée : valeur de contrôleur 300 hors de "
                                    "0 à 127 ; elle n’est pas mesurée.")}));
    const QJsonArray mesures = result[QStringLiteral("mesures")].toArray();
    ASSERT_EQ(mesures.size(), 1);
    EXPECT_EQ(mesures[0].toObject()[QStringLiteral("articulation")].toString(), QStringLiteral("Bon"));
    EXPECT_NEAR(mesures[0].toObject()[QStringLiteral("cc64")].toDouble(), 30, 1);

    // Nothing left to measure: an error, before the instrument is even loaded.
    SimuPatch bare;
    bare.nom = QStringLiteral("Rien");
    bare.withSet = false;
    bare.articulations = {{QStringLiteral("x"), Switch::None, 0, 0, 25}};
    const QString package = bare.write(path(QStringLiteral("patches")));
    // 4294967321 is 2^32 + 25: cut down to 32 bits it would become the valid key 25 and slip
    // through. The range must therefore be checked on the full 64-bit number, and the message has
    // to show it unchanged.
    const PlistValue set = PlistValue::Dictionary{
        {QStringLiteral("Articulations"),
         PlistValue::Array{PlistValue::Dictionary{
             {QStringLiteral("Name"), QStringLiteral("Enroulé")},
             {QStringLiteral("Output"),
              PlistValue::Dictionary{{QStringLiteral("Status"), QStringLiteral("Note On")},
                                     {QStringLiteral("MB1"), qint64(4294967321)},
                                     {QStringLiteral("ValueLow"), 100}}}}}}};
    const QString setFile = path(QStringLiteral("jeu.plist"));
    QFile file(setFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writePlist(set, PlistFormat::Xml));
    // Closing flushes the data to disk; the tool opens the same file by its path right after.
    file.close();
    EXPECT_EQ(runTool({package, path(QStringLiteral("rien")), QStringLiteral("--auto"),
                       QStringLiteral("--jeu=") + setFile}),
              2);
    EXPECT_EQ(
        linesStartingWith(QStringLiteral("Articulation « ")),
        QStringList{QStringLiteral(
            "Articulation « Enroulé » refusée : note 4294967321 hors de 0 à 127 ; elle n’est pas mesurée.")});
    EXPECT_EQ(lines.last(),
              QStringLiteral(
                  "ERREUR : aucune articulation à mesurer : toutes ont une valeur MIDI hors de 0 à 127"));
    // Proves the order of the steps: the numbers are checked before the plugin is loaded and
    // before the output folder is made.
    EXPECT_TRUE(linesStartingWith(QStringLiteral("Plugin chargé")).isEmpty());
    EXPECT_FALSE(QDir(path(QStringLiteral("rien"))).exists());
}

// The warm-up goes through the whole set even though "--seulement=A" measures one articulation:
// the line counts 2. Its 7.5 s are printed without the fraction, but the wait itself keeps it.
TEST_F(MeasuringRunTest, WarmUpPlaysEveryArticulationTwiceThenWaits) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Chaud");
    patch.articulations = {{QStringLiteral("A"), Switch::Key, 24, 127, 30},
                           {QStringLiteral("B"), Switch::Key, 25, 127, 40}};
    const double before = timeline.now();
    measure(patch, {QStringLiteral("--auto"), QStringLiteral("--rapide"), QStringLiteral("--prechauffe=7.5"),
                    QStringLiteral("--seulement=A")});
    EXPECT_EQ(linesStartingWith(QStringLiteral("Pré-chauffage")),
              QStringList{QStringLiteral("Pré-chauffage : 2 articulations, puis 7 s")});
    const double withWarmUp = timeline.now() - before;
    // The second run differs from the first only in having no warm-up. Subtracting its duration
    // cancels loading and measuring and leaves the warm-up alone.
    const double again = timeline.now();
    measure(patch, {QStringLiteral("--auto"), QStringLiteral("--rapide"), QStringLiteral("--seulement=A")});
    // 2 articulations times 2 rounds times 1.5 s make 6 s, plus the wait of 7.5 s: 13.5 s
    // expected.
    EXPECT_NEAR(withWarmUp - (timeline.now() - again), 2 * 2 * 1.5 + 7.5, 0.1);
}

// With "--temps-reel" the tool plays the instrument through the running audio engine and reports
// whether it is heard, instead of measuring. The stages are checked in order: the patch state goes
// to the plugin before the engine starts, and the window opens only once everything is ready.
TEST_F(MeasuringRunTest, TheRealTimeProbeReplacesTheMeasurement) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Sonde");
    patch.articulations = {{QStringLiteral("A"), Switch::Key, 24, 127, 30}};
    const QString package = patch.write(path(QStringLiteral("patches")));
    EXPECT_EQ(runTool({package, out(), QStringLiteral("--auto"), QStringLiteral("--temps-reel"),
                       QStringLiteral("--fenetre")}),
              0);
    const QStringList expected{
        QStringLiteral("Plugin chargé : Instrument simulé"),
        QStringLiteral("étape : état du patch envoyé au lecteur"),
        QStringLiteral("étape : démarrage du moteur audio"),
        QStringLiteral("étape : moteur démarré, état renvoyé"),
        QStringLiteral("étape : prêt"),
        QStringLiteral("étape : ouverture de la fenêtre du lecteur"),
        QStringLiteral("sorties du lecteur : 1 bus — 0: 2 can."),
    };
    // Lets the indexed checks below run even if there are extra lines; the exact number is checked
    // after them. The first two lines are skipped by the comparison that follows.
    ASSERT_GE(lines.size(), 13);
    EXPECT_EQ(lines.mid(2, 7), expected);
    EXPECT_TRUE(lines[9].startsWith(QStringLiteral("état envoyé : articulations=(")));
    // The state read back from the plugin has to carry the name of the patch, which shows that the
    // state sent was really taken over.
    EXPECT_TRUE(lines[10].contains(QStringLiteral("manufacturer=1449946482, name=Sonde")));
    EXPECT_TRUE(lines[10].startsWith(QStringLiteral("état relu   : articulations=(")));
    // "essai 1" means that the first attempt was already heard. The level is left open, but has to
    // be below 1 and printed with five decimals.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral(R"(^  temps réel, essai 1 \(canal 1, note 60\) : niveau max 0\.\d{5}$)"))
                    .match(lines[11])
                    .hasMatch())
        << lines[11].toStdString();
    EXPECT_EQ(lines[12], QStringLiteral("→ le lecteur JOUE (canal 1, note 60)"));
    EXPECT_EQ(lines.size(), 13);
    // The probe produces no measurements, so it must not leave an output folder behind, although
    // one was given.
    EXPECT_FALSE(QDir(out()).exists());
}

// The instrument's windows: the interactive start's and the probe's.
class InstrumentWindowRunTest : public MeasuringRunTest {
protected:
    // The tool's instrument windows open now, by title.
    static QStringList openWindows() {
        // Looks through all top-level widgets of the process, hence the filter by object name.
        // Visibility is checked too, because a closed widget can live on until it is deleted and
        // would otherwise count as open.
        QStringList titles;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("instrumentWindow") && w->isVisible())
                titles << w->windowTitle();
        return titles;
    }
    // Each call writes the same patch under the same name, so repeated runs in one test work on
    // the same package.
    QString package() {
        SimuPatch patch;
        patch.nom = QStringLiteral("Fenêtre");
        patch.articulations = {{QStringLiteral("A"), Switch::Key, 24, 127, 30}};
        return patch.write(path(QStringLiteral("patches")));
    }
};

TEST_F(InstrumentWindowRunTest, TheInteractiveStartShowsTheWindowWhileItWaits) {
    // The person presses Return once the window was seen; the wait must serve the window meanwhile.
    auto pressed = std::make_shared<std::promise<void>>();
    // The promise is fulfilled by a timer in the event loop, so the wait succeeds only if the tool
    // keeps that loop running meanwhile. Should it block, the wait ends after 20 s and the test
    // fails instead of hanging. share() makes the future copyable, and with it the lambda.
    mesure.readLine = [seen = pressed->get_future().share()] { seen.wait_for(std::chrono::seconds(20)); };
    QStringList whileWaiting;
    // A timer of 0 ms fires as soon as the event loop gets its turn. The titles are noted before
    // the promise is fulfilled, since the run may go on and close the window from then on.
    QTimer::singleShot(0, [&] {
        whileWaiting = openWindows();
        pressed->set_value();
    });
    EXPECT_EQ(runTool({package(), out()}), 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(whileWaiting, QStringList{QStringLiteral("VelmorMesure — Fenêtre")});
    EXPECT_TRUE(openWindows().isEmpty()); // gone with the run
    EXPECT_TRUE(linesStartingWith(QStringLiteral("Pas d'écran")).isEmpty());
    EXPECT_EQ(linesStartingWith(QStringLiteral("Résultats : ")).size(), 1);

    // Without a display: said, and the run goes on.
    mesure.display = false;
    // Return counts as pressed at once: with no window shown there is nothing to look at during
    // the wait.
    mesure.readLine = [] {};
    EXPECT_EQ(runTool({package(), out()}), 0);
    EXPECT_EQ(linesStartingWith(QStringLiteral("Pas d'écran")),
              QStringList{QStringLiteral("Pas d'écran : la fenêtre du lecteur n'est pas montrée.")});
    EXPECT_EQ(linesStartingWith(QStringLiteral("Résultats : ")).size(), 1);
}

TEST_F(InstrumentWindowRunTest, ClosingTheProbesWindowEndsTheProbe) {
    // The same arguments serve both runs: one with a window that gets closed, one without a
    // display.
    const QStringList probe{package(), out(), QStringLiteral("--auto"), QStringLiteral("--temps-reel"),
                            QStringLiteral("--fenetre")};
    // Closed by the person once it is shown, before the first try.
    QStringList shown;
    // The callback runs from the timeline during the probe, since runTool does not return before
    // it ends. The titles are collected before the windows are closed.
    timeline.schedule(4, [&] {
        shown = openWindows();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("instrumentWindow")) w->close();
    });
    // Closing the window is a normal way to end the probe, hence status 0 and a last line that is
    // not an error.
    EXPECT_EQ(runTool(probe), 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral(
                         "VelmorMesure — Instrument simulé (fermer cette fenêtre arrête le test)")});
    EXPECT_EQ(lines.last(), QStringLiteral("fenêtre fermée"));
    EXPECT_TRUE(linesStartingWith(QStringLiteral("  temps réel, essai")).isEmpty());

    mesure.display = false;
    EXPECT_EQ(runTool(probe), 0);
    // The position is needed because the notice must directly follow the line that announces the
    // window. The assertion stops a result of -1 from turning the next check into one on the first
    // line.
    const auto opening = lines.indexOf(QStringLiteral("étape : ouverture de la fenêtre du lecteur"));
    ASSERT_GE(opening, 0);
    // value() returns an empty string past the end, so a notice that was not printed fails the
    // comparison instead of reading outside the list.
    EXPECT_EQ(lines.value(opening + 1),
              QStringLiteral("Pas d'écran : la fenêtre du lecteur n'est pas montrée."));
    EXPECT_EQ(lines.last(), QStringLiteral("→ le lecteur JOUE (canal 1, note 60)"));
}

// ---------------------------------------------------------------------------------------------
// Errors.

TEST_F(MeasuringRunTest, ErrorsEndTheRunWithStatusTwoAndOneLine) {
    // A component whose factory does nothing and so never reports that it is open; the run against
    // it can end only by the tool's own time limit.
    const ComponentDescription slow{fourCharCode("aumu"), fourCharCode("Slow"), fourCharCode("Test")};
    registry.add(
        AudioComponentInfo{slow, QStringLiteral("Lent"), QStringLiteral("Test"), 1, [](auto&&...) {}});
    const ComponentDescription effect = addEffect();

    SimuPatch base;
    base.articulations = {{QStringLiteral("A"), Switch::Key, 24, 127, 30}};
    // Works on a copy of the base patch and gives it its own name, so that the packages of the
    // cases do not overwrite each other in the shared folder.
    auto withState = [&](const char* name, auto change) {
        SimuPatch p = base;
        p.nom = QString::fromLatin1(name);
        return change(p);
    };
    // Makes the patch ask for another registered component: the slow one, or the effect that takes
    // no MIDI.
    const auto writeWithCodes = [&](SimuPatch p, const ComponentDescription& d) {
        p.component = d;
        return p.write(path(QStringLiteral("patches")));
    };

    // Each row pairs a damaged package with the one error line it must cause. minimumSeconds is
    // the waiting time the tool has to grant before it gives up, and 0 where the error needs no
    // wait. The packages are all written while the table is built, before the first run.
    const struct {
        const char* name;
        QString package;
        QString line;
        double minimumSeconds;
    } cases[] = {
        {"no type",
         [&] {
             // Writes a complete package first, then replaces its root file with a state that
             // lacks "type". The plist follows a few other bytes, so it still has to be found
             // inside the file. The QFile is closed when the lambda returns, which puts the data
             // on disk before the run.
             SimuPatch p = withState("SansType", [](SimuPatch p) { return p; });
             const QString package = p.write(path(QStringLiteral("patches")));
             auto state = p.state();
             state.erase(QStringLiteral("type"));
             QFile root(QDir(package).filePath(QStringLiteral("#Root.cst")));
             root.open(QIODevice::WriteOnly);
             root.write(QByteArray("head") + writePlist(PlistValue(state), PlistFormat::Xml));
             return package;
         }(),
         QStringLiteral("ERREUR : plugin non identifié"), 0},
        {"unknown component",
         withState("Inconnu",
                   [](SimuPatch p) {
                       // Only the manufacturer changes, so no registered component matches, and
                       // the message lists the three codes that were searched for.
                       p.manufacturer = fourCharCode("Xxxx");
                       return p;
                   })
             .write(path(QStringLiteral("patches"))),
         QStringLiteral("ERREUR : Composant audio introuvable (aumu Simu Xxxx)."), 0},
        {"never sounds",
         withState("Muet",
                   [](SimuPatch p) {
                       // The highest candidate note is 79, so with 100 as the lowest sounding key
                       // none of them is heard and the tool tries until its minute is over.
                       p.lowest = 100;
                       return p;
                   })
             .write(path(QStringLiteral("patches"))),
         QStringLiteral("ERREUR : le lecteur ne joue pas après 1 min (échantillons absents, ou note de test "
                        "hors tessiture ?)"),
         60},
        {"never loads", writeWithCodes(withState("Lent", [](SimuPatch p) { return p; }), slow),
         QStringLiteral("ERREUR : plugin impossible à ouvrir"), 30},
        {"takes no MIDI", writeWithCodes(withState("Effet", [](SimuPatch p) { return p; }), effect),
         QStringLiteral("ERREUR : le plugin n'accepte pas le MIDI"), 0},
        {"no state",
         [&] {
             const QString package =
                 withState("SansEtat", [](SimuPatch p) { return p; }).write(path(QStringLiteral("patches")));
             // Opening with WriteOnly empties the existing file, so nothing of the valid state
             // written before remains.
             QFile root(QDir(package).filePath(QStringLiteral("#Root.cst")));
             root.open(QIODevice::WriteOnly);
             root.write("nothing here");
             return package;
         }(),
         QStringLiteral("ERREUR : état du plugin introuvable dans #Root.cst"), 0},
        {"no package", path(QStringLiteral("patches/Absent.patch")),
         QStringLiteral("ERREUR : Le patch « %1 » n’existe pas.")
             .arg(path(QStringLiteral("patches/Absent.patch"))),
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The timeline is not reset between cases, so the duration is taken as a difference.
        const double before = timeline.now();
        EXPECT_EQ(runTool({c.package, out(), QStringLiteral("--auto")}), 2);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), c.line);
        // The error must be the last line and the only one of its kind: a failure reported twice
        // on its way up would be caught here.
        EXPECT_EQ(linesStartingWith(QStringLiteral("ERREUR")).size(), 1);
        EXPECT_TRUE(linesStartingWith(QStringLiteral("Résultats")).isEmpty());
        EXPECT_GE(timeline.now() - before, c.minimumSeconds);
        // Holds for late failures too, such as the one after a minute of silence: the folder is
        // not made until there is something to write.
        EXPECT_FALSE(QDir(out()).exists());
    }
}

// ---------------------------------------------------------------------------------------------
// The command line.

class EntryTest : public MeasuringRunTest {
protected:
    // The current directory belongs to the whole process. One test below changes it, and without
    // restoring it the relative paths of later tests would start from that test's folder.
    void SetUp() override { m_previous = QDir::currentPath(); }
    void TearDown() override { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// Without arguments the tool prints the usage alone and returns 1, not the 2 of a run that failed.
TEST_F(EntryTest, NoArgumentPrintsTheUsage) {
    EXPECT_EQ(runTool({}), 1);
    EXPECT_EQ(lines,
              QStringList{QStringLiteral("Utilisation : VelmorMesure /chemin/patch.patch [dossier_sortie]")});
}

TEST_F(EntryTest, AnUnknownArgumentPrintsTheUsageAndMeasuresNothing) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Inconnu");
    patch.articulations = {{QStringLiteral("A"), Switch::Key, 24, 127, 30}};
    const QString package = patch.write(path(QStringLiteral("patches")));
    const QString usage = QStringLiteral("Utilisation : VelmorMesure /chemin/patch.patch [dossier_sortie]");
    // After "--tout" the second argument may be an option, so "--kontak" is refused there; after a
    // patch the same place is always the folder. In both modes a further plain argument is one too
    // many. A prefix option has to match up to and including its "=", so neither "--jeu" nor
    // "--prechauffer=5" passes.
    const struct {
        QStringList arguments;
        QString complaint;
    } cases[] = {
        {{QStringLiteral("--version")}, QStringLiteral("Option inconnue : « --version »")},
        {{QStringLiteral("-v"), package}, QStringLiteral("Option inconnue : « -v »")},
        {{package, out(), QStringLiteral("--auto"), QStringLiteral("--rapid")},
         QStringLiteral("Option inconnue : « --rapid »")},
        // A prefix option needs its "=".
        {{package, out(), QStringLiteral("--jeu")}, QStringLiteral("Option inconnue : « --jeu »")},
        {{package, out(), QStringLiteral("--prechauffer=5")},
         QStringLiteral("Option inconnue : « --prechauffer=5 »")},
        {{package, out(), QStringLiteral("encore")}, QStringLiteral("Argument en trop : « encore »")},
        {{QStringLiteral("--tout"), QStringLiteral("--kontak")},
         QStringLiteral("Option inconnue : « --kontak »")},
        {{QStringLiteral("--tout"), QStringLiteral("lot"), QStringLiteral("autre")},
         QStringLiteral("Argument en trop : « autre »")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(runTool(c.arguments), 1);
        // The comparison is exact: the complaint comes first, then the usage, and nothing of a run
        // follows.
        EXPECT_EQ(lines, (QStringList{c.complaint, usage}));
    }
    EXPECT_FALSE(QDir(out()).exists());
    EXPECT_FALSE(QDir(path(QStringLiteral("mesures"))).exists());

    // Help wins wherever it stands, and is no failure.
    for (const QStringList& help : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                    QStringList{package, QStringLiteral("--help")}}) {
        SCOPED_TRACE(help.join(u' ').toStdString());
        EXPECT_EQ(runTool(help), 0);
        ASSERT_FALSE(lines.isEmpty());
        // Help starts with the same usage line as a refusal but goes on to describe the options,
        // and it returns 0.
        EXPECT_EQ(lines.front(), usage);
        EXPECT_TRUE(lines.join(u' ').contains(QStringLiteral("--rapide")));
    }
    EXPECT_FALSE(QDir(path(QStringLiteral("ici/--help"))).exists());

    // Every option the tool knows passes, each in a place where it is an option.
    EXPECT_EQ(runTool({package, out(), QStringLiteral("--auto"), QStringLiteral("--rapide"),
                       QStringLiteral("--niveau-seulement"), QStringLiteral("--seulement=a"),
                       QStringLiteral("--prechauffe=0"), QStringLiteral("--jeu=/nulle/part.plist")}),
              0)
        << lines.join(u'\n').toStdString();
}

// The inhibitor is asked for once the run is accepted and let go when it ends. If the system does
// not answer, the measurement still goes ahead.
TEST_F(EntryTest, TheMachineIsKeptAwakeForTheWholeRun) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Éveil");
    patch.articulations = {{QStringLiteral("A"), Switch::Key, 24, 127, 30}};
    const QString package = patch.write(path(QStringLiteral("patches")));

    // Read while the run measures, late enough to be past the loading.
    QStringList heldWhileMeasuring;
    // The timeline calls this in the middle of the run; after runTool has returned the request is
    // already released, as the empty list below confirms.
    timeline.schedule(10, [&] { heldWhileMeasuring = inhibitor.reasons(); });
    EXPECT_EQ(runTool({package, out(), QStringLiteral("--auto"), QStringLiteral("--rapide")}), 0);
    EXPECT_EQ(heldWhileMeasuring, QStringList{QStringLiteral("Mesure des latences")});
    EXPECT_TRUE(inhibitor.reasons().isEmpty());
    EXPECT_TRUE(linesStartingWith(QStringLiteral("Veille")).isEmpty());

    // Without an answer: said once, and the run goes on to its result.
    inhibitor.setAnswering(false, QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
    EXPECT_EQ(runTool({package, out(), QStringLiteral("--auto"), QStringLiteral("--rapide")}), 0);
    // Exactly one line, with the error name passed on as received. The status 0 and the result
    // line show that the refusal has no other effect.
    EXPECT_EQ(linesStartingWith(QStringLiteral("Veille")),
              QStringList{
                  QStringLiteral("Veille non empêchée (logind : org.freedesktop.DBus.Error.ServiceUnknown) ; "
                                 "la mesure continue.")});
    EXPECT_EQ(linesStartingWith(QStringLiteral("Résultats : ")).size(), 1);

    // Nothing to keep awake for when the command line or the patch is refused.
    const int asked = inhibitor.requests();
    runTool({});
    runTool({QStringLiteral("--version")});
    runTool({QStringLiteral("--help")});
    EXPECT_EQ(runTool({path(QStringLiteral("patches/Absent.patch")), out(), QStringLiteral("--auto")}), 2);
    EXPECT_EQ(inhibitor.requests(), asked);
}

TEST_F(EntryTest, TheSecondArgumentIsAlwaysTheFolderInSingleMode) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Dossier");
    patch.articulations = {{QStringLiteral("A"), Switch::Key, 24, 127, 30}};
    const QString package = patch.write(path(QStringLiteral("patches")));
    // The folders in the table are relative, so the test moves into a directory of its own. Were
    // that to fail, the tool would create "--auto" and "sortie" somewhere else, hence the
    // assertion.
    QDir().mkpath(path(QStringLiteral("ici")));
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("ici"))));

    // "--auto" alone after the patch: a folder named "--auto", and the automatic start. "--tout" in
    // third place: still one patch, started automatically.
    const struct {
        QStringList arguments;
        QString folder;
    } cases[] = {
        {{package, QStringLiteral("--auto")}, path(QStringLiteral("ici/--auto"))},
        {{package, QStringLiteral("sortie"), QStringLiteral("--tout")}, path(QStringLiteral("ici/sortie"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(runTool(c.arguments), 0) << lines.join(u'\n').toStdString();
        // The result inside "ici/--auto" proves that the argument was used as a folder name; the
        // absence of a prompt further down proves that it also started the run automatically.
        EXPECT_TRUE(QFileInfo::exists(QDir(c.folder).filePath(QStringLiteral("Dossier.json"))));
        // One loading means one patch: "--tout" in third place did not switch to handling a whole
        // folder.
        EXPECT_EQ(linesStartingWith(QStringLiteral("Chargement")).size(), 1);
        EXPECT_TRUE(linesStartingWith(QStringLiteral(">>> ")).isEmpty()); // no wait for a keypress
    }
}

// Needs neither a patch nor a folder: "--test" renders the system's own synth and prints a single
// line.
TEST_F(EntryTest, TheSelfTestRendersTheBuiltInSynth) {
    EXPECT_EQ(runTool({QStringLiteral("--test")}), 0);
    ASSERT_EQ(lines.size(), 1);
    // The list of render statuses may contain 0 alone, which stands for success. The level is
    // captured as a number because a render without errors could still be silent; it has to exceed
    // 0.1.
    const QRegularExpression line(
        QStringLiteral(R"(^test synthé Apple : niveau max (0\.\d+), statuts de rendu \[0\]$)"));
    const auto match = line.match(lines[0]);
    ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
    EXPECT_GT(match.captured(1).toDouble(), 0.1);
}

} // namespace
} // namespace vl
