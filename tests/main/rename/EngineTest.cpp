/*
 * Checks the state the rename engine keeps around its work: old window settings dropped at launch,
 * change signals, the currently installed engine, and the progress panel. The engine creates one
 * panel and reuses it; the step text set on the engine reaches the panel's view, and the view's
 * stop button raises a flag on the engine. The panel tests replace the list of screens to control
 * where it is placed.
 */
#include "RenameFixture.h"

#include "SignalCount.h"
#include "core/Defaults.h"
#include "desktop/FloatingPanel.h"
#include "desktop/ScreenSpace.h"
#include "rename/FenetreLogic.h"
#include "rename/RenommageLogicVue.h"
#include "widgets/ProgressRing.h"

#include <QApplication>
#include <QPushButton>

namespace vl::test {
namespace {

class EngineTest : public RenameTest {};

TEST_F(EngineTest, LaunchRemovesTheFourWindowKeysAndNothingElse) {
    Defaults& d = Defaults::current();
    d.setValue(QStringLiteral("logicFenetreX"), 10);
    d.setValue(QStringLiteral("logicFenetreH"), 600);
    // Differs from a removed key by one added letter, so removal by prefix would wrongly take it
    // too.
    d.setValue(QStringLiteral("logicFenetreXY"), 1);
    d.setValue(QStringLiteral("rackOn"), true);
    FenetreLogic::demarrer();
    for (const QString& cle : FenetreLogic::obsoleteKeys())
        EXPECT_FALSE(d.contains(cle)) << cle.toStdString();
    EXPECT_TRUE(d.contains(QStringLiteral("logicFenetreXY")));
    EXPECT_TRUE(d.contains(QStringLiteral("rackOn")));
    // Absent keys are no error.
    FenetreLogic::demarrer();
    EXPECT_TRUE(d.contains(QStringLiteral("rackOn")));
}

TEST_F(EngineTest, PublishedValuesSignalRealChangesOnly) {
    RenommageLogic r;
    SignalCount etape(&r, &RenommageLogic::etapeChanged);
    SignalCount occupe(&r, &RenommageLogic::occupeChanged);
    r.setEtape(QStringLiteral("Preparing…"));
    r.setEtape(QStringLiteral("Preparing…"));
    r.setOccupe(true);
    r.setOccupe(true);
    r.setOccupe(false);
    // Setting the same value again is silent: the step changes once, while the busy flag changes
    // to true and back to false, hence 2.
    EXPECT_EQ(etape.count(), 1);
    EXPECT_EQ(occupe.count(), 2);
}

// Scopes nest: the one installed before is current again when an inner one ends.
TEST_F(EngineTest, TheInstalledEngineIsCurrentUntilItsScopeEnds) {
    EXPECT_EQ(Installed<RenommageLogic>::find(), nullptr);
    RenommageLogic premier;
    ScopedRenommageLogic firstInstalled(premier);
    {
        RenommageLogic second;
        // Declared after its engine, so it is destroyed first and the engine is no longer current
        // when it dies.
        ScopedRenommageLogic secondInstalle(second);
        EXPECT_EQ(&RenommageLogic::current(), &second);
    }
    EXPECT_EQ(&RenommageLogic::current(), &premier);
}

TEST_F(EngineTest, OnePanelCentredOnTheVisibleFrameWithoutTakingTheFocus) {
    RenommageLogic r;
    Screen screen;
    screen.frame = QRectF(0, 0, 1440, 900);
    // The centre of the visible frame is at y = 80 + 795 / 2 = 477.5 and that of the full frame at
    // 450, so centring on the wrong one fails.
    screen.visibleFrame = QRectF(0, 80, 1440, 795);
    workspace().setScreens({screen});
    r.montrerPanneau();
    FloatingPanel* panneau = r.panneau();
    ASSERT_TRUE(panneau);
    // Reads the screens at each call, so it remains valid after they are replaced. One point of
    // tolerance allows for rounding of half positions. It needs at least one screen, which is why
    // the last part compares frames instead.
    auto centred = [&] {
        const QPointF centre = ScreenSpace::screens().first().visibleFrame.center();
        const QRectF f = panneau->frame();
        return f.size() == QSizeF(560, 150) && std::abs(f.center().x() - centre.x()) <= 1 &&
               std::abs(f.center().y() - centre.y()) <= 1;
    };
    EXPECT_TRUE(centred());
    EXPECT_TRUE(panneau->isVisible());
    EXPECT_TRUE(panneau->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(panneau->acceptsKeyboard());
    EXPECT_FALSE(panneau->ignoresMouse());
    EXPECT_NE(QApplication::activeWindow(), panneau);

    // Moved away, shown again: the same panel, centred again.
    panneau->setFrame(QRectF(0, 0, 560, 150));
    // The centre moves to (500, 300), so a position remembered from the first showing would be
    // noticed.
    screen.visibleFrame = QRectF(0, 0, 1000, 600);
    workspace().setScreens({screen});
    r.hidePanel();
    EXPECT_FALSE(panneau->isVisible());
    r.montrerPanneau();
    EXPECT_EQ(r.panneau(), panneau);
    EXPECT_TRUE(centred());

    // No screen: shown where it was.
    workspace().setScreens({});
    panneau->setFrame(QRectF(30, 40, 560, 150));
    r.montrerPanneau();
    EXPECT_EQ(panneau->frame(), QRectF(30, 40, 560, 150));
    EXPECT_TRUE(panneau->isVisible());
}

TEST_F(EngineTest, ThePanelsRingTurnsOnlyWhileThePanelShows) {
    RenommageLogic r;
    r.montrerPanneau();
    auto* ring = r.panneau()->findChild<ProgressRing*>();
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->turning());
    r.hidePanel();
    // The ring has to stop with the panel and start again with it, otherwise it would keep
    // animating unseen.
    EXPECT_FALSE(ring->turning());
    r.montrerPanneau();
    EXPECT_TRUE(ring->turning());
}

TEST_F(EngineTest, StopSetsArretAndALongStepIsCut) {
    RenommageLogic r;
    r.montrerPanneau();
    auto* vue = qobject_cast<RenommageLogicVue*>(r.panneau()->content());
    ASSERT_TRUE(vue);
    auto* stop = vue->findChild<QPushButton*>(QStringLiteral("stop"));
    ASSERT_TRUE(stop);
    stop->click();
    EXPECT_TRUE(r.arret);
    // A second click leaves the flag set: the button does not toggle.
    stop->click();
    EXPECT_TRUE(r.arret);

    r.setEtape(QStringLiteral("Track 3"));
    EXPECT_EQ(vue->displayedStep(), QStringLiteral("Track 3"));
    // Two hundred letters are far too wide for a panel of 560 points, which forces the cut.
    const QString longue =
        QStringLiteral("Reading the instrument of “%1”").arg(QString(200, QLatin1Char('x')));
    r.setEtape(longue);
    // U+2026 is the ellipsis, so the text is cut at its end and the beginning stays readable.
    EXPECT_TRUE(vue->displayedStep().endsWith(QChar(0x2026)));
    EXPECT_LT(vue->displayedStep().size(), longue.size());
}

} // namespace
} // namespace vl::test
