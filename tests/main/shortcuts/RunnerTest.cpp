// Running shortcut items against the simulated Logic: menus, keys, macros, the flash and the
// status line.
#include "SimFixture.h"

#include "shortcuts/PadStore.h"
#include "texts/UiLanguage.h"

using namespace vl;
using K = Raccourci::Kind;
using sim::Language;

namespace {
// Only the label, kind and path are given, so the other fields keep their defaults. Tests that
// compare live().flashID() with an id must keep the returned object and run that same one.
Raccourci menuItem(const QString& label, const QStringList& path) {
    return Raccourci(label, K::menu, path);
}
// The path stays empty. The key label matters as much as the code: on a layout other than the one
// recorded, the posted key follows the label, as the keyboard layout test shows.
Raccourci keyItem(const QString& label, std::uint16_t code, std::uint64_t modifiers,
                  const QString& keyLabel) {
    return Raccourci(label, K::keys, {}, code, modifiers, keyLabel);
}
// The delay is in seconds, the unit in which the tests advance the manual clock. The path, code,
// modifiers and key label are placeholders, because a macro acts through its steps.
Raccourci macro(const QList<Raccourci>& steps, double delay) {
    return Raccourci(QStringLiteral("Macro"), K::sequence, {}, 0, 0, {}, steps, delay);
}
} // namespace

class RunnerTest : public ShortcutsSimTest {
protected:
    // Hands back success and message directly, where run() is checked through the flash and the
    // status line. Tests that need one item's result without waiting on timers use this.
    std::pair<bool, QString> perform(const Raccourci& item) { return engine().runner().perform(item); }
    Live& live() { return engine().live(); }
};

TEST_F(RunnerTest, PressesAMenuItemInEachLanguage) {
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        // Declared before the simulated Logic so that it is destroyed after it. Each language thus
        // begins and ends its own session inside one turn of the loop.
        test::FreshLogicSession session;
        auto l = logic(language);
        // The path comes from the simulated Logic itself, so the item holds the titles of the
        // language under test, while pressed() reports a command name that is the same in every
        // language.
        const Raccourci item = menuItem(QStringLiteral("Mixer"), l->path("view.mixer"));
        engine().runner().run(item);
        EXPECT_EQ(l->pressed(), QStringList{"view.mixer"});
        EXPECT_EQ(live().flashID(), item.id);
        EXPECT_TRUE(live().flashOK());
        EXPECT_EQ(live().status(), "");
    }
}

// The default "New Track" and "Add Marker" pads hold French paths of another menu layout; they
// used to fail on an English or Spanish Logic. A path Logic's menus lack runs the command the seed
// rules recognise in Logic's language, for the user's own buttons too, and the status line names
// the command that ran.
TEST_F(RunnerTest, AStoredPathLogicLacksRunsTheSameCommandInLogicsLanguageAndSaysWhich) {
    // The two default pads are picked by position, so a change in the order of the defaults must
    // be followed here. Both pads must have an action, since it is dereferenced unchecked.
    const QList<Pad> pads = PadStore::defaults();
    const Raccourci newTrack = *pads[1].action;
    const Raccourci marker = *pads[4].action;
    // The label differs from the command's title on purpose: the last title of the path is what
    // leads to the quantize command. The path is French and the case runs on a Spanish Logic.
    const Raccourci ownQuantize = menuItem(
        QStringLiteral("Quantise"), {"Édition", "Transformation MIDI", "Quantifier le timing des notes…"});
    // Logic's language and the interface language are separate columns because they act on
    // different parts of the message: the quoted path follows Logic, the sentence around it
    // follows the interface. With an English Logic and a French interface, “Track ▸ New Tracks…”
    // stands inside a French sentence. An empty status means the stored path was pressed as it is,
    // with no substitution to report.
    const struct {
        const char* name;
        Language logic;
        const char* ui;
        Raccourci item;
        const char* command;
        const char* status;
    } cases[] = {
        {"marker, English", Language::en, "en", marker, "navigate.marker.create",
         "Pressed “Navigate ▸ Marker ▸ Create”: the same command in Logic's language."},
        {"new track, English", Language::en, "en", newTrack, "track.newTracks",
         "Pressed “Track ▸ New Tracks…”: the same command in Logic's language."},
        {"marker, French", Language::fr, "en", marker, "navigate.marker.create",
         "Pressed “Naviguer ▸ Marqueur ▸ Créer”: the same command in Logic's language."},
        {"new track, French: the stored path itself", Language::fr, "en", newTrack, "track.newTracks", ""},
        {"marker, Spanish", Language::es, "en", marker, "navigate.marker.create",
         "Pressed “Navegar ▸ Marcador ▸ Crear”: the same command in Logic's language."},
        {"new track, Spanish", Language::es, "en", newTrack, "track.newTracks",
         "Pressed “Pista ▸ Pistas nuevas…”: the same command in Logic's language."},
        {"the user's own button, Spanish", Language::es, "en", ownQuantize, "edit.mt.quantize",
         "Pressed “Edición ▸ Transformación MIDI ▸ Cuantizar temporización de notas…”: the same command "
         "in Logic's language."},
        {"French interface", Language::en, "fr", newTrack, "track.newTracks",
         "«\u00a0Track ▸ New Tracks…\u00a0» choisi\u00a0: la même commande dans la langue de Logic."},
        {"Spanish interface", Language::fr, "es", marker, "navigate.marker.create",
         "Se eligió «Naviguer ▸ Marqueur ▸ Créer»: el mismo comando en el idioma de Logic."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        // Chosen before the item runs, because the status is compared as finished text in that
        // language.
        UiLanguage::choose(QString::fromLatin1(c.ui));
        auto l = logic(c.logic);
        engine().runner().run(c.item);
        EXPECT_EQ(l->pressed(), QStringList{c.command});
        // A replaced command still counts as a success, so the flash is good even when the status
        // line has something to say.
        EXPECT_TRUE(live().flashOK());
        EXPECT_EQ(live().status(), QString::fromUtf8(c.status));
    }
}

TEST_F(RunnerTest, ExplainsWhyAMenuItemDidNotRun) {
    // The messages quote the item's label and not the title in its path: the case looking for
    // "Show Everything" still reports “Mixer”. A greyed-out command and a missing one must give
    // different messages.
    const struct {
        const char* name;
        std::function<void(sim::LogicBuilder&)> setUp; // none: Logic is not running
        QStringList path;
        std::pair<bool, QString> result;
    } cases[] = {
        {"greyed out",
         [](sim::LogicBuilder& b) { b.disabled("view.mixer"); },
         {"View", "Show Mixer"},
         {false, "“Mixer” is not available here in Logic."}},
        {"missing",
         [](sim::LogicBuilder& b) { b.missing("view.mixer"); },
         {"View", "Show Mixer"},
         {false, "“Mixer” was not found in Logic's menus."}},
        {"not in Logic's menus at all",
         [](sim::LogicBuilder&) {},
         {"View", "Show Everything"},
         {false, "“Mixer” was not found in Logic's menus."}},
        {"Logic not running", nullptr, {"View", "Show Mixer"}, {false, "Logic is not open."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        // Declared outside the condition so that the simulated Logic is still alive when the item
        // runs.
        std::unique_ptr<sim::SimulatedLogic> l;
        // The nullptr in the last case makes an empty std::function, which tests false, so no
        // Logic is built.
        if (c.setUp) {
            sim::LogicBuilder builder;
            c.setUp(builder);
            l = builder.build();
        }
        const Raccourci item = menuItem(QStringLiteral("Mixer"), c.path);
        engine().runner().run(item);
        EXPECT_EQ(live().flashOK(), c.result.first);
        EXPECT_EQ(live().status(), c.result.second);
        // A refused item must press nothing. The pointer is null in the case where Logic is not
        // running.
        if (l) {
            EXPECT_TRUE(l->pressed().isEmpty());
        }
    }
}

TEST_F(RunnerTest, PostsTheKeyOfTheLabelOnTheCurrentLayout) {
    // ⌘A recorded on a U.S. keyboard (key code 0). On a French keyboard key 0 types "q": posting
    // it would quit Logic.
    const Raccourci selectAll =
        keyItem(QStringLiteral("Tout"), 0, 0x100000 | 0x100 | 0x8, QStringLiteral("⌘A"));
    // An arrow has no letter to look up, so its code must stay 123 on both layouts.
    const Raccourci left = keyItem(QStringLiteral("Trim"), 123, 0x20000, QStringLiteral("⇧←"));
    // The code column is the key expected on the given layout: the label ⌘A recorded as key 0
    // stays 0 on U.S. and becomes 12 on French. The flags column drops the additional bits of the
    // recording: 0x100108 goes in and 0x100000 is posted.
    const struct {
        const char* name;
        const KeyboardLayout* layout;
        Raccourci item;
        std::uint16_t code;
        std::uint64_t flags;
    } cases[] = {
        {"⌘A on U.S.", &KeyboardLayout::us(), selectAll, 0, 0x100000},
        {"⌘A on French", &KeyboardLayout::french(), selectAll, 12, 0x100000},
        {"arrow on U.S.", &KeyboardLayout::us(), left, 123, 0x20000},
        {"arrow on French", &KeyboardLayout::french(), left, 123, 0x20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        // Replaces the U.S. layout of the fixture for this case only, and must be in place before
        // the item is performed.
        ScopedKeyboardLayout scoped(c.layout);
        auto l = logic();
        // The input belongs to the fixture and serves all the cases, so earlier events would spoil
        // the count of two below.
        input.input().clearPosted();
        EXPECT_EQ(perform(c.item), std::make_pair(true, QString()));
        const auto& posted = input.input().posted();
        // Stops here on any other count, since both events are indexed next.
        ASSERT_EQ(posted.size(), 2u);
        EXPECT_EQ(posted[0].type, EventType::keyDown);
        EXPECT_EQ(posted[1].type, EventType::keyUp);
        for (const PostedEvent& e : posted) {
            EXPECT_EQ(e.keyCode, c.code);
            EXPECT_EQ(e.flags, c.flags) << "only command, option, control and shift are posted";
            EXPECT_EQ(e.time, posted[0].time) << "key up at once";
        }
        // Pressing ⌘A must reach the same Logic command on both layouts, which proves that the
        // translated key is the right one. The arrow cases check only the posted events.
        if (c.code != 123) {
            EXPECT_EQ(l->pressed(), QStringList{"edit.select.all"});
        }
    }
}

// A key item used to post its keys to whatever application was in front.
TEST_F(RunnerTest, SendsNoKeysWhenLogicIsNotInFront) {
    auto l = logic();
    // Logic keeps running behind the Finder, so this case differs from the one after quit(): each
    // has its own message.
    InProcessWorkspace::current().launch("com.apple.finder", "Finder").activate();
    const Raccourci item = keyItem(QStringLiteral("Tout"), 0, 0x100000, QStringLiteral("⌘A"));
    EXPECT_EQ(perform(item),
              std::make_pair(false, QString("Logic is not in front: the keys were not sent.")));
    // Checked without clearing first: the refusal must come before either key event is posted.
    EXPECT_TRUE(input.input().posted().empty());
    l->quit();
    EXPECT_EQ(perform(item), std::make_pair(false, QString("Logic is not open.")));
}

TEST_F(RunnerTest, AMacroRunsItsStepsWithItsPause) {
    auto l = logic();
    const Raccourci mixer = menuItem("Mixer", l->path("view.mixer"));
    const Raccourci all = keyItem("Tout", 0, 0x100000, "⌘A");
    const Raccourci save = menuItem("Save", l->path("file.save"));
    // A delay above zero is used as it is, while 0.0 and -2 both give a pause of 0.05 s between
    // steps.
    const struct {
        const char* name;
        double delay;
        double pause;
    } cases[] = {{"own delay", 0.4, 0.4}, {"no delay", 0.0, 0.05}, {"negative delay", -2, 0.05}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One Logic serves the three cases and the first step acts on the mixer, so its state is
        // put back before each run.
        l->model().setOn("mixer", false);
        // The presses of earlier cases stay in the model; mid() below skips this many to leave
        // only the current run.
        const std::size_t before = l->model().pressed().size();
        const Raccourci m = macro({mixer, all, save}, c.delay);
        engine().runner().run(m);
        // The flash carries the id of the macro and not that of a step. It is checked before the
        // clock moves, so the flash is good while steps are still waiting.
        EXPECT_EQ(live().flashID(), m.id);
        EXPECT_TRUE(live().flashOK());
        EXPECT_EQ(live().status(), "");
        env.clock().runAll();
        const auto pressed = l->model().pressed().mid(qsizetype(before));
        ASSERT_EQ(pressed.size(), 3);
        EXPECT_EQ(pressed[0].command, "view.mixer");
        EXPECT_EQ(pressed[1].command, "edit.select.all");
        EXPECT_EQ(pressed[2].command, "file.save");
        // The pause is measured between presses on the manual clock. The tolerance only absorbs
        // floating-point error in the subtraction.
        EXPECT_NEAR(pressed[1].time - pressed[0].time, c.pause, 1e-9);
        EXPECT_NEAR(pressed[2].time - pressed[1].time, c.pause, 1e-9);
        EXPECT_TRUE(live().flashOK());
    }
}

TEST_F(RunnerTest, AFailingStepStopsTheMacroAndSaysWhich) {
    auto l = logic();
    const Raccourci mixer = menuItem("Mixer", l->path("view.mixer"));
    const Raccourci save = menuItem("Save", l->path("file.save"));
    // The nested macro would run by itself, but it is refused as a step. Steps are numbered from 1
    // in the message, so the second one reads "Step 2".
    const struct {
        const char* name;
        Raccourci failing;
        QString status;
    } cases[] = {
        {"missing menu", menuItem("Nothing", {"View", "Nothing"}),
         "Step 2: “Nothing” was not found in Logic's menus."},
        {"nested macro", macro({save}, 0.1), "Step 2: A macro cannot contain another macro."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = l->pressed().size();
        engine().runner().run(macro({mixer, c.failing, save}, 0.2));
        // With a delay of 0.2 s the steps fall at 0, 0.2 and 0.4 s. Stopping at 0.5 s leaves time
        // for the third step to show up if the macro had gone on, and the failure's flash and
        // status have not yet ended.
        env.clock().advance(0.5);
        EXPECT_EQ(l->pressed().mid(before), QStringList{"view.mixer"})
            << "the steps after the failing one do not run";
        EXPECT_FALSE(live().flashOK());
        EXPECT_EQ(live().status(), c.status);
        // Lets the flash and status timers run out, because the next case uses the same engine and
        // clock.
        env.clock().runAll();
    }
}

// A macro, and the timers of the flash, used to go on after the engine that ran them was gone.
TEST_F(RunnerTest, AMacroEndsWithItsEngine) {
    auto l = logic();
    const Raccourci mixer = menuItem("Mixer", l->path("view.mixer"));
    const Raccourci save = menuItem("Save", l->path("file.save"));
    engine().runner().run(macro({mixer, save, save}, 0.5));
    // The steps are due at 0, 0.5 and 1.0 s, so at 0.1 s the first has run and two are still
    // waiting.
    env.clock().advance(0.1);
    EXPECT_EQ(l->pressed(), QStringList{"view.mixer"});
    destroyEngine();
    // Covers the flash's timers as well as the macro's: the engine must take back everything it
    // scheduled.
    EXPECT_EQ(env.clock().pending(), 0u);
    env.clock().runAll();
    EXPECT_EQ(l->pressed(), QStringList{"view.mixer"});
}

TEST_F(RunnerTest, AMacroNeedsLogic) {
    const Raccourci m = macro({menuItem("Mixer", {"View", "Show Mixer"})}, 0.1);
    engine().runner().run(m);
    EXPECT_FALSE(live().flashOK());
    EXPECT_EQ(live().status(), "Logic is not open.");
    // Even a macro without steps needs Logic, so that check cannot depend on the first step
    // failing.
    engine().runner().run(macro({}, 0.1));
    EXPECT_EQ(live().status(), "Logic is not open.");
    auto l = logic();
    // The same empty macro now succeeds, and the run also replaces the message left by the
    // previous failure.
    engine().runner().run(macro({}, 0.1));
    EXPECT_TRUE(live().flashOK()) << "a macro without steps flashes green";
    EXPECT_EQ(live().status(), "");
}

TEST_F(RunnerTest, TheFlashLastsAndTheStatusLineClears) {
    auto l = logic();
    const Raccourci missing = menuItem("A", {"View", "Nothing"});
    const Raccourci other = menuItem("B", {"View", "Nothing either"});
    ManualClock& clock = env.clock();
    engine().runner().run(missing);
    EXPECT_EQ(live().flashID(), missing.id);
    clock.advance(0.3);
    engine().runner().run(other); // 0.3 s later
    EXPECT_EQ(live().flashID(), other.id);
    // The clock stands at 0.75 s. The first flash was due to end at 0.7 s, but the second began at
    // 0.3 s and lasts until 1.0 s, so the older timer must not end it.
    clock.advance(0.45); // the first run's 0.7 s: the second flash stays
    EXPECT_EQ(live().flashID(), other.id);
    clock.advance(0.3); // the second run's 0.7 s
    // At 1.05 s the second flash is over, while its message stays: the status line outlives the
    // flash.
    EXPECT_FALSE(live().flashID());
    EXPECT_EQ(live().status(), "“B” was not found in Logic's menus.");
    clock.advance(3.0); // 3.7 s after the first run, nothing flashing: cleared
    EXPECT_EQ(live().status(), "");

    // A status line is not cleared while a newer run flashes.
    engine().runner().run(missing);
    clock.advance(3.5);
    // The second run starts 3.5 s after the first and flashes until 4.2 s, so the first run's
    // clearing at 3.7 s finds a flash and must leave the newer message.
    engine().runner().run(other);
    clock.advance(0.3); // 3.8 s after the first: the second is still flashing
    EXPECT_EQ(live().status(), "“B” was not found in Logic's menus.");
    clock.runAll();
    EXPECT_EQ(live().status(), "");
}

TEST_F(RunnerTest, OpenPluginsGoesToTheRack) {
    auto l = logic();
    // The opened column is the hook's answer, a count and a message: a count above zero gives
    // success, and zero gives a failure carrying the hook's message. The comparison with "master"
    // minds case, so "Master" asks for the selected track.
    const struct {
        const char* name;
        QStringList path;
        std::pair<int, QString> opened;
        bool master;
        std::pair<bool, QString> result;
    } cases[] = {
        {"selected track", {}, {3, ""}, false, {true, ""}},
        {"output strip", {"master"}, {1, ""}, true, {true, ""}},
        {"\"Master\" is the selected track", {"Master"}, {1, ""}, false, {true, ""}},
        {"nothing to open", {}, {0, "Inspecteur introuvable."}, false, {false, "Inspecteur introuvable."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record lives in the fixture, so it is emptied to show that each item calls the hook
        // exactly once.
        openAllCalls.clear();
        openAllResult = c.opened;
        EXPECT_EQ(perform(Raccourci("Plugins", K::openPlugins, c.path)), c.result);
        EXPECT_EQ(openAllCalls, std::vector<bool>{c.master});
    }
}
