/*
 * Checks the functions that turn Logic's inspector into a set name, a delay field, a tempo and a
 * version. The rule tests feed them hand-made lists of nodes, while the InspectorReading tests
 * read the window of a simulated Logic into the same kind of list. Order within a list matters,
 * because a label gives meaning to the nodes after it. Typing is checked through the events that
 * the in-process input records.
 */
#include "DelaysFixture.h"
#include "LogicTest.h"

#include "delays/InspectorReaders.h"
#include "input/InProcessInput.h"
#include "logic/Chunked.h"
#include "logic/LogicAX.h"
#include "sim/Installations.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

namespace vl::test {
namespace {

namespace R = InspectorReaders;
using sim::InspectorScene;
using sim::Language;

// Leaves the node's element unset; a test that must know which node was picked assigns one
// afterwards.
R::Node node(const QString& role, const QString& value, const QString& desc = {}, const QString& title = {}) {
    R::Node n;
    n.role = role;
    n.value = value;
    n.desc = desc;
    n.title = title;
    return n;
}

TEST(InspectorReaderRules, DelayLabels) {
    struct Case {
        const char* text;
        bool label;
    };
    // The whole text has to be the label: case and a final colon, even after a no-break space,
    // make no difference, but "Delays:" and "Delay Compensation" fail.
    const Case cases[] = {
        {"Délai\u00A0:", true},
        {"Delay:", true},
        {"Retardo:", true},
        {"retard", true},
        {"DELAY", true},
        {"Délai\u202F:", true},
        {"Delay Compensation", false},
        {"Delays:", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(R::isDelayLabel(QString::fromUtf8(c.text)), c.label);
    }
}

TEST(InspectorReaderRules, SetFieldShapesAndPlaceholders) {
    const QString popUp = ax::role::kPopUpButton, text = ax::role::kStaticText, field = ax::role::kTextField;
    struct Case {
        const char* why;
        QList<R::Node> nodes;
        // Three outcomes are told apart: nullopt when no label is found, an empty string when a
        // label has no name, and otherwise the text shown, placeholders included.
        std::optional<QString> set;
        bool aUnJeu;
    };
    // Role can outweigh position: in the third row the text field "1" sits right after the label,
    // yet the later pop-up "Bois" is taken.
    const Case cases[] = {
        {"a pop-up described as the set shows its name",
         {node(popUp, "Cordes Demo", "Articulation Set")},
         QStringLiteral("Cordes Demo"),
         true},
        {"a label then a pop-up",
         {node(text, "Articulation Set:"), node(popUp, "Brass")},
         QStringLiteral("Brass"),
         true},
        {"pop-ups come before text fields in the role order",
         {node(text, "Jeu d’articulations :"), node(field, "1"), node(popUp, "Bois")},
         QStringLiteral("Bois"),
         true},
        {"a description holding the name after a comma",
         {node(ax::role::kButton, {}, "Articulation Set, Solo Strings")},
         QStringLiteral("Solo Strings"),
         true},
        {"Spanish label",
         {node(text, "Juego de articulaciones:"), node(popUp, "Cuerdas")},
         QStringLiteral("Cuerdas"),
         true},
        {"a label led by blanks, in capitals",
         {node(text, " \tARTICULATION SET:"), node(popUp, "Brass")},
         QStringLiteral("Brass"),
         true},
        {"a label whose first letter bears an accent",
         {node(text, QStringLiteral("Ártículation Set:")), node(popUp, "Brass")},
         QStringLiteral("Brass"),
         true},
        {"None", {node(popUp, "None", "Articulation Set")}, QStringLiteral("None"), false},
        {"Aucun",
         {node(text, "Jeu d’articulations :"), node(popUp, "Aucun")},
         QStringLiteral("Aucun"),
         false},
        {"Ninguno", {node(popUp, "Ninguno", "Juego de articulaciones")}, QStringLiteral("Ninguno"), false},
        {"a hyphen", {node(popUp, "-", "Articulation Set")}, QStringLiteral("-"), false},
        {"a label without any name", {node(text, "Articulation Set:")}, QString(), false},
        {"no label at all", {node(popUp, "Cordes Demo", "Preset")}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(R::jeuArticulations(c.nodes), c.set);
        // Stricter than the name reader: "None", "Aucun", "Ninguno" and "-" are returned as names
        // above but do not count as having a set.
        EXPECT_EQ(R::aUnJeu(c.nodes), c.aUnJeu);
    }
}

TEST(InspectorReaderRules, VersionsTicksTempoAndShownValues) {
    struct Version {
        const char* text;
        int major;
    };
    // The major version is the first number between dots, so the leading dot of ".11.2" is skipped
    // and gives 11. Text without a number gives 0.
    for (const Version& v :
         {Version{"12.0.1", 12}, {"13.0", 13}, {"13", 13}, {"", 0}, {"abc", 0}, {".11.2", 11}}) {
        SCOPED_TRACE(v.text);
        EXPECT_EQ(LogicAX::majorVersion(QString::fromUtf8(v.text)), v.major);
    }
    struct Ticks {
        qint64 ms;
        double bpm;
        qint64 ticks;
    };
    // Ticks are ms × bpm × 960 / 60000, rounded to the nearest: 100 ms at 120.5 gives 192.8, hence
    // 193, and -20 ms at 120 gives -38.4, hence -38.
    for (const Ticks& t : {Ticks{100, 120, 192},
                           {35, 97, 54},
                           {-20, 120, -38},
                           {0, 120, 0},
                           {100, 120.5, 193},
                           {100, 97.5, 156}}) {
        SCOPED_TRACE(t.ms);
        EXPECT_EQ(R::ticks(t.ms, t.bpm), t.ticks);
    }
    // Tempo candidates: the first in 20…400 wins; no finite number, 19 and 401 are none.
    const QString slider = ax::role::kSlider;
    // The 19 is refused as out of range, then "97,5" is accepted with its decimal comma. The
    // search ends there, which is why two lines are reported and 130 has no effect.
    const R::Tempo decimal = R::tempo(
        {node(slider, "19", "Tempo"), node(slider, "97,5", "Tempo"), node(slider, "130", "Tempo")}, false);
    EXPECT_TRUE(decimal.read);
    EXPECT_DOUBLE_EQ(decimal.bpm, 97.5);
    EXPECT_EQ(decimal.lines.size(), 2);
    const R::Tempo none = R::tempo({node(slider, "401", "Tempo"), node(slider, "fast", "Tempo"),
                                    node(slider, "", "Tempo", "Tempo x"), node(slider, "120", "Volume")},
                                   false);
    EXPECT_FALSE(none.read);
    // A failed reading still carries 120, so the number alone proves nothing and callers have to
    // look at read. The "Volume" slider also shows 120, but its description rules it out.
    EXPECT_DOUBLE_EQ(none.bpm, 120);
    // With the second argument true, a tempo can come from a button's description; with false the
    // same button is ignored.
    EXPECT_DOUBLE_EQ(R::tempo({node(ax::role::kButton, {}, "Tempo, 88")}, true).bpm, 88);
    EXPECT_FALSE(R::tempo({node(ax::role::kButton, {}, "Tempo, 88")}, false).read);

    // A button shows a value only as a whole number (19 is not shown by "192 tics").
    struct Shown {
        const char* text;
        qint64 value;
        bool shown;
    };
    // The sign is checked in one direction: "38 ticks" is accepted for -38, but "-38 ticks" is
    // refused for 38. Digits must match as a whole number, so 1920 does not show 192.
    const Shown cases[] = {
        {"delai, 192 tics 192", 192, true}, {"delai, 192 tics", 19, false},  {"delay, -38 ticks", -38, true},
        {"delay, 38 ticks", -38, true},     {"delay, -38 ticks", 38, false}, {"delay, 100 ms", 100, true},
        {"delay, 1920 ticks", 192, false},  {"delay, 0 ticks", 0, true},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(R::showsValue(QString::fromUtf8(c.text), c.value), c.shown);
    }
}

// Logic 13's Delay button: the unit is seen in the description, in the value text or in the two
// joined, in the three languages and with accents.
TEST(InspectorReaderRules, DelayUnitOfLogic13) {
    struct Case {
        const char* description;
        const char* value;
        bool milliseconds;
    };
    // The unit must be a complete word: "ms" and the spelled-out forms count in either case, while
    // "msec" does not. A bare number without a unit gives false.
    const Case cases[] = {
        {"Delay, 0 ms", "0", true},
        {"Delay, -12 ms", "-12", true},
        {"Delay", "0 ms", true},
        {"Delay, 0", "0 ms", true},
        {"Retardo, 5 milisegundos", "5", true},
        {"Délai, 5 millisecondes", "5", true},
        {"Delay, 5 Milliseconds", "5", true},
        {"Délai", "5 MILLISECONDES", true},
        {"Delay, 192 ticks", "192", false},
        {"Délai, 192 tics", "192", false},
        {"Delay, 0", "0", false},
        {"Delay, 3 msec", "3", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.description) + " | " + c.value);
        EXPECT_EQ(R::showsMilliseconds(QString::fromUtf8(c.description), QString::fromUtf8(c.value)),
                  c.milliseconds);
    }
}

TEST(InspectorReaderRules, ChunkedRuns) {
    // The last run holds what is left over, and an empty list gives no run at all rather than one
    // empty run.
    EXPECT_EQ(chunked(QList<int>{1, 2, 3, 4, 5}, 2), (QList<QList<int>>{{1, 2}, {3, 4}, {5}}));
    EXPECT_TRUE(chunked(QList<int>{}, 16).isEmpty());
}

TEST(InspectorReaderRules, DisclosureAndMoreButtons) {
    for (const char* open : {"expanded", "Ouvert", "desplegado", "open"})
        EXPECT_TRUE(R::estDeplie(QString::fromUtf8(open))) << open;
    // An empty value and "0" count as folded, so a button that reports no state is not taken for
    // an open one.
    for (const char* closed : {"collapsed", "fermé", "", "0"})
        EXPECT_FALSE(R::estDeplie(QString::fromUtf8(closed))) << closed;
    const QString button = ax::role::kButton;
    QList<R::Node> nodes{node(button, "collapsed", "More"), node(button, "ouvert", "Piste"),
                         node(button, "expanded", "More"), node(button, "collapsed", "Plus")};
    // The last node alone gets an element, so the result shows which one was picked. The folded
    // "More" ahead of "Piste" is passed over, and the open one after it does not qualify.
    nodes[3].el = ax::Element::make(1, 42);
    EXPECT_EQ(R::plusPisteReplie(nodes), nodes[3].el);
    nodes.removeLast();
    // Without that last button the result is a null element.
    EXPECT_FALSE(R::plusPisteReplie(nodes));
}

TEST(InspectorReaderRules, Logic13Sections) {
    const QString text = ax::role::kStaticText, button = ax::role::kButton;
    QList<R::Node> region{node(text, "Région\u00A0:"), node(text, "Violons · Legato"),
                          node(button, "", "Quantifier, Désactivé"), node(button, "12", "Délai, 12 tics"),
                          node(text, "Piste :")};
    // Marks the Delay button, so the check below can tell that it was chosen over the "Quantifier"
    // button before it. The section's name comes from the text right after the "Région" heading.
    region[3].el = ax::Element::make(1, 7);
    const auto withDelay = R::inspecteur13(region);
    ASSERT_TRUE(withDelay);
    EXPECT_EQ(withDelay->nom, QStringLiteral("Violons · Legato"));
    EXPECT_EQ(withDelay->delai, region[3].el);

    // Here the region section has no Delay button. The reader then leaves delai empty and returns
    // the folded "General" button in bouton, not the "Pasaje" button, which is already open.
    QList<R::Node> folded{node(text, "Pasaje:"), node(text, "Bajo"), node(button, "expanded", "Pasaje"),
                          node(button, "collapsed", "General")};
    folded[3].el = ax::Element::make(1, 9);
    const auto general = R::inspecteur13(folded);
    ASSERT_TRUE(general);
    EXPECT_FALSE(general->delai);
    EXPECT_EQ(general->bouton, folded[3].el);

    // The default settings heading also opens a section, named by the text after it, so a result
    // does not by itself mean that a region is selected. A "Track:" heading alone gives no
    // section.
    const auto defaults = R::inspecteur13(
        {node(text, "Default Settings:"), node(text, "MIDI Thru"), node(button, "0", "Delay, 0 ticks")});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->nom, QStringLiteral("MIDI Thru"));
    EXPECT_FALSE(defaults->delai);
    EXPECT_FALSE(defaults->bouton);
    EXPECT_FALSE(R::inspecteur13({node(text, "Track:"), node(text, "Bass")}));
}

// The readers against the simulated Logic's inspector, both layouts, three languages.
class InspectorReading : public LogicTest {
protected:
    // Goes from the process id to the application element, then to its main window, and flattens
    // that window into nodes. It reads afresh on each call and needs logic to be built beforehand.
    QList<R::Node> read() const {
        const ax::Element app = ax::Element::application(logic->pid());
        return R::lectureInspecteur(LogicAX::el(LogicAX::attr(app, ax::attr::kMainWindow)));
    }
    ScopedWorkspace m_workspace;
    ScopedInput m_input;
    // Declared last, so it is destroyed first, while the workspace and input scopes are still
    // alive.
    std::unique_ptr<sim::SimulatedLogic> logic;
};

TEST_F(InspectorReading, BothLayoutsInThreeLanguages) {
    for (Language language : sim::allLanguages)
        for (bool logic13 : {false, true}) {
            SCOPED_TRACE(sim::languageCode(language).toStdString() + (logic13 ? " 13" : " 12"));
            InspectorScene scene;
            scene.logic13 = logic13;
            // The new simulation is built before the assignment destroys the one from the previous
            // pass.
            logic = sim::LogicBuilder()
                        .language(language)
                        .track(QStringLiteral("Violons"))
                        .trackSet(QStringLiteral("Violons"), QStringLiteral("Cordes Demo"))
                        .inspectorScene(scene)
                        .region(QStringLiteral("Violons"), 10)
                        .build();
            const QList<R::Node> nodes = read();
            EXPECT_EQ(R::jeuArticulations(nodes), QStringLiteral("Cordes Demo"));
            const auto section = R::inspecteur13(nodes);
            // The section reader answers for the Logic 13 layout alone, so its result also tells
            // the two layouts apart.
            EXPECT_EQ(section.has_value(), logic13);
            if (section) {
                EXPECT_EQ(section->nom, QStringLiteral("Violons"));
                EXPECT_TRUE(section->delai);
            } else {
                // In the Logic 12 layout the delay label is itself the value of a text field, so
                // it is looked for by role and text.
                EXPECT_TRUE(std::any_of(nodes.cbegin(), nodes.cend(), [](const R::Node& n) {
                    return n.role == ax::role::kTextField && R::isDelayLabel(n.value);
                }));
            }
            // The flag has to match the layout being read, as it decides whether button
            // descriptions are searched.
            const R::Tempo tempo = R::tempo(nodes, logic13);
            EXPECT_TRUE(tempo.read);
            EXPECT_DOUBLE_EQ(tempo.bpm, 120);
        }
}

TEST_F(InspectorReading, VersionFromTheBundleOncePerProcess) {
    const QString bundle = env.root() + QStringLiteral("/Apps/Logic Pro.app");
    logic = sim::LogicBuilder().version(bundle, QStringLiteral("13.1")).build();
    EXPECT_TRUE(R::estLogic13());
    // The same process never reads its bundle again.
    sim::writeBundle(bundle, QStringLiteral("12.0.1"));
    EXPECT_TRUE(R::estLogic13());
    // A new Logic process does.
    logic->quit();
    // With no Logic running the answer falls back to false; the true found for the old process is
    // not carried over.
    EXPECT_FALSE(R::estLogic13());
    logic = sim::LogicBuilder().version(bundle, QStringLiteral("12.0.1")).build();
    EXPECT_FALSE(R::estLogic13());
    logic->quit();
    // A missing or damaged information list gives version 0.
    logic = sim::LogicBuilder().version(env.root() + QStringLiteral("/Apps/Old.app"), std::nullopt).build();
    EXPECT_FALSE(R::estLogic13());
    logic->quit();
    const QString damaged = env.root() + QStringLiteral("/Apps/Damaged.app");
    // The file exists but its XML stops partway, which tests a failed parse rather than a missing
    // file.
    ASSERT_TRUE(writeAll(damaged + QStringLiteral("/Contents/Info.plist"), "<plist><dict><key>"));
    logic = sim::LogicBuilder().bundleLocation(damaged).build();
    EXPECT_FALSE(R::estLogic13());
}

TEST_F(InspectorReading, TypingCutsTheTextIntoRunsOfSixteenUnits) {
    logic = sim::LogicBuilder().focusedField(QString()).build();
    const QString text = QString(40, u'x');
    // Collects the text of typed events and leaves out other posted ones. The input keeps its
    // events, so later calls include the earlier runs.
    auto typed = [this] {
        QStringList runs;
        for (const PostedEvent& e : m_input.input().posted())
            if (e.typed) runs.append(e.text);
        return runs;
    };
    R::type(text);
    // Forty units make runs of 16, 16 and 8.
    ASSERT_EQ(typed().size(), 3);
    EXPECT_EQ(typed().at(0).size(), 16);
    EXPECT_EQ(typed().at(2).size(), 8);
    // Empty text posts no run, so the total stays at the three from before.
    R::type(QString());
    EXPECT_EQ(typed().size(), 3);
}

} // namespace
} // namespace vl::test
