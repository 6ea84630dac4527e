/*
 * Checks how PluginOpener reads a channel strip: its name, effect slots, instrument, bypass states
 * and latency dump. The first tests read strips that the simulated Logic lays out itself, the
 * later ones strips placed by hand, where a half point decides between instrument and effect.
 * Slots are recognised by role, description and position: a group with an Open button is a
 * candidate, and the MIDI-effect button divides instrument from effects. The views used here
 * belong to the simulated model, which therefore has to outlive every pointer and element taken
 * from it.
 */
#include "DriverFixture.h"
#include "ax/Attributes.h"
#include "logic/PluginOpener.h"

namespace vl {
namespace {

using sim::Language;
using sim::LogicBuilder;
using sim::Plugin;
using sim::Track;
using sim::TrackKind;
using sim::View;

class StripSlotTest : public test::DriverTest {
protected:
    // The flag of a Plugin means bypassed, the opposite of StripSlot::active. Only the middle
    // effect has it set, so the expected activity is true, false, true, and a mix-up of slots or
    // of meaning would show.
    static Track instrumentTrack() {
        Track t;
        t.name = QStringLiteral("Piano");
        t.instrument = Plugin{QStringLiteral("Alchemy"), false};
        t.effects = {Plugin{QStringLiteral("Channel EQ"), false}, Plugin{QStringLiteral("Compressor"), true},
                     Plugin{QStringLiteral("ChromaVerb"), false}};
        return t;
    }
    static QStringList names(const QList<StripSlot>& liste) {
        QStringList out;
        for (const StripSlot& s : liste)
            out.append(s.name);
        return out;
    }
    static QList<bool> actives(const QList<StripSlot>& liste) {
        QList<bool> out;
        for (const StripSlot& s : liste)
            out.append(s.active);
        return out;
    }
};

// ---- Strips of the simulated Logic ----------------------------------------------------------

TEST_F(StripSlotTest, InspectorStripInEveryLanguage) {
    // The labels of the controls change with the language, the names of the plug-ins do not. The
    // same lists are therefore expected every time.
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        auto logic = LogicBuilder()
                         .language(language)
                         .track(instrumentTrack())
                         .track(QStringLiteral("Bass"))
                         .selected({1})
                         .on(QStringLiteral("inspector"))
                         .build();
        const View* strip =
            logic->model().strips().strip(QStringLiteral("inspector"), QStringLiteral("Piano"));
        ASSERT_TRUE(strip);
        const auto [name, liste] = PluginOpener::stripSlots(element(*logic, strip));
        EXPECT_EQ(name, QStringLiteral("Piano"));
        // Alchemy is missing here although its slot can be opened too: the instrument is returned
        // by stripInstrument alone.
        EXPECT_EQ(names(liste), (QStringList{"Channel EQ", "Compressor", "ChromaVerb"}));
        EXPECT_EQ(actives(liste), (QList<bool>{true, false, true}));
        for (const StripSlot& s : liste) {
            EXPECT_TRUE(s.open);
            EXPECT_TRUE(s.group);
            EXPECT_TRUE(s.bypass);
        }
        const auto instrument = PluginOpener::stripInstrument(element(*logic, strip));
        ASSERT_TRUE(instrument);
        EXPECT_EQ(instrument->name, QStringLiteral("Alchemy"));
        EXPECT_TRUE(instrument->active);

        // The open button shows the plug-in; the bypass box turns the slot off and on.
        EXPECT_EQ(liste[2].open.performAction(ax::action::kPress), ax::Error::success);
        EXPECT_EQ(logic->model().events().last(), QStringLiteral("open plugin ChromaVerb"));
        // contourne reads the box at the time of the call, so the same element answers true before
        // the press and false after it.
        EXPECT_TRUE(PluginOpener::contourne(liste[1].bypass));
        liste[1].bypass.performAction(ax::action::kPress);
        EXPECT_FALSE(PluginOpener::contourne(liste[1].bypass));
        // The slots are read again because active is a plain value taken at reading time: the list
        // obtained above would still say false for the Compressor.
        EXPECT_EQ(actives(PluginOpener::stripSlots(element(*logic, strip)).second),
                  (QList<bool>{true, true, true}));

        // The inspector's strips area: the track's strip, then the output.
        EXPECT_EQ(PluginOpener::stripNames(element(*logic, logic->model().strips().inspectorStrips())),
                  (QStringList{"Piano", "Stereo Out"}));
    }
}

TEST_F(StripSlotTest, InspectorFollowsTheSelectedTrack) {
    auto logic = LogicBuilder().track(instrumentTrack()).track(QStringLiteral("Bass")).selected({1}).build();
    logic->model().setOn(QStringLiteral("inspector"), true);
    // Looks the area up at each call, so that the second check does not depend on a view or
    // element obtained before the selection changed.
    auto area = [&] { return element(*logic, logic->model().strips().inspectorStrips()); };
    EXPECT_EQ(PluginOpener::stripNames(area()).first(), QStringLiteral("Piano"));
    logic->model().tracks().select(2);
    EXPECT_EQ(PluginOpener::stripNames(area()).first(), QStringLiteral("Bass"));
}

TEST_F(StripSlotTest, AudioStripHasNoInstrumentAndEveryGroupWithAnOpenButtonIsAnEffect) {
    // An audio track with two effects, the second bypassed, which gives the activity true, false.
    // Neither of the two may be taken for an instrument, although the first is the topmost slot of
    // its strip.
    Track audio;
    audio.name = QStringLiteral("Vox");
    audio.kind = TrackKind::audio;
    audio.effects = {Plugin{QStringLiteral("DeEsser 2"), false}, Plugin{QStringLiteral("Tape Delay"), true}};
    auto logic =
        LogicBuilder().track(audio).track(QStringLiteral("Keys")).window(QStringLiteral("mixer")).build();
    const View* strip = logic->model().strips().strip(QStringLiteral("mixerWindow"), QStringLiteral("Vox"));
    ASSERT_TRUE(strip);
    const auto [name, liste] = PluginOpener::stripSlots(element(*logic, strip));
    EXPECT_EQ(name, QStringLiteral("Vox"));
    EXPECT_EQ(names(liste), (QStringList{"DeEsser 2", "Tape Delay"}));
    EXPECT_EQ(actives(liste), (QList<bool>{true, false}));
    EXPECT_FALSE(PluginOpener::stripInstrument(element(*logic, strip)));

    // The Mixer window's area: its first two strips.
    const View* area = strip->parent();
    // The area is reached as the parent of the strip, since stripNames expects the container and
    // not a strip.
    EXPECT_EQ(PluginOpener::stripNames(element(*logic, area)), (QStringList{"Vox", "Keys"}));
}

TEST_F(StripSlotTest, InstrumentTrackWithoutInstrumentOrEffects) {
    auto logic = LogicBuilder().track(QStringLiteral("Empty")).on(QStringLiteral("inspector")).build();
    const View* strip = logic->model().strips().strip(QStringLiteral("inspector"), QStringLiteral("Empty"));
    ASSERT_TRUE(strip);
    // An empty strip is an ordinary answer: an empty list and no instrument, with no slot made up
    // for the free places.
    EXPECT_TRUE(PluginOpener::stripSlots(element(*logic, strip)).second.isEmpty());
    EXPECT_FALSE(PluginOpener::stripInstrument(element(*logic, strip)));
}

TEST_F(StripSlotTest, NothingDuringTheBackOff) {
    auto logic = LogicBuilder().track(instrumentTrack()).on(QStringLiteral("inspector")).build();
    const View* strip = logic->model().strips().strip(QStringLiteral("inspector"), QStringLiteral("Piano"));
    const ax::Element el = element(*logic, strip);
    // One failing request is enough to start the back-off. The role read below exists only to use
    // up that failure, so the calls after it meet the pause and not the error.
    logic->faults().cannotComplete(1);
    LogicAX::attr(el, ax::attr::kRole);
    const auto [name, liste] = PluginOpener::stripSlots(el);
    // During the pause even the name is empty. An empty list alone therefore does not prove that a
    // strip has no effects.
    EXPECT_TRUE(name.isEmpty());
    EXPECT_TRUE(liste.isEmpty());
    EXPECT_FALSE(PluginOpener::stripInstrument(el));
    EXPECT_TRUE(PluginOpener::stripNames(element(*logic, strip->parent())).isEmpty());
    // Once 2.1 s have passed the same element can be read again; nothing from the pause was
    // remembered as the strip's content.
    env.clock().advance(2.1);
    EXPECT_EQ(PluginOpener::stripSlots(el).second.size(), 3);
}

// ---- Geometry rules, on strips laid out by hand ----------------------------------------------

class StripGeometryTest : public StripSlotTest {
protected:
    // One direct child of the strip. The top is in the same coordinates as the strip's own frame,
    // not an offset from it. The texts are bare pointers, so strings built at run time must live
    // until strip() returns.
    struct Child {
        const char* role;
        const char* desc;
        double top;
        double height = 18;
        std::vector<std::pair<const char*, ax::Value>> inside = {}; // (role:description, value)
    };
    // A strip made of `children`, from its description down; returns its element.
    ax::Element strip(const std::vector<Child>& children) {
        // Each call replaces the simulated Logic of the call before. m_strip and any element from
        // an earlier call are then void, which is why the tables below make one strip per row and
        // finish with it.
        m_logic = LogicBuilder()
                      .with([&](sim::LogicModel& m) {
                          View& s = m.mainWindow()->add(ax::role::kLayoutItem, {}, QStringLiteral("Hand"));
                          s.frame = QRectF(500, 100, 80, 600);
                          for (const Child& c : children) {
                              View& v = s.add(QString::fromUtf8(c.role), {}, QString::fromUtf8(c.desc));
                              v.frame = QRectF(504, c.top, 72, c.height);
                              for (const auto& [what, value] : c.inside) {
                                  // Splits "AXButton:Open" into role and description. The colon is
                                  // required, as the second part is read without a check, and a
                                  // description cannot contain one itself.
                                  const QStringList parts = QString::fromUtf8(what).split(u':');
                                  View& inner = v.add(parts[0], {}, parts[1]);
                                  // Inner controls take the top and height of their group, so
                                  // position cannot tell them apart; only role, words and order
                                  // can.
                                  inner.frame = QRectF(504, c.top, 14, c.height);
                                  inner.value = value;
                              }
                          }
                          m_strip = &s;
                          m.touch();
                      })
                      .build();
        return element(*m_logic, m_strip);
    }
    // The smallest group that counts as a slot, with a bypass box in front of its Open button. The
    // default 0.0 means not bypassed.
    static std::vector<std::pair<const char*, ax::Value>> slot(ax::Value bypass = 0.0) {
        return {{"AXCheckBox:Bypass", bypass}, {"AXButton:Open", {}}};
    }

    // Owns the model that m_strip points into. It is a member so that the elements returned by
    // strip() stay usable for the rest of the test.
    std::unique_ptr<sim::SimulatedLogic> m_logic;
    View* m_strip = nullptr;
};

TEST_F(StripGeometryTest, EffectSlotsLieMoreThanTwentyPointsBelowTheMidiButton) {
    // MIDI-effect button from 282 to 300: the limit is 320.
    const ax::Element s = strip({
        {"AXButton", "MIDI FX", 282},
        {"AXGroup", "Under", 320, 18, slot()},
        {"AXGroup", "Just under", 320.5, 18, slot()},
        {"AXGroup", "Lower", 400, 18, slot()},
    });
    // The limit itself is excluded: a top of 320 is not an effect, 320.5 is.
    EXPECT_EQ(names(PluginOpener::stripSlots(s).second), (QStringList{"Just under", "Lower"}));
    // The slot at 320 is not lost: it is the highest one below the button's top at 282, which
    // makes it the instrument.
    EXPECT_EQ(PluginOpener::stripInstrument(s)->name, QStringLiteral("Under"));
}

TEST_F(StripGeometryTest, InstrumentIsTheHighestSlotBelowTheTopOfTheMidiButton) {
    struct Row {
        const char* why;
        double midiHeight; // the button's top is 250
        QStringList effects;
    };
    // The limit follows the bottom of the button: 250 + 30 + 20 gives 300, which the slot at 300
    // does not exceed, while 250 + 29 + 20 gives 299, which it does.
    const Row rows[] = {
        {"button bottom 280: the limit is 300", 30, {}},
        {"button bottom 279: the slot at 300 is an effect", 29, {"At 300"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const ax::Element s = strip({
            {"AXGroup", "At 300", 300, 18, slot()},
            {"AXGroup", "Above", 240, 18, slot()},
            {"AXButton", "Module MIDI", 250, row.midiHeight},
            {"AXGroup", "At 260", 260, 18, slot()},
        });
        // The slot at 260 overlaps the button and still wins, because the comparison uses the
        // button's top, 250, and not its bottom. "Above" at 240 is out, and "At 300" loses on
        // height although it comes first in the strip. In the first row "At 300" is neither
        // instrument nor effect.
        EXPECT_EQ(PluginOpener::stripInstrument(s)->name, QStringLiteral("At 260"));
        EXPECT_EQ(names(PluginOpener::stripSlots(s).second), row.effects);
    }
}

TEST_F(StripGeometryTest, WithoutMidiButtonEveryOpenableGroupIsAnEffectInTopOrder) {
    const ax::Element s = strip({
        {"AXGroup", "Third", 400, 18, slot()},
        {"AXGroup", "First", 100, 18, slot()},
        {"AXGroup", "Second A", 200, 18, slot()},
        {"AXGroup", "Second B", 200, 18, slot()}, // same top: the strip's order is kept
        {"AXGroup", "No open button", 150, 18, {{"AXCheckBox:Bypass", 0.0}}},
        {"AXButton", "Open", 120}, // a lone button is not a slot
    });
    // Sorted by top, not by order in the strip, and stable for equal tops. The group at 150 has a
    // bypass box but no Open button, so it is left out.
    EXPECT_EQ(names(PluginOpener::stripSlots(s).second),
              (QStringList{"First", "Second A", "Second B", "Third"}));
    // Without the MIDI-effect button there is no reference for an instrument, so none is returned,
    // however many slots there are.
    EXPECT_FALSE(PluginOpener::stripInstrument(s));
}

TEST_F(StripGeometryTest, OpenButtonsAndBypassControlsByTheirWords) {
    struct Row {
        const char* open;
        const char* bypass;
        ax::Value value;
        bool slot;
        bool active;
        bool hasBypass;
    };
    // Case does not matter for the open word, but it must be the whole description: "Open plug-in"
    // makes no slot. The bypass word may be followed by more, as in "Desactivar plug-in". A value
    // of 1 counts as bypassed as a number or as text, and a missing value as active. "Mute" at 1
    // is not a bypass control and leaves the slot active.
    const Row rows[] = {
        {"Open", "Bypass", 1.0, true, false, true},
        {"OUVRIR", "Inactif", 0.0, true, true, true},
        {"abrir", "Desactivar plug-in", QStringLiteral("1"), true, false, true},
        {"Open", "Inactivo", {}, true, true, true},
        {"Open plug-in", "Bypass", 1.0, false, false, false},
        {"Open", "Mute", 1.0, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.open) + " / " + row.bypass);
        // Named strings, because the child list keeps only their c_str(). They have to live until
        // strip() has built the views.
        const std::string open = std::string("AXButton:") + row.open;
        const std::string bypass = std::string("AXCheckBox:") + row.bypass;
        const ax::Element s =
            strip({{"AXGroup", "Slot", 100, 18, {{bypass.c_str(), row.value}, {open.c_str(), {}}}}});
        const auto liste = PluginOpener::stripSlots(s).second;
        ASSERT_EQ(liste.size(), row.slot ? 1 : 0);
        if (!row.slot) continue;
        EXPECT_EQ(liste[0].active, row.active);
        EXPECT_EQ(bool(liste[0].bypass), row.hasBypass);
        // The group is the slot's own container, the first child of the strip, and not one of the
        // controls inside it.
        EXPECT_EQ(liste[0].group, element(*m_logic, m_strip->children()[0].get()));
    }
}

TEST_F(StripGeometryTest, TwoBypassControls) {
    // Values 0 then 1: any counts for the effect liste, only the first for the instrument.
    const ax::Element s = strip({
        {"AXButton", "MIDI FX", 50},
        {"AXGroup",
         "Both",
         100,
         18,
         {{"AXCheckBox:Bypass", 0.0}, {"AXCheckBox:Bypass", 1.0}, {"AXButton:Open", {}}}},
    });
    // The button ends at 68, so the limit is 88 and the slot at 100 is an effect. It is also the
    // highest slot below the button's top, so both functions return the same group and can be
    // compared on it.
    const auto liste = PluginOpener::stripSlots(s).second;
    ASSERT_EQ(liste.size(), 1);
    EXPECT_FALSE(liste[0].active);
    const auto instrument = PluginOpener::stripInstrument(s);
    ASSERT_TRUE(instrument);
    EXPECT_TRUE(instrument->active);
    // Child 1 of the strip is the group, and its child 0 is the first box, the one with the value
    // 0.
    EXPECT_EQ(instrument->bypass, element(*m_logic, m_strip->children()[1]->children()[0].get()));
}

TEST_F(StripGeometryTest, StripNamesTakeTheFirstTwoStrips) {
    struct Row {
        int strips;
        QStringList names;
    };
    // Three strips give two names, and fewer give what there is, without padding.
    const Row rows[] = {{3, {"S0", "S1"}}, {1, {"S0"}}, {0, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.strips);
        auto logic = LogicBuilder()
                         .with([&](sim::LogicModel& m) {
                             View& area = m.mainWindow()->add(ax::role::kGroup, {}, QStringLiteral("Area"));
                             // Placed ahead of the strips, so that taking the first two children
                             // regardless of role would return a wrong name.
                             area.add(ax::role::kButton, {}, QStringLiteral("Not a strip"));
                             for (int i = 0; i < row.strips; ++i)
                                 area.add(ax::role::kLayoutItem, {}, QStringLiteral("S%1").arg(i));
                             m.touch();
                         })
                         .build();
        // The area was the last view added to the main window, hence back().
        const View* area = logic->model().mainWindow()->children().back().get();
        EXPECT_EQ(PluginOpener::stripNames(element(*logic, area)), row.names);
    }
}

TEST_F(StripGeometryTest, LatencyDiagnosticInTheDeveloperFolder) {
    const ax::Element s = strip({{"AXButton", "MIDI FX", 50}, {"AXGroup", "Alchemy", 80, 18, slot(1.0)}});
    // The help texts are set on the finished model, before the dump reads them; the hand-made
    // strips have no field for them.
    m_strip->help = QStringLiteral("Tranche de console");
    m_strip->children()[1]->help = QStringLiteral("Latence : 12 ms");
    PluginOpener::writeLatencyDiagnostic(s);
    QFile file(QDir(env.folders().developer()).filePath(QStringLiteral("diagnostic-latence.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Heading, strip, blank line, then one line for each of the four elements, every parent before
    // its children. Seven parts also mean that the file does not end with a line break.
    ASSERT_EQ(lines.size(), 7);
    // The heading holds the time of writing, so only its fixed start, the century and the zero UTC
    // offset at the end are compared.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Relevé latence (bulles d'aide) — 20")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" +0000")));
    EXPECT_EQ(lines[1], QStringLiteral("Tranche : Hand | aide=Tranche de console"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QStringLiteral("AXButton | desc=MIDI FX | titre= | aide= | valeur="));
    EXPECT_EQ(lines[4], QStringLiteral("AXGroup | desc=Alchemy | titre= | aide=Latence : 12 ms | valeur="));
    // Two spaces mark the deeper level. The number 1.0 is written as "1", and a missing value
    // leaves the field empty, as in the line for the Open button.
    EXPECT_EQ(lines[5], QStringLiteral("  AXCheckBox | desc=Bypass | titre= | aide= | valeur=1"));
    EXPECT_EQ(lines[6], QStringLiteral("  AXButton | desc=Open | titre= | aide= | valeur="));
    file.close();

    // Without the developer folder nothing is written.
    ASSERT_TRUE(QDir(env.folders().developer()).removeRecursively());
    // The folder is not created again: when it is absent the call leaves no file.
    PluginOpener::writeLatencyDiagnostic(s);
    EXPECT_FALSE(QFile::exists(file.fileName()));
}

} // namespace
} // namespace vl
