/*
 * Drives the articulation views as real widgets, wired to the real listener and delay engine,
 * against a simulated Logic. A click travels from a widget to the listener or the engine, on to
 * the simulated program, and comes back as state that the widgets show; tests check both ends. The
 * fixture owns one engine, one listener and one ArtViews, which every widget in a test shares.
 * Time and MIDI don't move by themselves: a test calls deliver() after sending key switches and
 * advances the manual clock for timed work. The delay table has to be loaded, by showing a view or
 * by reloadIfNeeded(), before its rows can be used.
 */
#include "../articulations/ArtSetFixture.h"
#include "LogicTest.h"

#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "artviews/ArticulationsFenetre.h"
#include "artviews/ArticulationsGrid.h"
#include "artviews/ArticulationsScene.h"
#include "artviews/DelaisView.h"
#include "artviews/DelayMenu.h"
#include "artviews/VoyantDelais.h"
#include "core/Bundle.h"
#include "core/Defaults.h"
#include "delays/Delais.h"
#include "delays/InspectorWatcher.h"
#include "desktop/FloatingPanel.h"
#include "input/InProcessInput.h"
#include "logic/RecordState.h"
#include "midi/InProcessMidi.h"
#include "panels/PanelGeometry.h"
#include "pasteboard/Pasteboard.h"
#include "sim/LogicBuilder.h"
#include "texts/UiLanguage.h"
#include "widgets/ElidedLine.h"
#include "workspace/InProcessWorkspace.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vl::test {
namespace {

using sim::KeySwitch;

// The same word is the track's name, the key of the delay table and its instrument, and it is also
// spelled out in the JSON literals below; changing one without the others leaves the track without
// a table.
const QString violons = QStringLiteral("Violons");
const QString altos = QStringLiteral("Altos");
// Both Bundle and the simulated workspace get this identifier, which lets the window recognise
// this program when it comes to the front.
const QString ownID = QStringLiteral("com.dorlinquest.velmortarnly");

// The strings set as Logic applies it on the violins.
sim::KeySwitchSet logicStrings() {
    // Staccato's range on controller 32, 0 to 63, lies wholly inside the second Legato entry's 0
    // to 127, so the two overlap for those values. Keep the order of the entries when editing the
    // list.
    return {QStringLiteral("Strings"),
            {{QStringLiteral("Legato"), KeySwitch::Kind::noteOn, 24},
             {QStringLiteral("Staccato"), KeySwitch::Kind::controller, 32, 0, 63},
             {QStringLiteral("Legato"), KeySwitch::Kind::controller, 32, 0, 127},
             {QStringLiteral("Pizzicato"), KeySwitch::Kind::polyPressure, 25, 10, 10}}};
}

// The articulation views against the simulated Logic on the manual clock, with the real listener
// and delay engine; the violins have a delay table, a selected region and the strings set.
class ArtViewsTest : public LogicTest {
protected:
    ArtViewsTest() {
        // The constructor sets the identity and writes the files first, then builds the listener,
        // the engine and the views, and starts the simulated applications last.
        Bundle::setIdentifier(ownID);
        writeSet(QStringLiteral("Strings.plist"), stringsSet());
        // The hook uses `views`, which is made only further down, so nothing between here and
        // there may cause the listener to call it.
        articulations = std::make_unique<Articulations>(
            midi.midi(), ArtListener::Hooks{[this] { views->fenetre().fermer(); }});
        // With empty resources, the table written below is the single source of delays, and the
        // popover test relies on finding exactly one measured instrument.
        delais.setResources({}, {});
        delais.setListener(&listener());
        // The record state is reached through a global accessor and not owned by this fixture, so
        // it is put to a known value here.
        RecordState::current().set(false);
        // Staccato has a plain 40 and a second value of 35, and without CC1 it is the 35 that
        // rows, menus and the pasteboard show. Writing the file loads nothing yet.
        writeAll(env.folders().appData() + QStringLiteral("/delais.json"),
                 R"({"Violons":[{"banque":"B","instrument":"Violons","articulations":[)"
                 R"({"nom":"Legato","ms":100},{"nom":"Staccato","ms":40,"m110":35}]}]})");
        views = std::make_unique<ArtViews>(delais, listener());
        // Only the violins get a set and key switches. The violas are there as the track with
        // neither set nor table.
        logic = sim::LogicBuilder()
                    .version(env.root() + QStringLiteral("/Logic Pro.app"), QStringLiteral("12.0.1"))
                    .track(violons)
                    .track(altos)
                    .selected({1})
                    .inspectorScene(sim::InspectorScene{})
                    .region(violons)
                    .trackSet(violons, QStringLiteral("Strings"))
                    .keySwitches(violons, logicStrings())
                    .build();
        // The entry carries this process's own id and identifier, so that activating it means
        // "this program is in front".
        program = InProcessWorkspace::current().launch(ownID, QStringLiteral("VelmorTarnly"),
                                                       std::int32_t(QCoreApplication::applicationPid()));
        other = InProcessWorkspace::current().launch(QStringLiteral("com.apple.finder"),
                                                     QStringLiteral("Finder"));
        // Done after both launches, so that a test begins with Logic in front.
        logic->activate();
    }
    ~ArtViewsTest() override {
        // Members are destroyed in reverse order, which would remove the simulated Logic before
        // the views. Resetting the views here lets them go while everything they were built on
        // still exists, and before the identifier is cleared.
        views.reset();
        Bundle::setIdentifier({});
    }

    ArtListener& listener() { return articulations->listener(); }
    // The set as the inspector read hands it to the listener.
    void withSet() {
        // The listener is started first, then told the track, then the set. The final deliver()
        // lets queued messages and events run, so callers can read the articulations right away.
        // The listener is left on the violins, whatever track a view shows.
        listener().start();
        listener().changerPiste(violons);
        listener().setArticulationSet(QStringLiteral("Strings"));
        deliver();
    }
    // Handling MIDI can post events, and handling events can send more MIDI, so both are flushed
    // in turns until a pass leaves nothing queued. At least one pass runs even when the MIDI queue
    // is empty, which makes sure events already posted are sent.
    void deliver() {
        do {
            midi.midi().drain();
            QCoreApplication::sendPostedEvents();
        } while (midi.midi().queued() > 0);
    }
    // Gives a copy of the selected region, so call it again after each change. The model must have
    // a valid selection.
    sim::Region region() const {
        const auto all = logic->model().regions().regions();
        return all.at(logic->model().regions().selectedIndex());
    }
    // Searches the whole tree below `root` and gives null when nothing has that name; many tests
    // use the null to prove that a widget is gone. Ask again after a change rather than keep the
    // pointer, as views may rebuild their children.
    template <typename T = QAbstractButton> static T* child(QWidget* root, const QString& name) {
        return root->findChild<T*>(name);
    }
    // Clicks the button named `name` under `root`; a missing button fails the test.
    static void press(QWidget* root, const QString& name) {
        QAbstractButton* button = root ? child(root, name) : nullptr;
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // goes on with its next line.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    }
    // The violins' table replaced by `count` rows, "Art 0"…, and read again.
    void writeRows(int count) {
        QByteArray rowsJson;
        // Row i is named "Art i" and has a delay of i ms. The comma goes before each row but the
        // first, which keeps the JSON valid for one row and for none.
        for (int i = 0; i < count; ++i)
            rowsJson += (i ? "," : "") + QStringLiteral(R"({"nom":"Art %1","ms":%2})").arg(i).arg(i).toUtf8();
        const QString file = env.folders().appData() + QStringLiteral("/delais.json");
        writeAll(file,
                 R"({"Violons":[{"banque":"B","instrument":"Violons","articulations":[)" + rowsJson + "]}]}");
        // Newer than the table read before, whatever the file system's time resolution.
        ASSERT_TRUE(test::setModified(file, QFileInfo(file).lastModified().addSecs(60)));
        // The engine reads the file again only if it finds it changed, which is why the time was
        // moved forward first.
        delais.reloadIfNeeded();
    }
    // Rows are the buttons that carry a `rowId` property; other buttons in the list are skipped. A
    // view without a list, as when it shows another face, gives no rows instead of failing.
    static QList<QAbstractButton*> rows(DelaisView& view) {
        QList<QAbstractButton*> out;
        if (!view.list()) return out;
        for (QAbstractButton* b : view.list()->widget()->findChildren<QAbstractButton*>())
            if (b->property("rowId").isValid()) out << b;
        return out;
    }

    // The scoped workspace, input, MIDI and pasteboard come first because members are built in
    // this order and destroyed in the reverse one: the listener, the engine and the views find
    // them ready and never outlive them.
    ScopedWorkspace workspace;
    ScopedInput input;
    ScopedMidi midi;
    MemoryPasteboard pasteboard;
    ScopedPasteboard scopedPasteboard{pasteboard};
    std::unique_ptr<Articulations> articulations;
    // Declared after `articulations`, because the engine is given a pointer to that object's
    // listener and so has to be destroyed before it.
    Delais delais;
    ScopedDelais delaisScope{delais};
    std::unique_ptr<ArtViews> views;
    std::unique_ptr<sim::SimulatedLogic> logic;
    RunningApplication program;
    RunningApplication other;
};

TEST_F(ArtViewsTest, AppearTellsTheTrackAndPollsOnlyWhileShown) {
    DelaisView view(violons, *views);
    EXPECT_TRUE(delais.currentTrack().isEmpty()); // nothing before it comes on screen
    delais.setMessage(QStringLiteral("Earlier"));
    view.show();
    EXPECT_EQ(delais.currentTrack(), violons);
    EXPECT_EQ(listener().piste(), violons);
    EXPECT_EQ(delais.loadedPath(), env.folders().appData() + QStringLiteral("/delais.json"));
    EXPECT_EQ(delais.message(), QStringLiteral("Earlier")); // appearing keeps the status line
    EXPECT_TRUE(view.polling());

    // Forty seconds on the manual clock are enough for several inspector reads. The exact number
    // isn't fixed, only that it passes 3, so the polling rate can change a little without breaking
    // the test.
    env.clock().advance(40);
    const int whileShown = delais.watcher().lecturesInspecteur();
    EXPECT_GT(whileShown, 3);
    EXPECT_EQ(listener().setName(), QStringLiteral("Strings")); // the reads feed the listener
    EXPECT_TRUE(delais.regionVisible());

    view.hide();
    EXPECT_FALSE(view.polling());
    env.clock().advance(40);
    // The same forty seconds with the view hidden must not add a single read.
    EXPECT_EQ(delais.watcher().lecturesInspecteur(), whileShown);

    // Coming back on the same track keeps the status line; another track empties it.
    view.show();
    // Set after the view is shown, so that the hide and show below is the only thing that could
    // wipe it.
    delais.setMessage(QStringLiteral("Kept"));
    view.hide();
    view.show();
    EXPECT_EQ(delais.message(), QStringLiteral("Kept"));
    // Changing the track of a visible view has to reach the engine and the listener at once,
    // without a hide and show.
    view.setTrack(altos);
    EXPECT_EQ(delais.currentTrack(), altos);
    EXPECT_EQ(listener().piste(), altos);
    EXPECT_TRUE(delais.message().isEmpty());
    EXPECT_TRUE(delais.watcher().modeRapide());

    // A message about the track left (a take's outcome that came before the panel followed the
    // composer) stays once, named after its track; one about another track does not.
    struct Case {
        const char* message;
        QString about;
        QString kept;
    };
    // The view goes from the violas to the violins. The first message is about the track left and
    // gets its name in front; the second already names that track and is kept as it is. A message
    // about the track arrived at, or about no track, is dropped.
    const Case cases[] = {
        {"Spiccato · Region delay: -40 ms", altos,
         altos + QStringLiteral(" — Spiccato · Region delay: -40 ms")},
        {"The region of “Altos” was left as it was.", altos,
         QStringLiteral("The region of “Altos” was left as it was.")},
        {"Spiccato · Region delay: -40 ms", violons, QString()},
        {"Spiccato · Region delay: -40 ms", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Going back to the violas first makes the next change a real one. The message is set
        // after this step, since the change itself would clear it.
        view.setTrack(altos);
        delais.setMessage(QString::fromUtf8(c.message), c.about);
        view.setTrack(violons);
        EXPECT_EQ(delais.message(), c.kept);
        view.setTrack(altos);
        EXPECT_TRUE(delais.message().isEmpty()); // only once
    }
    view.hide();
}

TEST_F(ArtViewsTest, FacesFollowTheEngineAndTheListener) {
    // The view isn't shown in this test, so it reads nothing on its own; each face below comes
    // from a direct change to the engine or the listener.
    DelaisView view(violons, *views);
    EXPECT_EQ(view.face(), ArtViewRules::Face::nothing); // no region, no current articulation
    delais.reloadIfNeeded();
    listener().setCurrent(QStringLiteral("Legato"));
    EXPECT_EQ(view.face(), ArtViewRules::Face::noRegion);
    delais.setRegionVisible(true);
    EXPECT_EQ(view.face(), ArtViewRules::Face::table);
    ASSERT_EQ(rows(view).size(), 2);
    EXPECT_TRUE(rows(view)[0]->property("current").toBool());
    // Equal minimum and maximum heights pin the list to its two rows, 2 × 23 = 46, so a layout can
    // neither stretch nor squeeze it.
    EXPECT_EQ(view.list()->minimumHeight(), 2 * 23);
    EXPECT_EQ(view.list()->maximumHeight(), 2 * 23);
    // The measured row is green with the waveform; the other has no symbol.
    EXPECT_NE(child<QLabel>(rows(view)[1], QStringLiteral("measured")), nullptr);
    EXPECT_EQ(child<QLabel>(rows(view)[0], QStringLiteral("measured")), nullptr);
    // The delay shown is the row's second value, 35, and not its plain 40.
    EXPECT_EQ(child<QLabel>(rows(view)[1], QStringLiteral("delay"))->text(), QStringLiteral("35 ms"));

    DelaisView altosView(altos, *views);
    EXPECT_EQ(altosView.face(), ArtViewRules::Face::nothing); // no table and no set
    // The set goes to the shared listener, so the violas' view sees it too. This is why that view
    // turns to noTable below: it now has a set and a visible region, but still no table.
    withSet();
    EXPECT_EQ(view.face(), ArtViewRules::Face::grid);
    // With the iPad as the source the grid gives way and the warning appears; going back to the
    // Mac has to undo both.
    listener().setSource(ArtListener::Source::ipad);
    EXPECT_EQ(altosView.face(), ArtViewRules::Face::noTable);
    ASSERT_NE(child<QWidget>(&altosView, QStringLiteral("remoteWarning")), nullptr);
    listener().setSource(ArtListener::Source::mac);
    EXPECT_EQ(view.face(), ArtViewRules::Face::grid);
    // findChild still finds a child that only waits for deferred deletion, so the warning must
    // really have left the view by now.
    EXPECT_EQ(child<QWidget>(&altosView, QStringLiteral("remoteWarning")), nullptr);
}

TEST_F(ArtViewsTest, ARowClickWritesItsDelayAndNameIntoTheRegion) {
    delais.reloadIfNeeded();
    delais.setRegionVisible(true);
    DelaisView view(violons, *views);
    ASSERT_EQ(view.face(), ArtViewRules::Face::table);
    rows(view)[1]->click();
    // The write runs in timed steps on the manual clock; until they have all run, the region and
    // the message can't be checked.
    env.clock().runAll();
    EXPECT_EQ(pasteboard.string(), QStringLiteral("35"));
    // The region's new name is the track and the articulation joined by a middle dot.
    EXPECT_EQ(region().name, QStringLiteral("Violons · Staccato"));
    EXPECT_GT(region().delay, 0);
    EXPECT_TRUE(delais.message().contains(QStringLiteral("35 ms"))) << delais.message().toStdString();
    ASSERT_NE(child<QLabel>(&view, QStringLiteral("message")), nullptr);
    EXPECT_EQ(child<QLabel>(&view, QStringLiteral("message"))->text(), delais.message());
}

TEST_F(ArtViewsTest, TheListScrollsToTheCurrentRowOnly) {
    writeRows(30);
    ASSERT_EQ(delais.groupes(violons).value(0).articulations.size(), 30);
    delais.setRegionVisible(true);
    DelaisView view(violons, *views);
    view.resize(260, 300);
    view.show();
    listener().setSource(ArtListener::Source::ipad); // the read gave the set: no grid with the iPad
    ASSERT_EQ(view.face(), ArtViewRules::Face::table);
    // The lower case is deliberate: the row is found by folded name, while the target keeps the
    // table's spelling, "Art 20".
    listener().setCurrent(QStringLiteral("art 20"));
    EXPECT_EQ(view.scrolledTo(), QStringLiteral("Violons|Art 20"));
    ASSERT_NE(view.scrollAnimation(), nullptr);
    EXPECT_EQ(view.scrollAnimation()->duration(), 200);
    // Row 20 starts at about 20 × 23 = 460, far below a list 115 high, so the animation has to end
    // at a positive scroll position.
    EXPECT_GT(view.scrollAnimation()->endValue().toInt(), 0);
    listener().setCurrent(QStringLiteral("Tremolo"));
    // An articulation without a row leaves the last target as it was; the list doesn't jump back
    // to the top.
    EXPECT_EQ(view.scrolledTo(), QStringLiteral("Violons|Art 20"));
    view.hide();
}

// However much room its panel gives, the list is as high as its rows up to five; more rows scroll.
TEST_F(ArtViewsTest, TheListShowsFiveRowsAtMostAndScrollsTheRest) {
    // Five and six rows sit on either side of the limit. The panels are much taller than the 115
    // that five rows take, so a list that grew with its panel would show.
    const struct {
        int rows;
        int panelHeight;
    } cases[] = {{2, 500}, {5, 500}, {6, 500}, {30, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        writeRows(c.rows);
        ASSERT_EQ(delais.groupes(violons).value(0).articulations.size(), c.rows);
        delais.setRegionVisible(true);
        // The panel lives for one turn of the loop and owns the view through its layout, so each
        // row count starts with a new view.
        QWidget panel;
        auto* column = new QVBoxLayout(&panel);
        column->setContentsMargins(0, 0, 0, 0);
        auto* view = new DelaisView(violons, *views);
        column->addWidget(view);
        // The stretch takes the spare height, as a panel with room left over would.
        column->addStretch(1);
        panel.resize(260, c.panelHeight);
        panel.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(view->face(), ArtViewRules::Face::table);
        QScrollArea* list = view->list();
        EXPECT_EQ(list->height(), std::min(c.rows, 5) * 23);
        // Compares two truths: the content is taller than the visible part exactly when there are
        // more than five rows.
        EXPECT_EQ(list->viewport()->height() < list->widget()->sizeHint().height(), c.rows > 5);
        panel.hide();
    }
}

TEST_F(ArtViewsTest, TheGridSelectsStepsAndFollowsTheWindow) {
    delais.reloadIfNeeded();
    withSet();
    listener().setSource(ArtListener::Source::mac);
    DelaisView view(violons, *views);
    ArticulationsGrid* grid = view.grid();
    ASSERT_NE(grid, nullptr);
    // Nothing is current yet, so Shorts starts closed and has no cells until it is toggled.
    grid->toggleSection(QStringLiteral("Shorts"));
    auto* cells = grid->findChild<QWidget*>(QStringLiteral("cells:Shorts"));
    ASSERT_NE(cells, nullptr);
    // The cells are looked up by their text on every call, because a change of articulation may
    // rebuild them and leave an older pointer dangling. Shorts must be open when this is called,
    // since the container is used without a check.
    const auto cell = [&](const QString& name) -> QAbstractButton* {
        for (QAbstractButton* b :
             grid->findChild<QWidget*>(QStringLiteral("cells:Shorts"))->findChildren<QAbstractButton*>())
            if (b->text() == name) return b;
        return nullptr;
    };
    // The first key switch of a run makes the program's source, which Logic hears from the next one.
    ASSERT_NE(cell(QStringLiteral("Staccato")), nullptr);
    cell(QStringLiteral("Staccato"))->click();
    deliver();
    cell(QStringLiteral("Pizzicato"))->click();
    deliver();
    EXPECT_EQ(listener().current(), QStringLiteral("Pizzicato"));
    // Checks the far end too: the simulated Logic must have switched, not just the listener's own
    // idea of the current articulation.
    EXPECT_EQ(logic->midi().articulation(violons), QStringLiteral("Pizzicato"));
    EXPECT_EQ(child<QLabel>(grid, QStringLiteral("currentName"))->text(), QStringLiteral("Pizzicato"));
    EXPECT_TRUE(cell(QStringLiteral("Pizzicato"))->property("current").toBool());
    EXPECT_FALSE(cell(QStringLiteral("Staccato"))->property("current").toBool());

    press(grid, QStringLiteral("previous"));
    deliver();
    EXPECT_EQ(listener().current(), QStringLiteral("Staccato"));
    EXPECT_EQ(logic->midi().articulation(violons), QStringLiteral("Staccato"));

    // The user closes Longs while it holds the current articulation; a track change reopens it.
    listener().setCurrent(QStringLiteral("Legato"));
    // Longs was never toggled; it is open because it holds Legato, now current.
    ASSERT_NE(grid->findChild<QWidget*>(QStringLiteral("cells:Longs")), nullptr);
    grid->toggleSection(QStringLiteral("Longs"));
    EXPECT_EQ(grid->findChild<QWidget*>(QStringLiteral("cells:Longs")), nullptr);
    // The user's choices belong to one track, so both sets of toggled families must be empty after
    // the change.
    grid->setTrack(altos, {});
    EXPECT_TRUE(grid->fermees().isEmpty());
    EXPECT_TRUE(grid->ouvertes().isEmpty());

    QAbstractButton* window = child(grid, QStringLiteral("windowButton"));
    EXPECT_EQ(window->text(), QStringLiteral("Floating window"));
    window->click();
    EXPECT_TRUE(views->fenetre().ouverte());
    // The button is fetched again instead of reusing `window`, as opening the window may have
    // rebuilt the header.
    EXPECT_EQ(child(grid, QStringLiteral("windowButton"))->text(), QStringLiteral("Close floating window"));

    // Re-read shows with a region and a table, and goes to the engine's re-read.
    grid->setTrack(violons, delais.groupes(violons));
    // The region is hidden first to prove that the button goes away, then shown to bring it back
    // for the click.
    delais.setRegionVisible(false);
    EXPECT_EQ(child(grid, QStringLiteral("reread")), nullptr);
    delais.setRegionVisible(true);
    ASSERT_FALSE(delais.relectureEnCours());
    press(grid, QStringLiteral("reread"));
    EXPECT_TRUE(delais.relectureEnCours());

    QAbstractButton* magic = child(grid, QStringLiteral("magic"));
    const bool before = delais.autoRecord();
    magic->click();
    EXPECT_EQ(delais.autoRecord(), !before);
    // The earlier value is passed as the default, so a key that was never stored would return it
    // and fail the check.
    EXPECT_EQ(Defaults::current().boolValue(QStringLiteral("delaisAutoRecord"), before), !before);
}

// In the rack's narrow column and in the Delays panel's, in the longest language, the title gives
// way (smaller, then on a line of its own) and the light, the iPad indicator and the switch keep their whole
// size inside the grid.
TEST_F(ArtViewsTest, TheGridHeaderKeepsTheLightWholeInANarrowColumn) {
    UiLanguage::choose(QStringLiteral("es"));
    withSet();
    delais.reloadIfNeeded();
    listener().setSource(ArtListener::Source::auto_);
    // The widest case leaves room for the title and the light on one line; the two narrower ones
    // force the title above.
    for (int width : {270, 230, 200}) {
        SCOPED_TRACE(width);
        DelaisView view(violons, *views);
        view.resize(width, 600);
        view.show();
        // Lets the layout settle at the new width; before that the geometries below could be
        // stale.
        QCoreApplication::processEvents();
        ArticulationsGrid* grid = view.grid();
        ASSERT_NE(grid, nullptr);
        auto* light = grid->findChild<VoyantDelais*>();
        auto* title = grid->findChild<QWidget*>(QStringLiteral("articulationsTitle"));
        auto* magic = child<QWidget>(grid, QStringLiteral("magic"));
        auto* ipad = child<QWidget>(grid, QStringLiteral("ipadIndicator"));
        ASSERT_TRUE(light && title && magic && ipad);
        EXPECT_EQ(light->text(), QStringLiteral("2/3"));
        EXPECT_GE(light->width(), light->sizeHint().width());
        EXPECT_GE(ipad->width(), ipad->sizeHint().width());
        EXPECT_LE(magic->geometry().right(), grid->width());
        // Whole at its smallest size: beside the light, or on a line of its own above it.
        auto* elided = qobject_cast<ElidedLine*>(title);
        ASSERT_NE(elided, nullptr);
        EXPECT_GE(title->width(), elided->smallestWidth());
        // The title counts as above when it ends before the light begins vertically. If it isn't,
        // the two share a line and must not overlap sideways, which the next check covers.
        const bool above = title->geometry().bottom() < light->geometry().top();
        if (!above) {
            EXPECT_LE(title->geometry().right(), light->geometry().left());
        }
        // Spanish's title and light share the line at 270 points only.
        EXPECT_EQ(above, width < 270) << grid->width();
    }
}

TEST_F(ArtViewsTest, TheContextMenuWritesASubstituteDelayUnderTheItemsOwnName) {
    delais.reloadIfNeeded();
    const QList<DelaiGroupe> groupes = delais.groupes(violons);
    struct Case {
        const char* articulation;
        bool withTable;
        const char* item; // empty: no item
    };
    const Case cases[] = {
        {"Legato", true, "Apply this delay to the selected region (100 ms)"},
        {"Staccatissimo", true, "Apply this delay to the selected region (35 ms)"}, // Staccato's row
        {"Legato", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.articulation);
        QMenu menu;
        // The menu gets a function that gives the track, not the track's name itself.
        fillDelayMenu(
            menu, QString::fromUtf8(c.articulation), c.withTable ? groupes : QList<DelaiGroupe>{},
            [] { return violons; }, *views);
        if (!*c.item) {
            EXPECT_TRUE(menu.isEmpty());
            continue;
        }
        ASSERT_EQ(menu.actions().size(), 1);
        EXPECT_EQ(menu.actions()[0]->text(), QString::fromUtf8(c.item));
    }
    QMenu menu;
    fillDelayMenu(
        menu, QStringLiteral("Staccatissimo"), groupes, [] { return violons; }, *views);
    ASSERT_EQ(menu.actions().size(), 1);
    menu.actions()[0]->trigger();
    env.clock().runAll();
    // The delay comes from Staccato's row, but the region takes the name of the articulation asked
    // for. The pasteboard's 35 shows that the borrowed delay was the one written.
    EXPECT_EQ(region().name, QStringLiteral("Violons · Staccatissimo"))
        << delais.message().toStdString() << " / " << region().name.toStdString();
    EXPECT_EQ(pasteboard.string(), QStringLiteral("35"));
}

TEST_F(ArtViewsTest, TheLightsPopoverIgnoresChoosesAndMeasures) {
    withSet();
    delais.reloadIfNeeded();
    VoyantDelais light(violons, delais.groupes(violons), *views);
    ASSERT_EQ(light.etat().cas, EtatArticulations::Cas::partiel);
    // The set's three switched articulations; the table lacks Pizzicato.
    EXPECT_EQ(light.etat().manquent, QStringList{QStringLiteral("Pizzicato")});
    EXPECT_EQ(light.text(), QStringLiteral("2/3"));
    light.click();
    ASSERT_TRUE(light.ouvert());
    ASSERT_NE(light.popover(), nullptr);
    press(light.popover(), QStringLiteral("ignore"));
    // Deferred deletions wait for an event loop that this test doesn't run, so they are sent by
    // hand here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(light.ouvert());
    // Ignoring the one missing articulation completes the set, and the total stays at 3 instead of
    // dropping to 2.
    EXPECT_EQ(light.etat(), EtatArticulations::complet(3));

    // Without a table: the measured instruments, folded search, and the measuring calls.
    VoyantDelais unknown(altos, {}, *views);
    ASSERT_EQ(unknown.etat().cas, EtatArticulations::Cas::inconnu);
    unknown.click();
    FenetreEtatDelais* pop = unknown.popover();
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->choisir());
    press(pop, QStringLiteral("choose"));
    EXPECT_TRUE(pop->choisir());
    // The list shows each instrument that has a table, and not only those that suit the track.
    EXPECT_EQ(pop->listed(), QStringList{violons});
    EXPECT_EQ(child<QLineEdit>(pop, QStringLiteral("filtre"))->placeholderText(),
              QStringLiteral("Search 1 measured instrument"));
    pop->setFiltre(QStringLiteral("VIOL"));
    EXPECT_EQ(pop->listed(), QStringList{violons});
    pop->setFiltre(QStringLiteral("cello"));
    EXPECT_TRUE(pop->listed().isEmpty());

    press(pop, QStringLiteral("measureOne"));
    EXPECT_FALSE(unknown.ouvert());
    // No measuring object has been given to the views yet, so the button closes the popover and
    // leaves this message.
    EXPECT_EQ(delais.message(), QStringLiteral("Measuring is not available in this version."));

    // The measuring calls as the popover makes them, and whether one runs.
    class Calls final : public MeasureAccess {
    public:
        QStringList calls;
        bool running = false;
        bool enCours() const override { return running; }
        void demarrer() override { calls << QStringLiteral("demarrer"); }
        void associer(const QString& track, const QString& name) override {
            calls << track + QStringLiteral(" → ") + name;
        }
        void openLot() override { calls << QStringLiteral("lot"); }
    };
    const auto measuring = std::make_shared<Calls>();
    // From here the buttons reach the recorder. The test keeps its own shared pointer, to read the
    // calls and flip `running` later.
    views->setMesure(measuring);
    unknown.click();
    press(unknown.popover(), QStringLiteral("measureMany"));
    // Each action closes the popover, so the light is clicked again to open a new one before the
    // next button.
    unknown.click();
    press(unknown.popover(), QStringLiteral("choose"));
    // The list holds a single instrument, so the first button with this name is the violins' one.
    // Choosing it ties the light's track to that instrument.
    unknown.popover()->findChild<QAbstractButton*>(QStringLiteral("instrument"))->click();
    EXPECT_EQ(measuring->calls, (QStringList{QStringLiteral("lot"), QStringLiteral("Altos → Violons")}));

    // A measurement running greys both buttons.
    measuring->running = true;
    unknown.click();
    EXPECT_FALSE(child(unknown.popover(), QStringLiteral("measureOne"))->isEnabled());
    EXPECT_FALSE(child(unknown.popover(), QStringLiteral("measureMany"))->isEnabled());
    unknown.fermer();
}

// Laid out at a width of their own choosing, the wrapping texts of the longer languages took more
// lines than they need and left a blank band under the title.
TEST_F(ArtViewsTest, ThePopoversTextsTakeTheirLinesAndNoMoreInEveryLanguage) {
    delais.reloadIfNeeded();
    std::optional<int> englishGap;
    QString englishTitle;
    for (const char* language : {"en", "fr", "es"}) {
        SCOPED_TRACE(language);
        // The language is changed before the light and its popover are made, so all their texts
        // come out in it.
        env.defaults().setValue(QStringLiteral("vlLang"), QString::fromLatin1(language));
        VoyantDelais light(violons, delais.groupes(violons), *views);
        ASSERT_EQ(light.etat().cas, EtatArticulations::Cas::aucunJeu);
        light.click();
        FenetreEtatDelais* pop = light.popover();
        ASSERT_NE(pop, nullptr);
        QCoreApplication::processEvents();
        // The same rule that fills the popover is asked again for its texts, which lets the two
        // labels be found by content in any language.
        const ArtViewRules::Popover content = ArtViewRules::popover(light.etat(), {}, violons, {}, 0, false);
        QLabel* title = nullptr;
        QLabel* lead = nullptr;
        for (QLabel* label : pop->findChildren<QLabel*>()) {
            if (label->text() == content.title) title = label;
            if (label->text() == content.lead) lead = label;
            // A label that wraps should be as high as its text needs at its actual width, give or
            // take one pixel; more would be the blank band.
            if (label->wordWrap() && label->isVisible()) {
                EXPECT_NEAR(label->height(), label->heightForWidth(label->width()), 1)
                    << label->text().toStdString();
            }
        }
        ASSERT_NE(title, nullptr);
        ASSERT_NE(lead, nullptr);
        const int gap = lead->geometry().top() - title->geometry().bottom();
        // English has to stay first in the list, because its gap is the measure for the others,
        // which may differ by 3 pixels at most.
        if (!englishGap) {
            englishGap = gap;
            englishTitle = content.title;
        } else {
            EXPECT_NE(content.title, englishTitle); // the language is the one asked for
            EXPECT_NEAR(gap, *englishGap, 3);
        }
        // Closed before the next language, so two popovers are never open together.
        light.fermer();
    }
}

TEST_F(ArtViewsTest, TheWindowOpensClosesAndIsRemembered) {
    ArticulationsFenetre& fen = views->fenetre();
    fen.restaurer();
    EXPECT_EQ(fen.panel(), nullptr); // nothing stored: no panel

    listener().setSource(ArtListener::Source::ipad);
    fen.toggle();
    EXPECT_TRUE(fen.ouverte());
    // Opening the window takes the source back from the iPad to automatic, as the iPad source and
    // the window exclude each other.
    EXPECT_EQ(listener().source(), ArtListener::Source::auto_);
    ASSERT_NE(fen.panel(), nullptr);
    EXPECT_TRUE(fen.panel()->isVisible());
    EXPECT_TRUE(Defaults::current().boolValue(ArticulationsFenetre::cle));
    FloatingPanel* panel = fen.panel();

    // Another application in front hides it without closing it; Logic or this program shows it.
    other.activate();
    // ouverte() tells that the user wants the window, isVisible() whether it is on screen now.
    // Only closing changes the first and what is stored.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(fen.ouverte());
    program.activate();
    EXPECT_TRUE(panel->isVisible());

    fen.toggle();
    EXPECT_FALSE(fen.ouverte());
    EXPECT_FALSE(panel->isVisible());
    // The default here is true, so this passes only if false was really stored.
    EXPECT_FALSE(Defaults::current().boolValue(ArticulationsFenetre::cle, true));

    // The close button; reopening reuses the panel.
    fen.ouvrir();
    press(panel, QStringLiteral("close"));
    EXPECT_FALSE(fen.ouverte());
    EXPECT_FALSE(Defaults::current().boolValue(ArticulationsFenetre::cle, true));
    fen.ouvrir();
    EXPECT_EQ(fen.panel(), panel);

    // The iPad source closes it.
    listener().setSource(ArtListener::Source::ipad);
    // The setting change goes through the hook given to the listener in the fixture, which calls
    // fermer().
    EXPECT_FALSE(fen.ouverte());
    EXPECT_FALSE(Defaults::current().boolValue(ArticulationsFenetre::cle, true));

    // Once Logic quits, the next notification hides it even with this program in front.
    listener().setSource(ArtListener::Source::auto_);
    fen.ouvrir();
    logic->quit();
    // Quitting alone isn't checked; the panel is hidden at the next activation, and the window
    // still counts as open.
    program.activate();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(fen.ouverte());
}

TEST_F(ArtViewsTest, TheWindowStepsAsideForAClickAndComesBack) {
    ArticulationsFenetre& fen = views->fenetre();
    // Without a panel there is nothing to hide, so the answer is false and no panel is made.
    EXPECT_FALSE(fen.cacherSiSous({10, 10})); // never opened
    fen.ouvrir();
    FloatingPanel* panel = fen.panel();
    const QRectF frame = panel->frameGeometry();
    // A point 20 outside the corner isn't under the window, which has to stay.
    EXPECT_FALSE(fen.cacherSiSous(frame.bottomRight() + QPointF(20, 20)));
    EXPECT_TRUE(panel->isVisible());

    EXPECT_TRUE(fen.cacherSiSous(frame.center()));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(fen.ouverte());
    EXPECT_FALSE(fen.cacherSiSous(frame.center())); // hidden already
    // The two steps bracket the wait: still hidden after 1.4 seconds and back by 1.6.
    env.clock().advance(1.4);
    EXPECT_FALSE(panel->isVisible());
    env.clock().advance(0.2);
    EXPECT_TRUE(panel->isVisible());

    // Closed meanwhile: it stays closed.
    EXPECT_TRUE(fen.cacherSiSous(frame.center()));
    fen.fermer();
    // Two seconds are longer than the wait, so a return still pending after the close would show
    // the panel here.
    env.clock().advance(2);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(fen.ouverte());

    // Through the engine's hook, as the region writer calls it.
    fen.ouvrir();
    // The engine gets a Hooks value with just this one filled in. The function refers to the
    // window owned by `views`, so it must not be called once the views are gone.
    Delais::Hooks hooks;
    hooks.cacherSiSous = [&](QPointF p) { return fen.cacherSiSous(p); };
    delais.setHooks(hooks);
    EXPECT_TRUE(delais.hooks().cacherSiSous(frame.center()));
    EXPECT_FALSE(panel->isVisible());
    env.clock().advance(1.5);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ArtViewsTest, TheSavedFrameIsRestoredOnlyOnAScreen) {
    InProcessWorkspace::current().setScreens(
        {{QStringLiteral("main"), QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080), 1.0}});
    struct Case {
        const char* name;
        const char* saved;
        QRectF frame;
    };
    // An 820 × 440 window centred on the 1920 × 1080 screen: (1920 − 820) / 2 = 550 and (1080 −
    // 440) / 2 = 320.
    const QRectF centred(550, 320, 820, 440);
    // A saved size below the minimum is raised to 220 × 200 and keeps its corner. A frame off the
    // screen, unreadable or absent falls back to the centred one.
    const Case cases[] = {
        {"on screen", "{{100, 120}, {500, 300}}", QRectF(100, 120, 500, 300)},
        {"below the minimum", "{{100, 120}, {100, 50}}", QRectF(100, 120, 220, 200)},
        {"off every screen", "{{5000, 5000}, {500, 300}}", centred},
        {"not parseable", "a window somewhere", centred},
        {"nothing saved", "", centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text stands for no stored value at all, so the key is removed; this also clears
        // the frame that the previous case stored at its end.
        if (*c.saved)
            Defaults::current().setValue(ArticulationsFenetre::frameKey, QString::fromUtf8(c.saved));
        else
            Defaults::current().remove(ArticulationsFenetre::frameKey);
        // The window is marked as left open, since restaurer() shows no panel otherwise. A new
        // ArtViews for each case makes sure the frame comes from the settings and not from a panel
        // already built.
        Defaults::current().setValue(ArticulationsFenetre::cle, true);
        ArtViews fresh(delais, listener());
        fresh.fenetre().restaurer();
        ASSERT_NE(fresh.fenetre().panel(), nullptr);
        EXPECT_EQ(fresh.fenetre().panel()->frame(), c.frame);
        // Every move and resize is stored.
        fresh.fenetre().panel()->setFrame(QRectF(200, 220, 600, 400));
        EXPECT_EQ(PanelGeometry::parseRect(Defaults::current().stringValue(ArticulationsFenetre::frameKey)),
                  QRectF(200, 220, 600, 400));
    }
}

TEST_F(ArtViewsTest, TheSceneShowsTheTrackTheSetAndTheFamilies) {
    ArticulationsScene scene(*views);
    EXPECT_EQ(child<QLabel>(&scene, QStringLiteral("track"))->text(), QStringLiteral("No track"));
    EXPECT_EQ(child<QLabel>(&scene, QStringLiteral("empty"))->text(),
              QStringLiteral("No articulation set on this track."));
    // The set has a name but no articulations to show, so the scene says that it is being read
    // instead of saying there is none.
    listener().setArticulationSet(QStringLiteral("Missing"));
    EXPECT_EQ(child<QLabel>(&scene, QStringLiteral("empty"))->text(),
              QStringLiteral("Reading the articulation set “Missing”…"));

    delais.setCurrentTrack(violons);
    withSet();
    EXPECT_EQ(child<QLabel>(&scene, QStringLiteral("track"))->text(), violons);
    // A track and a set alone make nothing current, which the scene shows as a dash.
    EXPECT_EQ(child<QLabel>(&scene, QStringLiteral("currentName"))->text(), QStringLiteral("—"));
    // Shown before it is resized, because Qt holds back resize events for a hidden widget. The
    // widths 400 and 700 lie on either side of the 560 at which the families go side by side.
    scene.show();
    scene.resize(400, 400);
    EXPECT_FALSE(scene.sideBySide());
    scene.resize(700, 400);
    EXPECT_TRUE(scene.sideBySide());
    ASSERT_NE(scene.findChild<QWidget*>(QStringLiteral("family:Longs")), nullptr);
    ASSERT_NE(scene.findChild<QWidget*>(QStringLiteral("family:Shorts")), nullptr);
    // The strings set has no effects, and a family without articulations gets no column.
    EXPECT_EQ(scene.findChild<QWidget*>(QStringLiteral("family:Effects")), nullptr);

    listener().select(listener().articulations()[2]); // makes the program's source
    deliver();
    QAbstractButton* staccato = nullptr;
    for (QAbstractButton* b : scene.findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("Staccato")) staccato = b;
    ASSERT_NE(staccato, nullptr);
    staccato->click();
    deliver();
    EXPECT_EQ(logic->midi().articulation(violons), QStringLiteral("Staccato"));
    EXPECT_EQ(child<QLabel>(&scene, QStringLiteral("currentName"))->text(), QStringLiteral("Staccato"));
    // The switch came from this computer, so the origin shows the desktop symbol.
    EXPECT_EQ(child<QLabel>(&scene, QStringLiteral("origin"))->property("symbol").toString(),
              QStringLiteral("desktopcomputer"));
    listener().changerPiste(altos);
    // The change of track takes the origin label away altogether, not just its symbol.
    EXPECT_EQ(child<QLabel>(&scene, QStringLiteral("origin")), nullptr);
    press(&scene, QStringLiteral("previous"));
    deliver();
    // Stepping back straight after the track change must still end on some articulation; which one
    // isn't fixed here.
    EXPECT_FALSE(listener().current().isEmpty());
}

} // namespace
} // namespace vl::test
