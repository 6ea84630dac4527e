// The seed rules and the ready-made key sets.
#include "TestEnv.h"

#include "logic/LogicAX.h"
#include "shortcuts/Seeds.h"
#include "shortcuts/UserKeys.h"

#include <set>

using namespace vl;

namespace {
// The rules (numbered from 1) that accept a title, folded as the seeding step folds it.
std::set<int> rulesFor(const QString& title, bool fold = true) {
    // Collects every rule that passes and does not stop at the first, so two rules claiming the
    // same title would show up as a set of two.
    std::set<int> passed;
    // Without folding, the title reaches the rules exactly as written, which lets a test show that
    // they do not fold it themselves.
    const QString t = fold ? LogicAX::fold(title) : title;
    for (std::size_t i = 0; i < Seeds::all().size(); ++i)
        if (Seeds::all()[i].test(t)) passed.insert(int(i) + 1);
    return passed;
}
} // namespace

TEST(SeedRules, PickLogicsCommandsInThreeLanguages) {
    // The sets are compared whole: a title must pass the listed rules and no other, and {} means
    // that none accepts it. The near misses fix the limits of each rule. For example, "Project or
    // Section…" passes rule 3 without the word bounce, while "Bounce Track in Place…" shows that
    // beginning with bounce is not enough.
    const struct {
        const char* title;
        std::set<int> rules;
    } cases[] = {
        {"Hide Unselected Tracks", {1}},
        {"Masquer les pistes non sélectionnées", {1}},
        {"Cacher la piste non sélectionnée", {1}},
        {"Ocultar pistas no seleccionadas", {1}},
        {"Hide Track", {}},                // a hiding verb alone
        {"Select Unselected Regions", {}}, // the phrase alone
        {"New Tracks…", {2}},
        {"Nouvelles pistes…", {2}},
        {"Nuevas pistas…", {2}},
        {"Pistas nuevas…", {2}},
        {"Create New Tracks", {}}, // a prefix test
        {"Bounce Project or Section…", {3}},
        {"Bounce du projet", {3}},
        {"Project or Section…", {3}},
        {"Projet ou section…", {3}},
        {"Proyecto o sección…", {3}},
        {"Export Bounce Project", {}}, // "bounce" must begin the title
        {"Bounce Track in Place…", {}},
        {"New Track With Same Settings", {4}},
        {"Nouvelle piste avec les mêmes réglages", {4}},
        {"Nueva pista con los mismos ajustes", {4}},
        {"New Track With Duplicate Settings", {4}},
        {"Duplicate Settings and Content", {}},
        {"Mêmes réglages et content", {4}}, // "memes reglages" passes whatever else
        {"Nueva pista con ajustes duplicados", {4}},
        {"Ajustes duplicados con contenido", {}},
        {"Delete Unused Tracks", {5}},
        {"Supprimer les pistes inutilisées", {5}},
        {"Eliminar pistas sin usar", {5}},
        {"Eliminar pistas sin utilizar", {5}},
        {"Eliminar pistas no utilizadas", {5}},
        {"Pistas", {}},              // "pistas" alone
        {"Régions inutilisées", {}}, // "inutilise" without "piste"
        {"Quantize Note Timing…", {6}},
        {"Quantifier le timing des notes…", {6}},
        {"Cuantizar temporización de notas…", {6}},
        {"Select Quantize", {}}, // a prefix test
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The titles hold accents and ellipses, so they are decoded as UTF-8 before folding.
        EXPECT_EQ(rulesFor(QString::fromUtf8(c.title)), c.rules);
    }
}

TEST(SeedRules, ZonesAndLabelsInOrder) {
    const auto& rules = Seeds::all();
    // Must hold before the loop, which uses the rules' count to index the six expected zones.
    ASSERT_EQ(rules.size(), 6u);
    const char* zones[] = {"Toujours", "Toujours", "Toujours", "Pistes", "Pistes", "Éditeur de partition"};
    for (std::size_t i = 0; i < rules.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rules[i].zone, QString::fromUtf8(zones[i]));
        // Only the first rule brings a label of its own; the others leave it unset, so code
        // reading it must allow for none.
        EXPECT_EQ(rules[i].label.has_value(), i == 0);
    }
    EXPECT_EQ(rules[0].label.value(), "Cacher les pistes non sélectionnées");
}

TEST(SeedRules, TestsExpectAnAlreadyFoldedTitle) {
    // The capital and the accents are enough to make every rule refuse the title; the same words
    // in lower case without accents pass rule 1.
    EXPECT_EQ(rulesFor("Cacher les pistes non sélectionnées", false), std::set<int>{});
    EXPECT_EQ(rulesFor("cacher les pistes non selectionnees", false), std::set<int>{1});
}

TEST(SeedRules, RecogniseTheSameCommandInAnotherLanguageOrLayout) {
    // Builds a node from its path alone. Its remaining members are the same for all nodes, so only
    // the titles can decide a match.
    const auto node = [](QStringList path) { return MenuNode{path, {}, true, {}}; };
    // Near misses stand before the right entries: "New Audio Track" before "New Tracks…", and
    // "Create Markers from Regions" before "Create". A search that took the first similar title
    // would fail here.
    const QList<MenuNode> english{
        node({"Track", "New Audio Track"}),
        node({"Track", "New Tracks…"}),
        node({"Navigate", "Marker", "Create Markers from Regions"}),
        node({"Navigate", "Marker", "Create"}),
        node({"Navigate", "Arrangement Marker", "Create"}),
    };
    const QList<MenuNode> otherLayout{node({"Navigation", "Autres", "Créer un marqueur"})};
    // The Spanish path ends in "Crear" and the English one in "Create", so the marker is
    // recognised with the help of the menu above it. That is also why "Create" under "Arrangement
    // Marker" finds nothing, although this very path is in the catalogue: a rule must first
    // recognise the stored path.
    const struct {
        const char* name;
        QStringList path;
        // Refers to the lists above without copying them; they must outlive the table.
        const QList<MenuNode>& catalogue;
        QStringList found; // empty: none
    } cases[] = {
        {"French new tracks in English", {"Piste", "Nouvelles pistes…"}, english, {"Track", "New Tracks…"}},
        {"French marker in English",
         {"Navigation", "Autres", "Créer un marqueur"},
         english,
         {"Navigate", "Marker", "Create"}},
        {"Spanish marker in English",
         {"Navegar", "Marcador", "Crear"},
         english,
         {"Navigate", "Marker", "Create"}},
        {"marker of the other layout",
         {"Navigate", "Marker", "Create"},
         otherLayout,
         {"Navigation", "Autres", "Créer un marqueur"}},
        {"a create that is no marker", {"Navigate", "Arrangement Marker", "Create"}, english, {}},
        {"a command no rule knows", {"Pista", "Nueva pista de audio"}, english, {}},
        {"empty path", {}, english, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = Seeds::equivalent(c.path, c.catalogue);
        // No result is turned into an empty path, which matches the empty list in the table.
        EXPECT_EQ(found ? found->path : QStringList(), c.found);
    }
}

TEST(UserKeys, TwoReadyMadeSetsBuiltOnce) {
    ASSERT_EQ(UserKeys::v1().size(), 5);
    ASSERT_EQ(UserKeys::v2().size(), 5);
    // Items are told apart by their id, so two calls must give the same ids and not a newly made
    // set.
    EXPECT_EQ(UserKeys::v1()[0].id, UserKeys::v1()[0].id);
    EXPECT_EQ(UserKeys::v1(), UserKeys::v1());
    // Joins both sets so that the shared rules are checked on all ten items: keys only, with no
    // path and no steps.
    for (const Raccourci& r : UserKeys::v1() + UserKeys::v2()) {
        SCOPED_TRACE(r.label.toStdString());
        EXPECT_EQ(r.kind, Raccourci::Kind::keys);
        EXPECT_TRUE(r.menuPath.isEmpty());
        EXPECT_TRUE(r.steps.isEmpty());
        EXPECT_DOUBLE_EQ(r.delay, 0.15);
    }
    // Two items on the H key, told apart by their modifiers.
    EXPECT_EQ(UserKeys::v1()[3].keyCode, 4);
    EXPECT_EQ(UserKeys::v1()[4].keyCode, 4);
    EXPECT_EQ(UserKeys::v1()[3].modifiers, UserKeys::shift);
    EXPECT_EQ(UserKeys::v1()[4].modifiers, UserKeys::option);
    // The modifiers must agree with the label shown to the user: 0x140000 is 0x100000 for command
    // with 0x40000 for control, as in ⌃⌘M.
    EXPECT_EQ(UserKeys::v2()[3].modifiers, 0x180000u);
    EXPECT_EQ(UserKeys::v2()[4].modifiers, 0x140000u);
    EXPECT_EQ(UserKeys::v2()[4].keyLabel, "⌃⌘M");
}
