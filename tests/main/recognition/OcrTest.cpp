/*
 * Checks how a plug-in window is chosen, captured, recognised and turned into a sound name. The
 * first tests call the window choice and the grey measure directly on made-up data. The fixture
 * tests take the whole path: a simulated Logic shows a drawn player, ocr captures and recognises
 * its window on the test clock, and a reader picks the name from the lines while releve() collects
 * the messages. The stress tests start many reads in one TaskScope and check what reaches the
 * caller when they finish, are cancelled or lose their owner.
 */
#include "recognition/Ocr.h"
#include "../logic/LogicSimFixture.h"
#include "logic/KontaktLecture.h"
#include "recognition/Analyser.h"
#include "recognition/KontaktReaders.h"
#include "recognition/Luminance.h"
#include "sim/PlayerScenes.h"
#include "vision/TextRecognition.h"

#include <QPainter>

#include <future>

namespace vl {
namespace {

using namespace KontaktLecture;

ShareableWindow window(const char* title, QRectF frame, std::int32_t pid = 7) {
    ShareableWindow w{0, pid, std::nullopt, frame};
    if (title) w.title = QString::fromUtf8(title);
    return w;
}

// The pid must match and the width must exceed 200: A at exactly 200 is dropped, B at 200.5 stays,
// and C is wide enough but belongs to pid 8.
TEST(WindowChoice, Candidates) {
    const ShareableContent content{
        {window("A", {0, 0, 200, 300}), window("B", {0, 0, 200.5, 300}), window("C", {0, 0, 900, 300}, 8)},
        {}};
    const QList<ShareableWindow> got = candidats(content, 7);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].title, QStringLiteral("B"));
}

// An exact title beats a nearer window. Without one, a window is accepted if its origin is less
// than 40 from the reference, or if its size is less than 12 off. The 11.9 row is off by that much
// in width and in height at once, so the two are compared separately, not added. With no
// reference, only the title can decide.
TEST(WindowChoice, Rules) {
    const QRectF ref(100, 100, 600, 400);
    struct Row {
        const char* why;
        QList<ShareableWindow> candidates;
        std::optional<QRectF> reference;
        std::optional<qsizetype> chosen;
    } rows[] = {
        {"exact title wins over a nearer window",
         {window("Other", ref), window("Piano", {900, 900, 300, 300})},
         ref,
         1},
        {"nearest at 39", {window("Other", {139, 100, 500, 100})}, ref, 0},
        {"nearest at 40 is refused", {window("Other", {140, 100, 500, 100})}, ref, std::nullopt},
        {"width does not count for the distance test", {window(nullptr, {100, 110, 900, 100})}, ref, 0},
        {"the nearest of two",
         {window("A", {130, 100, 600, 400}), window("B", {110, 100, 600, 400})},
         ref,
         1},
        {"same size within 11.9", {window("A", {800, 800, 611.9, 411.9})}, ref, 0},
        {"same size at 12 is refused", {window("A", {800, 800, 612, 400})}, ref, std::nullopt},
        {"a project window is never the same-size one",
         {window("Song.logicx - Tracks", {800, 800, 600, 400}), window(nullptr, {900, 900, 600, 400})},
         ref,
         1},
        {"no reference, no title", {window("Other", ref)}, std::nullopt, std::nullopt},
        {"no reference but the title", {window("Piano", ref)}, std::nullopt, 0},
        {"no candidates", {}, ref, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(pickWindow(row.candidates, QStringLiteral("Piano"), row.reference), row.chosen);
    }
}

// Boxes are fractions of the image with y counted from the bottom, and the grey comes from a strip
// just left of the box. A box at x 0.8 starts at pixel 800, so its strip is white; one at 0.3 gets
// black. The result is -1 when the strip reaches no further than pixel 0 (box at pixel 2) or the
// box runs past the top or bottom edge, as with 0.95 + 0.1.
TEST(Luminance, GreyBesideALine) {
    // 1000 × 100: black on the left half, white on the right.
    QImage image(1000, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter is a temporary, so it has finished with the image before the pixels are read.
    QPainter(&image).fillRect(0, 0, 500, 100, Qt::black);
    const auto l = Luminance::from(image);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->px.size(), 100000);
    struct Row {
        const char* why;
        QRectF box;
        double fond;
    } rows[] = {
        {"white strip", {0.8, 0.4, 0.1, 0.2}, 1.0},
        {"black strip", {0.3, 0.4, 0.1, 0.2}, 0.0},
        {"strip ends on pixel 0", {0.002, 0.4, 0.1, 0.2}, -1},
        {"strip starts before pixel 0 but ends after it", {0.005, 0.4, 0.1, 0.2}, 0.0},
        {"at the very top", {0.8, 0.95, 0.1, 0.1}, -1},
        {"at the very bottom", {0.8, -0.05, 0.1, 0.1}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_DOUBLE_EQ(l->aGauche(row.box), row.fond);
    }
    EXPECT_FALSE(Luminance::from(QImage()).has_value());
}

// The simulated Logic with one track playing a player whose window shows a sound's name.
class OcrTest : public test::LogicSimTest {
protected:
    // Gives the track's plug-in a picture carrying the sound's name, then opens its window. The
    // look is stored under the plug-in's name, so a test can swap it later with setLook. The
    // caller must keep the returned Logic alive for as long as it reads.
    std::unique_ptr<sim::SimulatedLogic> open(const sim::PlayerSceneInfo& info, const QString& sound,
                                              const QString& track = QStringLiteral("Piste 1")) {
        sim::Track t;
        t.name = track;
        t.instrument = sim::Plugin{QString::fromUtf8(info.plugin), false};
        sim::PluginLook look;
        look.size = info.size;
        look.picture = sim::playerPicture(info.scene, sound);
        auto logic = sim::LogicBuilder().track(t).pluginLook(t.instrument.name, look).build();
        logic->model().pluginWindows().open(track, t.instrument.name);
        return logic;
    }
    // Recognition takes no time on the clock, however long it takes the machine.
    QList<Ligne> read(const sim::SimulatedLogic& logic, const QString& track = QStringLiteral("Piste 1")) {
        const double start = env.clock().now();
        QList<Ligne> lines = test::run(env.clock(), ocr(track, logic.pid()));
        EXPECT_EQ(env.clock().now(), start);
        return lines;
    }
    QString log() const { return releve().join(QLatin1Char('\n')); }
    // These switches sit on the object behind current(), not in the fixture, so they are turned
    // off here in case a test ends with one still on.
    void TearDown() override {
        InProcessWindowCapture::current().setRefused(false);
        InProcessWindowCapture::current().setFailing(false);
    }
};

// Each player's window, drawn with a sound name in English, French and Spanish, is captured,
// recognised and read back by its reader.
TEST_F(OcrTest, EveryPlayerInThreeLanguages) {
    const QStringList sounds = {QStringLiteral("Warm Strings"), QStringLiteral("Violons Détachés"),
                                QStringLiteral("Cuerdas Pizzicato")};
    for (const sim::PlayerSceneInfo& info : sim::playerScenes()) {
        // The credits page and the empty scene hold no sound name, so analyser must return nothing
        // for them rather than some other text of the window.
        const bool readable =
            info.scene != sim::PlayerScene::credits && info.scene != sim::PlayerScene::nothing;
        for (const QString& sound : sounds) {
            SCOPED_TRACE(std::string(info.plugin) + " " + std::to_string(int(info.scene)) + " " +
                         sound.toStdString());
            auto logic = open(info, sound);
            const QList<Ligne> lines = read(*logic);
            QStringList texts;
            for (const Ligne& l : lines)
                texts << l.text;
            const Name name = analyser(lines, QString::fromUtf8(info.plugin));
            if (readable)
                EXPECT_EQ(name, sound) << texts.join(" | ").toStdString();
            else
                EXPECT_FALSE(name.has_value()) << texts.join(" | ").toStdString();
        }
    }
}

TEST_F(OcrTest, TheHighlightedRowByItsGreyLevel) {
    auto logic = open(sim::playerScenes()[1], QStringLiteral("Cordes Détachées"));
    const QList<Ligne> lines = read(*logic);
    EXPECT_EQ(kontaktListe(lines), QStringLiteral("Cordes Détachées"));
    EXPECT_TRUE(log().contains(QStringLiteral("Kontakt (liste) : « Cordes Détachées » surlignée")))
        << log().toStdString();
}

TEST_F(OcrTest, ZoneFallbackForAWindowMissingFromTheCapture) {
    workspace().setScreens(
        {Screen{QStringLiteral("Main"), QRectF(0, 0, 1920, 1080), QRectF(0, 25, 1920, 1000), 2}});
    sim::PlayerSceneInfo info = sim::playerScenes()[2];
    auto logic = open(info, QStringLiteral("Harpe Céleste"));
    // This is an edited copy, so nothing changes until setLook puts it back. With unlisted set,
    // the window stays open in Logic but is missing from the capture's list, and the read has to
    // go by its rectangle on the screen.
    sim::PluginLook look = logic->model().pluginWindows().look(QStringLiteral("Kontakt 7"));
    look.picture.unlisted = true;
    logic->model().pluginWindows().setLook(QStringLiteral("Kontakt 7"), look);
    const QList<Ligne> lines = read(*logic);
    EXPECT_EQ(analyser(lines, QStringLiteral("Kontakt 7")), QStringLiteral("Harpe Céleste"));
    EXPECT_TRUE(log().startsWith(QStringLiteral("« Piste 1 » : fenêtre introuvable à l’écran (")))
        << log().toStdString();
    EXPECT_TRUE(log().contains(
        QStringLiteral("« Piste 1 » : lu par la zone de l’écran (300.0, 150.0, 800.0, 500.0)")))
        << log().toStdString();
}

// One log is followed through the whole test, so the order of the steps matters: the refusal
// writes entry 0, the failing capture writes nothing, and the missing window must then be entry 1.
TEST_F(OcrTest, Failures) {
    auto logic = open(sim::playerScenes()[4], QStringLiteral("Epic Brass"));

    InProcessWindowCapture::current().setRefused(true);
    EXPECT_TRUE(read(*logic).isEmpty());
    EXPECT_EQ(log(), QStringLiteral("capture refusée (autorisation « Enregistrement de l’écran » ?)"));
    InProcessWindowCapture::current().setRefused(false);

    InProcessWindowCapture::current().setFailing(true);
    EXPECT_TRUE(read(*logic).isEmpty());
    InProcessWindowCapture::current().setFailing(false);
    EXPECT_EQ(releve().size(), 1);

    // No window of that title anywhere.
    EXPECT_TRUE(read(*logic, QStringLiteral("Nulle part")).isEmpty());
    EXPECT_TRUE(
        releve().at(1).startsWith(QStringLiteral("« Nulle part » : fenêtre introuvable à l’écran (")));
    EXPECT_TRUE(releve().at(1).endsWith(QStringLiteral(", AX absente)")));

    // Logic gone.
    const auto pid = logic->pid();
    logic.reset();
    EXPECT_TRUE(test::run(env.clock(), ocr(QStringLiteral("Piste 1"), pid)).isEmpty());
}

// The first read ends empty and the second finds the text, so an empty result is neither retried
// within a read nor remembered for the next one.
TEST_F(OcrTest, TextsFromALaterCapture) {
    sim::PlayerSceneInfo info = sim::playerScenes()[4];
    auto logic = open(info, QStringLiteral("Epic Brass"));
    sim::PluginLook look = logic->model().pluginWindows().look(QStringLiteral("Opus"));
    look.picture.textsFromCapture = 2;
    logic->model().pluginWindows().setLook(QStringLiteral("Opus"), look);
    EXPECT_TRUE(read(*logic).isEmpty());
    EXPECT_EQ(opus(read(*logic)), QStringLiteral("Epic Brass"));
}

// The recognition thread under load: many reads at once, reads cancelled while recognised, and
// their owner gone meanwhile. Run under ThreadSanitizer by `scripts/test --sanitize=thread`.
class OcrStressTest : public OcrTest {
protected:
    // Waits until the recognition thread has run everything handed to it so far.
    static void recognitionIdle() {
        // Shared because the job may still be inside set_value when wait() returns; a promise on
        // this stack could be destroyed under it.
        auto idle = std::make_shared<std::promise<void>>();
        std::future<void> done = idle->get_future();
        TextRecognition::runInBackground([idle] { idle->set_value(); });
        done.wait();
    }
    // track is taken by value so that it lives in the coroutine's frame across the co_await, while
    // results is only referred to and must outlive the task. A read that never resumes appends
    // nothing, which is what the cancellation test looks for.
    static Task<void> readInto(QList<QStringList>& results, QString track, std::int32_t pid) {
        QList<Ligne> lines = co_await ocr(track, pid);
        QStringList texts;
        for (const Ligne& l : lines)
            texts << l.text;
        results.append(texts);
    }
};

TEST_F(OcrStressTest, ManyReadsAtOnceEachGetTheWholeWindow) {
    auto logic = open(sim::playerScenes()[4], QStringLiteral("Epic Brass"));
    // The expected lines come from one read with nothing else running. Were they empty, eight
    // empty reads would pass the comparison below.
    QStringList alone;
    for (const Ligne& l : read(*logic))
        alone << l.text;
    ASSERT_FALSE(alone.isEmpty());
    QList<QStringList> results;
    // Declared after results, so it is destroyed first and no task is left to append to a dead
    // list.
    TaskScope scope;
    for (int i = 0; i < 8; ++i)
        scope.start(readInto(results, QStringLiteral("Piste 1"), logic->pid()));
    ASSERT_TRUE(env.clock().runUntil([&] { return results.size() == 8; }));
    for (const QStringList& texts : results)
        EXPECT_EQ(texts, alone);
}

TEST_F(OcrStressTest, ReadsCancelledOrWhoseOwnerWentNeverResume) {
    auto logic = open(sim::playerScenes()[4], QStringLiteral("Epic Brass"));
    QList<QStringList> results;
    for (bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "owner gone" : "cancelled");
        auto scope = std::make_unique<TaskScope>();
        for (int i = 0; i < 6; ++i)
            scope->start(readInto(results, QStringLiteral("Piste 1"), logic->pid()));
        // Each read captured its window and waits for the recognition thread.
        EXPECT_EQ(scope->active(), 6u);
        if (destroyed)
            scope.reset();
        else
            scope->cancel();
        // The thread is drained before the clock runs. In the other order, a result handed back
        // late would miss runAll and the test would pass without having tried anything.
        recognitionIdle();
        env.clock().runAll();
        EXPECT_TRUE(results.isEmpty());
    }
}

} // namespace
} // namespace vl
