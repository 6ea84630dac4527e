/*
 * Checks the rack's plug-in pictures from the bottom up: the files in the folder, the header cut
 * and the blank test, a single snapshot, then whole runs that open, photograph and close a window.
 * Windows come from a simulated Logic, and captures from one shared in-process object whose faults
 * the tests switch on. Asynchronous calls are run to their result on the simulated clock. Both
 * captureNewWindow and recapture end in the same store of pictures that loadThumbs fills and image
 * reads.
 */
#include "RackSimFixture.h"
#include "ax/Attributes.h"
#include "rack/PluginPlacement.h"
#include "windowpictures/WindowCapture.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::PluginLook;

// A flat colour in a format without alpha: the pixel at 0, 0 is enough to tell which picture was
// kept.
QImage plain(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A plug-in window with Logic's header row and a face that draws from `drawnFrom` captures on.
PluginLook face(QSizeF size, int drawnFrom = 1) {
    PluginLook look;
    look.size = size;
    look.picture.logicHeader = 28;
    look.picture.background = QColor(30, 60, 90);
    look.picture.panel = QColor(240, 200, 60);
    look.picture.texts = {{QStringLiteral("delay"), 0.1, 0.1, 16, {}, 0, 0}};
    // Captures before this number come out blank: with 4, three tries see nothing and the fourth
    // finds the face drawn.
    look.picture.textsFromCapture = drawnFrom;
    return look;
}

class RackPicturesTest : public test::RackSimTest {
protected:
    // The capture object is shared by the tests, so its faults would leak into the next one. They
    // are cleared here because a failed ASSERT leaves the test body early and skips the resets
    // there, while the fixture is still destroyed.
    ~RackPicturesTest() override {
        InProcessWindowCapture& capture = InProcessWindowCapture::current();
        capture.setRefused(false);
        capture.setFailing(false);
        capture.setWindowFailing(false);
        capture.setFrameOffset({});
    }
    // A log that cannot be opened reads as empty, so a check that a line is absent would also pass
    // with no log at all.
    QString log() const {
        QFile file(env.folders().developer() + QStringLiteral("/diagnostic-vignettes.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The key goes into the path as it is, so this fits only keys without "/" or ":", which the
    // rack replaces in its file names.
    QString thumbFile(const Rack& rack, const QString& key) const {
        return rack.thumbDir() + QLatin1Char('/') + key + QStringLiteral(".png");
    }
    // Wraps a simulated view by process and view id, so that the rack's functions can be called on
    // one window without searching for it.
    ax::Element element(const sim::SimulatedLogic& logic, const sim::View& view) {
        return ax::Element::make(logic.pid(), view.id());
    }
    template <typename T> T run(Task<T> task) { return test::run(env.clock(), std::move(task)); }
};

TEST_F(RackPicturesTest, LoadingLooksUpAndRemoving) {
    QTemporaryDir defaults;
    const QString folder = QDir(env.folders().appData()).filePath(QStringLiteral("vignettes"));
    QDir().mkpath(folder);
    // Red is the user's picture and blue the default of the same name; the pixel read after
    // loading shows that the user's wins.
    plain({10, 10}, Qt::red).save(folder + QStringLiteral("/Space Designer.png"));
    plain({10, 10}, Qt::blue).save(defaults.filePath(QStringLiteral("Space Designer.png")));
    plain({12, 12}, Qt::green).save(defaults.filePath(QStringLiteral("Chorus.jpg")));
    // The picture itself is valid, but its extension is in capitals, and Capitals must not be
    // among the keys below.
    plain({10, 10}, Qt::red).save(folder + QStringLiteral("/Capitals.PNG"), "PNG");
    plain({10, 10}, Qt::red).save(defaults.filePath(QStringLiteral("Gif.gif")));
    // A file with the right extension that does not decode must give no key at all, not a key with
    // an empty picture.
    QFile broken(folder + QStringLiteral("/Broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    Rack rack;
    rack.loadThumbs(defaults.path());
    EXPECT_EQ(rack.thumbDir(), folder);
    QStringList keys = rack.thumbs().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Chorus", "Space Designer"}));
    EXPECT_EQ(rack.thumbs().value(QStringLiteral("Space Designer")).pixelColor(0, 0), QColor(Qt::red));

    // Names with "/" and ":" stay inside the folder; the track picture wins over the plug-in's.
    int published = 0;
    QObject::connect(&rack, &Rack::thumbsChanged, &rack, [&] { ++published; });
    // Both characters become dashes, so "EQ: Bass/Treble" is saved as "EQ- Bass-Treble.png".
    rack.setThumb(plain({8, 8}, Qt::white), QStringLiteral("EQ: Bass/Treble"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/EQ- Bass-Treble.png")));
    // With its slash replaced, "../up" is only a file name that begins with two dots and no longer
    // leads to the folder above.
    rack.setThumb(plain({8, 8}, Qt::white), QStringLiteral("../up"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/..-up.png")));
    // One signal for each setThumb, so two calls give 2.
    EXPECT_EQ(published, 2);

    const RackSlot slot(QStringLiteral("EQ: Bass/Treble#1"), QStringLiteral("EQ: Bass/Treble"), true);
    // The key is built from the rack's own current track name because image looks under that
    // track. Black instead of white shows which of the two pictures it chose.
    rack.storeThumb(Rack::trackKey(rack.trackName(), slot.id), plain({8, 8}, Qt::black));
    ASSERT_TRUE(rack.image(slot));
    EXPECT_EQ(rack.image(slot)->pixelColor(0, 0), QColor(Qt::black));
    EXPECT_FALSE(rack.image(RackSlot(QStringLiteral("Other#1"), QStringLiteral("Other"), true)));

    // One call has to remove both the track's picture and the plug-in's. If only the first went,
    // image would fall back on the white one.
    rack.deleteThumb(slot);
    EXPECT_FALSE(rack.image(slot));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/EQ- Bass-Treble.png")));

    // The user's file goes; the default picture comes back only at the next loading.
    rack.removeThumb(QStringLiteral("Space Designer"));
    EXPECT_FALSE(rack.thumbs().contains(QStringLiteral("Space Designer")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Space Designer.png")));
    rack.loadThumbs(defaults.path());
    EXPECT_EQ(rack.thumbs().value(QStringLiteral("Space Designer")).pixelColor(0, 0), QColor(Qt::blue));
    // Removing what is not there is quiet.
    rack.removeThumb(QStringLiteral("Nothing"));
}

TEST_F(RackPicturesTest, AnUnreadableFolderLoadsNothing) {
    const QString folder = QDir(env.folders().appData()).filePath(QStringLiteral("vignettes"));
    QDir().mkpath(env.folders().appData());
    // A plain file takes the place of the folder, so the rack can neither list pictures there nor
    // save one.
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Rack rack;
    EXPECT_TRUE(rack.thumbs().isEmpty());
    // The save cannot succeed here, yet the picture must stay in memory so the rack can still show
    // it.
    rack.setThumb(plain({8, 8}, Qt::white), QStringLiteral("EQ"));
    EXPECT_TRUE(rack.thumbs().contains(QStringLiteral("EQ")));
}

// The cut lies 3 pt below the lowest control that counts: 50 + 20 ends at 70 and gives 73. It
// stops at 160, so 130 + 40 does not give 173. Without a control that counts, or with one that
// ends only 12 pt down, it is 48; an end at 30 pt is low enough to be used and gives 33.
TEST_F(RackPicturesTest, HeaderHeight) {
    struct Control {
        QString role;
        // Both in points, with top measured from the top edge of the window.
        double top, height;
    };
    struct Row {
        const char* why;
        QList<Control> controls;
        double cut;
    } rows[] = {
        {"no control", {}, 48},
        {"buttons end 12 pt down", {{ax::role::kButton, 2, 10}}, 48},
        {"lowest control ends 70 pt down",
         {{ax::role::kButton, 2, 10}, {ax::role::kPopUpButton, 50, 20}},
         73},
        {"ends 30 pt down", {{ax::role::kCheckBox, 10, 20}}, 33},
        {"starts 130 pt down", {{ax::role::kMenuButton, 130, 40}}, 160},
        {"60 pt tall does not count", {{ax::role::kButton, 10, 60}}, 48},
        {"starts 140 pt down does not count", {{ax::role::kButton, 140, 20}}, 48},
        {"not a control", {{ax::role::kStaticText, 10, 40}}, 48},
    };
    auto logic = LogicBuilder().build();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        auto window = std::make_unique<sim::Window>(QStringLiteral("test"));
        // The window starts at y = 200, so a height measured from the top of the screen instead of
        // the window would come out 200 pt too large.
        const QRectF frame(100, 200, 500, 400);
        window->frame = frame;
        // The controls sit one level down, so a search of the window's direct children alone would
        // miss them.
        sim::View& group = window->add(ax::role::kGroup);
        group.frame = QRectF(100, 200, 500, 200);
        for (const Control& c : r.controls) {
            sim::View& v = group.add(c.role);
            v.frame = QRectF(110, 200 + c.top, 40, c.height);
        }
        // The stack takes over the window and the pointer is empty afterwards, so the rest of the
        // row uses the returned reference.
        sim::Window& w = logic->model().windowStack().push(std::move(window));
        EXPECT_EQ(Rack::hauteurEntete(element(*logic, w), frame), r.cut);
        logic->model().closeWindow(&w);
    }
}

TEST_F(RackPicturesTest, BlankPictures) {
    QImage halves = plain({40, 40}, Qt::black);
    {
        // The braces end the painter before the image is copied into the table; an image should
        // not be used elsewhere while a painter is still at work on it.
        QPainter painter(&halves);
        painter.fillRect(20, 0, 20, 40, Qt::white);
    }
    // The panel covers 120 × 50 of 200 × 100 pixels, or 30 %. The ground fills the other 70 %, and
    // that must not be enough to call the picture blank.
    QImage panel = plain({200, 100}, QColor(40, 40, 40));
    {
        QPainter painter(&panel);
        painter.fillRect(40, 30, 120, 50, QColor(230, 200, 80));
    }
    // 24 of the 2304 pixels differ, each by 3 levels out of 255. A test for exactly equal pixels
    // would wrongly take this for a drawn face.
    QImage noise = plain({48, 48}, QColor(128, 128, 128));
    for (int x = 0; x < 48; x += 2)
        noise.setPixelColor(x, x, QColor(131, 131, 131));
    struct Row {
        const char* why;
        QImage image;
        bool blank;
    } rows[] = {
        {"grey", plain({300, 200}, QColor(120, 120, 120)), true},
        {"black", plain({10, 10}, Qt::black), true},
        {"white", plain({460, 300}, Qt::white), true},
        {"almost uniform", noise, true},
        {"black and white halves", halves, false},
        {"a panel on a plain ground", panel, false},
        {"no image", QImage(), false},
    };
    // A missing image answers false, so a caller must check for null separately: "not blank" does
    // not mean there is a picture.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(Rack::looksBlank(r.image), r.blank);
    }
}

// A 600 pt high window loses 27 pt at the top, which leaves 573. At 920 pt wide it is brought down
// to 460 pixels, and 573 / 2 = 286.5 becomes 286 rows. The 300 pt wide window keeps one pixel per
// point, and the 180 pt high one is not cut at all.
TEST_F(RackPicturesTest, SnapshotSizesAndTheFourPointMatch) {
    struct Row {
        const char* why;
        QSizeF size;
        QPointF offset;
        std::optional<QSize> pixels;
        QSizeF points;
    } rows[] = {
        {"wide window halved", {920, 600}, {}, QSize(460, 286), {920, 573}},
        {"narrow window kept", {300, 300}, {}, QSize(300, 273), {300, 273}},
        {"short window whole", {400, 180}, {}, QSize(400, 180), {400, 180}},
        {"3 pt off still matches", {300, 300}, {3, -3}, QSize(300, 273), {300, 273}},
        {"4 pt off does not", {300, 300}, {4, 0}, std::nullopt, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // Declared before the row's Logic, so it is destroyed after it and the next row starts
        // with a session of its own.
        test::FreshLogicSession session;
        auto logic = LogicBuilder()
                         .track(track("Piano", {"Delay"}))
                         .pluginLook(QStringLiteral("Delay"), face(r.size))
                         .build();
        sim::Window& w =
            logic->model().pluginWindows().open(QStringLiteral("Piano"), QStringLiteral("Delay"));
        // Moves the frame on the capture side away from the one the element reports. The two are
        // matched by position, so 3 pt on both axes still finds the window, while 4 pt on one axis
        // gives no picture.
        InProcessWindowCapture::current().setFrameOffset(r.offset);
        const std::optional<QImage> picture = run(Rack::snapshot(element(*logic, w), logic->pid()));
        ASSERT_EQ(picture.has_value(), r.pixels.has_value());
        if (!picture) {
            // The log names the frame that was looked for, which is the element's own at 300, 150,
            // without the 4 pt offset.
            EXPECT_TRUE(
                log().contains(QStringLiteral("→ fenêtre du plugin introuvable (fermée ?). Cherchée : "
                                              "{{300, 150}, {300, 300}} ; fenêtres de Logic : ")));
            continue;
        }
        EXPECT_EQ(picture->size(), *r.pixels);
        // Whole pixels: the point height comes back within one point.
        EXPECT_EQ(picture->deviceIndependentSize().width(), r.points.width());
        // 460 pixels for 920 pt is a ratio of 0.5, so 286 rows read back as 572 pt, exactly one
        // less than 573.
        EXPECT_NEAR(picture->deviceIndependentSize().height(), r.points.height(), 1.0);
        EXPECT_FALSE(Rack::looksBlank(*picture));
    }
}

TEST_F(RackPicturesTest, CaptureFaults) {
    struct Row {
        const char* why;
        // windowFailing breaks only the capture of the window itself, so the second way, through
        // the display, still gives a picture. failing breaks both ways, and refused stands for the
        // missing macOS permission.
        bool refused, windowFailing, failing;
        bool picture;
        QStringList lines;
    } rows[] = {
        {"refused", true, false, false, false, {"→ macOS refuse la capture (autorisation « Enregistrement"}},
        {"window refused, display works",
         false,
         true,
         false,
         true,
         {"→ capture de la fenêtre refusée (", "), fenêtre 600×400 : essai par l'écran",
          "→ capture par l'écran réussie"}},
        {"both refused",
         false,
         false,
         true,
         false,
         {"→ capture de la fenêtre refusée (", "→ échec de la capture par l'écran aussi : "}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        test::FreshLogicSession session;
        // The true starts the log afresh, so a line left by an earlier row cannot satisfy the
        // checks of this one.
        Rack::vlog(QStringLiteral("start"), true);
        auto logic = LogicBuilder()
                         .track(track("Piano", {"Delay"}))
                         .pluginLook(QStringLiteral("Delay"), face({600, 400}))
                         .build();
        sim::Window& w =
            logic->model().pluginWindows().open(QStringLiteral("Piano"), QStringLiteral("Delay"));
        InProcessWindowCapture& capture = InProcessWindowCapture::current();
        capture.setRefused(r.refused);
        capture.setWindowFailing(r.windowFailing);
        capture.setFailing(r.failing);
        const std::optional<QImage> picture = run(Rack::snapshot(element(*logic, w), logic->pid()));
        EXPECT_EQ(picture.has_value(), r.picture);
        if (picture) {
            // 400 - 27 = 373 pt of face, scaled by 460 / 600, gives 285.97, which is cut down to
            // 285. The size is the same whichever way the picture was taken.
            EXPECT_EQ(picture->size(), QSize(460, 285));
            EXPECT_FALSE(Rack::looksBlank(*picture));
        }
        for (const QString& line : r.lines)
            EXPECT_TRUE(log().contains(line)) << line.toStdString();
        capture.setRefused(false);
        capture.setWindowFailing(false);
        capture.setFailing(false);
    }
}

TEST_F(RackPicturesTest, TheLogIsWrittenOnlyInTheDeveloperFolder) {
    Rack::vlog(QStringLiteral("one"), true);
    Rack::vlog(QStringLiteral("two"));
    // A line break stands between entries, not after each: two entries split into 2 parts, not 3,
    // and a log started afresh with one entry contains no break.
    const QStringList lines = log().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("  one")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("  two")));
    Rack::vlog(QStringLiteral("three"), true);
    EXPECT_EQ(log().count(QLatin1Char('\n')), 0);

    // The log never creates its folder, so removing the folder is what turns logging off.
    QDir(env.folders().developer()).removeRecursively();
    Rack::vlog(QStringLiteral("four"));
    EXPECT_FALSE(QFile::exists(env.folders().developer()));
}

// Two things decide the outcome: whether the face is drawn within the tries, and whether the
// plug-in already has a picture. A blank shot is stored only when there is none yet; otherwise the
// old picture stays and the answer is false.
TEST_F(RackPicturesTest, PhotographingANewWindow) {
    struct Row {
        const char* why;
        // 100 lies beyond the number of tries, so that face stays blank to the end.
        int drawnFrom;
        bool hadPicture;
        bool close;
        bool stored;
        bool keepsOld;
        // Null means that no success line may appear in the log.
        const char* line;
    } rows[] = {
        {"drawn at once", 1, false, true, true, false, "« Delay » : interface dessinée (essai 1)"},
        {"blank, then drawn", 4, true, false, true, false, "« Delay » : interface dessinée (essai 4)"},
        {"never drawn, no picture yet", 100, false, true, true, false,
         "✓ Vignette de « Delay » capturée depuis la bibliothèque"},
        {"never drawn, the picture kept", 100, true, true, false, true, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        test::FreshLogicSession session;
        Rack::vlog(QStringLiteral("start"), true);
        auto logic = LogicBuilder()
                         .track(track("Piano", {"Delay"}))
                         .pluginLook(QStringLiteral("Delay"), face({600, 400}, r.drawnFrom))
                         .build();
        Rack rack;
        const QImage old = plain({50, 50}, Qt::magenta);
        // The folder outlives a row, so a file stored by an earlier one may still be there; the
        // rows that need no picture remove it.
        if (r.hadPicture)
            rack.setThumb(old, QStringLiteral("Delay"));
        else
            rack.removeThumb(QStringLiteral("Delay"));
        const ax::Element app = ax::Element::application(logic->pid());
        // Must be taken before the window opens: the new window is the one that is not in this
        // list.
        const QList<ax::Element> before = PluginOpener::windows(app);
        logic->model().pluginWindows().open(QStringLiteral("Piano"), QStringLiteral("Delay"));
        const bool stored =
            run(rack.captureNewWindow(app, logic->pid(), before, QStringLiteral("Delay"), r.close));
        EXPECT_EQ(stored, r.stored);
        if (r.line)
            EXPECT_TRUE(log().contains(QString::fromUtf8(r.line)));
        else
            EXPECT_FALSE(log().contains(QStringLiteral("✓ Vignette")));
        const QImage now = rack.thumbs().value(QStringLiteral("Delay"));
        ASSERT_FALSE(now.isNull());
        // Magenta is in none of the face's colours, so finding it at the corner means the old
        // picture is still there.
        EXPECT_EQ(now.pixelColor(0, 0) == QColor(Qt::magenta), r.keepsOld);
        EXPECT_TRUE(QFile::exists(thumbFile(rack, QStringLiteral("Delay"))));
        // The window is closed when asked even if nothing was stored, as in the last row.
        EXPECT_EQ(logic->model().pluginWindows().window(QStringLiteral("Piano"), QStringLiteral("Delay")) !=
                      nullptr,
                  !r.close);
    }
}

TEST_F(RackPicturesTest, NoNewWindowAnswersAtOnce) {
    auto logic = LogicBuilder().track(track("Piano", {"Delay"})).build();
    // Opened before the list is made in the call below, so the window counts as old and there is
    // no new one to photograph.
    logic->model().pluginWindows().open(QStringLiteral("Piano"), QStringLiteral("Delay"));
    Rack rack;
    const ax::Element app = ax::Element::application(logic->pid());
    const double start = env.clock().now();
    EXPECT_FALSE(run(
        rack.captureNewWindow(app, logic->pid(), PluginOpener::windows(app), QStringLiteral("Delay"), true)));
    // The clock must not have moved: with no new window there is nothing to wait for.
    EXPECT_EQ(env.clock().now(), start);
    EXPECT_TRUE(log().contains(QStringLiteral("Vignette de « Delay » : aucune fenêtre de plugin ouverte")));
}

TEST_F(RackPicturesTest, RecapturingAPluginOfTheSelectedTrack) {
    auto logic = LogicBuilder()
                     .track(track("Piano", {"Channel EQ", "Delay"}))
                     .pluginLook(QStringLiteral("Delay"), face({600, 400}))
                     .on(QStringLiteral("inspector"))
                     .build();
    Rack rack;
    sim::PluginWindows& windows = logic->model().pluginWindows();
    // Closed: opened for the picture, then closed again.
    EXPECT_EQ(run(rack.recapture(QStringLiteral("delay"))),
              QStringLiteral("✓ Vignette de « delay » capturée."));
    EXPECT_FALSE(windows.window(QStringLiteral("Piano"), QStringLiteral("Delay")));
    // The plug-in is found without regard to capitals, but the picture is filed under the name as
    // it was asked for.
    EXPECT_TRUE(rack.thumbs().contains(QStringLiteral("delay")));
    // Open: the first press closes it, the second reopens it, and it stays open.
    windows.open(QStringLiteral("Piano"), QStringLiteral("Delay"));
    EXPECT_EQ(run(rack.recapture(QStringLiteral("Delay"))),
              QStringLiteral("✓ Vignette de « Delay » capturée."));
    EXPECT_TRUE(windows.window(QStringLiteral("Piano"), QStringLiteral("Delay")));
    EXPECT_TRUE(log().contains(QStringLiteral("« Delay » était déjà ouvert : réouverture pour la capture")));

    EXPECT_EQ(
        run(rack.recapture(QStringLiteral("Reverb"))),
        QStringLiteral("“Reverb” is not on the selected track: click its thumbnail to insert it, the capture "
                       "will happen automatically."));
    // Stays refused to the end of the test; the fixture's destructor puts it back.
    InProcessWindowCapture::current().setRefused(true);
    windows.close(QStringLiteral("Piano"), QStringLiteral("Delay"));
    EXPECT_EQ(run(rack.recapture(QStringLiteral("Channel EQ"))),
              QStringLiteral("Capture impossible : regarde diagnostic-vignettes.txt."));
    // Captures are still refused here, so this answer shows that a Logic that is gone is reported
    // ahead of a failed capture.
    logic->quit();
    EXPECT_EQ(run(rack.recapture(QStringLiteral("Delay"))), QStringLiteral("Logic is not open."));
}

} // namespace
} // namespace vl
