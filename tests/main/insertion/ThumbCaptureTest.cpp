/*
 * Checks thumbnails made by insertion: a plug-in is put on the simulated track, its window is
 * captured, and Logic's Undo takes it out again if the Undo title shows that it means the
 * insertion. Single captures go through insert(), batches through captureMissingThumbs(), which
 * works on the plug-ins that pluginsWithoutThumb() selects. Results are read from the library's
 * message, the effects left on the track and the fake store's set of keys. withPictures() has to
 * follow start(), because it hands the store to the insertion made there.
 */
#include "InsertionFixture.h"

#include "insertion/ThumbCapture.h"
#include "logic/LogicAX.h"
#include "rack/PluginPlacement.h"

#include <QSet>

namespace vl {
namespace {

using sim::InsertMenuOptions;
using sim::Language;

// The rack's picture store stands apart from insertion: this one records what it was asked and
// "captures" a window by pressing its close button as the store does.
class ThumbCaptureTest : public test::InsertionTest {
protected:
    void withPictures(bool captureWorks = true) {
        RackPictures pictures;
        pictures.captureNewWindow = [this, captureWorks](ax::Element app, ax::Pid, QList<ax::Element> before,
                                                         QString plugin, bool close, double) -> Task<bool> {
            // The new window is the first one that was not open before the insertion. It is closed
            // through its own button, so that the simulated Logic sees it go.
            for (const ax::Element& w : PluginOpener::windows(app))
                if (!before.contains(w)) {
                    if (close)
                        ax::Element(LogicAX::el(LogicAX::attr(w, "AXCloseButton"))).performAction("AXPress");
                    break;
                }
            // The answer follows captureWorks alone, whether or not a new window was found.
            if (captureWorks) thumbs.insert(Rack::key(plugin));
            co_return captureWorks;
        };
        pictures.recapture = [this](QString plugin) -> Task<QString> {
            ++recaptures;
            thumbs.insert(Rack::key(plugin));
            co_return QStringLiteral("✓ Vignette de « %1 » capturée.").arg(plugin);
        };
        pictures.hasThumb = [this](const QString& key) { return thumbs.contains(key); };
        pictures.vlog = [this](const QString& line, bool) { vlog.append(line); };
        insertion->setPictures(pictures);
    }

    QSet<QString> thumbs;
    QStringList vlog;
    int recaptures = 0;
};

// Endings of the message after a capture, telling what became of the plug-in: taken out by Undo,
// left on the track, or not inserted in the first place.
const QString kRemoved = QStringLiteral(", plugin retiré.");
const QString kLeft =
    QStringLiteral(" — le plugin n'a pas pu être retiré automatiquement : supprimez-le dans Logic.");
const QString kNotInserted = QStringLiteral(" — le plugin n'a pas été inséré.");

TEST_F(ThumbCaptureTest, CapturesThenUndoesInEveryLanguage) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        auto logic = logicWith({}, language);
        start();
        withPictures();
        vlog.clear();
        ASSERT_TRUE(ThumbCapture::undoItem());
        // The path is empty, so the menu entry has to be found by its name.
        test::run(env.clock(), insertion->insert({"Limiter", "Dynamics", {}}, true));
        EXPECT_EQ(library->message(), QStringLiteral("✓ Vignette de « Limiter » capturée") + kRemoved);
        EXPECT_TRUE(effectsOf(*logic).isEmpty()) << "Undo took the plug-in out";
        EXPECT_TRUE(logic->model().pluginWindows().windows().isEmpty());
        EXPECT_TRUE(thumbs.contains("Limiter"));
        EXPECT_FALSE(library->busy());
        ASSERT_EQ(vlog.size(), 1);
        EXPECT_TRUE(vlog.first().startsWith(QStringLiteral("Annuler avant : « ")));
        // Work due within this time runs while its objects still exist. Then insertion goes before
        // the library it reports to, and the three of them before the simulated Logic, which ends
        // with this pass of the loop.
        env.clock().advance(2);
        insertion.reset();
        rack.reset();
        library.reset();
    }
}

TEST_F(ThumbCaptureTest, UndoRules) {
    using U = InsertMenuOptions::Undo;
    struct Row {
        const char* why;
        U undo;
        QString userUndo;
        bool opensWindow;
        bool inserts;
        QString suffix;
        QStringList effects;
    };
    // The suffix is how the message ends, the effects are what stays on the track. In the second
    // row the title is Undo Move Region both before and after and names no insertion, so Undo is
    // not pressed and Limiter stays.
    const Row rows[] = {
        {"titled after the insertion", U::titled, {}, true, true, kRemoved, {}},
        {"unchanged and wordless: left on the track",
         U::unchanged,
         "Undo Move Region",
         true,
         true,
         kLeft,
         {"Limiter"}},
        {"disabled", U::disabled, {}, true, true, kLeft, {"Limiter"}},
        {"no window: captured again from the slot, still undone", U::titled, {}, false, true, kRemoved, {}},
        // Nothing was inserted: the user's own last edit must not be undone.
        {"nothing inserted", U::unchanged, "Undo Move Region", false, false, kNotInserted, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        test::FreshLogicSession session;
        InsertMenuOptions options;
        options.undo = row.undo;
        options.userUndo = row.userUndo;
        options.opensWindow = row.opensWindow;
        options.inserts = row.inserts;
        auto logic = logicWith(options);
        start();
        withPictures();
        recaptures = 0;
        test::run(env.clock(), insertion->insert({"Limiter", "Dynamics", {"Dynamics", "Limiter"}}, true));
        EXPECT_TRUE(library->message().endsWith(row.suffix)) << library->message().toStdString();
        EXPECT_EQ(effectsOf(*logic), row.effects);
        // The model records this event when Undo takes back the user's own edit, which no row may
        // cause.
        EXPECT_FALSE(logic->model().events().contains("undo user edit"));
        // This is 1 in the fourth row alone: Limiter is on the track but opened no window. In the
        // last row nothing was inserted, so there is nothing to capture again.
        EXPECT_EQ(recaptures, !row.opensWindow && row.inserts ? 1 : 0);
        env.clock().advance(2);
        insertion.reset();
        rack.reset();
        library.reset();
    }
}

TEST_F(ThumbCaptureTest, PluginsWithoutThumbSkipsWhatNeedsNone) {
    auto logic = logicWith({});
    start();
    // Limiter, hidden and one of Élan and elan remain. Compressor goes for its Favorites path,
    // Stereo for a name that is a format, Pictured for its picture and Hidden by choice. Hiding
    // heeds the case of a name, while the search for duplicates ignores case and accents.
    library->setPlugins({
        {"Limiter", "Dynamics", {"Dynamics", "Limiter"}},
        {"Compressor", "Favorites", {"Favorites", "Compressor"}},
        {"Stereo", "Formats", {"Formats", "Stereo"}},
        {"Pictured", "EQ", {"EQ", "Pictured"}},
        {"Hidden", "EQ", {"EQ", "Hidden"}},
        {"hidden", "Delay", {"Delay", "hidden"}},
        {"Élan", "EQ", {"EQ", "Élan"}},
        {"elan", "Delay", {"Delay", "elan"}},
    });
    library->setHidden({"Hidden"});
    thumbs = {"Pictured"};
    withPictures();
    QStringList names;
    for (const LibPlugin& p : ThumbCapture::pluginsWithoutThumb(*library, insertion->pictures().hasThumb))
        names.append(p.name);
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains("Limiter"));
    EXPECT_TRUE(names.contains("hidden")) << "a hidden namesake does not stand for a shown entry";
    EXPECT_EQ(names.count("Élan") + names.count("elan"), 1);

    // The names are folded again for a new list, not taken from the previous one.
    library->setPlugins({
        {"Élan", "Formats", {"Formats", "Mono → Stereo"}},
        {"Mono", "EQ", {"EQ", "Mono"}},
        {"Tape Delay", "Delay", {"Recientes", "Tape Delay"}},
        {"Écho", "Delay", {"Delay", "Écho"}},
        {"ECHO", "Delay", {"Delay", "ECHO"}},
        {"Limiter", "Dynamics", {"Favoris", "Limiter"}},
    });
    names.clear();
    for (const LibPlugin& p : ThumbCapture::pluginsWithoutThumb(*library, insertion->pictures().hasThumb))
        names.append(p.name);
    // The first title of the path decides, not the group: Recientes and Favoris drop their entries
    // although the groups are Delay and Dynamics. Mono goes for its name, while Élan stays in
    // spite of a format in its path. Of Écho and ECHO the first in the list is kept.
    EXPECT_EQ(names, (QStringList{"Élan", "Écho"}));
}

TEST_F(ThumbCaptureTest, BatchCountsFailuresAndStopsWhenLogicLosesTheFront) {
    auto logic = logicWith({});
    start();
    withPictures();
    // Nowhere is not in the simulated menu and fails: done() counts it among the 3 handled, while
    // the message counts 2 created.
    library->setPlugins({{"Limiter", "Dynamics", {"Dynamics", "Limiter"}},
                         {"Nowhere", "EQ", {"EQ", "Nowhere"}},
                         {"Channel EQ", "EQ", {"EQ", "Channel EQ"}}});
    test::run(env.clock(), ThumbCapture::captureMissingThumbs(*insertion));
    EXPECT_EQ(library->message(), QStringLiteral("✓ 2 thumbnails created out of 3."));
    EXPECT_FALSE(ThumbBatch::shared().running());
    EXPECT_EQ(ThumbBatch::shared().done(), 3);
    EXPECT_TRUE(ThumbBatch::shared().current().isEmpty());

    // Another application in front: paused before inserting anything.
    library->setPlugins({{"Tape Delay", "Delay", {"Delay", "Tape Delay"}}});
    const RunningApplication other = workspace().launch("com.example.other", "Other");
    workspace().activate(other.processIdentifier());
    test::run(env.clock(), ThumbCapture::captureMissingThumbs(*insertion));
    EXPECT_TRUE(
        library->message().startsWith("Capture des vignettes en pause : Logic doit rester au premier plan."));
    EXPECT_TRUE(effectsOf(*logic).isEmpty());

    // Everything pictured.
    thumbs.insert("Tape Delay");
    // The other application is still in front, so finding nothing to do has to be reported ahead
    // of the pause.
    test::run(env.clock(), ThumbCapture::captureMissingThumbs(*insertion));
    EXPECT_EQ(library->message(), QStringLiteral("✓ Tous les plugins ont une vignette."));
}

TEST_F(ThumbCaptureTest, StopEndsTheBatchBeforeTheNextPlugin) {
    auto logic = logicWith({});
    start();
    withPictures();
    library->setPlugins(
        {{"Limiter", "Dynamics", {"Dynamics", "Limiter"}}, {"Channel EQ", "EQ", {"EQ", "Channel EQ"}}});
    // The batch object outlives the test; with the library as context, the connection ends when
    // the library does. The stop is set as soon as the first plug-in is counted.
    QObject::connect(&ThumbBatch::shared(), &ThumbBatch::changed, library.get(), [] {
        if (ThumbBatch::shared().done() == 1) ThumbBatch::shared().setStop(true);
    });
    test::run(env.clock(), ThumbCapture::captureMissingThumbs(*insertion));
    EXPECT_EQ(ThumbBatch::shared().done(), 1);
    // The message of the single capture stays; a batch stopped here puts no total in its place.
    EXPECT_EQ(library->message(), QStringLiteral("✓ Vignette de « Limiter » capturée") + kRemoved);
    EXPECT_FALSE(thumbs.contains("Channel EQ"));
}

} // namespace
} // namespace vl
