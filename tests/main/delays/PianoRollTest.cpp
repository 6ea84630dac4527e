/*
 * Runs the delay engine's Piano Roll code against a simulated Logic: reading the articulation
 * shown, clicking a note, and finding the zones to search. A test builds a scene, takes Logic's
 * windows as accessibility elements, and hands them, or a note found in them, to Delais. The
 * outcome is checked on the value read, on the events posted to the in-process input and on the
 * simulator's own model. Logic must be built before windowList or note is called, since they need
 * its process id.
 */
#include "DelaysFixture.h"
#include "LogicTest.h"

#include "input/InProcessInput.h"
#include "logic/LogicAX.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QCoreApplication>

namespace vl::test {
namespace {

using sim::Language;
using sim::PianoRollScene;

// The delay engine's Piano Roll readers against the simulated Logic.
class PianoRollReading : public LogicTest {
protected:
    // The demo scene is kept except for the articulation field: either a pop-up that carries the
    // label itself or a label followed by a pop-up. ownWindow puts the Piano Roll in a window of
    // its own.
    void start(Language language, PianoRollScene::Field field, bool ownWindow) {
        PianoRollScene scene = PianoRollScene::demo();
        scene.field = field;
        logic = sim::LogicBuilder().language(language).pianoRoll(scene, ownWindow).build();
    }
    // Logic's windows as the re-read hands them to the readers, front to back.
    QList<ax::Element> windowList() const {
        const ax::Value list = LogicAX::attr(ax::Element::application(logic->pid()), ax::attr::kWindows);
        return list.toElements().value_or(QList<ax::Element>());
    }
    // The note of the Piano Roll with this articulation, as a walk gives it.
    PluginOpener::Node note(const QString& articulation) const {
        // The first match from the front wins, and role and description must both fit. A miss is
        // recorded as a failure but does not stop the test, so the caller goes on with an empty
        // node.
        for (const ax::Element& w : windowList())
            for (const PluginOpener::Node& n : PluginOpener::walk(w, 4000, 40))
                if (n.role == ax::role::kLayoutItem && n.desc == articulation) return n;
        ADD_FAILURE() << "no note " << articulation.toStdString();
        return {};
    }
    std::optional<QString> read(QStringList& lines) const {
        return delais.lireArticulation(windowList(), lines);
    }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
    std::unique_ptr<sim::SimulatedLogic> logic;
    Delais delais;
};

TEST_F(PianoRollReading, ClickingANoteShowsItsArticulationInEveryShapeAndLanguage) {
    struct Case {
        Language language;
        PianoRollScene::Field field;
        bool ownWindow;
        const char* line;
    };
    // The fixed words of the trace line stay French in these cases, while the label in it follows
    // Logic's language, hence Articulación for Spanish.
    const Case cases[] = {
        {Language::en, PianoRollScene::Field::popUpLabel, true,
         "articulation lue dans : AXPopUpButton | desc=Articulation | valeur=Legato"},
        {Language::fr, PianoRollScene::Field::popUpLabel, false,
         "articulation lue dans : AXPopUpButton | desc=Articulation | valeur=Legato"},
        {Language::es, PianoRollScene::Field::popUpLabel, true,
         "articulation lue dans : AXPopUpButton | desc=Articulación | valeur=Legato"},
        {Language::en, PianoRollScene::Field::labelThenPopUp, false,
         "articulation lue dans : AXStaticText « Articulation » puis AXPopUpButton | valeur=Legato"},
        {Language::fr, PianoRollScene::Field::labelThenPopUp, true,
         "articulation lue dans : AXStaticText « Articulation » puis AXPopUpButton | valeur=Legato"},
        {Language::es, PianoRollScene::Field::labelThenPopUp, false,
         "articulation lue dans : AXStaticText « Articulación » puis AXPopUpButton | valeur=Legato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.language) * 10 + int(c.field) * 2 + int(c.ownWindow));
        start(c.language, c.field, c.ownWindow);
        // Starting with one entry shows that a failed read adds nothing and that a successful one
        // appends to what was there.
        QStringList lines{"début"};
        EXPECT_EQ(read(lines), std::nullopt) << "the placeholder names no articulation";
        EXPECT_EQ(lines, QStringList{"début"});
        // A pop-up that names itself by its placeholder is not taken; one after its label is.
        EXPECT_EQ(delais.champArticulation(windowList()).isNull(),
                  c.field == PianoRollScene::Field::popUpLabel);

        // The second read depends on this click, which replaces the placeholder by the note's
        // articulation.
        ASSERT_TRUE(Delais::cliquerNote(note("Legato")));
        EXPECT_EQ(logic->model().pianoRoll().fieldText(), QStringLiteral("Legato"));
        EXPECT_EQ(read(lines), QStringLiteral("Legato"));
        EXPECT_EQ(lines, QStringList({"début", QString::fromUtf8(c.line)}));
        const ax::Element field = delais.champArticulation(windowList());
        EXPECT_EQ(LogicAX::str(field, ax::attr::kValue), QStringLiteral("Legato"));
        EXPECT_EQ(LogicAX::role(field), QStringLiteral("AXPopUpButton"));
        // Ended here because start would otherwise build the next simulator before the assignment
        // destroys this one, and two would exist at once.
        logic.reset();
    }
}

TEST_F(PianoRollReading, TheClickIsThreeEventsFortyMillisecondsApartAndThePointerComesBack) {
    start(Language::en, PianoRollScene::Field::popUpLabel, true);
    InProcessInput& input = InProcessInput::current();
    input.setPointer({700, 5});
    input.clearPosted();
    const PluginOpener::Node n = note("Staccato Short");
    ASSERT_TRUE(Delais::cliquerNote(n));
    const std::vector<PostedEvent>& posted = input.posted();
    ASSERT_EQ(posted.size(), 3u);
    const EventType types[] = {EventType::mouseMoved, EventType::leftMouseDown, EventType::leftMouseUp};
    const QPointF point(n.frame.left() + 3, n.frame.center().y()) /* half of a 6 pt note */;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(posted[i].type, types[i]);
        EXPECT_EQ(posted[i].position, point);
        if (i) {
            EXPECT_NEAR(posted[i].time - posted[i - 1].time, 0.04, 1e-9);
        }
    }
    // The pointer is back although just three events were posted, so its return must not show up
    // as a fourth.
    EXPECT_EQ(input.pointer(), QPointF(700, 5));
    EXPECT_EQ(logic->model().pianoRoll().fieldText(), QStringLiteral("Staccato Short"));
}

TEST_F(PianoRollReading, NotesThatCannotBeClickedSafelyAreNot) {
    start(Language::en, PianoRollScene::Field::popUpLabel, true);
    InProcessInput& input = InProcessInput::current();
    input.clearPosted();
    // The refusal has to come before the first event: a false result after a mouse-down would be
    // too late, as the click could already have changed the selection.
    for (const char* refused : {"Pizzicato", "Tremolo", "Sustain", "Trills"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(Delais::cliquerNote(note(QString::fromUtf8(refused))));
    }
    EXPECT_TRUE(input.posted().empty());
    EXPECT_EQ(logic->model().pianoRoll().selected(), -1);
}

// The program's own columns float above Logic: a note under one of them is not clicked, since the
// click would land on the program's window.
TEST_F(PianoRollReading, ANoteUnderAnotherWindowIsNotClicked) {
    start(Language::en, PianoRollScene::Field::popUpLabel, true);
    // The same node serves for both clicks, so the order of the windows alone decides between
    // refusal and success.
    const PluginOpener::Node n = note("Staccato");
    const RunningApplication program = m_workspace.workspace().launch(
        QStringLiteral("com.dorlinquest.velmortarnly"), QStringLiteral("VelmorTarnly"));
    // Reaches 50 points past the note on each side, so the click point is covered wherever in the
    // note it falls.
    const QRectF over = n.frame.adjusted(-50, -50, 50, 50);
    m_workspace.workspace().setWindowSource(program.processIdentifier(), [over] {
        WindowInfo column;
        column.name = QStringLiteral("Library");
        column.layer = 3;
        column.bounds = over;
        return QList<WindowInfo>{column};
    });
    program.activate();
    InProcessInput::current().clearPosted();
    EXPECT_FALSE(Delais::cliquerNote(n));
    EXPECT_TRUE(InProcessInput::current().posted().empty());

    logic->activate();
    EXPECT_TRUE(Delais::cliquerNote(n)) << "with Logic in front its window is the topmost one";
}

TEST_F(PianoRollReading, TheInspectorsSetAndTheLibraryDoNotCount) {
    struct Case {
        const char* name;
        QStringList panels;
    };
    const Case cases[] = {
        {"inspector and Library", {"inspector", "library"}},
        {"Library alone: the whole window is walked, the Library skipped", {"library"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PianoRollScene scene = PianoRollScene::demo();
        const QStringList panels = c.panels;
        logic = sim::LogicBuilder()
                    .with([scene, panels](sim::LogicModel& m) {
                        m.pianoRoll().setScene(scene);
                        for (const QString& panel : panels)
                            m.setOn(panel, true);
                    })
                    .build();
        // The empty trace matters as much as the missing value: a line in it would mean that some
        // other field was taken for the note's articulation.
        QStringList lines;
        EXPECT_EQ(read(lines), std::nullopt);
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_TRUE(delais.champArticulation(windowList()).isNull());
        logic.reset();
    }
}

TEST_F(PianoRollReading, ZonesArePianoRollThenInspector) {
    start(Language::es, PianoRollScene::Field::popUpLabel, false);
    // The front window holds both areas here. The first node of a zone is the area itself, so its
    // description identifies the zone, and a reader that takes the zones in order meets the Piano
    // Roll first.
    const QList<QList<PluginOpener::Node>> zones = delais.zonesArticulation(windowList().first());
    ASSERT_EQ(zones.size(), 2);
    EXPECT_EQ(zones[0].first().desc, QStringLiteral("Editor de teclado"));
    EXPECT_EQ(zones[1].first().desc, QStringLiteral("Inspector"));
}

} // namespace
} // namespace vl::test
