/*
 * Checks the reading of an instrument's name from its plugin window, from the rack's press to the
 * closing of the window, and the placing of the question beside a window left open. The reads run
 * against a simulated Logic whose windows show drawn player scenes, with real text recognition on
 * them and a simulated clock. A successful read closes the window it opened, while a guess or a
 * failure after recognition leaves it open and keeps its frame for the alert. The next read, or
 * fermerLaissee, then closes it. The tests follow these steps through the log, the rack's open
 * slot and the simulated windows.
 */
#include "recognition/LireNom.h"
#include "../rack/RackSimFixture.h"
#include "desktop/Alerts.h"
#include "desktop/ScreenSpace.h"
#include "logic/KontaktLecture.h"
#include "recognition/Amelioration.h"
#include "recognition/Dialogues.h"
#include "sim/PlayerScenes.h"

#include <QApplication>
#include <QMessageBox>

namespace vl {
namespace {

using namespace KontaktLecture;

// The alert goes 20 points from the window, on the side with more room, centred on its height, and
// is then kept 10 points inside the visible frame. In the first row the window ends at 600, so x
// is 620; its middle is 600 and the alert 200 high, so y is 500.
TEST(Placement, BesideTheWindowLeftOpen) {
    // A 1440 × 900 screen whose visible frame leaves 25 points of menu bar at the top.
    const QRectF visible(0, 0, 1440, 875);
    // The full screen height, not the visible 875, turns the window's top-down coordinates into
    // bottom-up ones: 900 - 500 = 400 for the lower edge of the first row.
    const double height = 900;
    struct Row {
        const char* why;
        QRectF cadre; // Accessibility coordinates
        QSizeF alert;
        QPointF origin;
    } rows[] = {
        // Window 200..600 × 100..500: its bottom-left form is y 400..800, middle 600.
        {"more room on the right", {200, 100, 400, 400}, {300, 200}, {620, 500}},
        {"near the right edge: to its left", {1000, 100, 400, 400}, {300, 200}, {680, 500}},
        {"equal room: to its right", {520, 100, 400, 400}, {300, 200}, {940, 500}},
        {"pushed back inside on the right", {100, 100, 1000, 400}, {400, 200}, {1030, 500}},
        {"pushed back inside on the left", {300, 100, 1140, 400}, {400, 200}, {10, 500}},
        {"pushed down below the top", {200, 0, 400, 100}, {300, 400}, {620, 465}},
        {"pushed up above the bottom", {200, 850, 400, 50}, {300, 400}, {620, 10}},
        {"wider than the screen less 20: the upper bound wins", {200, 100, 400, 400}, {1430, 200}, {0, 500}},
    };
    // Two clamped rows traced: for the window ending at 1100, x would be 1120 and is held to 1440
    // - 400 - 10 = 1030. For the window at the top, the middle is 850, y would be 650 and is held
    // to 875 - 400 - 10 = 465. In the last row the upper bound is 1440 - 1430 - 10 = 0, below the
    // lower bound of 10, and it is applied last.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const QPointF got = placement(row.cadre, row.alert, visible, height);
        EXPECT_DOUBLE_EQ(got.x(), row.origin.x());
        EXPECT_DOUBLE_EQ(got.y(), row.origin.y());
    }
}

TEST(Placement, NothingLeftOpenLeavesTheAlertAlone) {
    LeftRead left;
    // Gives this test its own record of the window left open, so nothing carries over from or to
    // other tests.
    ScopedLeftRead installed(left);
    // Closing must also work when nothing was left open.
    fermerLaissee();
    EXPECT_FALSE(cadreLaisse());
    Alert alert{QStringLiteral("Name?"), {}, {QStringLiteral("OK")}};
    placer(alert);
    // Without a frame the alert gets no place function, and the alert layer positions it by
    // itself.
    EXPECT_FALSE(alert.place);

    setCadreLaisse(QRectF(200, 100, 400, 400));
    placer(alert);
    ASSERT_TRUE(alert.place);
    fermerLaissee();
    EXPECT_FALSE(cadreLaisse());
}

// The alert layer asks the place with the alert's laid-out size and shows it there.
TEST(Placement, TheAlertLayerShowsAPlacedAlertThere) {
    ASSERT_FALSE(ScreenSpace::screens().isEmpty());
    Alert alert{QStringLiteral("Name?"),
                QStringLiteral("Which one is the sound?"),
                {QStringLiteral("OK"), QStringLiteral("Cancel")}};
    std::optional<QSizeF> asked;
    // The size is known only once the alert is laid out, so the place is a function called with
    // it, not a fixed point.
    alert.place = [&](QSizeF size) -> std::optional<QPointF> {
        asked = size;
        return QPointF(120, 90);
    };
    std::optional<QPoint> shown;
    // Once the alert runs: where its window is, then its end.
    std::function<void(int)> look = [&](int tries) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            shown = box->frameGeometry().topLeft();
            // Ends the modal loop that runWithSuppression is waiting in; without it the test would
            // not continue.
            box->done(0);
            return;
        }
        // Queues itself again until the box is visible, at most 1000 more times. The lambda is
        // captured by reference, so it has to outlive the queued calls.
        if (tries > 0)
            QMetaObject::invokeMethod(
                qApp, [&look, tries] { look(tries - 1); }, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(
        qApp, [&look] { look(1000); }, Qt::QueuedConnection);
    // Returns the previous setting, which is put back right after the alert.
    const bool shownOffscreen = Alerts::setShownOffscreen(true);
    Alerts::runWithSuppression(alert);
    Alerts::setShownOffscreen(shownOffscreen);
    ASSERT_TRUE(asked.has_value());
    ASSERT_TRUE(shown.has_value());
    // The window's top-left corner at the top-left corner of the placed rectangle.
    EXPECT_EQ(*shown,
              ScreenSpace::toQt(QRectF(QPointF(120, 90), *asked), ScreenSpace::axis()).topLeft().toPoint());
    EXPECT_GT(asked->width(), 0);
}

// Reads against the simulated Logic, its rack and real recognition of the windows it draws.
class LireNomTest : public test::RackSimTest {
protected:
    // One track to build: the picture its plugin window shows, the plugin, the sound name drawn in
    // it, and how the window opens. The delay is in seconds on the simulated clock.
    struct Scene {
        sim::PlayerScene scene;
        QString plugin;
        QString sound;
        sim::PluginLook::Opening opening = sim::PluginLook::Opening::button;
        double delay = 0.4;
        bool browser = false;
    };

    // Makes the tracks "Piste 1", "Piste 2" and so on, in the order of the scenes, then a Logic
    // and a rack installed for the code under test. Looks are registered by plugin name, not by
    // track.
    void build(const QList<Scene>& scenes) {
        sim::LogicBuilder builder;
        for (qsizetype i = 0; i < scenes.size(); ++i) {
            const Scene& s = scenes[i];
            builder.track(track(QStringLiteral("Piste %1").arg(i + 1), {}, s.plugin));
            sim::PluginLook look;
            // The window takes the scene's own size, so the picture is shown at the size it was
            // drawn for.
            for (const sim::PlayerSceneInfo& info : sim::playerScenes())
                if (info.scene == s.scene) look.size = info.size;
            look.picture = sim::playerPicture(s.scene, s.sound);
            look.opening = s.opening;
            look.openDelay = s.delay;
            look.browser = s.browser;
            builder.pluginLook(s.plugin, look);
        }
        logic = builder.on(QStringLiteral("inspector")).build();
        rack = std::make_unique<Rack>();
        rackInstalled.emplace(*rack);
        // What the rack holds open, at each change ("" for nothing).
        QObject::connect(rack.get(), &Rack::openIDChanged, rack.get(),
                         [this] { openIDs << rack->openID().value_or(QString()); });
    }
    void select(int number) { logic->model().tracks().select(number); }
    // Runs the read to its end on the simulated clock, so its waits cost no real time. An empty
    // result means that no name was found.
    Name read(const QString& piste) { return test::run(env.clock(), lireNom(piste)); }
    // Asks the simulated Logic itself, independently of what the rack believes to be open.
    bool shown(int number) {
        const QString name = QStringLiteral("Piste %1").arg(number);
        return logic->model().pluginWindows().window(name,
                                                     logic->model().tracks().track(number).instrument.name);
    }
    QString log() const { return releve().join(QLatin1Char('\n')); }
    QStringList lines(const QString& prefix) const {
        QStringList out;
        for (const QString& l : releve())
            if (l.startsWith(prefix)) out << l;
        return out;
    }
    // Ends a scene, before the next one of a table.
    void finish() {
        // The order matters: the window left open is closed while Logic and the rack still exist,
        // and the rack is uninstalled before it is destroyed.
        fermerLaissee();
        clearLastLines();
        rackInstalled.reset();
        rack.reset();
        logic.reset();
        openIDs.clear();
    }
    void TearDown() override {
        // Runs before the base class takes its environment down. A test that already called
        // finish() in a loop is not harmed by this second call.
        finish();
        RackSimTest::TearDown();
    }

    // Declared in order of dependence: members are destroyed in reverse, so the installation goes
    // before the rack and the rack before Logic.
    std::unique_ptr<sim::SimulatedLogic> logic;
    std::unique_ptr<Rack> rack;
    std::optional<ScopedRack> rackInstalled;
    QStringList openIDs;
};

TEST_F(LireNomTest, KontaktReadOnTheFirstTryAndClosed) {
    build({{sim::PlayerScene::kontaktHeader, QStringLiteral("Kontakt 7"), QStringLiteral("Violons Détachés"),
            sim::PluginLook::Opening::button, 0.4, true}});
    select(1);
    // Asked for as "piste 1" while the track is "Piste 1": the match ignores case, and the log
    // keeps the spelling of the request.
    EXPECT_EQ(read(QStringLiteral("piste 1")).value_or(QString()), QStringLiteral("Violons Détachés"))
        << log().toStdString();
    EXPECT_EQ(logic->model().pluginWindows().browsersClosed(), 1);
    // Two changes: the slot opened, then nothing open. A window closed by its own button would
    // leave no second entry.
    EXPECT_EQ(openIDs, QStringList({QStringLiteral("instrument#Kontakt 7"), QString()}))
        << "opened and closed through the rack";
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(cadreLaisse());
    EXPECT_TRUE(dernieresLignes().isEmpty());
    const QStringList all = releve();
    // Fatal, because the checks below index into the log.
    ASSERT_GE(all.size(), 5) << log().toStdString();
    // The browser is closed before the opening is reported, so recognition sees the window without
    // it.
    EXPECT_EQ(all[0], QStringLiteral("« piste 1 » : navigateur de Kontakt fermé (Close Browser)"));
    EXPECT_TRUE(all[1].startsWith(QStringLiteral("« piste 1 » : fenêtre ouverte en ")));
    EXPECT_FALSE(all[1].endsWith(QStringLiteral("(touche K)")));
    // The settling wait before the first capture; recognition itself takes no time on the clock.
    EXPECT_TRUE(all[2].startsWith(QStringLiteral("« piste 1 » [Kontakt 7] lu à l'essai 1 en 0.20 s (")))
        << log().toStdString();
    EXPECT_TRUE(all[3].startsWith(QStringLiteral("    "))) << "the recognised lines follow for Kontakt";
    EXPECT_EQ(all[all.size() - 2], QStringLiteral("« piste 1 » → Violons Détachés"));
    EXPECT_TRUE(all.last().startsWith(
        QStringLiteral("« piste 1 » : lecture complète (rack + ouverture + lecture + fermeture) en ")));
}

TEST_F(LireNomTest, AWindowAlreadyOpenIsNeitherToggledNorClosed) {
    build({{sim::PlayerScene::opus, QStringLiteral("Opus"), QStringLiteral("Cuerdas Pizzicato")}});
    select(1);
    // Opened directly in Logic, not through the rack. A press in the rack would toggle it shut, so
    // the read has to notice the window first.
    logic->model().pluginWindows().open(QStringLiteral("Piste 1"), QStringLiteral("Opus"));
    EXPECT_EQ(read(QStringLiteral("Piste 1")).value_or(QString()), QStringLiteral("Cuerdas Pizzicato"))
        << log().toStdString();
    EXPECT_TRUE(openIDs.isEmpty());
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(cadreLaisse());
    EXPECT_TRUE(lines(QStringLiteral("    ")).isEmpty()) << "no line copies for other players";
}

TEST_F(LireNomTest, TheRackLagsBehindTheSelection) {
    build({{sim::PlayerScene::opus, QStringLiteral("Opus"), QStringLiteral("Epic Brass")},
           {sim::PlayerScene::opus, QStringLiteral("Opus"), QStringLiteral("Warm Strings")}});
    select(1);
    rack->refresh();
    // The read of "Piste 2" starts while track 1 is still selected. The change comes 0.55 seconds
    // later on the simulated clock, so the read has to wait for the rack to show the right track
    // before it opens anything.
    Clock::current().schedule(0.55, [this] { select(2); });
    EXPECT_EQ(read(QStringLiteral("Piste 2")).value_or(QString()), QStringLiteral("Warm Strings"))
        << log().toStdString();

    // A track the rack never shows.
    EXPECT_FALSE(read(QStringLiteral("Piste 9")));
    EXPECT_EQ(lines(QStringLiteral("« Piste 9 »")).first(),
              QStringLiteral("« Piste 9 » : le rack ne montre pas cette piste (rack sur « Piste 2 »)"));
    // It gives up before any window is opened, so no opening or recognition line appears.
    EXPECT_EQ(lines(QStringLiteral("« Piste 9 »")).size(), 2) << "the rack line and the summary";
}

TEST_F(LireNomTest, OpenedOnlyByTheKeyKAndClosedByItsButton) {
    build({{sim::PlayerScene::spitfire, QStringLiteral("BBC Symphony Orchestra"),
            QStringLiteral("Warm Strings"), sim::PluginLook::Opening::keyOnly}});
    select(1);
    EXPECT_EQ(read(QStringLiteral("Piste 1")).value_or(QString()), QStringLiteral("Warm Strings"))
        << log().toStdString();
    const QStringList opened = lines(QStringLiteral("« Piste 1 » : fenêtre ouverte en "));
    ASSERT_EQ(opened.size(), 1);
    // The log marks the fallback: the press in the rack showed no window and the key K did.
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(" (touche K)")));
    // There is no empty entry at the end, because the rack was not used for the closing.
    EXPECT_EQ(openIDs, QStringList{QStringLiteral("instrument#BBC Symphony Orchestra")})
        << "pressed in the rack in vain, then closed by its own button";
    EXPECT_FALSE(shown(1));
}

TEST_F(LireNomTest, AWindowThatNeverOpens) {
    build({{sim::PlayerScene::opus, QStringLiteral("Opus"), QStringLiteral("Epic Brass"),
            sim::PluginLook::Opening::never}});
    select(1);
    EXPECT_FALSE(read(QStringLiteral("Piste 1")));
    const QStringList failed = lines(QStringLiteral("« Piste 1 » [Opus] : la fenêtre"));
    // One line for the whole failure, naming the plugin; the plugin windows found instead follow
    // in it.
    ASSERT_EQ(failed.size(), 1) << log().toStdString();
    EXPECT_TRUE(failed[0].startsWith(QStringLiteral(
        "« Piste 1 » [Opus] : la fenêtre de l'instrument ne s'est pas ouverte (fenêtres de plugins : « ")));
    // No window appeared, so there is no frame to place an alert beside.
    EXPECT_FALSE(cadreLaisse());
}

TEST_F(LireNomTest, ElevenTriesThenOneRecordAndTheWindowLeftOpen) {
    // This scene gives recognition texts to read but none that is accepted as the name, so the
    // read uses up its tries.
    build({{sim::PlayerScene::credits, QStringLiteral("Opus"), QStringLiteral("Grand Piano")}});
    select(1);
    EXPECT_FALSE(read(QStringLiteral("Piste 1")));
    const QStringList last = lines(QStringLiteral("« Piste 1 » [Opus] dernier essai, "));
    ASSERT_EQ(last.size(), 1) << log().toStdString();
    EXPECT_FALSE(dernieresLignes().isEmpty());
    // The count in the log, the lines kept for the question and the texts in the record must
    // agree, since they all come from the last try.
    EXPECT_EQ(last[0],
              QStringLiteral("« Piste 1 » [Opus] dernier essai, %1 textes :").arg(dernieresLignes().size()));
    const QList<Amelioration::NonLu> records = Amelioration::nonLus();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].lecteur, QStringLiteral("Opus"));
    EXPECT_EQ(records[0].textes.size(), dernieresLignes().size());
    EXPECT_TRUE(
        lines(QStringLiteral("« Piste 1 » → ")).contains(QStringLiteral("« Piste 1 » → rien trouvé")));
    EXPECT_TRUE(shown(1));
    ASSERT_TRUE(cadreLaisse());
    EXPECT_EQ(cadreLaisse()->size(), QSizeF(900, 600));

    // The rack still holds the slot, so the window is closed through it, which adds the empty
    // entry checked below.
    fermerLaissee();
    EXPECT_FALSE(shown(1));
    EXPECT_FALSE(cadreLaisse());
    EXPECT_EQ(openIDs, QStringList({QStringLiteral("instrument#Opus"), QString()}));
}

TEST_F(LireNomTest, ARuleTaughtAfterAFailedReadFindsTheNameNextTime) {
    env.defaults().setValue(QStringLiteral("serveurRegles"), QString());
    build({{sim::PlayerScene::credits, QStringLiteral("Opus"), QStringLiteral("Grand Piano")}});
    select(1);
    EXPECT_FALSE(read(QStringLiteral("Piste 1")));
    ASSERT_FALSE(dernieresLignes().isEmpty());

    // Stands in for the user: the alert is answered with 0 and the name is typed into its first
    // accessory.
    ScopedAlerts alerts([](const Alert&) { return 0; });
    alerts.setAccessories(
        [](const Alert&, QList<AlertAccessory>& a) { a[0].text = QStringLiteral("Grand Piano"); });
    // Works on the lines kept by the failed read, so it has to come before another read replaces
    // them.
    EXPECT_EQ(ReglesLecture::demanderNom(QStringLiteral("Opus"), QStringLiteral("Piste 1"), dernieresLignes(),
                                         std::nullopt),
              QStringLiteral("Grand Piano"));
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_TRUE(alerts.shown()[0].place) << "placed beside the window left open";

    // The picture is unchanged and still lacks an accepted name by the usual means; the rule just
    // taught is what makes the first try succeed.
    EXPECT_EQ(read(QStringLiteral("Piste 1")).value_or(QString()), QStringLiteral("Grand Piano"))
        << log().toStdString();
    EXPECT_EQ(lines(QStringLiteral("« Piste 1 » [Opus] lu à l'essai 1 ")).size(), 1);
}

// The home page has no sound loaded, so trying again is pointless. No last-try line and no record
// of unread texts are made, but the window stays open with its frame.
TEST_F(LireNomTest, KeyscapeOnItsHomePageStopsAtOnce) {
    build({{sim::PlayerScene::credits, QStringLiteral("Keyscape"), QStringLiteral("Grand Piano")}});
    select(1);
    EXPECT_FALSE(read(QStringLiteral("Piste 1")));
    EXPECT_EQ(lines(QStringLiteral("« Piste 1 » : Keyscape")),
              QStringList{QStringLiteral("« Piste 1 » : Keyscape sur sa page d'accueil")});
    EXPECT_TRUE(lines(QStringLiteral("« Piste 1 » [Keyscape] dernier essai")).isEmpty());
    EXPECT_TRUE(Amelioration::nonLus().isEmpty());
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(cadreLaisse());
}

// Closed by the next read: through the rack while it holds the slot open, by the window's button
// once the rack has moved to the next track (its Open would then open that track's instrument).
TEST_F(LireNomTest, AGuessIsLeftOpenAndClosedByTheNextRead) {
    for (bool rackMovedOn : {false, true}) {
        SCOPED_TRACE(rackMovedOn ? "the rack moved on" : "the rack still on the first track");
        // A new session for each pass, so that log lines counted in one do not include those of
        // the other.
        test::FreshLogicSession session;
        build({{sim::PlayerScene::topBar, QStringLiteral("Zebra"), QStringLiteral("Warm Strings")},
               {sim::PlayerScene::opus, QStringLiteral("Opus"), QStringLiteral("Epic Brass")}});
        select(1);
        EXPECT_EQ(read(QStringLiteral("Piste 1")).value_or(QString()), QStringLiteral("Warm Strings"))
            << log().toStdString();
        // A guess returns a name like a sure reading, but keeps the lines and the window so that
        // the user can check it.
        EXPECT_EQ(lines(QStringLiteral("« Piste 1 » [Zebra] nom deviné")).size(), 1) << log().toStdString();
        EXPECT_FALSE(dernieresLignes().isEmpty());
        EXPECT_TRUE(shown(1));
        EXPECT_TRUE(cadreLaisse());

        select(2);
        // Without this the rack still shows track 1 when the next read starts, and the other way
        // of closing is taken.
        if (rackMovedOn) rack->refresh();
        EXPECT_EQ(read(QStringLiteral("Piste 2")).value_or(QString()), QStringLiteral("Epic Brass"));
        EXPECT_FALSE(shown(1)) << "the next read closes the window left open";
        EXPECT_FALSE(shown(2));
        EXPECT_TRUE(dernieresLignes().isEmpty());
        EXPECT_FALSE(cadreLaisse());
        // Exactly one opening line shows that closing the first window did not open the second
        // instrument by mistake.
        EXPECT_EQ(lines(QStringLiteral("« Piste 2 » : fenêtre ouverte en ")).size(), 1)
            << "opened by this read, not found open";
        // Runs what is still scheduled, so a window that opens late would be seen by the next
        // check.
        env.clock().runAll();
        EXPECT_TRUE(logic->model().pluginWindows().windows().isEmpty());
        finish();
    }
}

// However late the instrument's window appears after the press, the read closes it through the rack.
TEST_F(LireNomTest, AWindowThatAppearsLateIsClosedAfterTheRead) {
    // Delays on both sides of the default of 0.4 seconds. At 1.5 the window must still be waited
    // for and not toggled shut by a second press.
    for (double delay : {0.1, 0.5, 1.5}) {
        SCOPED_TRACE(delay);
        test::FreshLogicSession session;
        build({{sim::PlayerScene::opus, QStringLiteral("Opus"), QStringLiteral("Epic Brass"),
                sim::PluginLook::Opening::button, delay}});
        select(1);
        EXPECT_EQ(read(QStringLiteral("Piste 1")).value_or(QString()), QStringLiteral("Epic Brass"))
            << log().toStdString();
        EXPECT_FALSE(shown(1));
        EXPECT_EQ(openIDs, QStringList({QStringLiteral("instrument#Opus"), QString()}));
        // An opening still pending after the read would take effect here.
        env.clock().runAll();
        EXPECT_FALSE(shown(1)) << "nor opened again later";
        finish();
    }
}

TEST_F(LireNomTest, LogicAbsent) {
    // Nothing was built, so the read stops at its first check: one log line, without even the
    // closing summary.
    EXPECT_FALSE(read(QStringLiteral("Piste 1")));
    EXPECT_EQ(releve(), QStringList{QStringLiteral("Logic absent")});
}

} // namespace
} // namespace vl
