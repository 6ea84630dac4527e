/*
 * Drives the code that writes a delay and a name into the selected region of a simulated Logic, in
 * the older inspector layout and in that of Logic 13. While Logic runs, apply copies a value to
 * the pasteboard and leaves the rest to timed steps; settle runs the test clock through them.
 * After that the region, the message, the trace text and the counter finApplications show the
 * outcome, while checks made before settle see just the first stage. The simulator is built by
 * start, and loops over cases quit it before the next round.
 */
#include "DelaysFixture.h"
#include "LogicTest.h"

#include "ax/Attributes.h"
#include "delays/InspectorReaders.h"
#include "input/InProcessInput.h"
#include "logic/LogicAX.h"
#include "pasteboard/Pasteboard.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>

namespace vl::test {
namespace {

using sim::InspectorScene;
using sim::Language;

// The region writers, the renamer and the end of a take against the simulated Logic.
class RegionWriting : public LogicTest {
protected:
    // The developer folder is made up front because the trace text is read from a file in it.
    RegionWriting() {
        delais.setResources({}, {});
        delais.setArticulationSource(&set);
        QDir().mkpath(env.folders().developer());
    }
    ~RegionWriting() override = default;

    // Logic with the track "Violons" selected and one selected region on it.
    void start(InspectorScene scene, Language language = Language::en, double tempo = 120) {
        // scene.logic13 chooses the version string as well as the layout, so that the two agree.
        // Track numbers start at 1, which makes 1 Violons and 2 Altos.
        logic = sim::LogicBuilder()
                    .language(language)
                    .version(env.root() + QStringLiteral("/Logic Pro.app"),
                             scene.logic13 ? QStringLiteral("13.0") : QStringLiteral("12.0.1"))
                    .track(QStringLiteral("Violons"))
                    .track(QStringLiteral("Altos"))
                    .selected({1})
                    .inspectorScene(scene)
                    .tempo(tempo)
                    .region(QStringLiteral("Violons"))
                    .build();
    }
    sim::Region region() const {
        // A copy is returned, so a later write does not change what a test holds. at needs a valid
        // index, and start provides it by creating the region.
        const auto all = logic->model().regions().regions();
        return all.at(logic->model().regions().selectedIndex());
    }
    QString trace() const {
        return QString::fromUtf8(
            readAll(env.folders().developer() + QStringLiteral("/diagnostic-delai.txt")));
    }
    void settle() { env.clock().runAll(); }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
    // Members are destroyed in reverse order: logic goes first, delais before the set it was
    // given, and scopedPasteboard before the pasteboard it was built on. Keep that order when
    // adding members.
    MemoryPasteboard pasteboard;
    ScopedPasteboard scopedPasteboard{pasteboard};
    FixedSet set;
    Delais delais;
    ScopedDelais delaisScope{delais};
    std::unique_ptr<sim::SimulatedLogic> logic;
};

TEST_F(RegionWriting, DelayAndNameInBothLayoutsAndThreeLanguages) {
    for (Language language : sim::allLanguages)
        for (bool logic13 : {false, true}) {
            SCOPED_TRACE(sim::languageCode(language).toStdString() + (logic13 ? " 13" : " 12"));
            InspectorScene scene;
            scene.logic13 = logic13;
            // A fractional tempo tells the tempo used from the tempo shown: with 960 ticks to a
            // beat, 100 ms become 100 * 97.5 * 960 / 60000 = 156 ticks, while the message drops
            // the half and says 97.
            start(scene, language, 97.5);
            // The counter is static and may already have moved, so tests compare it with its value
            // just before the call.
            const int before = Delais::finApplications;
            delais.apply(100, QStringLiteral("Legato"), QStringLiteral("Violons"), 0);
            // Checked before settle: the milliseconds are on the pasteboard as soon as apply
            // returns. When Logic 13 refuses the direct write, a later step replaces them by the
            // ticks.
            EXPECT_EQ(pasteboard.string(), QStringLiteral("100"));
            settle();
            EXPECT_EQ(region().delay, 156);
            EXPECT_EQ(region().name, QStringLiteral("Violons · Legato"));
            EXPECT_EQ(Delais::finApplications, before + 1);
            // Both layouts lead with the articulation's name.
            EXPECT_EQ(delais.message(),
                      QStringLiteral("Legato · Region delay: 100 ms = 156 ticks at 97 BPM"));
            EXPECT_FALSE(delais.ecritureEnCours());
            EXPECT_FALSE(delais.renommageEnCours());
            logic->quit();
        }
}

TEST_F(RegionWriting, MessagesOfTheOlderLayout) {
    InspectorScene scene;
    start(scene);
    // At 120 BPM one millisecond is 1.92 ticks, so -20 ms are -38.4 ticks, written as -38.
    delais.apply(-20, QString(), QString(), 0);
    settle();
    EXPECT_EQ(region().delay, -38);
    // An empty track leaves the name alone; an empty label gives no leading label.
    EXPECT_EQ(region().name, QStringLiteral("Violons"));
    EXPECT_EQ(delais.message(), QStringLiteral("Region delay: -20 ms = -38 ticks at 120 BPM"));

    // The region keeps the -38 of the first write. In this layout a refused delay stops the
    // renaming too, unlike in Logic 13, and the pasteboard keeps the milliseconds.
    logic->model().regions().change([](InspectorScene& s) { s.accepts = false; });
    delais.apply(50, QStringLiteral("Pizz"), QStringLiteral("Violons"), 0);
    settle();
    EXPECT_EQ(region().delay, -38);
    EXPECT_EQ(region().name, QStringLiteral("Violons"));
    EXPECT_EQ(delais.message(),
              QStringLiteral("Logic refused the change (value copied: 50). See diagnostic-delai.txt."));
    EXPECT_EQ(pasteboard.string(), QStringLiteral("50"));

    // With the region section closed there is no Delay parameter to find, which is reported apart
    // from a refused value.
    logic->model().regions().change([](InspectorScene& s) { s.regionOpen = false; });
    delais.apply(50, QStringLiteral("Pizz"), QStringLiteral("Violons"), 0);
    settle();
    EXPECT_TRUE(delais.message().startsWith(QStringLiteral("Region: Delay parameter not found.")));
    EXPECT_TRUE(trace().contains(QStringLiteral("→ commande « Délai » de la région introuvable.")));
}

// A region is written for a track only while Logic shows that track selected: the Delays panel may
// still show the one selected before.
TEST_F(RegionWriting, NothingIsWrittenForATrackLogicDoesNotShowSelected) {
    for (bool logic13 : {false, true}) {
        SCOPED_TRACE(logic13 ? "13" : "12");
        InspectorScene scene;
        scene.logic13 = logic13;
        start(scene);
        // Another track, no track, and Violons together with Altos: the last is refused as well,
        // so the track has to be the sole selection.
        for (const QList<int>& selected : {QList<int>{2}, QList<int>{}, QList<int>{1, 2}}) {
            {
                // The inner block ends the lock before apply starts to read the selection.
                std::lock_guard guard(logic->model().mutex());
                logic->model().tracks().setSelection(selected);
            }
            const int before = Delais::finApplications;
            delais.apply(100, QStringLiteral("Legato"), QStringLiteral("Violons"), 0);
            settle();
            EXPECT_EQ(region().delay, 0);
            EXPECT_EQ(region().name, QStringLiteral("Violons"));
            EXPECT_EQ(delais.message(),
                      QStringLiteral(
                          "“Violons” is not the track selected in Logic: the region was left as it was."));
            // A refusal still counts as a finished application.
            EXPECT_EQ(Delais::finApplications, before + 1);
        }
        logic->quit();
    }
}

TEST_F(RegionWriting, NoWindowFiveAttemptsAndNoLogic) {
    InspectorScene scene;
    start(scene);
    // A missing window is tried again rather than reported at once. Four attempts leave a trace
    // line, and the fifth gives up with the message.
    logic->model().closeWindow(logic->model().mainWindow());
    const int before = Delais::finApplications;
    delais.apply(100, QStringLiteral("Legato"), QStringLiteral("Violons"), 0);
    settle();
    EXPECT_EQ(delais.message(), QStringLiteral("Logic window not found."));
    EXPECT_EQ(Delais::finApplications, before + 1);
    EXPECT_EQ(trace().count(QStringLiteral("pas encore disponible")), 4);
    logic->quit();
    // Without Logic, apply gives up immediately: the message is there without settle, and the
    // counter does not move.
    delais.apply(100, QStringLiteral("Legato"), QStringLiteral("Violons"), 0);
    EXPECT_EQ(delais.message(), QStringLiteral("Logic is not open."));
    EXPECT_EQ(Delais::finApplications, before + 1);
}

TEST_F(RegionWriting, DetachedInspectorWindow) {
    InspectorScene scene;
    scene.detached = true;
    start(scene);
    delais.apply(100, QStringLiteral("Legato"), QStringLiteral("Violons"), 0);
    settle();
    EXPECT_EQ(region().delay, 192);
    EXPECT_EQ(region().name, QStringLiteral("Violons · Legato"));
}

TEST_F(RegionWriting, Logic13FieldPaths) {
    struct Case {
        const char* why;
        bool direct;
        bool accepts;
        bool fieldOpens;
        double doubleClick;
        int delay;
        const char* message;
        const char* traceLine;
    };
    // A refused direct write leads to a double-click that should open a text field. If the field
    // refuses the value, a menu opens instead or no field appears, the region stays at 0 and the
    // 192 ticks wait on the pasteboard for the user to paste.
    const Case cases[] = {
        {"a refused direct write goes through the double-click field", false, true, true, 0.3, 192,
         "Legato · Region delay: 100 ms = 192 ticks at 120 BPM", "délai écrit"},
        {"a field that refuses the value", false, false, true, 0.3, 0,
         "Delay not written automatically: 192 ticks copied — double-click the region's Delay and paste "
         "(⌘V).",
         "délai NON écrit"},
        {"a slow double-click opens the menu", false, true, true, 0.001, 0,
         "Delay not written automatically: 192 ticks copied — double-click the region's Delay and paste "
         "(⌘V).",
         "le double-clic a ouvert le menu (trop lent)"},
        {"no field opens", false, true, false, 0.3, 0,
         "Delay not written automatically: 192 ticks copied — double-click the region's Delay and paste "
         "(⌘V).",
         "pas de champ de saisie ouvert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        InspectorScene scene;
        scene.logic13 = true;
        scene.direct = c.direct;
        scene.accepts = c.accepts;
        scene.fieldOpens = c.fieldOpens;
        start(scene);
        // With an interval of 0.001 the two clicks come too far apart to count as a double-click.
        logic->model().pointer().doubleClickInterval = c.doubleClick;
        delais.apply(100, QStringLiteral("Legato"), QStringLiteral("Violons"), 0);
        EXPECT_TRUE(delais.ecritureEnCours());
        settle();
        EXPECT_FALSE(delais.ecritureEnCours());
        EXPECT_EQ(region().delay, c.delay);
        // The region is named whatever the outcome.
        EXPECT_EQ(region().name, QStringLiteral("Violons · Legato"));
        EXPECT_TRUE(delais.message().startsWith(QString::fromUtf8(c.message)))
            << delais.message().toStdString();
        EXPECT_TRUE(trace().contains(QString::fromUtf8(c.traceLine)));
        EXPECT_EQ(pasteboard.string(), QStringLiteral("192"));
        logic->quit();
    }
}

// Logic 13 shows the Delay in ticks or in milliseconds, with the unit in the description alone or
// in the value too: the value written is in the unit shown, by the direct write and by the field.
TEST_F(RegionWriting, Logic13WritesInTheUnitShown) {
    struct Case {
        const char* why;
        bool milliseconds;
        bool valueWithUnit;
        bool direct;
        int delay;
        const char* message;
    };
    // The same 100 ms must be written as 192 where Logic shows ticks and as 100 where it shows
    // milliseconds; converting in the second case would nearly double the delay.
    const Case cases[] = {
        {"ticks, bare value", false, false, true, 192, "100 ms = 192 ticks at 120 BPM"},
        {"ticks, value with unit", false, true, true, 192, "100 ms = 192 ticks at 120 BPM"},
        // The message's second number is the value written, in the unit Logic shows.
        {"milliseconds, bare value", true, false, true, 100, "100 ms = 100 ticks at 120 BPM"},
        {"milliseconds, value with unit", true, true, true, 100, "100 ms = 100 ticks at 120 BPM"},
        {"milliseconds through the field", true, false, false, 100, "100 ms = 100 ticks at 120 BPM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        InspectorScene scene;
        scene.logic13 = true;
        scene.milliseconds = c.milliseconds;
        scene.valueWithUnit = c.valueWithUnit;
        scene.direct = c.direct;
        start(scene);
        // The old trace is removed first, otherwise a line from an earlier case could satisfy the
        // check below.
        QFile::remove(env.folders().developer() + QStringLiteral("/diagnostic-delai.txt"));
        delais.apply(100, QStringLiteral("Legato"), QStringLiteral("Violons"), 0);
        settle();
        EXPECT_EQ(region().delay, c.delay);
        EXPECT_TRUE(delais.message().contains(QString::fromUtf8(c.message)))
            << delais.message().toStdString();
        EXPECT_TRUE(trace().contains(c.milliseconds ? QStringLiteral("ms (unité de Logic : millisecondes)")
                                                    : QStringLiteral("→ 192 tics")));
        logic->quit();
    }
}

// Each Logic 13 write keeps its own record: a second write while the first is pending no longer
// takes over the first's conclusion and leaves itself unconcluded.
TEST_F(RegionWriting, TwoPendingLogic13WritesAreEachConcludedOnce) {
    InspectorScene scene;
    scene.logic13 = true;
    // Refusing the direct write forces the longer way through the field, so the first write is
    // still pending when the second starts.
    scene.direct = false;
    start(scene);
    const int before = Delais::finApplications;
    delais.apply(100, QStringLiteral("Legato"), QStringLiteral("Violons"), 0);
    delais.apply(50, QStringLiteral("Pizz"), QStringLiteral("Violons"), 0);
    EXPECT_TRUE(delais.ecritureEnCours());
    QStringList messages;
    // One conclusion replaces the message of the other, so messages are collected as they change.
    // Connecting after both calls leaves out what apply itself reports.
    QObject::connect(&delais, &Delais::messageChanged, &delais, [&] { messages.append(delais.message()); });
    settle();
    EXPECT_FALSE(delais.ecritureEnCours());
    EXPECT_EQ(Delais::finApplications, before + 2);
    ASSERT_GE(messages.size(), 2);
    // The first write ends with 100 ms as 192 ticks, and the second reports its own 96 ticks as
    // copied. 100 ms paired with 96 ticks would mean that the two records were mixed.
    EXPECT_TRUE(messages.join(u'\n').contains(QStringLiteral("100 ms = 192 ticks")));
    EXPECT_TRUE(messages.join(u'\n').contains(QStringLiteral("96 ticks copied")));
    EXPECT_FALSE(messages.join(u'\n').contains(QStringLiteral("100 ms = 96 ticks")));
}

// After ⇧N the name goes only into a field that opened; a search field that kept the focus is
// left alone.
TEST_F(RegionWriting, TheRenamerWritesOnlyIntoAFieldThatOpened) {
    InspectorScene scene;
    start(scene);
    {
        // The search field is added and given the focus under the model's lock, which is released
        // before the renamer runs.
        sim::LogicModel& m = logic->model();
        std::lock_guard guard(m.mutex());
        sim::View* bar = m.mainWindow()->findFirst(
            [](const sim::View& v) { return v.identifier == QStringLiteral("controlBar"); });
        sim::View& search = bar->add(ax::role::kTextField, {}, QStringLiteral("Search"));
        search.frame = QRectF(1200, 50, 100, 20);
        m.setFocus(&search);
        m.touch();
    }
    // Makes the focus attribute answer with an error, which sets up the case of a search field
    // that keeps the focus.
    logic->faults().fail(ax::attr::kFocused, ax::Error::cannotComplete);
    QStringList lines;
    delais.setMessage(QStringLiteral("Legato · done"));
    delais.renameRegion(QStringLiteral("Violons · Legato"), logic->pid(), lines);
    EXPECT_TRUE(delais.renommageEnCours());
    settle();
    EXPECT_FALSE(delais.renommageEnCours());
    EXPECT_EQ(region().name, QStringLiteral("Violons"));
    // Typed text would land in the focused view, so this is where a misdirected name would show.
    EXPECT_FALSE(logic->model().focusedView()->text().contains(QStringLiteral("Violons")));
    // The reason is added behind the message already there, so the report on the delay is not
    // lost.
    EXPECT_EQ(delais.message(),
              QStringLiteral("Legato · done — region not renamed (name field did not open)"));
    EXPECT_TRUE(trace().contains(QStringLiteral("déjà actif avant ⇧N")));
    EXPECT_TRUE(lines.join(u'\n').contains(QStringLiteral("focus pistes : ")));
}

TEST_F(RegionWriting, RenamingFocusesTheTracksArea) {
    InspectorScene scene;
    start(scene);
    QStringList lines;
    // Called directly, without a delay to write. lines lists the steps in order, with the focus
    // first and the new name last.
    delais.renameRegion(QStringLiteral("Violons · Spiccato"), logic->pid(), lines);
    settle();
    EXPECT_EQ(region().name, QStringLiteral("Violons · Spiccato"));
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("focus pistes : AXGroup « Tracks » → ok")))
        << lines.first().toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("nouveau nom : Violons · Spiccato"));
    // The field did open here, and the trace shows that it took the name by a direct write.
    EXPECT_TRUE(trace().contains(QStringLiteral("renommage : champ AXTextField, écriture directe")));
}

} // namespace
} // namespace vl::test
