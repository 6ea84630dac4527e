/*
 * Checks how an articulation is read back from the notes of the Piano Roll and turned into a
 * region delay. The counting of texts is tested alone; the fixture then builds a simulated Logic
 * with one track and region, starts a reading with auto_ and runs the test clock until nothing is
 * left. A reading tries the notes' own texts, then the field shown after a click on one note, then
 * note by note, and after a take what is remembered for the track. Tests judge it by the region's
 * delay, the diagnostic file, the message and the stored last articulation.
 */
#include "DelaysFixture.h"
#include "LogicTest.h"

#include "delays/AutoReread.h"
#include "delays/InspectorWatcher.h"
#include "input/InProcessInput.h"
#include "logic/RecordState.h"
#include "pasteboard/Pasteboard.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>

namespace vl::test {
namespace {

using sim::Language;
using sim::PianoNote;
using sim::PianoRollScene;

// Has to match the key of the delay table written by the fixture, or no row would be found for the
// track.
const QString kTrack = QStringLiteral("Violons");

// tally matches without regard to case and leaves out names that no text holds, so when nothing is
// found the description is an empty [:] and there is no winner.
TEST(RereadText, CountsOfTheNotesTexts) {
    struct Case {
        const char* name;
        QStringList names;
        QStringList texts;
        std::optional<QString> winner;
        const char* table;
    };
    // Gives Legato Slow, Staccato, Legato, Pizz. The order matters twice: a text counts for the
    // first name found in it, so "legato slow" does not count as Legato as well, and a tie goes to
    // the name that comes first.
    const QStringList set = Delais::longestFirst({"Legato", "Staccato", "Legato Slow", "Pizz"});
    const Case cases[] = {
        {"longer names first",
         set,
         {"note c3, legato slow", "note d3, legato slow", "note e3, legato"},
         "Legato Slow",
         R"(["Legato Slow": 2, "Legato": 1])"},
        {"three against two",
         set,
         {"note c3 legato", "note c3 legato", "note c3 legato", "note c3 staccato", "note c3 staccato"},
         "Legato",
         R"(["Staccato": 2, "Legato": 3])"},
        {"a tie goes to the earlier name",
         set,
         {"note staccato", "note legato"},
         "Staccato",
         R"(["Staccato": 1, "Legato": 1])"},
        {"nothing named", set, {"note c3", ""}, std::nullopt, "[:]"},
        {"no names", {}, {"note c3 legato"}, std::nullopt, "[:]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AutoReread::Comptage counts = AutoReread::tally(c.names, c.texts);
        EXPECT_EQ(counts.gagnant(), c.winner);
        EXPECT_EQ(counts.description(), QString::fromUtf8(c.table));
    }
    // Together the two lists show how exact melangee is: a word such as "mixtes" inside a longer
    // text is enough, and so is a lone "-", but "--" and "Mix" pass as single articulations.
    for (const char* mixed : {"Mixed", "mixto", "Articulations mixtes", "-"})
        EXPECT_TRUE(AutoReread::melangee(QString::fromUtf8(mixed))) << mixed;
    for (const char* single : {"Legato", "--", "Mix"})
        EXPECT_FALSE(AutoReread::melangee(QString::fromUtf8(single))) << single;
}

// The Piano Roll re-read against the simulated Logic.
class Rereading : public LogicTest {
protected:
    // The table file has to be on disk before reloadIfNeeded, which picks up the delays. Violons
    // is the one track with rows, so a reading for another track finds no delay.
    Rereading() {
        delais.setResources({}, {});
        set.setNames(QStringLiteral("Strings"), {"Legato", "Staccato", "Pizzicato"});
        delais.setArticulationSource(&set);
        // Each test starts with recording off, because a re-read stops before it selects a note
        // while this is set.
        RecordState::current().set(false);
        // The diagnostic file that trace() reads goes in this folder, so the folder is made
        // beforehand.
        QDir().mkpath(env.folders().developer());
        writeAll(env.folders().appData() + QStringLiteral("/delais.json"),
                 R"({"Violons":[{"banque":"B","instrument":"Violons","articulations":[)"
                 R"({"nom":"Legato","ms":100},{"nom":"Staccato","ms":40}]}]})");
        delais.reloadIfNeeded();
    }

    // Spreads the notes so that none overlaps another and a click lands on one of them: note 0
    // spans x 40 to 80 from y 60, note 1 spans x 100 to 140 from y 70. An empty list gives a Piano
    // Roll without notes.
    static PianoRollScene scene(PianoRollScene::NoteText text, const QStringList& articulations) {
        PianoRollScene s;
        s.noteText = text;
        for (int i = 0; i < articulations.size(); ++i)
            s.notes.append(PianoNote{articulations[i], QRectF(40 + 60 * i, 60 + 10 * i, 40, 8)});
        return s;
    }
    // Builds a new simulation with Violons as its single, selected track and one region on it. The
    // tests that loop call quit() before the next start() replaces the old one.
    void start(const PianoRollScene& roll, bool ownWindow = true, Language language = Language::en) {
        logic = sim::LogicBuilder()
                    .language(language)
                    .version(env.root() + QStringLiteral("/Logic Pro.app"), QStringLiteral("12.0.1"))
                    .track(kTrack)
                    .selected({1})
                    .inspectorScene({})
                    .region(kTrack)
                    .pianoRoll(roll, ownWindow)
                    .build();
    }
    // Returns a copy of the region selected in the model. at() needs a valid index, so a region
    // must be selected.
    sim::Region region() const {
        const auto all = logic->model().regions().regions();
        return all.at(logic->model().regions().selectedIndex());
    }
    // Reads the file again at each call, so take the text after settle(), once the steps under
    // test have written their lines.
    QString trace() const {
        return QString::fromUtf8(
            readAll(env.folders().developer() + QStringLiteral("/diagnostic-delai.txt")));
    }
    // auto_ returns while later steps still wait on the test clock; this runs them without any
    // real waiting.
    void settle() { env.clock().runAll(); }

    ScopedWorkspace m_workspace;
    ScopedInput m_input;
    MemoryPasteboard pasteboard;
    ScopedPasteboard scopedPasteboard{pasteboard};
    // Declared before delais, which is handed its address, so that it is destroyed after delais.
    FixedSet set;
    Delais delais;
    ScopedDelais delaisScope{delais};
    // Empty until a test calls start(), so region() cannot be used before that.
    std::unique_ptr<sim::SimulatedLogic> logic;
};

// Each note's text names its articulation here, so counting is enough and no note is clicked.
// Legato wins by 3 to 2, and its 100 ms are 0.2 beat at 120 BPM, or 192 ticks at 960 ticks a beat.
TEST_F(Rereading, ByTheNotesTextsInEachLanguage) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        // ownWindow is true for French and false for the other languages, so both layouts of the
        // Piano Roll are read.
        start(scene(PianoRollScene::NoteText::noteAndArticulation,
                    {"Legato", "Staccato", "Legato", "Staccato", "Legato"}),
              language == Language::fr, language);
        delais.auto_(kTrack);
        settle();
        EXPECT_EQ(region().delay, 192);
        EXPECT_TRUE(trace().contains(QStringLiteral(
            R"(articulation lue dans les notes : « Legato » (3 note(s) sur 5) — plusieurs articulations : ["Staccato": 2, "Legato": 3])")));
        EXPECT_TRUE(
            trace().contains(QStringLiteral("→ articulation « Legato » = ligne « Legato » (100 ms, CC1 ?)")));
        EXPECT_EQ(logic->model().pianoRoll().selected(), -1) << "the text reading selects nothing";
        // The winner is stored under the track's name, where a reading after a take can fall back
        // on it.
        EXPECT_EQ(
            env.defaults().value(QStringLiteral("derniereArticulation")).toMap().value(kTrack).toString(),
            QStringLiteral("Legato"));
        logic->quit();
    }
}

// The texts name no articulation, so the first note alone is clicked and its field read: Staccato,
// 40 ms, 0.08 beat, 76.8 ticks rounded to 77. relectureEnCours is checked on both sides of
// settle() because the reading lasts until its final step on the clock.
TEST_F(Rereading, ByTheFieldAfterAClick) {
    start(scene(PianoRollScene::NoteText::noteOnly, {"Staccato", "Legato"}));
    delais.auto_(kTrack);
    EXPECT_TRUE(delais.relectureEnCours());
    settle();
    EXPECT_FALSE(delais.relectureEnCours());
    EXPECT_EQ(region().delay, 77);
    EXPECT_TRUE(trace().contains(
        QStringLiteral("sélection de la seule note « Note C3 » pour lire son articulation")));
    EXPECT_TRUE(trace().contains(QStringLiteral("clic sur la note : fait")));
    EXPECT_EQ(logic->model().pianoRoll().selected(), -1) << "the note is deselected at the end";
}

// The field answers "*" throughout. After three reads following the click, the notes are
// questioned one at a time, and two without a value end that, so the third is not tried. Nothing
// is applied and the delay stays 0.
TEST_F(Rereading, AnUnreadableFieldIsReadThreeTimesThenNoteByNote) {
    PianoRollScene roll = scene(PianoRollScene::NoteText::noteOnly, {"Staccato", "Legato", "Legato"});
    roll.fieldUnreadable = true;
    start(roll);
    // Emptied so that the message checked at the end is known to come from this reading.
    delais.setMessage({});
    delais.auto_(kTrack);
    settle();
    EXPECT_EQ(region().delay, 0);
    const QString t = trace();
    for (const char* line :
         {"relecture 1 après le clic : *", "relecture 3 après le clic : *",
          "notes interrogées une par une : [:]", "    * [sélection ok / sélectionnée : oui",
          "→ articulation des notes illisible (« * ») : rien n'est appliqué"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(line))) << line;
    EXPECT_EQ(t.count(QStringLiteral("    * [sélection")), 2) << "two notes without a value end the query";
    EXPECT_EQ(delais.message(), QStringLiteral("Auto: note articulation not found."));
}

// When the notes give nothing, a reading after a take uses the track's last take, then the last
// articulation stored for the track, then gives up. The test goes from nothing known to everything
// known, so each added source is seen to win over the one before.
TEST_F(Rereading, AfterATakeTheFallbacksOrNothing) {
    PianoRollScene roll = scene(PianoRollScene::NoteText::noteOnly, {"Staccato"});
    roll.fieldUnreadable = true;
    start(roll);
    delais.setMessage(QStringLiteral("before"));
    // The reading uses this flag up: it is false once the reading is over, so it is set again
    // before each call.
    delais.setReReadApresPrise(true);
    delais.auto_(kTrack, true, true);
    settle();
    EXPECT_FALSE(delais.reReadApresPrise());
    EXPECT_EQ(region().delay, 0);
    EXPECT_TRUE(
        trace().contains(QStringLiteral("→ articulation introuvable même avec une note sélectionnée")));
    EXPECT_EQ(delais.message(), QStringLiteral("before")) << "no message without a click";

    // Another track's take is not this track's.
    delais.watcher().noterPrise(QStringLiteral("Basses"), {QStringLiteral("Staccato")});
    env.defaults().setValue(QStringLiteral("derniereArticulation"),
                            QVariantMap{{kTrack, QStringLiteral("Legato")}});
    delais.setReReadApresPrise(true);
    delais.auto_(kTrack, true, true);
    settle();
    // 192 ticks is Legato, stored for Violons. The take noted for Basses would have given
    // Staccato's 77.
    EXPECT_EQ(region().delay, 192);
    EXPECT_TRUE(trace().contains(QStringLiteral(
        "articulation des notes illisible : dernière articulation utilisée sur la piste (« Legato »)")));

    // This track's last take comes first.
    delais.watcher().noterPrise(kTrack, {QStringLiteral("Staccato"), QStringLiteral("Legato")});
    delais.setReReadApresPrise(true);
    delais.auto_(kTrack, true, true);
    settle();
    // The region still had 192 from the step above, so another value shows that Staccato, the
    // first articulation of the take, was applied over it.
    EXPECT_NE(region().delay, 192);
    EXPECT_TRUE(trace().contains(QStringLiteral("notes sans articulation dans Logic : 1re articulation de la "
                                                "dernière prise reprise (« Staccato », prise [\"Staccato\", "
                                                "\"Legato\"])")))
        << trace().toStdString();
}

// The Editors button may answer a press, a change of value or nothing but a click, and the reading
// has to open the Piano Roll in each case. When the area is already open on another tab, the trace
// says so instead of reporting an opening.
TEST_F(Rereading, TheClosedPianoRollIsOpenedOnceThroughTheEditorsButton) {
    struct Case {
        const char* name;
        PianoRollScene::EditorsButton button;
        bool open;
        bool otherTab;
        const char* result;
    };
    const Case cases[] = {
        {"press", PianoRollScene::EditorsButton::press, false, false, "bouton Éditeurs : ouvert"},
        {"value", PianoRollScene::EditorsButton::valueOnly, false, false, "bouton Éditeurs : ouvert"},
        {"click", PianoRollScene::EditorsButton::clickOnly, false, false, "bouton Éditeurs : ouvert"},
        {"open on another tab", PianoRollScene::EditorsButton::press, true, true,
         "zone Éditeurs déjà ouverte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PianoRollScene roll = scene(PianoRollScene::NoteText::noteAndArticulation, {"Staccato", "Staccato"});
        roll.editorsButton = c.button;
        roll.editorOnOtherTab = c.otherTab;
        start(roll, false);
        // Closes the area before the reading starts; the last case leaves it open.
        if (!c.open) logic->model().setOn(QStringLiteral("editor"), false);
        delais.auto_(kTrack);
        settle();
        // Both notes say Staccato, so 77 ticks means that they were really read once the Piano
        // Roll was showing.
        EXPECT_EQ(region().delay, 77);
        const QString t = trace();
        EXPECT_TRUE(t.contains(QStringLiteral("Piano Roll fermé : ") + QString::fromUtf8(c.result)));
        // The control bar's own Piano Roll button is met before the tab, and pressed as one.
        EXPECT_TRUE(t.contains(QStringLiteral("onglet Piano Roll : AXButton « Piano Roll » valeur=")));
        logic->quit();
    }
}

// The plain call looks a second time before it asks for the notes to be shown. With the third
// argument true the message is there without running the clock, and with the second true as well
// the earlier message is kept.
TEST_F(Rereading, NoNotesAtAll) {
    start(scene(PianoRollScene::NoteText::noteOnly, {}), false);
    delais.auto_(kTrack);
    settle();
    EXPECT_EQ(delais.message(),
              QStringLiteral("Show the notes of the region in the Piano Roll, then click Re-read."));
    EXPECT_EQ(trace().count(QStringLiteral("→ aucune note visible")), 1) << "a second pass, no third";
    delais.auto_(kTrack, false, true);
    EXPECT_EQ(delais.message(),
              QStringLiteral("Show the notes of the region in the Piano Roll, then click Re-read."));
    delais.setMessage(QStringLiteral("kept"));
    delais.auto_(kTrack, true, true);
    EXPECT_EQ(delais.message(), QStringLiteral("kept"));
    // A closed Logic is reported even by the call that kept its silence above, and the flag for a
    // reading after a take is cleared all the same.
    logic->quit();
    delais.setReReadApresPrise(true);
    delais.auto_(kTrack, true, true);
    EXPECT_EQ(delais.message(), QStringLiteral("Logic is not open."));
    EXPECT_FALSE(delais.reReadApresPrise());
}

// Calls the final step with a reading already made, so the scene needs no notes. A mixed reading,
// or a track without rows, applies no delay, yet the name is still stored for the track it was
// given for.
TEST_F(Rereading, FinishingAReadingMixedUnknownOrFound) {
    start(scene(PianoRollScene::NoteText::noteOnly, {}));
    struct Case {
        const char* name;
        QString track;
        const char* message;
        int delay;
    };
    // The order counts: the region keeps its delay from one case to the next, so the case that
    // writes 77 comes last and the others can expect 0.
    const Case cases[] = {
        {"Mixed", kTrack, "Auto: the notes have several articulations (Mixed). Pick the row by hand.", 0},
        {"-", kTrack, "Auto: the notes have several articulations (-). Pick the row by hand.", 0},
        {"Staccato", QStringLiteral("Altos"), "Auto: “Staccato” has no delay in the table for this track.",
         0},
        {"Staccato", kTrack, "Region delay: 40 ms = 77 ticks at 120 BPM", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delais.setMessage({});
        delais.finishAuto(QString::fromUtf8(c.name), c.track,
                          {QStringLiteral("Auto — piste « ") + c.track + u' '});
        settle();
        EXPECT_TRUE(delais.message().contains(QString::fromUtf8(c.message)))
            << delais.message().toStdString();
        EXPECT_EQ(region().delay, c.delay);
        EXPECT_EQ(
            env.defaults().value(QStringLiteral("derniereArticulation")).toMap().value(c.track).toString(),
            QString::fromUtf8(c.name))
            << "every reading is remembered";
    }
}

// A re-read never touches the notes while Logic records, and a second one meanwhile is dropped.
TEST_F(Rereading, NoSelectionWhileRecordingAndOneRereadAtATime) {
    start(scene(PianoRollScene::NoteText::noteOnly, {"Staccato", "Legato"}));
    RecordState::current().set(true);
    delais.auto_(kTrack);
    settle();
    EXPECT_EQ(logic->model().pianoRoll().selected(), -1);
    EXPECT_TRUE(trace().contains(
        QStringLiteral("→ Logic enregistre : relecture arrêtée avant la sélection des notes")));
    EXPECT_EQ(region().delay, 0);

    // The reading that recording stopped must also have ended, or the next call would be dropped
    // as a second one.
    RecordState::current().set(false);
    delais.auto_(kTrack);
    // Called before the clock runs, while the Violons reading is still under way. Altos is turned
    // away, and the 77 ticks below are Staccato for Violons.
    delais.auto_(QStringLiteral("Altos"));
    settle();
    EXPECT_TRUE(trace().contains(
        QStringLiteral("Re-read ignoré : une relecture est déjà en cours (piste « Altos »)")));
    EXPECT_EQ(region().delay, 77);
}

} // namespace
} // namespace vl::test
