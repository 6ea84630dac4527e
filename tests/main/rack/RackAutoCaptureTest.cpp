/*
 * Checks how the rack takes pictures of open plug-in windows by itself, against a simulated Logic
 * and a clock moved by hand. One test feeds the matching of window texts to slots directly; the
 * others open windows, let the rack make a pass, then look at its pictures, its times per key and
 * the log. A pass leaves work waiting on the clock, so runAll comes before a check on a new
 * picture. The record state is shared, so the test that sets it also clears it.
 */
#include "RackSimFixture.h"
#include "logic/RecordState.h"
#include "windowpictures/WindowCapture.h"

#include <QFile>

namespace vl {
namespace {

using sim::LogicBuilder;
using sim::PluginLook;

// Texts go down the face in steps of 0.1, so two of them sit at 0.1 and 0.2. drawnFrom is the
// number of the first capture that shows them: with 2, the first capture finds the window open but
// not yet drawn.
PluginLook faceOf(const QStringList& texts, int drawnFrom = 1) {
    PluginLook look;
    look.header = PluginLook::Header::none;
    look.picture.logicHeader = 28;
    look.picture.background = QColor(30, 30, 30);
    look.picture.panel = QColor(90, 200, 220);
    look.picture.textsFromCapture = drawnFrom;
    double y = 0.1;
    for (const QString& t : texts) {
        look.picture.texts.append({t, 0.1, y, 14, {}, 0, 0});
        y += 0.1;
    }
    return look;
}

class RackAutoCaptureTest : public test::RackSimTest {
protected:
    QString log() const {
        QFile file(env.folders().developer() + QStringLiteral("/diagnostic-vignettes.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(RackAutoCaptureTest, RecognisingAWindowByItsTexts) {
    // Each id ends in #1, which is enough because no row lists a name twice.
    auto toSlots = [](const QStringList& names) {
        QList<RackSlot> out;
        for (const QString& n : names)
            out.append(RackSlot(n + QStringLiteral("#1"), n, true));
        return out;
    };
    struct Row {
        const char* why;
        QSet<QString> texts;
        QStringList names;
        const char* match; // "" for none
    } rows[] = {
        {"the name itself", {"chromaverb 2", "delay"}, {"Compressor", "ChromaVerb 2"}, "ChromaVerb 2"},
        {"first slot wins", {"delay", "compressor"}, {"Compressor", "Delay"}, "Compressor"},
        {"stripped prefix", {"channel eq"}, {"s-Channel EQ"}, "s-Channel EQ"},
        {"inside a longer text", {"tape delay pro v3"}, {"Tape Delay"}, "Tape Delay"},
        {"a text inside the name", {"vintage"}, {"Vintage Comp"}, "Vintage Comp"},
        {"a short text is not enough", {"comp"}, {"Vintage Comp"}, ""},
        {"a short name is not searched", {"the eq panel"}, {"EQ"}, ""},
        {"text too long to count", {QString(41, QLatin1Char('x')) + "compressor"}, {"Compressor"}, ""},
        {"nothing", {"threshold", "ratio"}, {"Delay"}, ""},
    };
    // The texts are in lower case and the names are not, so a match has to ignore the capitals of
    // the name. In the row with the long text, 41 + 10 = 51 characters contain the whole name and
    // still must not count.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        const std::optional<RackSlot> found = Rack::recognise(r.texts, toSlots(r.names));
        EXPECT_EQ(found ? found->name : QString(), QString::fromUtf8(r.match));
    }
    // Spaces at the ends go first, then the prefixes one after another: s-, m- and st- leave Verb,
    // which is put in lower case. The next line also shows the accent dropped.
    EXPECT_EQ(Rack::strippedName(QStringLiteral("  s-m-st-Verb ")), QStringLiteral("verb"));
    EXPECT_EQ(Rack::strippedName(QStringLiteral("St-Éq")), QStringLiteral("eq"));
}

TEST_F(RackAutoCaptureTest, PassesEveryTwelveSecondsAndAgainAfterAMinute) {
    auto logic = LogicBuilder()
                     .track(track("Piano", {"Delay", "Chorus"}))
                     .track(track("Bass", {"Delay"}))
                     .pluginLook(QStringLiteral("Delay"), faceOf({"Tape Echo"}))
                     .pluginLook(QStringLiteral("Chorus"), faceOf({"Ensemble"}, 2))
                     .on(QStringLiteral("inspector"))
                     .build();
    Rack rack;
    sim::PluginWindows& windows = logic->model().pluginWindows();
    windows.open(QStringLiteral("Piano"), QStringLiteral("Delay"));
    windows.open(QStringLiteral("Piano"), QStringLiteral("Chorus"));
    windows.open(QStringLiteral("Bass"), QStringLiteral("Delay"));
    // The key joins track and slot id, so the Delay of Piano and the Delay of Bass have separate
    // pictures.
    const QString delayKey = Rack::trackKey(QStringLiteral("Piano"), QStringLiteral("Delay#1"));
    const QString chorusKey = Rack::trackKey(QStringLiteral("Piano"), QStringLiteral("Chorus#1"));

    rack.refresh();
    env.clock().runAll();
    EXPECT_TRUE(rack.thumbs().contains(delayKey));
    EXPECT_TRUE(QFile::exists(rack.thumbDir() + QLatin1Char('/') + delayKey + QStringLiteral(".png")));
    // Chorus had not drawn yet: no picture, a log line, and it is taken again at the next pass.
    EXPECT_FALSE(rack.thumbs().contains(chorusKey));
    EXPECT_TRUE(log().contains(QStringLiteral("→ « Chorus » pas encore dessiné : vignette gardée")));
    EXPECT_TRUE(log().contains(QStringLiteral("✓ Capture auto de « Delay » (piste « Piano »)")));
    // Bass's window belongs to another track.
    EXPECT_FALSE(rack.thumbs().contains(Rack::trackKey(QStringLiteral("Bass"), QStringLiteral("Delay#1"))));

    // Kept to tell a second capture from the first, since a new one would give the key a later
    // time.
    const double first = rack.autoDone().value(delayKey);
    // 10 s is still inside the twelve-second gap, so this refresh takes nothing; 3 more make 13
    // and the next pass runs.
    env.clock().advance(10);
    rack.refresh();
    env.clock().runAll();
    EXPECT_FALSE(rack.thumbs().contains(chorusKey));
    env.clock().advance(3);
    rack.refresh();
    env.clock().runAll();
    EXPECT_TRUE(rack.thumbs().contains(chorusKey));
    // Delay has its picture and was taken less than 60 s ago.
    EXPECT_EQ(rack.autoDone().value(delayKey), first);
    // 10 + 3 + 60 = 73 s since Delay was taken, so its picture is due again.
    env.clock().advance(60);
    rack.refresh();
    env.clock().runAll();
    EXPECT_GT(rack.autoDone().value(delayKey), first);
}

TEST_F(RackAutoCaptureTest, AMissIsLoggedOnceAndNothingHappensWhileRecording) {
    auto logic = LogicBuilder().track(track("Piano", {"Delay"})).on(QStringLiteral("inspector")).build();
    Rack rack;
    rack.refresh();
    sim::PluginWindows& windows = logic->model().pluginWindows();
    // A window of the track showing another plug-in.
    windows.open(QStringLiteral("Piano"), QStringLiteral("Phaser"));
    const ax::Element app = ax::Element::application(logic->pid());
    rack.autoCapture(app, logic->pid());
    // 13 s is past the gap, so the second pass really runs and meets the same miss.
    env.clock().advance(13);
    rack.autoCapture(app, logic->pid());
    EXPECT_EQ(
        log().count(QStringLiteral("Capture auto : fenêtre « Piano » : aucun plugin reconnu parmi Delay")),
        1);
    EXPECT_TRUE(rack.autoDone().isEmpty());

    windows.open(QStringLiteral("Piano"), QStringLiteral("Delay"));
    RecordState::current().set(true);
    env.clock().advance(13);
    rack.autoCapture(app, logic->pid());
    EXPECT_TRUE(rack.autoDone().isEmpty());
    RecordState::current().set(false);
    // An output as target stops the pass just as recording does. The clock does not move again
    // before the last call, which succeeds, so a stopped call must not use up the twelve-second
    // gap.
    rack.setTarget(QStringLiteral("Stereo Out"));
    rack.autoCapture(app, logic->pid());
    EXPECT_TRUE(rack.autoDone().isEmpty());
    rack.setTarget(QString());
    rack.autoCapture(app, logic->pid());
    EXPECT_EQ(rack.autoDone().size(), 1);
    // The time is noted before the capture is finished; this lets the remaining work end while the
    // rack and Logic still exist.
    env.clock().runAll();
}

} // namespace
} // namespace vl
