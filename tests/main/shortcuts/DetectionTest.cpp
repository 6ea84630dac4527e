// Which context the panel follows.
#include "SimFixture.h"

#include "core/Folders.h"
#include "core/JsonFile.h"

#include <QDir>

#include <functional>

using namespace vl;
using sim::Language;

TEST(Detection, TheFirstContextWithAKeywordInTheFocusTextWins) {
    const Contexte always("Toujours", "");
    // Splitting these keywords at the commas leaves only blanks. They have to be ignored: an empty
    // keyword is contained in any text, and this context, second in the list, would win every
    // time.
    const Contexte blank("Vide", " , ,");
    const Contexte score("Partition", "éditeur de partition, piano roll, score, partitura");
    const Contexte mixer("Mix", "table de mixage, mixer, mezclador");
    const Contexte tracks("Pistes", "pistes, tracks, pistas");
    // The order is part of the test. The two contexts without usable keywords come first and still
    // never win, and the mixer precedes the tracks, which settles the texts that match both.
    const QList<Contexte> contexts{always, blank, score, mixer, tracks};
    // "Mezclador · Pistas" holds a keyword of the mixer and one of the tracks; the mixer is stored
    // earlier and wins. "Tracks · Mixer" gives the same result, so the order of words in the text
    // does not matter. Keywords match anywhere inside a word, as "tracks" does in "Retracks", and
    // without regard to capitals. A text with no keyword gives no context, not the always one.
    const struct {
        const char* haystack;
        std::optional<QUuid> detected;
    } cases[] = {
        {"Projet - Table de mixage · Table de mixage", mixer.id},
        {"PROJECT - MIXER", mixer.id},
        {"Editeur de partition", score.id}, // accents ignored on the text's side
        {"Mezclador · Pistas", mixer.id},   // both match: the one stored first
        {"Tracks · Mixer", mixer.id},
        {"Mixers", mixer.id}, // part of a longer word
        {"Retracks", tracks.id},
        {"", std::nullopt},
        {"Bibliothèque", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.haystack);
        EXPECT_EQ(ContextDetection::detect(contexts, QString::fromUtf8(c.haystack)), c.detected);
    }
    const Contexte plain("E", "editeur");
    EXPECT_EQ(ContextDetection::detect({plain}, "Éditeur"), plain.id)
        << "accents ignored on the keyword's side";
}

class DetectionPassTest : public ShortcutsSimTest {};

TEST_F(DetectionPassTest, FollowsLogicsFocusInEachLanguage) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        auto l = sim::LogicBuilder().language(language).project("Film").build();
        engine();
        const auto& contexts = engine().store().contexts();
        ASSERT_TRUE(engine().detection().pass(l->pid()));
        // With just the project's main window open the focus text leads to the tracks context, at
        // index 3 of the default list.
        EXPECT_EQ(engine().live().detected(), contexts[3].id) << engine().live().haystack().toStdString();

        l->model().openWindow("mixer");
        ASSERT_TRUE(engine().detection().pass(l->pid()));
        // Checks that the text was read from the window now in front, before the next line checks
        // which context it leads to; a wrong context can then be told from a wrong read.
        EXPECT_TRUE(engine().live().haystack().contains(l->model().windows().front()->title));
        EXPECT_EQ(engine().live().detected(), contexts[2].id) << engine().live().haystack().toStdString();
        l->model().closeWindow(l->model().window("mixer"));
    }
}

// The Spanish Piano Roll ("Editor de teclado") used to match no context.
TEST_F(DetectionPassTest, ThePianoRollFollowsTheScoreEditorContextInEachLanguage) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        auto l = sim::LogicBuilder().language(language).project("Film").build();
        const auto& contexts = engine().store().contexts();
        // The checks below go by index, so this makes sure index 1 is still the score editor if
        // the default list is ever reordered.
        ASSERT_EQ(contexts[1].name, QStringLiteral("Éditeur de partition"));
        l->model().openWindow("pianoRoll");
        ASSERT_TRUE(engine().detection().pass(l->pid()));
        // The piano roll has no context of its own: the keywords of the score editor context must
        // cover its window title in each language.
        EXPECT_EQ(engine().live().detected(), contexts[1].id) << engine().live().haystack().toStdString();
        l->model().closeWindow(l->model().window("pianoRoll"));
    }
}

// A store the user already has keeps its keywords as written.
TEST_F(DetectionPassTest, AStoredScoreEditorContextKeepsItsOwnKeywords) {
    // These keywords have nothing for the Spanish piano roll: none of the four is part of "Editor
    // de teclado".
    const Contexte stored(QStringLiteral("Éditeur de partition"),
                          QStringLiteral("éditeur de partition, piano roll, score, partitura"));
    const QString folder = Folders::current().appData();
    ASSERT_TRUE(ensureFolder(folder));
    // Written before the test first asks for the engine, so that its store loads this list instead
    // of starting from the defaults.
    ASSERT_TRUE(writeJsonFile(QDir(folder).filePath(QStringLiteral("raccourcis.json")),
                              Contexte::listToJson({stored})));
    auto l = logic(Language::es);
    l->model().openWindow("pianoRoll");
    // The stored list is taken exactly as it is: no default context is added and no keyword is
    // completed.
    EXPECT_EQ(engine().store().contexts(), QList<Contexte>{stored});
    ASSERT_TRUE(engine().detection().pass(l->pid()));
    // The pass succeeds but finds nothing, because the only context there is has no keyword in the
    // Spanish title.
    EXPECT_FALSE(engine().live().detected()) << engine().live().haystack().toStdString();
}

TEST_F(DetectionPassTest, WritesLiveOnlyOnChangeAndGivesSeedingItsChance) {
    auto l = logic();
    Live& live = engine().live();
    ASSERT_TRUE(engine().detection().pass(l->pid()));
    // Seeding is never called directly in this test, so the flag shows that the pass itself gives
    // it its turn.
    EXPECT_TRUE(env.defaults().boolValue("seeded"));
    int changes = 0;
    // Connected after the first pass, whose change from no context to a detected one must not be
    // counted.
    QObject::connect(&live, &Live::changed, [&] { ++changes; });
    ASSERT_TRUE(engine().detection().pass(l->pid()));
    EXPECT_EQ(changes, 0);
    // The focus text stays the same, but the only context left has no keywords. The next pass
    // therefore goes from a detected context to none, which is one change.
    engine().store().setContexts({Contexte("Partout", "")});
    ASSERT_TRUE(engine().detection().pass(l->pid()));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(live.detected());
}

TEST_F(DetectionPassTest, AReadThatGivesUpLeavesLiveAlone) {
    const struct {
        const char* name;
        double latency; // of every request; the time-out is 0.15 s, the budget 0.35 s
    } cases[] = {{"too slow: the budget runs out", 0.12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        auto l = logic();
        ASSERT_TRUE(engine().detection().pass(l->pid()));
        // Text and context are both kept as copies, to be compared with the live values after the
        // failed read.
        const QString before = engine().live().haystack();
        const auto detected = engine().live().detected();
        // Without a text from the first pass, an unchanged value afterwards would prove nothing.
        ASSERT_FALSE(before.isEmpty());
        // At 0.12 s each request stays under its time-out of 0.15 s and is answered, but the sum
        // runs over: two take 0.24 s, three 0.36 s, more than the budget of 0.35 s. The pass then
        // returns false and the last known context stays.
        l->faults().setLatency(c.latency);
        EXPECT_FALSE(engine().detection().pass(l->pid()));
        EXPECT_EQ(engine().live().haystack(), before);
        EXPECT_EQ(engine().live().detected(), detected);
    }
}

TEST_F(DetectionPassTest, AnEmptyFocusTextIsAResultThatClearsTheDetectedContext) {
    const struct {
        const char* name;
        std::function<void(sim::SimulatedLogic&)> scene;
    } cases[] = {
        // Logic answers, but there is no text around its focus.
        {"no window left",
         [](sim::SimulatedLogic& l) {
             // The list is asked for again on each turn because closing a window shrinks it; an
             // iterator kept across the call could be left dangling.
             while (!l.model().windows().empty())
                 l.model().closeWindow(l.model().windows().front().get());
         }},
        // Each read times out at 0.15 s, within the 0.35 s budget: nothing was read, in time.
        {"every request times out", [](sim::SimulatedLogic& l) { l.faults().setLatency(1.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        auto l = logic();
        ASSERT_TRUE(engine().detection().pass(l->pid()));
        // There has to be a context to clear, otherwise the check at the end would pass without
        // the scene having any effect.
        ASSERT_TRUE(engine().live().detected());
        c.scene(*l);
        // True is what sets this apart from a read that gives up: the empty text counts as a
        // result, so it is written to `Live` and the detected context is cleared instead of kept.
        EXPECT_TRUE(engine().detection().pass(l->pid()));
        EXPECT_EQ(engine().live().haystack(), QString());
        EXPECT_FALSE(engine().live().detected());
    }
}
