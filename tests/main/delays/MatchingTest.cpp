/*
 * Checks how a track name and a set name lead to delay groups from the personal table, the shared
 * table and the alias file. The fixture writes JSON texts to disk and asks groupes, so loading is
 * covered along with matching. The order of the sources is pinned by giving several of them a
 * possible answer and looking at the instrument that comes back. The last test uses a fresh Delais
 * with the built-in table instead.
 */
#include "DelaysFixture.h"

#include "delays/PersonalTable.h"

namespace vl::test {
namespace {

class Matching : public DelaysTest {
protected:
    // Loads the shared table, the personal table and the alias file from the given JSON texts.
    void load(const QByteArray& shared, const QByteArray& perso = {}, const QByteArray& alias = {}) {
        // The personal table and the alias file are written after this reload, so a later lookup
        // has to pick them up itself. An empty text writes no file.
        writeDated(Delais::sources().at(0), shared);
        delais.reloadIfNeeded();
        if (!perso.isEmpty()) writeDated(PersonalTable::file(), perso);
        if (!alias.isEmpty()) writeDated(folders().developer() + "/donnees/delais-alias.json", alias);
    }
    // The instrument of the first group found, or "-" for nothing.
    QString found(const QString& track, const std::optional<QString>& jeu = QString()) {
        const QList<DelaiGroupe> g = delais.groupes(track, jeu);
        return g.isEmpty() ? QStringLiteral("-") : g.first().instrument;
    }
};

TEST_F(Matching, EachStepBeatsTheNext) {
    load(
        table({{"Violins", {}},
               {"Violins [v2]", {}},
               {"violins-x", {}},
               {"Horns", {}},
               {"Patch Of Alias", {}},
               {"Ensemble Strings", {}}}),
        table({{"My Track", {}}, {"My Set", {}}, {"Horns", {}}}),
        R"({"sets":{"Alias Set":"Patch Of Alias","Long Alias Set Pro":"Patch Of Alias","Long Alias Set Lite":"Patch Of Alias",
             "Two Patches One":"Violins","Two Patches Two":"Horns"},"sansVersion":{"Versioned [V]":"Horns","Horns []":"Violins"}})");
    struct Case {
        const char* track;
        const char* jeu;
        const char* expected;
    };
    // The personal set beats an exact shared track, as "Violins [v2]" with My Set shows. The
    // prefixes AB and 01 may be dropped, Ab and ABCDE may not. Long Alias Set begins two aliases
    // that agree on one patch; Two Patches begins two that disagree and finds nothing.
    const Case cases[] = {
        {"", "My Set", "-"},
        {" \t ", "My Set", "-"},
        {"my track", "My Set", "My Track"},
        {"Horns", "", "Horns"},
        {"Other", "My Set.plist", "My Set"},
        {"Violins [v2]", "My Set", "My Set"},
        {"Violins [v2]", "", "Violins [v2]"},
        {"  Violins\u00A0", "", "Violins"},
        {"violins", "", "Violins"},
        {"VIOLINS!", "", "Violins"},
        {"Violins X", "", "violins-x"},
        {"AB Violins", "", "Violins"},
        {"01 Violins", "", "Violins"},
        {"Ab Violins", "", "-"},
        {"ABCDE Violins", "", "-"},
        {"Ensemble Violins", "", "-"},
        {"Violins [v3]", "", "Violins"},
        {"AB Horns [v9]", "", "-"}, // the prefix and the version are never both dropped
        {"Nothing", "Alias Set", "Patch Of Alias"},
        {"Nothing", "Alias Set.plist", "Patch Of Alias"},
        {"Nothing", "Long Alias Set", "Patch Of Alias"},
        {"Nothing", "Two Patches", "-"},
        {"Nothing", "Versioned [v2.1]", "Horns"},
        {"Nothing", "Horns [2.0]", "Violins"},
        {"Line\nbreak", "", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.track) + " / " + c.jeu);
        EXPECT_EQ(found(QString::fromUtf8(c.track), QString::fromUtf8(c.jeu)), QString::fromUtf8(c.expected));
    }
}

TEST_F(Matching, WithoutASetNameTheSourcesSetIsUsed) {
    load(table({{"Violins", {}}}), table({{"Set Of Source", {}}}));
    set.setNames(QStringLiteral("Set Of Source.plist"), {QStringLiteral("Legato")});
    EXPECT_EQ(found("Anything", std::nullopt), QStringLiteral("Set Of Source"));
    delais.setArticulationSource(nullptr);
    EXPECT_EQ(found("Anything", std::nullopt), QStringLiteral("-"));
}

TEST_F(Matching, AnEmptyTrackNameReadsNoFile) {
    load(table({{"Violins", {}}}), table({{"Mine", {}}}));
    // The count is taken after the reload in load; a blank name must return before any further
    // read, so the personal table on disk stays unloaded.
    const int reads = delais.tableReads();
    EXPECT_TRUE(delais.groupes(QStringLiteral("   ")).isEmpty());
    EXPECT_EQ(delais.tableReads(), reads);
    EXPECT_TRUE(delais.perso().isEmpty());
}

TEST_F(Matching, ThePersonalTableBeatsTheSharedOneByTrackThenBySet) {
    // Both tables know Violins, but only the personal entry has an articulation, so a count of 1
    // tells which table answered.
    load(table({{"Violins", {}}}), table({{"Violins", {"Mine:1"}}}));
    const QList<DelaiGroupe> g = delais.groupes(QStringLiteral("Violins"), QString());
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g.first().articulations.size(), 1) << "the personal entry";
}

TEST_F(Matching, AliasPrefixNeedsEightCharacters) {
    load(table({{"P", {}}}), {}, R"({"sets":{"abcdefg1":"P","abcdefgh1":"P"}})");
    // Seven characters find nothing although two aliases begin with them; eight find abcdefgh1.
    // The last name is blank once .plist is removed.
    EXPECT_EQ(delais.patchPourJeu(QStringLiteral("abcdefg")), std::nullopt);
    EXPECT_EQ(delais.patchPourJeu(QStringLiteral("abcdefgh")), QStringLiteral("P"));
    EXPECT_EQ(delais.patchPourJeu(QStringLiteral(" .plist")), std::nullopt);
}

TEST_F(Matching, TheShippedAliasFindsTheDemoPatch) {
    Delais shipped;
    shipped.reloadIfNeeded();
    EXPECT_EQ(shipped.loadedPath(), QStringLiteral(":/delais/delais-patches.json"));
    const QList<DelaiGroupe> g =
        shipped.groupes(QStringLiteral("Track 1"), QStringLiteral("Cordes Demo.plist"));
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g.first().instrument, QStringLiteral("Cordes Demo"));
    QStringList names;
    for (const DelaiArticulation& row : g.first().articulations)
        names.append(row.nom);
    EXPECT_EQ(names, QStringList({"Sustain", "Staccato", "Legato", "Pizzicato", "Tremolo"}));
    // Late sounds are negative delays; halfway between CC1 64 and 110 lies halfway between them.
    EXPECT_EQ(Delais::ligne(QStringLiteral("Sustain"), g)->msFor(87, std::nullopt), -103);
}

} // namespace
} // namespace vl::test
