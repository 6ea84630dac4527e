/*
 * Checks which tracks Optimisation::candidats proposes for deactivation. Each case builds a list
 * of tracks by hand, wraps it in a ProjetLogic::Lecture and compares the resulting lines, turned
 * into one text, with the expected text. No file or simulated Logic is involved.
 */
#include "projectwindows/Optimisation.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using Ligne = Optimisation::Ligne;
using ProjetLogic::Piste;

// A track: number, name, strip id, strip type, regions, deactivated, instrument, sample-player title.
Piste piste(qint64 numero, const char* nom, qint64 tranche, std::uint8_t type, int regions = 0,
            bool desactivee = false, const char* instrument = "", const char* titre = "") {
    Piste p;
    p.numero = numero;
    p.nom = QString::fromUtf8(nom);
    p.trancheId = tranche;
    p.typeTranche = type;
    p.regions = regions;
    p.desactivee = desactivee;
    p.instrument = QString::fromUtf8(instrument);
    p.titreSine = QString::fromUtf8(titre);
    return p;
}

// One line of text per entry, so a mismatch shows the whole list at once. Track 1 on strip 7 with
// a Kontakt gives "1 Strings #7 67 [Kontakt] x", where the final x means ticked and - unticked.
std::string texte(const std::vector<Ligne>& lignes) {
    std::string s;
    for (const Ligne& l : lignes)
        s += std::to_string(l.id) + " " + l.nom.toStdString() + " #" + std::to_string(l.tranche) + " " +
             std::to_string(l.type) + " [" + l.detail.toStdString() + "] " + (l.coche ? "x" : "-") + "\n";
    return s;
}

TEST(CandidatsTest, StripsUsedOnlyByTracksWithoutRegions) {
    // The expected texts print these types in decimal: 0x43 appears as 67 and 0x40 as 64.
    constexpr std::uint8_t I = 0x43, A = 0x40, AUX = 0x41;
    struct Cas {
        const char* pourquoi;
        std::vector<Piste> pistes;
        const char* attendu;
    };
    // The decision is made per strip and not per track: in the second case track 1 has no regions,
    // but track 2 has 3 on the same strip 5, so nothing is listed. A strip id of -1 stands for a
    // track without a strip.
    const Cas cas[] = {
        {"no tracks", {}, ""},
        {"a strip also used by a track with regions",
         {piste(1, "Piano", 5, I, 0), piste(2, "Piano 2", 5, I, 3)},
         ""},
        {"a strip shared by two empty tracks gives one line, after the first",
         {piste(1, "Strings", 7, I, 0, false, "Kontakt"), piste(2, "Strings bis", 7, I, 0)},
         "1 Strings #7 67 [Kontakt] x\n"},
        {"deactivated, without strip and other strip types give nothing",
         {piste(1, "Off", 1, I, 0, true), piste(2, "None", -1, I), piste(3, "Aux", 2, AUX),
          piste(4, "Untyped", 3, 0)},
         ""},
        {"instrument ticked, audio not; texts by what is known",
         {piste(1, "Horn", 1, I, 0, false, "Sine Player", "Horn Legato"),
          piste(2, "Flute", 2, I, 0, false, "", "Flute"), piste(3, "Empty", 3, I), piste(4, "Vox", 4, A),
          piste(5, "Bass", 5, A, 0, false, "Audio In")},
         "1 Horn #1 67 [Sine Player: Horn Legato] x\n2 Flute #2 67 [Flute] x\n3 Empty #3 67 [—] x\n"
         "4 Vox #4 64 [Audio track] -\n5 Bass #5 64 [Audio In] -\n"},
        {"order of the tracks, with regions in between",
         {piste(1, "A", 10, I), piste(2, "B", 11, I, 4), piste(3, "C", 12, A)},
         "1 A #10 67 [—] x\n3 C #12 64 [Audio track] -\n"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.pourquoi);
        ProjetLogic::Lecture lecture;
        lecture.pistes = c.pistes;
        EXPECT_EQ(texte(Optimisation::candidats(lecture)), c.attendu);
    }
}

} // namespace
} // namespace vl::test
