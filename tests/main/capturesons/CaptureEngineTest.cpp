/*
 * Exercises the controller that starts and stops a sound capture, the view that shows its state
 * and the placing of the floating panel. A menu choice goes through lancer(), which queues the
 * procedure or, when a capture already runs, asks it to stop; the buttons of the view lead to the
 * same request. Queued work waits on the simulated clock, so a test must run that clock before it
 * looks at the result.
 */
#include "capturesons/CapturePanel.h"
#include "capturesons/CaptureSons.h"
#include "capturesons/CaptureSonsVue.h"

#include "../logic/LogicSimFixture.h"
#include "FreshCaptureSons.h"
#include "desktop/FloatingPanel.h"
#include "logic/KontaktLecture.h"
#include "recognition/LireNom.h"

#include <QAbstractButton>

namespace vl {
namespace {

// A controller as at launch, current for the test.
class CaptureEngineTest : public test::LogicSimTest {
protected:
    // The kept window frame is static state that outlives the fixture. Left behind, it could move
    // the panel in a later test.
    ~CaptureEngineTest() override { KontaktLecture::setCadreLaisse(std::nullopt); }
    CaptureSons& c() { return *m_capture; }

    test::FreshCaptureSons m_capture;
};

// A procedure that ends at once, so the counter is the only trace of a start. The int behind the
// pointer must live until the clock has run.
Task<void> countRun(int* runs) {
    ++*runs;
    co_return;
}

TEST_F(CaptureEngineTest, ChoosingTheMenuTwice) {
    int runs = 0;
    c().executer = [&runs] { return countRun(&runs); };
    c().lancer();
    EXPECT_EQ(runs, 0) << "the procedure starts once the menu action has returned";
    env.clock().runAll();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(c().arret);

    // The procedure has confirmed: a capture runs.
    c().setEnCours(true);
    // With a capture marked as running, the same call queues nothing and raises arret instead.
    c().lancer();
    env.clock().runAll();
    EXPECT_EQ(runs, 1) << "a second capture never starts beside the first";
    EXPECT_TRUE(c().arret);
    EXPECT_EQ(c().etape(), QStringLiteral("Stopping…"));
    const QStringList log = KontaktLecture::releve();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], QStringLiteral("—— Capturer les sons : menu choisi"));
    EXPECT_EQ(
        log[1],
        QStringLiteral("—— Capturer les sons : menu choisi (une capture est déjà en cours : arrêt demandé)"));
}

// With no executer set, lancer() must leave the controller at rest rather than call an empty
// function.
TEST_F(CaptureEngineTest, WithoutAProcedureNothingStarts) {
    c().lancer();
    env.clock().runAll();
    EXPECT_FALSE(c().enCours());
    EXPECT_FALSE(c().arret);
}

TEST_F(CaptureEngineTest, StopAndCancelStopLikeTheMenu) {
    CaptureSonsVue vue(c());
    c().setEnCours(true);
    c().setEtape(QStringLiteral("Sound 3"));
    for (const char* name : {"stop", "annuler"}) {
        SCOPED_TRACE(name);
        // The previous button changed both arret and the step text; without this reset the second
        // button would pass whatever it did.
        c().arret = false;
        c().setEtape(QStringLiteral("Sound 3"));
        c().setConsigne(QString::fromLatin1(name) == QLatin1String("annuler")
                            ? std::optional<QString>(QStringLiteral("Click the arrow"))
                            : std::nullopt);
        auto* button = vue.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_TRUE(c().arret);
        EXPECT_EQ(c().etape(), QStringLiteral("Stopping…"));
    }
}

TEST_F(CaptureEngineTest, TheViewFollowsTheInstruction) {
    CaptureSonsVue vue(c());
    EXPECT_FALSE(vue.instructionShown());
    c().setConsigne(QStringLiteral("Click the instrument's next-sound arrow"));
    EXPECT_TRUE(vue.instructionShown());
    c().setConsigne(std::nullopt);
    EXPECT_FALSE(vue.instructionShown());
}

// The instrument's frame counts y from the top, the result from the bottom. In the second row the
// window's top lies at 900 − 500 = 400, plus 12 gives 412, and x is 400 + 300 − 280 = 420. In the
// third, 860 + 12 + 150 = 1022 would pass the visible top at 875, so the panel goes below the
// window.
TEST(CapturePanelPlacement, Places) {
    // A 1440 × 900 screen whose visible frame leaves 25 points for the menu bar and 50 for the Dock.
    const Screen screen{QStringLiteral("main"), {0, 0, 1440, 900}, {0, 50, 1440, 825}, 1.0};
    const QSizeF panel(560, 150);
    struct Row {
        const char* why;
        std::optional<QRectF> instrument; // top-left origin
        QPointF origin;                   // bottom-left origin
    } rows[] = {
        {"default place: centred, 30 above the visible bottom", std::nullopt, {440, 80}},
        {"above the window, 12 points up", QRectF(400, 500, 600, 300), {420, 412}},
        {"window near the top: below it", QRectF(400, 40, 600, 300), {420, 900 - 340 - 150 - 12.0}},
        {"tall window near the top: the bottom margin wins", QRectF(400, 40, 600, 800), {420, 60}},
        {"far right: the right margin", QRectF(1200, 500, 240, 300), {1440 - 560 - 10.0, 412}},
        {"far left: the left margin", QRectF(0, 500, 100, 300), {10, 412}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(CapturePanel::placement(panel, screen, row.instrument), row.origin);
    }
}

TEST_F(CaptureEngineTest, ThePanelIsMadeOnceAndPlacedBesideTheInstrument) {
    // The workspace's screens are in Qt's coordinates: menu bar at the top, Dock at the bottom.
    workspace().setScreens({{QStringLiteral("main"), {0, 0, 1440, 900}, {0, 25, 1440, 825}, 1.0}});
    // The frame is known from the start, yet without an instruction it must not be used for
    // placing.
    KontaktLecture::setCadreLaisse(QRectF(400, 500, 600, 300));
    CapturePanel::montrerPanneau();
    FloatingPanel* first = CapturePanel::panneau();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame().topLeft(), QPointF(440, 80)) << "no instruction: the default place";
    EXPECT_TRUE(first->isVisible());

    c().setConsigne(QStringLiteral("Click the arrow"));
    CapturePanel::montrerPanneau();
    EXPECT_EQ(CapturePanel::panneau(), first);
    EXPECT_EQ(first->frame(), QRectF(420, 412, 560, 150));

    KontaktLecture::setCadreLaisse(std::nullopt);
    CapturePanel::montrerPanneau();
    EXPECT_EQ(first->frame().topLeft(), QPointF(440, 80)) << "an instruction without a known window";

    // Hiding keeps the object, so a later showing can use the same panel.
    CapturePanel::hide();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(CapturePanel::panneau(), first);
}

} // namespace
} // namespace vl
