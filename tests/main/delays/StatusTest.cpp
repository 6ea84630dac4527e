/*
 * Checks EtatArticulations, which reports whether the articulations of a set have rows in a delay
 * table, and the stored lists of articulations the user ignores. A test usually gives the
 * fixture's set a name and articulations, may mark some as ignored, then asks for the status and
 * compares it with an expected value. The ignored lists live in the defaults under "artIgnorees",
 * keyed by set or by track, and both the status and the ignore calls depend on them. The set must
 * be named before anything is ignored, because its name decides the key. The last test covers the
 * names merged from the shared and personal tables.
 */
#include "DelaysFixture.h"

#include "SignalCount.h"

#include "delays/EtatArticulations.h"
#include "delays/PersonalTable.h"
#include "widgets/Theme.h"

#include <QVariantMap>

namespace vl::test {
namespace {

using Etat = EtatArticulations;

class Status : public DelaysTest {
protected:
    // Puts the names into a single group with the same 1 ms delay, because the status depends on
    // which rows exist and not on their values.
    QList<DelaiGroupe> rows(std::initializer_list<const char*> names) {
        DelaiGroupe g{"B", "I", std::nullopt, {}};
        for (const char* n : names)
            g.articulations.append({QString::fromUtf8(n), 1, {}, {}, {}, {}, {}});
        return {g};
    }
};

TEST_F(Status, OfTheListenersSet) {
    struct Case {
        const char* name;
        const char* set;
        QStringList articulations;
        QList<DelaiGroupe> table;
        QStringList ignored;
        Etat expected;
    };
    // The last two names, Flautando and Sordino, have no row in the ten-row table below. Ignoring
    // both makes the set complete, and ignoring one leaves the other missing. The total stays 12
    // either way, so ignored names still count in it.
    const QStringList twelve{"Sustain",  "Staccato", "Legato",    "Pizzicato", "Tremolo",   "Trills",
                             "Spiccato", "Marcato",  "Harmonics", "Col Legno", "Flautando", "Sordino"};
    const QList<DelaiGroupe> ten = rows({"Sustain", "Staccato", "Legato", "Pizzicato", "Tremolo", "Trills",
                                         "Spiccato", "Marcato", "Harmonics", "Col Legno"});
    // Having no set is decided before the table is looked at, and an empty table gives "inconnu"
    // instead of a list of missing names. "Brush" stays missing beside a Staccato row, although
    // the approximate lookup would offer that row. Missing names keep the set's order: Z comes
    // before A.
    const Case cases[] = {
        {"no set, empty table", "", {"A"}, {}, {}, Etat::aucunJeu()},
        {"a set without articulations", "S", {}, rows({"A"}), {}, Etat::aucunJeu()},
        {"a set and an empty table", "S", {"A"}, {}, {}, Etat::inconnu()},
        {"two ignored, ten with rows", "S", twelve, ten, {"Flautando", "Sordino"}, Etat::complet(12)},
        {"one ignored", "S", twelve, ten, {"Flautando"}, Etat::partiel({"Sordino"}, 12)},
        {"family substitutes do not count",
         "S",
         {"Brush", "Legato"},
         rows({"Staccato", "Legato"}),
         {},
         Etat::partiel({"Brush"}, 2)},
        {"missing in the set's order",
         "S",
         {"Z", "Legato", "A"},
         rows({"Legato"}),
         {},
         Etat::partiel({"Z", "A"}, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases use the set name "S" and so share one stored list. Without this removal,
        // the two names ignored in one case would make the "one ignored" case complete as well.
        env.defaults().remove("artIgnorees");
        // Must come before ignorer(), which takes its storage key from the current set.
        set.setNames(QString::fromUtf8(c.set), c.articulations);
        if (!c.ignored.isEmpty()) Etat::ignorer(c.ignored, "Track", true, delais);
        EXPECT_EQ(Etat::calculer("Track", c.table, delais), c.expected);
    }
}

TEST_F(Status, OfAGivenSet) {
    // The two lists ignore different names, so the missing name reveals which key was used. With
    // "My Set.plist" B is ignored and A is missing; with an empty set name the track's list
    // applies and B is missing. Stripping the suffix would find no list and report both.
    env.defaults().setValue(
        "artIgnorees", QVariantMap{{"My Set.plist", QStringList{"B"}}, {"piste:Track", QStringList{"A"}}});
    const QList<DelaiGroupe> table = rows({"Legato"});
    EXPECT_EQ(Etat::calculer("Track", table, "My Set.plist", {"A", "B"}), Etat::partiel({"A"}, 2))
        << "the set name is used unchanged";
    EXPECT_EQ(Etat::calculer("Track", table, "", {"A", "B"}), Etat::partiel({"B"}, 2));
    // In this overload an empty set name alone does not mean "no set": the articulations must be
    // empty too. With one articulation and an empty table the result is "inconnu", even though A
    // is on the track's ignored list.
    EXPECT_EQ(Etat::calculer("Track", {}, "", {}), Etat::aucunJeu());
    EXPECT_EQ(Etat::calculer("Track", {}, "", {"A"}), Etat::inconnu());
}

TEST_F(Status, Colours) {
    EXPECT_EQ(Etat::complet(1).couleur(), Color::tbrGreen());
    EXPECT_EQ(Etat::aucunJeu().couleur(), Color::tbrMuted());
    // Partial and unknown states share this colour, so colour alone does not tell them apart.
    const QColor amber = QColor::fromRgbF(0.78f, 0.62f, 0.16f);
    EXPECT_EQ(Etat::partiel({"A"}, 1).couleur(), amber);
    EXPECT_EQ(Etat::inconnu().couleur(), amber);
}

TEST_F(Status, IgnoredListsFollowTheSet) {
    struct Case {
        const char* name;
        const char* set;
        const char* key;
    };
    // Here the ".plist" suffix is stripped to form the key. When nothing is left, as with ".plist"
    // alone, the key falls back to the track's name behind "piste:".
    const Case cases[] = {
        {"set with .plist", "My Strings.plist", "My Strings"},
        {"no set", "", "piste:Violins 1"},
        {"only .plist", ".plist", "piste:Violins 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.defaults().remove("artIgnorees");
        set.setNames(QString::fromUtf8(c.set), {"A"});
        EXPECT_EQ(Etat::cleIgnorees("Violins 1", delais), QString::fromUtf8(c.key));
        Etat::ignorer({"b", "a", "C"}, "Violins 1", true, delais);
        const QVariantMap stored = env.defaults().value("artIgnorees").toMap();
        EXPECT_EQ(stored.keys(), QStringList{QString::fromUtf8(c.key)});
        // The list is stored sorted with capitals first, so b, a, C becomes C, a, b whatever the
        // order of the call.
        EXPECT_EQ(stored.value(QString::fromUtf8(c.key)).toStringList(), QStringList({"C", "a", "b"}));
        EXPECT_EQ(Etat::ignorees("Violins 1", delais), QSet<QString>({"a", "b", "C"}));
    }
}

TEST_F(Status, IgnoringTheLastNameRemovesTheKeyAndTellsTheObservers) {
    set.setNames("S", {"A"});
    // Created after the set is named, so anything that step emits stays out of the count. The two
    // ignorer() calls must then give one signal each.
    SignalCount changed(&delais, &Delais::changed);
    Etat::ignorer({"A"}, "T", true, delais);
    // "Never" was not ignored before; removing it is harmless and does not stop "A" from being
    // removed. The list is then empty, and its key must go rather than stay with an empty list.
    Etat::ignorer({"A", "Never"}, "T", false, delais);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(env.defaults().value("artIgnorees").toMap().isEmpty());
}

// One damaged entry must not cost the other sets their ignored articulations.
TEST_F(Status, ADamagedEntryIsEmptyForItsOwnKeyOnlyAndKeptAsItIs) {
    // One entry is a number instead of a list, and one is a list with a number among its strings.
    env.defaults().setValue(
        "artIgnorees",
        QVariantMap{{"Other", QStringList{"X"}}, {"Damaged", 42}, {"Mixed", QVariantList{"a", 3}}});
    set.setNames("Damaged", {"A"});
    EXPECT_TRUE(Etat::ignorees("T", delais).isEmpty());
    set.setNames("Other", {"A"});
    EXPECT_EQ(Etat::ignorees("T", delais), QSet<QString>{"X"});

    set.setNames("New", {"A"});
    // Adding an entry writes the map back, so the other values must be carried over as stored.
    // Rebuilding the map from decoded lists would lose the 42 and the second item of "Mixed".
    Etat::ignorer({"N"}, "T", true, delais);
    const QVariantMap stored = env.defaults().value("artIgnorees").toMap();
    EXPECT_EQ(stored.value("Other").toStringList(), QStringList{"X"});
    EXPECT_EQ(stored.value("Damaged"), QVariant(42));
    EXPECT_EQ(stored.value("Mixed").toList().size(), 2);
    EXPECT_EQ(stored.value("New").toStringList(), QStringList{"N"});
}

TEST_F(Status, MeasuredNamesAndTheirGroups) {
    writeDated(Delais::sources().at(0), table({{"violas", {"S:1"}}, {"Cellos", {}}, {"Basses", {}}}));
    delais.reloadIfNeeded();
    // Written after the reload, with no explicit reload of the personal table, yet "Altos" must
    // appear among the names. "Cellos" is in both tables and must be listed once.
    writeDated(PersonalTable::file(), table({{"Cellos", {"P:2"}}, {"Altos", {}}}));
    EXPECT_EQ(delais.nomsMesures(), QStringList({"Altos", "Basses", "Cellos", "violas"}));
    // The shared "Cellos" has a group without articulations and the personal one has a row, so a
    // size of 0 shows which table answered.
    EXPECT_EQ(delais.groupesDuNom("Cellos").first().articulations.size(), 0) << "the shared table first";
    EXPECT_EQ(delais.groupesDuNom("Altos").size(), 1);
    EXPECT_TRUE(delais.groupesDuNom("altos").isEmpty()) << "names compare exactly";
}

} // namespace
} // namespace vl::test
