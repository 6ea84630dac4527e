/*
 * Feeds an ArtListener raw MIDI bytes, track names, set names and recording changes, and checks
 * the articulation it holds, what it keeps of a take and the key switches it sends. The fixture is
 * itself the listener's playing watch and take following, so calls land in its own counters. MIDI
 * runs in process and time moves when a test advances the clock, which makes time stamps exact.
 * Tests that need a listener without a past rebuild the Articulations object; the stored defaults
 * outlive such a rebuild within a test.
 */
#include "ArtSetFixture.h"
#include "LogicTest.h"
#include "articulations/Articulations.h"
#include "midi/InProcessMidi.h"
#include "workspace/InProcessWorkspace.h"

#include <QVariantMap>

namespace vl {
namespace {

using Source = ArtListener::Source;

// Stands for the delay engine and take splitting: counts the notes played and records each take's
// start and end.
class ArtListenerTest : public test::LogicTest, public PlayingWatch, public TakeFollowing {
protected:
    // The close hook goes in at construction, the two links afterwards. An Articulations rebuilt
    // in a test has none of the three until that test sets them again.
    ArtListenerTest() {
        ArtListener::Hooks hooks;
        hooks.closeWindow = [this] { ++closed; };
        input = std::make_unique<Articulations>(midi.midi(), hooks);
        listener().setPlayingWatch(this);
        listener().setTakeFollowing(this);
    }
    void activiteMIDI() override { ++activity; }
    void suivre(bool recording) override { takes.push_back(recording); }

    // Goes through `input` at each call, so after a rebuild it reaches the new listener. It must
    // not be called while `input` is null.
    ArtListener& listener() { return input->listener(); }
    // Loads the strings set as the track's set.
    void loadStrings() {
        // The file is written before the set is named, because a name without a file is not looked
        // for again until more than ten seconds have passed. A failed assertion here ends this
        // helper, not the test that called it.
        test::writeSet(QStringLiteral("Strings.plist"), test::stringsSet());
        listener().setArticulationSet(QStringLiteral("Strings"));
        ASSERT_EQ(listener().articulations().size(), 3);
    }
    // Track name to last articulation, as stored. A stored value that is no map reads as an empty
    // one.
    QVariantMap derniere() { return env.defaults().value(QStringLiteral("derniereArticulation")).toMap(); }

    ScopedWorkspace workspace;
    ScopedMidi midi;
    int activity = 0;
    std::vector<bool> takes;
    int closed = 0;
    // Declared last and so destroyed first, while the MIDI, the workspace and the counters it can
    // reach still exist.
    std::unique_ptr<Articulations> input;
};

TEST_F(ArtListenerTest, HandlingOneMessage) {
    struct Case {
        const char* name;
        std::uint8_t status, data1, data2;
        // Marks a message as the program's own. Such notes are neither switches nor counted as
        // played, but an own CC1 value is still taken.
        bool soi = false;
        bool recording = false;
        Source source = Source::auto_;
        // What follows.
        QString current = {};
        // "ipad" for a switch taken from outside; a choice made by stepping gives "mac", as the
        // step test shows.
        QString origine = {};
        std::optional<int> cc1 = std::nullopt;
        // Expected length of both the velocity list and the note time list, which grow together.
        std::size_t velocities = 0;
        // A switch heard from outside counts as a hit even when it has no name or the source
        // setting refuses it.
        bool hit = false;
        // Calls to the playing watch: one for an outside note-on with a velocity above 0, switch
        // or not, and none for controllers, poly pressure or the program's own notes.
        int activity = 0;
    };
    // The upper four bits of the status give the kind of message and the lower four the channel,
    // which is ignored: 0x9F is a note-on on the sixteenth channel and switches like 0x90.
    // Controller 32 has two neighbouring ranges, so value 63 gives Staccato and 64 gives Legato.
    const Case cases[] = {
        {"an outside note switch",
         0x90,
         24,
         100,
         false,
         false,
         Source::auto_,
         "Legato",
         "ipad",
         {},
         0,
         true,
         1},
        {"any channel", 0x9F, 24, 100, false, false, Source::auto_, "Legato", "ipad", {}, 0, true, 1},
        {"note on at velocity 0 is nothing", 0x90, 24, 0},
        {"note off is no switch", 0x80, 24, 100},
        {"controller in the first range",
         0xB0,
         32,
         63,
         false,
         false,
         Source::auto_,
         "Staccato",
         "ipad",
         {},
         0,
         true},
        {"the next range's first value",
         0xB3,
         32,
         64,
         false,
         false,
         Source::auto_,
         "Legato",
         "ipad",
         {},
         0,
         true},
        {"poly pressure on its one value",
         0xA0,
         25,
         10,
         false,
         false,
         Source::auto_,
         "Pizzicato",
         "ipad",
         {},
         0,
         true},
        {"poly pressure off its value", 0xA0, 25, 11},
        {"a switch without a name is heard only",
         0x90,
         26,
         90,
         false,
         false,
         Source::auto_,
         {},
         {},
         {},
         0,
         true,
         1},
        {"program change is no switch", 0xC0, 24, 0},
        {"pitch bend is no switch", 0xE0, 24, 100},
        {"system messages change nothing", 0xF2, 24, 100},
        {"mac only: heard, not taken", 0x90, 24, 100, false, false, Source::mac, {}, {}, {}, 0, true, 1},
        {"ipad only: taken", 0x90, 24, 100, false, false, Source::ipad, "Legato", "ipad", {}, 0, true, 1},
        {"own switches are not taken", 0x90, 24, 100, true},
        {"modulation", 0xB0, 1, 77, false, false, Source::auto_, {}, {}, 77},
        {"own modulation counts", 0xB0, 1, 70, true, false, Source::auto_, {}, {}, 70},
        {"a played note", 0x90, 60, 90, false, false, Source::auto_, {}, {}, {}, 0, false, 1},
        {"a played note in a take", 0x90, 60, 90, false, true, Source::auto_, {}, {}, {}, 1, false, 1},
        {"an own note in a take", 0x90, 60, 90, true, true},
        {"a switch note in a take is not counted",
         0x90,
         24,
         90,
         false,
         true,
         Source::auto_,
         "Legato",
         "ipad",
         {},
         0,
         true,
         1},
        {"a controller in a take is no note",
         0xB0,
         32,
         5,
         false,
         true,
         Source::auto_,
         "Staccato",
         "ipad",
         {},
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the old listener first. The assignment below alone would build the new one while
        // the old one still stood on the same MIDI.
        input = nullptr;
        activity = 0;
        // setSource stores its choice, and a new listener reads it back; without this the previous
        // case's source would carry over.
        env.defaults().remove(QStringLiteral("artSource"));
        input = std::make_unique<Articulations>(midi.midi());
        listener().setPlayingWatch(this);
        loadStrings();
        listener().setSource(c.source);
        // Comes before the message, so that a note handled next falls inside the take when the
        // case records.
        listener().recordingChanged(c.recording);
        // A hit shows as a change of this value, so it is read just before the message goes in.
        const double before = listener().lastRemoteHit();
        listener().handle(c.status, c.data1, c.data2, c.soi);
        EXPECT_EQ(listener().current(), c.current);
        EXPECT_EQ(listener().origine(), c.origine);
        EXPECT_EQ(listener().cc1(), c.cc1);
        EXPECT_EQ(listener().velPrise().size(), c.velocities);
        EXPECT_EQ(listener().notesPrise().size(), c.velocities);
        EXPECT_EQ(listener().lastRemoteHit() != before, c.hit);
        EXPECT_EQ(activity, c.activity);
        if (c.recording && c.cc1) {
            EXPECT_EQ(listener().cc1Prise(), std::vector<int>{*c.cc1});
        }
    }
}

TEST_F(ArtListenerTest, WithoutASetNothingIsASwitch) {
    // Note 24 is Legato in the strings set. With no set loaded it counts as an ordinary played
    // note: one call to the watch, no articulation and no remote detected.
    listener().handle(0x90, 24, 100, false);
    EXPECT_EQ(listener().current(), QString());
    EXPECT_EQ(activity, 1);
    EXPECT_FALSE(listener().remoteDetected());
}

TEST_F(ArtListenerTest, TheTakeKeepsItsChangesAndStaysReadableAfterRecording) {
    loadStrings();
    // The track must be known before setCurrent, because the articulation is stored under its
    // name; the last check reads it back.
    listener().changerPiste(QStringLiteral("Violons"));
    listener().setCurrent(QStringLiteral("Legato"));
    // Sent before the take, yet part of it: the value held at the start opens the take's CC1 list.
    listener().handle(0xB0, 1, 40, false);
    const double start = env.clock().now();
    listener().recordingChanged(true);
    EXPECT_EQ(takes, std::vector<bool>{true});
    env.clock().advance(1);
    listener().handle(0x90, 60, 100, false);
    listener().handle(0x90, 62, 101, false);
    listener().handle(0xB0, 1, 60, false);
    listener().handle(0xB0, 32, 10, false); // Staccato from outside
    env.clock().advance(1);
    listener().setCurrent(QStringLiteral("Staccato")); // twice in a row: once
    listener().setCurrent(QStringLiteral("Legato"));
    listener().recordingChanged(true); // the same state again does nothing
    listener().recordingChanged(false);
    // If this note still counted, the mean velocity would fall from 100 to 73 (221 / 3).
    listener().handle(0x90, 64, 20, false); // after the take

    EXPECT_EQ(takes, (std::vector<bool>{true, false}));
    // Staccato was left before any note was played under it: not part of the take.
    EXPECT_EQ(listener().duringTake(), (QStringList{"Legato"}));
    // One entry, dated at the start of the take: Legato was already held then, and coming back to
    // it after the dropped Staccato adds no second change.
    EXPECT_EQ(listener().changementsPrise(), (std::vector<ArtListener::Changement>{{"Legato", start}}));
    // Both notes carry the same time, since the clock stood still between them.
    EXPECT_EQ(listener().notesPrise(), (std::vector<double>{start + 1, start + 1}));
    EXPECT_EQ(listener().velPrise(), (std::vector<int>{100, 101}));
    EXPECT_EQ(listener().cc1Prise(), (std::vector<int>{40, 60}));
    // 100 + 101 = 201, and half of that is 100.5, which gives 100. For CC1, 40 and 60 give 50.
    EXPECT_EQ(listener().velociteReference(), 100) << "the mean, rounded toward zero";
    EXPECT_EQ(listener().cc1Reference(), 50);
    EXPECT_EQ(derniere().value("Violons"), "Legato");
}

// The articulations of a take are those notes were played under, whichever was held when it began
// (another track's, when the take starts right after a new selection).
TEST_F(ArtListenerTest, ATakeHoldsTheArticulationsNotesWerePlayedUnder) {
    loadStrings();
    struct Case {
        const char* name;
        // Each step: an articulation switched to, or "note".
        QStringList steps;
        QStringList take;
    };
    // Legato is held at the start of each case. It stays in the take only if a note is played
    // under it; with no note at all, the articulation held last is kept, so a lone switch to
    // Staccato replaces it.
    const Case cases[] = {
        {"switched before the first note", {"Staccato", "note"}, {"Staccato"}},
        {"switched twice before the first note", {"Staccato", "Legato", "Staccato", "note"}, {"Staccato"}},
        {"back to the held one before any note", {"Staccato", "Legato", "note"}, {"Legato"}},
        {"notes under each", {"note", "Staccato", "note"}, {"Legato", "Staccato"}},
        {"switched after the last note", {"note", "Staccato"}, {"Legato"}},
        {"no note at all", {"Staccato"}, {"Staccato"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One listener serves all cases, so this puts back the starting articulation, and starting
        // a take must drop the lists of the one before.
        listener().setCurrent(QStringLiteral("Legato"));
        listener().recordingChanged(true);
        for (const QString& step : c.steps) {
            // Keeps the steps at different times, as in real playing.
            env.clock().advance(0.5);
            if (step == QLatin1String("note"))
                listener().handle(0x90, 60, 100, false);
            else
                listener().setCurrent(step);
        }
        listener().recordingChanged(false);
        EXPECT_EQ(listener().duringTake(), c.take);
        // The list of changes is trimmed along with the names: one change for each articulation
        // kept.
        EXPECT_EQ(listener().changementsPrise().size(), std::size_t(c.take.size()));
    }
}

// The program may learn of a new selection only once a take on it has begun: a switch heard during
// the take belongs to that track; otherwise the track's own last articulation is the take's.
TEST_F(ArtListenerTest, ATrackChangeDuringATakeKeepsTheSwitchPlayedInIt) {
    loadStrings();
    // First pass: Staccato, played while the listener still believes it is on Violons, must move
    // to Altos. Second pass: no switch, so the Pizzicato stored for Altos is used.
    for (const bool switched : {true, false}) {
        SCOPED_TRACE(switched);
        // Written anew in each pass, because the first one ends with Staccato stored for Altos.
        Defaults::current().setValue(QStringLiteral("derniereArticulation"),
                                     QVariantMap{{QStringLiteral("Altos"), QStringLiteral("Pizzicato")}});
        listener().changerPiste(QStringLiteral("Violons"));
        listener().setCurrent(QStringLiteral("Legato"));
        listener().recordingChanged(true);
        if (switched) listener().setCurrent(QStringLiteral("Staccato"));
        listener().changerPiste(QStringLiteral("Altos"));
        // The only note of the take comes after the track change, so Legato, under which nothing
        // was played, drops out.
        listener().handle(0x90, 60, 100, false);
        listener().recordingChanged(false);
        const QString expected = switched ? QStringLiteral("Staccato") : QStringLiteral("Pizzicato");
        EXPECT_EQ(listener().current(), expected);
        EXPECT_EQ(listener().duringTake(), QStringList{expected});
        EXPECT_EQ(derniere().value("Altos"), expected);
    }
}

TEST_F(ArtListenerTest, ATakeStartedWithoutArticulationStartsEmpty) {
    // Neither an articulation nor a CC1 value has been seen yet, so the take has nothing to begin
    // with.
    listener().recordingChanged(true);
    EXPECT_TRUE(listener().duringTake().isEmpty());
    EXPECT_TRUE(listener().changementsPrise().empty());
    EXPECT_TRUE(listener().cc1Prise().empty());
    // The program's own MIDI source would be counted here; it does not exist, as there was no
    // articulation to send.
    EXPECT_EQ(midi.midi().numberOfSources(), 0) << "nothing to send again";
}

TEST_F(ArtListenerTest, References) {
    struct Case {
        const char* name;
        std::vector<int> velocities;
        std::vector<int> cc1Values; // during the take
        std::optional<int> lastCc1; // before the take
        bool take;
        std::optional<int> velocite;
        std::optional<int> cc1;
    };
    // A take's CC1 mean counts the value held at its start: 10, 20 and 31 sum to 61, and a third
    // of that gives 20. Without the 10 it would be 25.
    const Case cases[] = {
        {"nothing at all", {}, {}, {}, false, {}, {}},
        {"before any take, the last CC1", {}, {}, 90, false, {}, 90},
        {"100 and 101; no CC1 in the take: the current value", {100, 101}, {}, {}, true, 100, 127},
        {"a take's CC1 mean includes the value at its start", {}, {20, 31}, 10, true, {}, 20},
        {"one velocity", {127}, {}, {}, true, 127, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends by sending CC1 127, which a listener kept for the next case would take as
        // its starting value.
        input = nullptr;
        input = std::make_unique<Articulations>(midi.midi());
        if (c.lastCc1) listener().handle(0xB0, 1, std::uint8_t(*c.lastCc1), false);
        if (c.take) listener().recordingChanged(true);
        for (int v : c.velocities)
            listener().handle(0x90, 60, std::uint8_t(v), false);
        for (int v : c.cc1Values)
            listener().handle(0xB0, 1, std::uint8_t(v), false);
        // Also called in the cases without a take, where it changes nothing.
        listener().recordingChanged(false);
        // Where no CC1 was seen before or during the take there is no mean, and the reference is
        // this current value; hence the 127 in those cases.
        listener().handle(0xB0, 1, 127, false); // after the take: the take's mean stays
        EXPECT_EQ(listener().velociteReference(), c.velocite);
        if (c.take) {
            EXPECT_EQ(listener().cc1Reference(), c.cc1);
        } else {
            EXPECT_EQ(listener().cc1Reference(), 127) << "no take: the current value";
        }
    }
}

TEST_F(ArtListenerTest, ChangingTrackRestoresItsLastArticulation) {
    // Must be stored before the track change, which is when the listener looks up the track's last
    // articulation.
    env.defaults().setValue(QStringLiteral("derniereArticulation"),
                            QVariantMap{{QStringLiteral("Cellos"), QStringLiteral("Pizzicato")}});
    // The name is trimmed before it is looked up and kept; otherwise it would not match the stored
    // "Cellos".
    listener().changerPiste(QStringLiteral("  Cellos\t"));
    EXPECT_EQ(listener().piste(), "Cellos");
    EXPECT_EQ(listener().current(), "Pizzicato");
    listener().setCurrent(QStringLiteral("Legato"));
    // No set is loaded, so this note switches nothing and Legato stays.
    listener().handle(0x90, 24, 100, false);
    listener().changerPiste(QStringLiteral("Cellos"));
    EXPECT_EQ(listener().current(), "Legato") << "the same track changes nothing";
    listener().changerPiste(QStringLiteral("Basses"));
    EXPECT_EQ(listener().current(), QString()) << "a track without a last articulation";
    EXPECT_EQ(listener().origine(), QString());
    // A name of spaces alone is ignored, and the track stays Basses.
    listener().changerPiste(QStringLiteral("   "));
    EXPECT_EQ(listener().piste(), "Basses");
    EXPECT_EQ(derniere().value("Cellos"), "Legato");

    // A value of the wrong type counts as no memory at all: the track change survives it, and the
    // next articulation writes a new map over it.
    env.defaults().setValue(QStringLiteral("derniereArticulation"), QStringLiteral("not a dictionary"));
    listener().changerPiste(QStringLiteral("Violas"));
    listener().setCurrent(QStringLiteral("Tremolo"));
    EXPECT_EQ(derniere(), (QVariantMap{{QStringLiteral("Violas"), QStringLiteral("Tremolo")}}))
        << "an unreadable value is replaced";
}

TEST_F(ArtListenerTest, StepWrapsAroundTheSet) {
    loadStrings(); // Legato, Staccato, Pizzicato
    struct Case {
        const char* name;
        QString from;
        int offset;
        QString to;
    };
    // The offset counts from the current place and wraps at three. Two from Legato (0) is
    // Pizzicato (2); seven back from Staccato (1) is -6, which wraps to 0, Legato. With no current
    // articulation, or one outside the set, a step forward lands on the first and a step back on
    // the last.
    const Case cases[] = {
        {"forward with none current: the first", {}, 1, "Legato"},
        {"back with none current: the last", {}, -1, "Pizzicato"},
        {"forward from the last: the first", "Pizzicato", 1, "Legato"},
        {"back from the first: the last", "Legato", -1, "Pizzicato"},
        {"two forward", "Legato", 2, "Pizzicato"},
        {"many back", "Staccato", -7, "Legato"},
        {"a current name not in the set, forward", "Tremolo", 1, "Legato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener().setCurrent(c.from);
        listener().step(c.offset);
        EXPECT_EQ(listener().current(), c.to);
        EXPECT_EQ(listener().origine(), "mac");
    }
}

TEST_F(ArtListenerTest, KeySwitchBytesPerStatus) {
    struct Case {
        const char* name;
        test::SwitchEntry entry;
        // Each word is a MIDI 1.0 channel message in a universal MIDI packet: type 2 and group 0,
        // then status and two data bytes. In 0x20901864 the status is 0x90, the note 0x18 (24) and
        // the velocity 0x64 (100).
        std::vector<std::uint32_t> words; // what a port connected to the program's source hears
    };
    // Where an entry has a low and a high value, the low one is sent. Numbers are cut to seven
    // bits: 160 becomes 32 and 192 becomes 64, so that case gives the same word as the one before
    // it.
    const Case cases[] = {
        {"note on: a note of velocity 100 and its note-off", {1, "Note On", 24}, {0x20901864, 0x20801800}},
        {"Note ON as Logic writes it", {1, "Note ON", 24}, {0x20901864, 0x20801800}},
        {"poly pressure: the low value", {1, "Poly Pressure", 30, 12, 20}, {0x20A01E0C}},
        {"controller: the low value", {1, "Controller", 32, 64, 127}, {0x20B02040}},
        {"numbers keep seven bits", {1, "Controller", 32 + 128, 64 + 128}, {0x20B02040}},
        {"another status sends nothing", {1, "Program Change", 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedMidi fresh;
        std::vector<std::uint32_t> heard;
        const MidiRef client = fresh.midi().createClient("Logic", {});
        const MidiRef port =
            fresh.midi().createInputPort(client, "in", [&](const UmpEventList& list, MidiConnectionRef) {
                for (const UmpPacket& p : list)
                    heard.push_back(p.words[0]);
            });
        Articulations local(fresh.midi());
        test::writeSet(QStringLiteral("One.plist"), test::setPlist({{1, "Only"}}, {c.entry}));
        local.listener().setArticulationSet(QStringLiteral("One"));
        ASSERT_EQ(local.listener().articulations().size(), 1);
        // Sent before the port is connected, so that the program's source exists by then if there
        // is anything to send. The second select is the one measured.
        local.listener().select(local.listener().articulations()[0]);
        // An entry that sends nothing may leave the program without a source, and then there is
        // nothing to connect.
        if (local.expression().source()) fresh.midi().connectSource(port, local.expression().source(), 0);
        heard.clear();
        local.listener().select(local.listener().articulations()[0]);
        // Delivers what is still queued, so it has to come before the comparison.
        fresh.midi().drain();
        EXPECT_EQ(heard, c.words);
        // An articulation whose switch cannot be sent does not become the current one.
        EXPECT_EQ(local.listener().current(), c.words.empty() ? QString() : QStringLiteral("Only"));
    }
}

// A key switch played right after the composer selected a track whose set is not read yet counts
// once the set is read, if that comes within a moment of it.
TEST_F(ArtListenerTest, ASwitchPlayedBeforeItsTracksSetIsReadCountsOnceTheSetIs) {
    struct Case {
        const char* name;
        double gap;
        QString current;
    };
    // The wait allowed lies between one second, which still counts, and three, which is too long.
    const Case cases[] = {
        {"read at once", 0.0, QStringLiteral("Legato")},
        {"read a second later", 1.0, QStringLiteral("Legato")},
        {"read long after", 3.0, QString()},
    };
    test::writeSet(QStringLiteral("Strings.plist"), test::stringsSet());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the set of the previous case. Naming Strings again while its articulations are
        // held would read nothing, and the played switch would not be looked at.
        listener().setArticulationSet(QString());
        listener().setCurrent(QString());
        listener().handle(0x90, 24, 100, false); // the strings' Legato switch, no set held
        EXPECT_EQ(listener().current(), QString());
        // The set arrives this long after the note; the listener has to remember the switch until
        // then.
        env.clock().advance(c.gap);
        listener().setArticulationSet(QStringLiteral("Strings"));
        EXPECT_EQ(listener().current(), c.current);
    }
    // An ordinary note of the track before is no switch of the set read after it.
    listener().setArticulationSet(QString());
    listener().setCurrent(QString());
    // Note 60 belongs to no entry of the strings set, so it is remembered in vain.
    listener().handle(0x90, 60, 100, false);
    listener().setArticulationSet(QStringLiteral("Strings"));
    EXPECT_EQ(listener().current(), QString());
}

TEST_F(ArtListenerTest, TheSetFollowsTheInspectorAndIsLookedForAgainEveryTenSeconds) {
    // The name is trimmed and kept although no file matches, and this failed search starts the ten
    // seconds.
    listener().setArticulationSet(QStringLiteral(" Strings "));
    EXPECT_EQ(listener().setName(), "Strings");
    EXPECT_TRUE(listener().articulations().isEmpty()) << "no file yet";
    // Put in a subfolder, so the search must go below the settings folder to find it.
    test::writeSet(QStringLiteral("Sub/Strings.plist"), test::stringsSet());
    env.clock().advance(10);
    listener().setArticulationSet(QStringLiteral("Strings"));
    EXPECT_TRUE(listener().articulations().isEmpty()) << "ten seconds are not more than ten";
    // Now 10.5 seconds after the failed search, past the limit that exactly 10 did not pass.
    env.clock().advance(0.5);
    listener().setArticulationSet(QStringLiteral("Strings"));
    EXPECT_EQ(listener().articulations().size(), 3) << "the retry walks the folder again";
    EXPECT_EQ(listener().setPath(), ArtListener::settingsPath() + "/Sub/Strings.plist");
    // Takes the file name with its extension and gives the full path; an empty name gives none.
    EXPECT_EQ(listener().cheminJeu(QStringLiteral("Strings.plist")), listener().setPath());
    EXPECT_FALSE(listener().cheminJeu(QString()));

    // With the file gone, a new reading would come back empty, so three articulations prove that
    // the held set was reused.
    QFile::remove(ArtListener::settingsPath() + "/Sub/Strings.plist");
    listener().setArticulationSet(QStringLiteral("Strings"));
    EXPECT_EQ(listener().articulations().size(), 3) << "the same name with its articulations reads nothing";

    // An empty name clears everything derived from the set: articulations, switches, names and
    // path.
    listener().setArticulationSet(QString());
    EXPECT_EQ(listener().setName(), QString());
    EXPECT_TRUE(listener().articulations().isEmpty());
    EXPECT_TRUE(listener().switches().empty());
    EXPECT_TRUE(listener().names().empty());
    EXPECT_FALSE(listener().setPath());
}

TEST_F(ArtListenerTest, ABadSetFileKeepsTheNameWithoutArticulations) {
    // The text breaks off inside a key, so it cannot be parsed as a property list.
    ASSERT_TRUE(test::writeAll(ArtListener::settingsPath() + "/Broken.plist",
                               "<?xml version=\"1.0\"?><plist><dict><key>"));
    listener().setArticulationSet(QStringLiteral("Broken"));
    EXPECT_EQ(listener().setName(), "Broken");
    EXPECT_TRUE(listener().articulations().isEmpty());
    EXPECT_FALSE(listener().grille());
}

TEST_F(ArtListenerTest, TheSourceIsStoredAndIpadClosesTheWindowAndHidesTheGrid) {
    loadStrings();
    EXPECT_EQ(listener().source(), Source::auto_);
    EXPECT_TRUE(listener().grille());
    // One call does three things: it stores the choice, closes the window through the hook and
    // hides the grid.
    listener().setSource(Source::ipad);
    EXPECT_EQ(env.defaults().stringValue("artSource"), "ipad");
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(listener().grille());
    // Leaving the iPad does not call the close hook, so the count stays at 1.
    listener().setSource(Source::mac);
    EXPECT_EQ(closed, 1);
    input = nullptr;
    input = std::make_unique<Articulations>(midi.midi());
    EXPECT_EQ(listener().source(), Source::mac) << "read back at creation";
    // Written straight to the defaults, since setSource takes only the known sources. A new
    // listener falls back to auto_.
    env.defaults().setValue("artSource", "tablet");
    input = nullptr;
    input = std::make_unique<Articulations>(midi.midi());
    EXPECT_EQ(listener().source(), Source::auto_) << "an unknown value";
}

TEST_F(ArtListenerTest, SourcesAreConnectedAndRemotesRecognisedByName) {
    struct Case {
        const char* name;
        QStringList sources;
        QString remote;
    };
    // Names are compared without regard to case, and with several remotes the first in the order
    // of the sources wins. A plain keyboard or an empty name is no remote.
    const Case cases[] = {
        {"none", {}, {}},
        {"a keyboard", {"Keystation 49"}, {}},
        {"MetaGrid in any case", {"Keystation 49", "METAgrid Pro"}, "METAgrid Pro"},
        {"the first remote", {"PlugTools", "Ved Ozodevero Remote"}, "PlugTools"},
        {"an iPad", {"Network iPad Session"}, "Network iPad Session"},
        {"no display name", {""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A MIDI system for each case, so that no source of an earlier case is found.
        ScopedMidi fresh;
        Articulations local(fresh.midi());
        // The sources exist before start, which connects those present and looks for a remote
        // among their names.
        for (const QString& name : c.sources)
            fresh.midi().createVirtualSource(fresh.midi().createClient(name, {}), name);
        local.listener().start();
        EXPECT_EQ(local.listener().remoteSource(), c.remote);
        EXPECT_EQ(local.listener().remoteDetected(), !c.remote.isEmpty());
    }
}

} // namespace
} // namespace vl
