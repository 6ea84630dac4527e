/*
 * Checks the texts the tool prints to explain a patch: the summary of a plug-in state, the
 * shortest form of a float, and the real-time trial. The first two are plain function calls; the
 * trial needs a patch written to disk and a complete run with `--temps-reel`, whose last lines are
 * compared.
 */
#include "Diagnostics.h"
#include "MesureTestEnv.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::SimuArticulation;
using test::SimuPatch;

TEST(Diagnostics, SizesOfAState) {
    const PlistValue::Dictionary state{
        {QStringLiteral("version"), 1},
        {QStringLiteral("data"), QByteArray(1200, 'x')},
        {QStringLiteral("name"), QStringLiteral("un nom bien plus long que trente caractères")},
        {QStringLiteral("liste"), PlistValue::Array{1, 2}},
        {QStringLiteral("actif"), true},
    };
    // Keys come out in alphabetical order, bytes as their size, true as 1, and text cut to 30
    // characters, which ends the name at "tren".
    EXPECT_EQ(tailles(state),
              QStringLiteral(
                  "actif=1, data=1200 o, liste=(\n    1,\n    2\n), name=un nom bien plus long que tren, "
                  "version=1"));
    EXPECT_EQ(tailles({}), QString());
}

TEST(Diagnostics, FloatsInTheirShortestForm) {
    EXPECT_EQ(floatText(0.0f), QStringLiteral("0.0"));
    EXPECT_EQ(floatText(1.0f), QStringLiteral("1.0"));
    EXPECT_EQ(floatText(0.25f), QStringLiteral("0.25"));
    // 0.1 has no exact float, so this would show digits of the stored value if the text were not
    // the shortest one that reads back the same.
    EXPECT_EQ(floatText(0.1f), QStringLiteral("0.1"));
}

class ProbeTest : public test::MesureTest {};

TEST_F(ProbeTest, AnEffectIsNoMidiInstrument) {
    const ComponentDescription effect = addEffect();
    SimuPatch patch;
    patch.nom = QStringLiteral("Effet");
    patch.component = effect;
    const QString package = patch.write(path(QStringLiteral("patches")));

    EXPECT_EQ(runTool({package, path(QStringLiteral("out")), QStringLiteral("--auto"),
                       QStringLiteral("--temps-reel")}),
              0);
    // The refusal comes after the engine is ready, and the run still ends with status 0.
    EXPECT_EQ(
        lines.mid(lines.size() - 5),
        (QStringList{QStringLiteral("étape : état du patch envoyé au lecteur"),
                     QStringLiteral("étape : démarrage du moteur audio"),
                     QStringLiteral("étape : moteur démarré, état renvoyé"), QStringLiteral("étape : prêt"),
                     QStringLiteral("temps réel : pas un instrument MIDI")}));
}

TEST_F(ProbeTest, ASilentInstrumentIsTriedOnEveryChannelAndNote) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Muet");
    patch.lowest = 100; // none of the tried notes sounds
    patch.articulations = {{QStringLiteral("A"), SimuArticulation::Switch::Key, 24, 127, 30}};
    const QString package = patch.write(path(QStringLiteral("patches")));
    EXPECT_EQ(runTool({package, path(QStringLiteral("out")), QStringLiteral("--auto"),
                       QStringLiteral("--temps-reel")}),
              0);
    const QStringList tries = linesStartingWith(QStringLiteral("  temps réel, essai "));
    // 16 channels times 6 notes. The channel changes fastest: index 17 is 16 + 1, so channel 2 in
    // the second round, and index 95 is 5 × 16 + 15, so channel 16 in the sixth, where note 60
    // comes back.
    ASSERT_EQ(tries.size(), 96);
    EXPECT_EQ(tries[0], QStringLiteral("  temps réel, essai 1 (canal 1, note 60) : niveau max 0.00000"));
    EXPECT_EQ(tries[17], QStringLiteral("  temps réel, essai 18 (canal 2, note 67) : niveau max 0.00000"));
    EXPECT_EQ(tries[95], QStringLiteral("  temps réel, essai 96 (canal 16, note 60) : niveau max 0.00000"));
    EXPECT_EQ(lines.last(), QStringLiteral("→ silence aussi en temps réel"));
}

} // namespace
} // namespace vl
