/*
 * Drags a plug-in card over a simulated Logic and checks where the release lands: on a track,
 * elsewhere in Logic, on another application or on the program's own windows. drop() plays the
 * gesture through the simulated button, pointer and clock, and the drag's diagnostic file then
 * tells which decision was taken. The pending drag is reached through static calls, not through
 * the fixture, so each gesture must be over before the next one starts.
 */
#include "InsertionFixture.h"

#include "insertion/GlisserPiste.h"

#include <QFile>
#include <QMimeData>

namespace vl {
namespace {

using sim::Language;

class GlisserPisteTest : public test::InsertionTest {
protected:
    // Only track 1, Piano, is selected, so an effect that lands on Bass shows that the drop
    // changed the track first.
    std::unique_ptr<sim::SimulatedLogic> twoTracks(Language language = Language::en) {
        return sim::LogicBuilder()
            .language(language)
            .components(nullptr)
            .track(track("Piano", {}, "Alchemy"))
            .track(track("Bass", {}, "Sculpture"))
            .selected({1})
            .on(QStringLiteral("inspector"))
            .build();
    }
    // Drags the card, moves to `at`, releases the button `after` seconds later, and runs the task.
    void drop(const LibPlugin& plugin, QPointF at, double after = 1.0) {
        // The button has to be down before the drag data is made, since the drag waits for its
        // release. The pointer is placed before the clock moves: with the default, the release
        // comes at 1 s and the clock runs on to 6 s, which leaves 5 s for the insertion to finish.
        m_input.input().setLeftButtonHeld(true);
        std::unique_ptr<QMimeData> data(GlisserPiste::fournisseur(plugin, *insertion));
        EXPECT_EQ(data->data(GlisserPiste::type), plugin.name.toUtf8());
        EXPECT_TRUE(GlisserPiste::enCours());
        m_input.input().setPointer(at);
        env.clock().schedule(after, [this] { m_input.input().setLeftButtonHeld(false); });
        env.clock().advance(after + 5);
        EXPECT_FALSE(GlisserPiste::enCours());
    }
    QStringList dragLog() {
        // A file that cannot be opened gives an empty list, which is how a test sees that nothing
        // was logged. Splitting keeps empty parts, so last() is the final message only because the
        // file does not end with a line break.
        QFile f(QDir(env.folders().developer()).filePath("diagnostic-glisser.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n');
    }
    const LibPlugin limiter{"Limiter", "Dynamics", {"Dynamics", "Limiter"}};
};

TEST_F(GlisserPisteTest, ADropOnATrackInsertsThereInEveryLanguage) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        auto logic = twoTracks(language);
        start();
        rack->refresh();
        const QPointF header = logic->model().tracks().header(2)->frame.center();
        drop(limiter, header);
        EXPECT_EQ(effectsOf(*logic, 2), QStringList{"Limiter"});
        EXPECT_TRUE(effectsOf(*logic, 1).isEmpty());
        const QStringList log = dragLog();
        ASSERT_GE(log.size(), 4);
        // The log holds whole coordinates cut towards zero, so 412.7 is expected as 412.
        EXPECT_EQ(log.at(1), QStringLiteral("lâché en x=%1 y=%2").arg(int(header.x())).arg(int(header.y())));
        EXPECT_TRUE(log.contains(QStringLiteral("piste avant : « Piano » → après : « Bass »")));
        EXPECT_EQ(log.last(), QStringLiteral("→ insertion lancée sur « Bass »"));
        env.clock().advance(2);
        // The insertion was built on the library and the rack, so it goes first; all three go
        // before this round's Logic does.
        insertion.reset();
        rack.reset();
        library.reset();
    }
}

TEST_F(GlisserPisteTest, DropsElsewhereDoNothing) {
    struct Row {
        const char* why;
        // A function rather than a point, because the frame can only be asked of the Logic built
        // in that round.
        std::function<QPointF(sim::SimulatedLogic&)> where;
        QString last;
    };
    const Row rows[] = {
        // The project window is titled after its tracks; it is no track of its own.
        {"Logic's control bar",
         [](sim::SimulatedLogic& l) {
             return l.model()
                        .mainWindow()
                        ->findFirst([](const sim::View& v) { return v.identifier == "controlBar"; })
                        ->frame.center() +
                    QPointF(300, 0);
         },
         "→ pas sur une piste : rien fait"},
        {"no element there", [](sim::SimulatedLogic&) { return QPointF(3000, 3000); },
         "aucun élément à cet endroit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        test::FreshLogicSession session;
        auto logic = twoTracks();
        start();
        drop(limiter, row.where(*logic));
        EXPECT_TRUE(effectsOf(*logic, 1).isEmpty());
        EXPECT_TRUE(effectsOf(*logic, 2).isEmpty());
        // On an empty log this asks for index -1, and value() then yields an empty string: the
        // comparison fails with a message where last() would stop the run.
        EXPECT_EQ(dragLog().value(dragLog().size() - 1), row.last);
        insertion.reset();
        rack.reset();
        library.reset();
    }
    auto logic = twoTracks();
    start();
    drop(limiter, QPointF(700, 60));
    EXPECT_EQ(rack->message(),
              QStringLiteral("Lâchez la vignette sur une piste de la fenêtre d'arrangement."));
}

TEST_F(GlisserPisteTest, ADropOnAnotherApplicationOrOnTheProgramIsLeftAlone) {
    auto other = sim::LogicBuilder()
                     .bundleID("com.example.other")
                     .name("Other")
                     .background()
                     .components(nullptr)
                     .build();
    auto logic = twoTracks();
    start();
    const QPointF header = logic->model().tracks().header(2)->frame.center();
    drop(limiter, header);
    EXPECT_EQ(dragLog().last(), QStringLiteral("ce n'est pas Logic (pid %1)").arg(other->pid()));
    // With the other application gone, only the program's own window can keep the next drop from
    // reaching the track. The log is removed too, or the lines of the first drop would still be
    // read.
    other.reset();

    QFile::remove(QDir(env.folders().developer()).filePath("diagnostic-glisser.txt"));
    placeOwnWindows({{QRectF(0, 0, 2000, 2000), true, false}});
    drop(limiter, header);
    EXPECT_TRUE(dragLog().isEmpty()) << "a drop on the program's own windows is not logged";
    EXPECT_TRUE(effectsOf(*logic, 2).isEmpty());
}

TEST_F(GlisserPisteTest, AButtonHeldSixtySecondsDropsWhereThePointerIs) {
    auto logic = twoTracks();
    start();
    m_input.input().setLeftButtonHeld(true);
    GlisserPiste::suivre(limiter, *insertion);
    GlisserPiste::suivre(limiter, *insertion); // a second drag while the first waits starts nothing
    m_input.input().setPointer(logic->model().tracks().header(2)->frame.center());
    // The limit of 60 s falls between the two checks, at 59 s and 64 s. The button stays down
    // until the end of the test, so the insertion can only come from the limit, and the single
    // Limiter shows that the second call added nothing.
    env.clock().advance(59);
    EXPECT_TRUE(GlisserPiste::enCours());
    env.clock().advance(5);
    EXPECT_FALSE(GlisserPiste::enCours());
    EXPECT_EQ(effectsOf(*logic, 2), QStringList{"Limiter"});
    m_input.input().setLeftButtonHeld(false);
}

TEST_F(GlisserPisteTest, NoLogicNoInsertion) {
    start();
    drop(limiter, QPointF(400, 300));
    EXPECT_EQ(dragLog().last(), QStringLiteral("Logic n'est pas ouvert"));
}

TEST_F(GlisserPisteTest, TrackWords) {
    struct Row {
        const char* role;
        const char* desc;
        const char* title;
        bool track;
    };
    const Row rows[] = {
        {"AXLayoutItem", "Track 2 “Bass”", "", true}, {"AXLayoutItem", "Piste 2 « Bass »", "", true},
        {"AXLayoutItem", "Pista 2 “Bass”", "", true}, {"AXGroup", "", "Tracks", true},
        {"AXWindow", "", "Song - Tracks", false},     {"AXWindow", "", "Chanson - Pistes", false},
        {"AXGroup", "Control Bar", "", false},
    };
    // A track word in the title is not enough: a group titled "Tracks" counts, a window titled
    // "Song - Tracks" does not.
    for (const Row& row : rows)
        EXPECT_EQ(
            GlisserPiste::marksTrack(row.role, QString::fromUtf8(row.desc), QString::fromUtf8(row.title)),
            row.track)
            << row.role << " " << row.desc << " " << row.title;
}

} // namespace
} // namespace vl
