/*
 * Pins down the rules for numbers and texts that splitting a take rests on, without a simulated
 * Logic. Tables of inputs go through plain functions that place a moment in bars and beats, divide
 * a take into parts, read the control bar and sort window titles. parties takes a function from
 * seconds to a position, which is where position and the readings of the bar can feed it. The last
 * test covers the menu rows and the stored choice behind them, and needs the settings of its
 * fixture.
 */
#include "delays/DecoupageRules.h"
#include "delays/MenuDecoupage.h"

#include "TestEnv.h"

#include <cmath>
#include <limits>

namespace vl::test {
namespace {

using namespace DecoupageRules;

// Beats are counted from a reference moment whose bar and beat are known. At 120 BPM, 1.25 s
// before bar 5 is 2.5 beats back, so 1.5 beats into bar 4: beat 2, third division, tick 1. The
// four numbers start at 1, and a moment before bar 1 is held at 1 1 1 1.
TEST(DecoupagePosition, MomentsOfATake) {
    struct Case {
        const char* name;
        // A moment in seconds, then the bar and the beat it falls on.
        Repere repere;
        double bpm;
        // Beats per bar. A beat lasts 60 / bpm seconds in 6/8 too: 1 s at 90 BPM is 1.5 beats,
        // which leads from beat 6 of bar 3 to the middle of beat 1 of bar 4.
        int temps;
        double moment;
        const char* position;
    };
    // A division is a quarter of a beat, or 240 ticks. The case that stops a millionth of a second
    // short of the next division must give tick 240, so ticks are rounded down, not to the
    // nearest.
    const Case cases[] = {
        {"1.25 s before bar 5", {100, 5, 1}, 120, 4, 98.75, "4 2 3 1"},
        {"on the reference beat", {100, 5, 1}, 120, 4, 100, "5 1 1 1"},
        {"on a bar line", {100, 2, 3}, 120, 4, 101, "3 1 1 1"},
        {"before bar 1", {100, 1, 2}, 120, 4, 90, "1 1 1 1"},
        {"last tick of a division", {100, 1, 1}, 60, 4, 100 + 0.25 - 1e-6, "1 1 1 240"},
        {"in 6/8 at 90 BPM", {10, 3, 6}, 90, 6, 11, "4 1 3 1"},
        {"one beat per bar", {0, 1, 1}, 120, 1, 1.5, "4 1 1 1"},
        {"not a number", {0, 1, 1}, std::numeric_limits<double>::quiet_NaN(), 4, 3, "1 1 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(position(c.repere, c.bpm, c.temps, c.moment), QString::fromUtf8(c.position));
    }
    // No reference means no position at all, unlike a tempo that is not a number, which gives 1 1
    // 1 1.
    EXPECT_EQ(position(std::nullopt, 120, 4, 100), std::nullopt);
}

// A part is cut 0.04 s before its first note, or halfway to the previous note if that one is
// closer. Notes count for a change from 0.05 s before it: with B at 1 s, 0.96 belongs to B and
// 0.94 to A, and the cut is at 0.950. A change without notes is dropped, and neighbours of the
// same name become one part.
TEST(DecoupageParts, PartsAndCutsOfATake) {
    // Position as seconds from the start of the take, to read the cut moments.
    const auto at = [](double t) -> std::optional<QString> { return QString::number(t, 'f', 3); };
    struct Case {
        const char* name;
        std::vector<Changement> changements;
        std::vector<double> notes;
        std::vector<Partie> parties;
    };
    // The first part has no cut because it starts with the take. Where two changes share a note,
    // 1.02 s is in reach of both (from 0.95 and from 0.98), so B and C both get 1.02 - 0.04 =
    // 0.980.
    const Case cases[] = {
        {"no change", {}, {}, {}},
        {"B without notes, then A again: one part",
         {{"A", 0}, {"B", 1}, {"A", 2}},
         {0.5, 2.5},
         {{"A", std::nullopt}}},
        {"C without notes from 0.05 s before it",
         {{"A", 0}, {"B", 1}, {"C", 2}},
         {0.5, 1.2, 1.9},
         {{"A", std::nullopt}, {"B", "1.160"}}},
        {"a previous note closer than 0.04 s: halfway",
         {{"A", 0}, {"B", 1}},
         {0.5, 0.94, 0.96},
         {{"A", std::nullopt}, {"B", "0.950"}}},
        {"two changes within 0.05 s share their first note",
         {{"A", 0}, {"B", 1.0}, {"C", 1.03}},
         {0.5, 1.02},
         {{"A", std::nullopt}, {"B", "0.980"}, {"C", "0.980"}}},
        {"three articulations",
         {{"Legato", 0}, {"Staccato", 2}, {"Pizzicato", 4}},
         {0.1, 1.0, 2.1, 3.0, 4.2},
         {{"Legato", std::nullopt}, {"Staccato", "2.060"}, {"Pizzicato", "4.160"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = parties(c.changements, c.notes, at);
        // A take without changes gives a list that is empty but present; a missing list is kept
        // for a take without positions, as checked below.
        ASSERT_TRUE(list);
        EXPECT_EQ(*list, c.parties);
    }
    // A take that was not followed has no positions: no part list at all.
    EXPECT_EQ(parties({{"A", 0}, {"B", 1}}, {1.1}, [](double) { return std::nullopt; }), std::nullopt);
    EXPECT_EQ(texte({{"A", std::nullopt}, {"B", "2 1 1 1"}}), QStringLiteral("A → B @ 2 1 1 1"));
}

PluginOpener::Node node(const char* role, const QString& desc, const QString& value) {
    PluginOpener::Node n;
    n.role = QString::fromLatin1(role);
    n.desc = desc;
    n.value = value;
    return n;
}

// mesure and temps are indexes into the node list, not the values shown. In the French case the
// sliders are at 2 and 3: the button at 1 has the right word but the wrong role, and spaces around
// a description are ignored. A missing tempo counts as 120, a missing signature as 4 beats.
TEST(DecoupageBar, ControlBarReadings) {
    struct Case {
        const char* name;
        QList<PluginOpener::Node> nodes;
        qsizetype mesure, temps;
        double bpm;
        int num;
    };
    const Case cases[] = {
        {"English",
         {node("AXSlider", "Bar", "5"), node("AXSlider", "Beat", "1"), node("AXSlider", "Tempo", "97,5"),
          node("AXStaticText", "Time Signature", "6/8")},
         0,
         1,
         97.5,
         6},
        // The Spanish bar slider shares its word with the signature: its bar number is not taken
        // for the beats per bar.
        {"Spanish",
         {node("AXSlider", "Compás", "7"), node("AXSlider", "Pulso", "2"), node("AXSlider", "Tempo", "120"),
          node("AXStaticText", "Compás", "3/4")},
         0,
         1,
         120,
         3},
        {"Spanish without a signature",
         {node("AXSlider", "Compás", "7"), node("AXSlider", "Pulso", "2")},
         0,
         1,
         120,
         4},
        {"French, signature before the sliders",
         {node("AXStaticText", "Signature temporelle", "0/4"), node("AXButton", "Mesure", "9"),
          node("AXSlider", " Mesure ", "3"), node("AXSlider", "Temps", "1"), node("AXSlider", "Tempo", "")},
         2,
         3,
         120,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = lireBarre(c.nodes);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->mesure, c.mesure);
        EXPECT_EQ(read->temps, c.temps);
        EXPECT_DOUBLE_EQ(read->bpm, c.bpm);
        EXPECT_EQ(read->num, c.num);
    }
    // A bar slider and a beat slider are both required; a static text with the right word does not
    // replace one.
    EXPECT_FALSE(lireBarre({node("AXSlider", "Bar", "1"), node("AXStaticText", "Beat", "1")}));
    EXPECT_FALSE(lireBarre({}));
}

// Each function has its own way out for bad text. tempo gives 120 unless the number is finite and
// above zero. numerateur takes the first piece between slashes that is not empty, so "/7/8" gives
// 7, raises it to at least 1, and gives 4 if it is no number. entier wants the whole text to be an
// integer in range and otherwise gives -1.
TEST(DecoupageBar, TempoSignatureAndFieldTexts) {
    const std::pair<const char*, double> tempos[] = {{"120", 120}, {"97,5", 97.5}, {"", 120},
                                                     {"-60", 120}, {"0", 120},     {"abc", 120},
                                                     {"inf", 120}, {"nan", 120}};
    for (const auto& [text, bpm] : tempos) {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(tempo(QString::fromLatin1(text)), bpm);
    }
    const std::pair<const char*, int> signatures[] = {{"6/8", 6}, {"0/4", 1}, {"1/4", 1},  {"-3/4", 1},
                                                      {"x/4", 4}, {"", 4},    {"/7/8", 7}, {"12", 12}};
    for (const auto& [text, n] : signatures) {
        SCOPED_TRACE(text);
        EXPECT_EQ(numerateur(QString::fromLatin1(text)), n);
    }
    const std::pair<const char*, int> integers[] = {{"12", 12},  {"+3", 3},  {"-2", -2}, {"", -1},
                                                    {"3.5", -1}, {"1 ", -1}, {"x", -1},  {"99999999999", -1}};
    for (const auto& [text, n] : integers) {
        SCOPED_TRACE(text);
        EXPECT_EQ(entier(QString::fromLatin1(text)), n);
    }
    // champTete accepts a comma or a point and cuts the fraction toward zero, so "-1.5" gives -1,
    // not -2. A value too large for an int gives nothing instead of a wrong number.
    const std::pair<const char*, std::optional<int>> fields[] = {
        {"4", 4},           {"4,75", 4},           {"-1.5", -1},
        {"", std::nullopt}, {"inf", std::nullopt}, {"1e300", std::nullopt}};
    for (const auto& [text, n] : fields) {
        SCOPED_TRACE(text);
        EXPECT_EQ(champTete(QString::fromLatin1(text)), n);
    }
    // Words that are not integers are skipped and the order of the rest is kept.
    EXPECT_EQ(entiersTapes(QStringLiteral("4 2 x 3 1")), (QList<int>{4, 2, 3, 1}));
}

// The titles are already folded: lower case, no accents. A position or split window also counts as
// blocking, so code that wants to treat those two differently has to test for them as well.
TEST(DecoupageWindows, TitleRules) {
    struct Case {
        const char* folded;
        bool projet, bloquant, position, scission;
    };
    const Case cases[] = {
        {"demo - tracks", true, false, false, false},
        {"concerto.logicx", true, false, false, false},
        {"go to position", false, true, true, false},
        {"ir a la posicion", false, true, true, false},
        {"notes au niveau du point de scission", false, true, false, true},
        {"notas en el punto de division", false, true, false, true},
        {"choose a project", false, true, false, false},
        {"mixer", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folded);
        const QString t = QString::fromUtf8(c.folded);
        EXPECT_EQ(fenetreProjet(t), c.projet);
        EXPECT_EQ(dialogueBloquant(t), c.bloquant);
        EXPECT_EQ(isPositionWindowTitle(t), c.position);
        EXPECT_EQ(isSplitDialogTitle(t), c.scission);
    }
}

class DecoupageMenu : public EnvTest {};

// Row 0 is the split command, enabled while a take waits, and row 1 a separator. Rows 2 to 4 stand
// for the choices "", "oui" and "non"; an unknown stored value ticks none of them.
TEST_F(DecoupageMenu, RowsFromTheWaitingTakeAndTheStoredChoice) {
    struct Case {
        bool enAttente;
        const char* choice;
        bool splitEnabled;
        std::array<bool, 3> checked;
    };
    const Case cases[] = {
        {false, "", false, {true, false, false}},
        {true, "oui", true, {false, true, false}},
        {true, "non", true, {false, false, true}},
        {false, "peut-être", false, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const auto rows = MenuDecoupage::elements(c.enAttente, QString::fromUtf8(c.choice));
        ASSERT_EQ(rows.size(), 5);
        EXPECT_EQ(rows[0].titre, QStringLiteral("Split the last take…"));
        EXPECT_EQ(rows[0].actif, c.splitEnabled);
        EXPECT_TRUE(rows[1].separateur);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rows[2 + i].coche, c.checked[std::size_t(i)]) << i;
    }
    MenuDecoupage::choisir(QStringLiteral("oui"));
    EXPECT_EQ(env.defaults().stringValue(QStringLiteral("decoupageMixte")), QStringLiteral("oui"));
    // An empty choice removes the key instead of storing an empty text.
    MenuDecoupage::choisir(QString());
    EXPECT_FALSE(env.defaults().contains(QStringLiteral("decoupageMixte")));
}

} // namespace
} // namespace vl::test
