/*
 * Tests the whole capture of an instrument's sounds: first its rules, on tables of values, then
 * complete runs against a simulated Logic. A run test builds Logic, a rack and a player, then
 * calls capture(), which answers the alerts and drives the simulated clock until the procedure
 * ends; the filed patches, the sound count, the report log and the alerts are compared afterwards.
 * List mode steps through a Kontakt folder, arrow mode presses the player's next-sound arrow. The
 * controller, the remembered arrow and the patches folder are shared state, so the tables of runs
 * rebuild or clear what they use between cases.
 */
#include "capturesons/CaptureProcedure.h"

#include "../rack/RackSimFixture.h"
#include "FreshCaptureSons.h"
#include "audio/ComponentRegistry.h"
#include "capturesons/CapturePanel.h"
#include "capturesons/CaptureSons.h"
#include "capturesons/NextSoundArrow.h"
#include "classifier/Classeur.h"
#include "core/Defaults.h"
#include "core/Plist.h"
#include "desktop/Alerts.h"
#include "desktop/FloatingPanel.h"
#include "input/GlobalMonitor.h"
#include "logic/AutreAppli.h"
#include "logic/KontaktLecture.h"
#include "recognition/LireNom.h"
#include "sim/ArrowPlayer.h"
#include "sim/ComponentBundles.h"
#include "sim/KontaktWindow.h"
#include "sim/PatchSaveSheet.h"
#include "texts/UiLanguage.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace vl {
namespace {

using KontaktLua::Answer;
using sim::Language;

// ---- Rules ----

TEST(CaptureRules, Maximum) {
    // Text that is not a whole number gives 50, and a number is held between 1 and 5000. The long
    // row of nines also gives 50, not 5000: it does not fit an integer, so it counts as unreadable
    // text and never reaches the upper limit.
    const struct {
        const char* typed;
        int maximum;
    } rows[] = {
        {"50", 50}, {" 12 ", 12}, {"\t7\n", 7}, {"abc", 50},    {"", 50},       {"12abc", 50},
        {"-3", 1},  {"0", 1},     {"1", 1},     {"5000", 5000}, {"9999", 5000}, {"99999999999999999999", 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(CaptureProcedure::maximum(QString::fromUtf8(row.typed)), row.maximum);
    }
}

TEST(CaptureRules, PlayerName) {
    ComponentRegistry registry;
    sim::registerSamplePlayers(registry);
    // A slot name is completed only when a single registered player begins with it, spaces and
    // case aside. "Pig" becomes "Pigments", while "Kontakt" fits two players and stays as it is,
    // apart from the trimming. An unknown name such as "Serum" also comes back unchanged.
    const struct {
        const char* slot;
        const char* lecteur;
    } rows[] = {
        {"Kontakt 8", "Kontakt 8"},  // exactly one
        {" kontakt8 ", "Kontakt 8"}, // spaces and case ignored
        {"Kontakt", "Kontakt"},      // two begin alike
        {"  Kontakt ", "Kontakt"},   // trimmed
        {"Opus", "Opus"},            // one
        {"Serum", "Serum"},          // none
        {"Pig", "Pigments"},         // a beginning of one
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        EXPECT_EQ(CaptureProcedure::lecteur(QString::fromUtf8(row.slot), registry),
                  QString::fromUtf8(row.lecteur));
    }
    // Effects never count, only instruments.
    ComponentRegistry effects;
    sim::registerSystemEffects(effects);
    EXPECT_EQ(CaptureProcedure::lecteur(QStringLiteral("AUDelay"), effects), QStringLiteral("AUDelay"));
}

// The lines of an answer are the sound's name, the library folder, the loaded file, then the files
// of the folder. serie is the last part of the folder's path and reste holds what follows the
// loaded file: with A loaded among A, B and C, it is B and C. When the loaded file is missing from
// the list, the whole list is left to step through.
TEST(CaptureRules, KontaktList) {
    const QString lib = QStringLiteral("/Libraries/Strings Library");
    const QString a = lib + QStringLiteral("/Instruments/A.nki");
    const QString b = lib + QStringLiteral("/Instruments/B.nki");
    const QString c = lib + QStringLiteral("/Instruments/C.nki");
    struct Row {
        const char* why;
        std::optional<Answer> answer;
        bool list;
        std::optional<QString> serie;
        QStringList reste;
        std::optional<QString> nom;
    };
    const Row rows[] = {
        {"current first",
         Answer{true, {"01. A", lib, a, a, b, c}},
         true,
         QStringLiteral("Strings Library"),
         {b, c},
         QStringLiteral("A")},
        {"current last",
         Answer{true, {"C", lib, c, a, b, c}},
         true,
         QStringLiteral("Strings Library"),
         {},
         QStringLiteral("C")},
        {"current absent",
         Answer{true, {"X", lib, lib + "/X.nki", a, b}},
         true,
         QStringLiteral("Strings Library"),
         {a, b},
         QStringLiteral("X")},
        {"empty lines dropped",
         Answer{true, {"A", lib, a, "", a, "", b}},
         true,
         QStringLiteral("Strings Library"),
         {b},
         QStringLiteral("A")},
        {"one-character folder",
         Answer{true, {"A", "/", a, a, b}},
         true,
         std::nullopt,
         {b},
         QStringLiteral("A")},
        {"three lines", Answer{true, {"A", lib, a}}, false, std::nullopt, {}, QStringLiteral("A")},
        {"empty third line", Answer{true, {"A", lib, "", a}}, false, std::nullopt, {}, QStringLiteral("A")},
        {"empty first line",
         Answer{true, {"", lib, a, a}},
         true,
         QStringLiteral("Strings Library"),
         {},
         std::nullopt},
        {"an error", Answer{false, {"A", lib, a, a}}, false, std::nullopt, {}, std::nullopt},
        {"no answer", std::nullopt, false, std::nullopt, {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const auto got = CaptureProcedure::liste(row.answer);
        EXPECT_EQ(got.has_value(), row.list);
        if (got) {
            EXPECT_EQ(got->serie, row.serie);
            EXPECT_EQ(got->reste, row.reste);
        }
        // The name is checked in every row, with or without a list: an answer too short to give a
        // list still names its sound, and one with an empty first line gives a list but no name.
        EXPECT_EQ(CaptureProcedure::luaNameOf(row.answer), row.nom);
    }
}

// Only Kontakt, whatever its version or letter case, gets a second key, and only when the origin
// is exactly "liste" or contains "default view" in either case. The row with "listes" shows that
// the first test compares the whole text, and the Opus and Pigments rows that other players keep
// one key for both origins.
TEST(CaptureRules, ArrowKey) {
    const struct {
        const char* lecteur;
        const char* origine;
        const char* cle;
    } rows[] = {
        {"Kontakt 8", "liste", "Kontakt 8 (default view)"},
        {"Kontakt 8", "emplacement du rack (Default View)", "Kontakt 8 (default view)"},
        {"KONTAKT 7", "liste", "KONTAKT 7 (default view)"},
        {"Kontakt 8", "en-tête Kontakt", "Kontakt 8"},
        {"Kontakt 8", "", "Kontakt 8"},
        {"Kontakt 8", "listes", "Kontakt 8"},
        {"Opus", "liste", "Opus"},
        {"Pigments", "Default View", "Pigments"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lecteur);
        EXPECT_EQ(CaptureProcedure::cleFleche(QString::fromUtf8(row.lecteur), QString::fromUtf8(row.origine)),
                  QString::fromUtf8(row.cle));
    }
}

// Only 1 takes the singular, so a run that saved nothing reports "0 sounds". Without a vendor the
// path in the text goes straight from Patches to the player.
TEST(CaptureRules, EndTexts) {
    EXPECT_EQ(CaptureProcedure::endTitle(false), QStringLiteral("Capture done"));
    EXPECT_EQ(CaptureProcedure::endTitle(true), QStringLiteral("Capture stopped"));
    EXPECT_EQ(CaptureProcedure::endText(3, QStringLiteral("Native Instruments"), QStringLiteral("Kontakt 8")),
              QStringLiteral("3 sounds of Kontakt 8 saved in Logic’s Library: Patches ▸ Native Instruments ▸ "
                             "Kontakt 8."));
    EXPECT_EQ(CaptureProcedure::endText(1, {}, QStringLiteral("Opus")),
              QStringLiteral("1 sound of Opus saved in Logic’s Library: Patches ▸ Opus."));
    EXPECT_EQ(CaptureProcedure::endText(0, {}, QStringLiteral("Opus")),
              QStringLiteral("0 sounds of Opus saved in Logic’s Library: Patches ▸ Opus."));
}

// The label and the field share the middle line of the 26-point accessory: the field starts at 1
// and is 24 high, so its centre is 1 + 12 = 13. capture() recognises this alert by its 320 × 26
// size and writes into accessory 1, so a change of size or order must be made there too.
TEST(CaptureRules, TheConfirmation) {
    const Alert alert = CaptureProcedure::confirmation(QStringLiteral("Kontakt 8"));
    EXPECT_EQ(alert.message, QStringLiteral("Capture the sounds of Kontakt 8?"));
    EXPECT_EQ(alert.buttons, (QStringList{"Start", "Cancel"}));
    EXPECT_EQ(alert.accessorySize, QSizeF(320, 26));
    ASSERT_EQ(alert.accessories.size(), 2);
    const AlertAccessory& label = alert.accessories[0];
    const AlertAccessory& field = alert.accessories[1];
    EXPECT_EQ(label.text, QStringLiteral("Maximum number of sounds:"));
    EXPECT_EQ(label.frame.left(), 0);
    EXPECT_DOUBLE_EQ(label.frame.center().y(), 13);
    EXPECT_EQ(field.text, QStringLiteral("50"));
    EXPECT_TRUE(field.rightAligned);
    EXPECT_EQ(field.frame, QRectF(label.frame.right() + 8, 1, 70, 24));
    // Index 1 is the field, so the user can type the number at once.
    EXPECT_EQ(alert.firstResponder, 1);
}

// ---- Runs against the simulated Logic ----

ComponentDescription playerComponent(const QString& name) {
    for (const AudioComponentInfo& info : sim::samplePlayers())
        if (info.name == name) return info.description;
    // No match gives an empty description; build() passes it on for a track without an instrument.
    return {};
}

// The track "Strings" of Logic 13 selected, its instrument `plugin`, whose strip names the player's
// component; the rack read; the machine knows the sample players.
class CaptureProcedureTest : public test::RackSimTest {
protected:
    // The players go into the current registry, which outlives the fixture, so the destructor has
    // to take them out again.
    CaptureProcedureTest() {
        QDir().mkpath(env.folders().developer());
        sim::registerSamplePlayers(ComponentRegistry::current());
    }
    ~CaptureProcedureTest() override {
        // The two windows were built on logic and the installed rack on rack, so each goes before
        // what it uses. Leaving this to the members' own destructors would keep them alive until
        // after the players are unregistered.
        kontakt.reset();
        player.reset();
        rackInstalled.reset();
        rack.reset();
        logic.reset();
        sim::removeSamplePlayers(ComponentRegistry::current());
        GlobalMonitor::reset();
    }

    // options comes by value because browserLayout is forced on for each run, and the caller's own
    // copy stays as it was. Track numbers start at 1 here, so selected({1}) and setStrip(1, …)
    // both mean "Strings".
    void build(Language language, const QString& plugin, sim::LibraryOptions options = {}) {
        options.browserLayout = true;
        logic = sim::LogicBuilder()
                    .language(language)
                    .track(track(QStringLiteral("Strings"), {}, plugin))
                    .track(QStringLiteral("Bass"))
                    .selected({1})
                    .library(options)
                    .on(QStringLiteral("inspector"))
                    .version(QDir(env.root()).filePath(QStringLiteral("Applications/Logic Pro.app")),
                             QStringLiteral("13.0"))
                    .build();
        logic->model().tracks().setStrip(
            1, sim::PatchSaveSheet::stripOf(playerComponent(plugin), QStringLiteral("x")));
        rack = std::make_unique<Rack>();
        rackInstalled.emplace(*rack);
    }

    // A Kontakt library of `files` (".nki" names) with the first one loaded.
    void kontaktLibrary(const QStringList& files) {
        library = QDir(env.root()).filePath(QStringLiteral("Strings Library"));
        // The content is a placeholder; the tests depend on the names of the files and on their
        // being there.
        for (const QString& f : files)
            test::writeAll(
                QDir(library).filePath(QStringLiteral("Instruments/") + f + QStringLiteral(".nki")), "x");
        kontakt = std::make_unique<sim::KontaktWindow>(*logic, QStringLiteral("Strings"));
        kontakt->scripting.library = library;
        // The first name becomes the loaded file. The run then steps to the files after it in
        // alphabetical order, so callers that want the whole folder captured must put the
        // alphabetically first name in front.
        kontakt->scripting.load(
            QDir(library).filePath(QStringLiteral("Instruments/") + files.first() + QStringLiteral(".nki")));
        kontakt->redraw();
    }

    // Runs the capture; the user confirms with `typed` as the maximum and names the first sound
    // `firstName` when asked.
    void capture(const QString& typed = QStringLiteral("50"), const QString& firstName = {}) {
        // The old object must go first. Assigning the new one directly would construct it while
        // the old was still alive, and the old destructor would then run last.
        alerts.reset();
        // The returned value is the index of the button: in the confirmation 0 is Start and 1 is
        // Cancel. Other alerts get their first button.
        alerts = std::make_unique<ScopedAlerts>([this](const Alert& a) {
            return a.message.startsWith(QStringLiteral("Capture the sounds")) ? confirmAnswer : 0;
        });
        // The confirmation is known by its size, and its field comes after the label, hence index
        // 1. Another alert with accessories is taken to ask for the first sound's name, in its
        // first accessory; alerts without accessories are left alone.
        alerts->setAccessories([typed, firstName](const Alert& a, QList<AlertAccessory>& accessories) {
            if (a.accessorySize == QSizeF(320, 26))
                accessories[1].text = typed;
            else if (!accessories.isEmpty())
                accessories[0].text = firstName;
        });
        // The log is not emptied between runs. log() cuts it at this point, so each case reads
        // only its own lines.
        start = KontaktLecture::releve().size();
        // An exception becomes a test failure with the log beside it, and the code after it still
        // runs, so the caller can go on to its checks and the user's timer is ended in either
        // case.
        try {
            test::run(env.clock(), CaptureProcedure::executer());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << logText().toStdString();
        }
        // A showArrow() call still waiting on the clock now finds another generation and stops
        // scheduling itself.
        ++generation;
    }
    QStringList log() const { return KontaktLecture::releve().mid(start); }
    QString logText() const { return log().join(QLatin1Char('\n')); }
    // Each entry reads "message / informative"; the separator stays even when the second part is
    // empty, and the expected texts count on it.
    QStringList messages() const {
        QStringList out;
        for (const Alert& a : alerts->shown())
            out.append(a.message + QStringLiteral(" / ") + a.informative);
        return out;
    }
    // relative starts at the vendor, for example Native Instruments/Kontakt 8/Strings
    // Library/Cellos.patch. An empty one gives the Instrument folder itself.
    QString filed(const QString& relative) const {
        return QDir(CaptureSons::patchesFolder()).filePath(QStringLiteral("Instrument/") + relative);
    }
    // Every way out puts the shared state back to rest.
    void expectAtRest() const {
        EXPECT_FALSE(KontaktLecture::immediat());
        EXPECT_EQ(AutreAppli::occupe(), 0);
        EXPECT_FALSE(KontaktLecture::cadreLaisse().has_value());
        EXPECT_FALSE(CaptureSons::current().serieCapture.has_value());
        EXPECT_FALSE(CaptureSons::current().enCours());
        // A run that ends early may never have made the panel, so its visibility is checked only
        // if it exists.
        if (CapturePanel::panneau()) {
            EXPECT_FALSE(CapturePanel::panneau()->isVisible());
        }
    }
    // Presses the arrow whenever the capture shows its instruction, until the next case: the
    // monitor sees the press, and the player under it takes it.
    void userShowsArrow(QPointF at) { showArrow(at, ++generation); }
    void showArrow(QPointF at, int g) {
        env.clock().schedule(0.5, [this, at, g] {
            // The generation is checked before anything else, so a callback left from an earlier
            // case neither presses nor schedules the next one. Otherwise the chain repeats every
            // half second of simulated time.
            if (g != generation) return;
            if (CaptureSons::current().consigne()) {
                ++presses;
                GlobalMonitor::noteLeftPress(at);
                logic->model().click(at);
            }
            showArrow(at, g);
        });
    }

    // Each reading recognises the whole window: a small one keeps the many readings cheap.
    static constexpr QRectF smallPlayer{240, 160, 400, 200};

    std::unique_ptr<sim::SimulatedLogic> logic;
    std::unique_ptr<Rack> rack;
    std::optional<ScopedRack> rackInstalled;
    std::unique_ptr<sim::KontaktWindow> kontakt;
    std::unique_ptr<sim::ArrowPlayer> player;
    std::unique_ptr<ScopedAlerts> alerts;
    QString library;
    int confirmAnswer = 0;
    qsizetype start = 0;
    // Counts the presses of the simulated user only. The player's own presses() counts what
    // reaches its arrow, whether it comes from the user or from the capture.
    int presses = 0;
    int generation = 0;
    test::FreshCaptureSons m_capture;
};

// Four early ends, each of which must leave the shared state at rest. The alerts show how far the
// run came: without Logic or an instrument the confirmation never appears, while the missing
// window is noticed only after the user has confirmed.
TEST_F(CaptureProcedureTest, WaysOutBeforeTheFirstSound) {
    struct Case {
        const char* name;
        bool logicRuns;
        QString plugin;
        int answer; // to the confirmation
        bool windowOpens;
        QStringList messages;
    };
    const Case cases[] = {
        {"Logic not running", false, {}, 0, true, {"Capture Sounds / Logic Pro is not open."}},
        {"no instrument",
         true,
         {},
         0,
         true,
         {"Capture Sounds / Select in Logic the track of the instrument whose sounds you want to capture, "
          "then "
          "choose this menu again."}},
        {"cancelled", true, QStringLiteral("Opus"), 1, true, {"Capture the sounds of Opus? / "}},
        {"no window",
         true,
         QStringLiteral("Opus"),
         0,
         false,
         {"Capture the sounds of Opus? / ", "Capture Sounds / The window of Opus did not open. Open it in "
                                            "Logic, then choose this menu again."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared first in the body, so it is destroyed only after the resets at the end have
        // removed this case's rack and Logic.
        test::FreshLogicSession session;
        if (c.logicRuns) {
            sim::LibraryOptions options;
            build(Language::en, c.plugin, options);
            if (!c.windowOpens) {
                sim::PluginLook look;
                // The window is told never to open, so the run has to give up by itself and say
                // so, not wait for ever.
                look.opening = sim::PluginLook::Opening::never;
                logic->model().pluginWindows().setLook(c.plugin, look);
            }
        }
        confirmAnswer = c.answer;
        capture();
        QStringList got = messages();
        // Only the question of the confirmation is compared here, so its second part is cut away.
        // The other alerts are compared whole.
        for (QString& m : got)
            if (m.startsWith(QStringLiteral("Capture the sounds")))
                m = m.section(QStringLiteral(" / "), 0, 0) + " / ";
        EXPECT_EQ(got, c.messages) << logText().toStdString();
        if (c.name == QStringLiteral("no instrument")) {
            EXPECT_TRUE(log().contains(
                QStringLiteral("capture : pas d'instrument dans le rack (piste « Strings »)")));
        }
        expectAtRest();
        rackInstalled.reset();
        rack.reset();
        logic.reset();
    }
}

// Cellos is loaded at the start, which leaves two files after it, and the run ends when the folder
// does: three patches. The alerts follow the chosen interface language, while the lines of the
// report log stay French, as the English and Spanish runs below also show.
TEST_F(CaptureProcedureTest, ListModeStepsThroughTheLibrary) {
    UiLanguage::choose(QStringLiteral("fr"));
    build(Language::fr, QStringLiteral("Kontakt 8"));
    // Kontakt lists the folder's files in alphabetical order: the loaded one first.
    kontaktLibrary({"Cellos", "Violas", "Violins"});
    capture();
    const QString place = QStringLiteral("Native Instruments/Kontakt 8/Strings Library/");
    for (const char* name : {"Cellos", "Violas", "Violins"}) {
        SCOPED_TRACE(name);
        const QString nom = QString::fromUtf8(name);
        const QString package = filed(place + nom + QStringLiteral(".patch"));
        // A .patch is a folder, so a file inside it is looked for. The path also proves the order
        // of the levels: vendor, player, library, sound.
        EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral("/#Root.cst"))) << logText().toStdString();
        // Dressed as its family: its name, the family's colour and icon.
        const QString family = CaptureSons::famille(nom, QStringLiteral("Kontakt 8"));
        // Without a family the icon and colour compared below would say nothing about the
        // dressing, so the test stops here.
        ASSERT_FALSE(family.isEmpty());
        const auto data = readPlistFile(package + QStringLiteral("/data.plist"));
        ASSERT_TRUE(data.has_value());
        const PlistValue& channel = (*data)["channels"].at(0);
        EXPECT_EQ(channel["Channel_name"].toString(), nom);
        EXPECT_EQ(channel["Track_icon"].toInt64(), Classeur::icone(family));
        EXPECT_EQ(channel["Channel_seqColorIndex"].toInt64(), Classeur::couleur(family));
    }
    EXPECT_EQ(CaptureSons::current().nombre(), 3);
    EXPECT_TRUE(log().contains(QStringLiteral("capture Lua : « Cellos », banque ") + library +
                               QStringLiteral(", 2 instrument(s) après lui")))
        << logText().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("capture Lua : fin du dossier")));
    EXPECT_TRUE(log().contains(QStringLiteral("—— fin de capture : 3 son(s)")));
    ASSERT_FALSE(alerts->shown().isEmpty());
    EXPECT_EQ(alerts->shown().last().message, QStringLiteral("Capture terminée"));
    EXPECT_EQ(alerts->shown().last().informative,
              QStringLiteral(
                  "3 sons de Kontakt 8 enregistrés dans la Bibliothèque de Logic\u00a0: Patches ▸ Native "
                  "Instruments ▸ Kontakt 8."));
    expectAtRest();
}

// The user's press moves Opus from the first sound to the second; the capture's two clicks bring
// the third and then the first again, which ends the run. So the player counts 3 presses, of which
// the log shows 2 as clicks of the capture.
TEST_F(CaptureProcedureTest, ArrowModeAsksForTheArrowAndEndsBackAtTheFirstSound) {
    UiLanguage::choose(QStringLiteral("es"));
    build(Language::es, QStringLiteral("Opus"));
    sim::ArrowPlayer::Options options;
    options.plugin = QStringLiteral("Opus");
    options.frame = smallPlayer;
    options.sounds = {"Violins Long", "Violins Short", "Cellos Pizzicato"};
    options.arrow = sim::ArrowPlayer::Arrow::wraps;
    player = std::make_unique<sim::ArrowPlayer>(*logic, QStringLiteral("Strings"), options);
    // The arrow is stored outside the fixture. With one already remembered the capture would not
    // ask for it, and the user's part would go untested.
    NextSoundArrow::oublierFleche(QStringLiteral("Opus"));
    // The timer must be set before capture(), which does not return until the procedure has ended.
    userShowsArrow(player->arrowOnScreen());
    capture(QStringLiteral("50"), QStringLiteral("Violins Long"));
    ++generation;
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(NextSoundArrow::fleche(QStringLiteral("Opus")).has_value()) << "the arrow is remembered";
    for (const char* name : {"Violins Long", "Violins Short", "Cellos Pizzicato"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFileInfo::exists(
            filed(QStringLiteral("EastWest/Opus/") + QString::fromUtf8(name) + QStringLiteral(".patch"))))
            << logText().toStdString();
    }
    EXPECT_EQ(CaptureSons::current().nombre(), 3);
    EXPECT_TRUE(log().contains(QStringLiteral("capture : retour au premier son, fin")));
    // The user's press moved the player: the next sound is read without a click of the capture.
    EXPECT_EQ(player->presses(), 3);
    EXPECT_EQ(log().filter(QStringLiteral("capture : clic « suivant »")).size(), 2)
        << logText().toStdString();
    EXPECT_TRUE(log().filter(QStringLiteral("n'a pas changé")).isEmpty());
    ASSERT_FALSE(alerts->shown().isEmpty());
    EXPECT_EQ(alerts->shown().last().message, QStringLiteral("Captura terminada"));
    expectAtRest();
}

TEST_F(CaptureProcedureTest, ArrowModeOutcomes) {
    using Arrow = sim::ArrowPlayer::Arrow;
    struct Case {
        const char* name;
        Language language;
        QStringList sounds;
        Arrow arrow;
        // Number of first presses that the arrow takes without changing the sound. The player
        // still counts them, which is why one dead press turns 3 presses into 4.
        int deadPresses;
        std::optional<QPointF> remembered = {}; // the arrow known before the run
        bool userClicks;                        // the user shows the arrow when asked
        const char* typed;
        QStringList filedBefore = {};
        int nombre;
        QStringList lines = {};  // in the report log
        QStringList absent = {}; // not in it
        int userPresses;
        int arrowPresses; // the user's and the capture's
        const char* end;  // the last alert's message
        bool arrowKept;
    };
    const QString a = QStringLiteral("Violins Long"), b = QStringLiteral("Violins Short"),
                  c = QStringLiteral("Cellos Pizzicato");
    const QPointF arrow(0.8, 0.3);
    // The number in brackets counts the readings in a row that gave the same name. At 1 the arrow
    // is clicked again; at 2 the run must decide between the end of the list and a useless arrow.
    const QString unchanged1 = QStringLiteral("capture : le nom n'a pas changé après « suivant » (1)");
    const QString unchanged2 = QStringLiteral("capture : le nom n'a pas changé après « suivant » (2)");
    const QString forgotten = QStringLiteral("capture : flèche « suivant » de Opus oubliée (sans effet)");
    const QString taught = QStringLiteral("capture : nouvelle flèche « suivant » de Opus : 0.800 0.300");
    // After two unchanged names the list is over if three sounds were captured; with fewer, the
    // arrow is forgotten and asked for once more. With the arrow remembered at (0.3, 0.8) the
    // first two clicks miss the real one, so the player counts only the next three: the user's and
    // two of the capture. With an arrow that does nothing it counts four: two clicks, the user's
    // press, then one more click before the arrow is forgotten again.
    const Case cases[] = {
        {.name = "a maximum of 1: the arrow is still asked and remembered",
         .language = Language::en,
         .sounds = {a, b, c},
         .arrow = Arrow::advances,
         .deadPresses = 0,
         .userClicks = true,
         .typed = "1",
         .nombre = 1,
         .lines = {"flèche « suivant » de Opus : 0.800 0.300"},
         .userPresses = 1,
         .arrowPresses = 1,
         .end = "Capture done",
         .arrowKept = true},
        {.name = "no click when the arrow is first asked",
         .language = Language::en,
         .sounds = {a, b, c},
         .arrow = Arrow::advances,
         .deadPresses = 0,
         .userClicks = false,
         .typed = "50",
         .nombre = 1,
         .userPresses = 0,
         .arrowPresses = 0,
         .end = "Capture Sounds",
         .arrowKept = false},
        {.name = "a sound already filed is passed",
         .language = Language::en,
         .sounds = {a, b, c},
         .arrow = Arrow::wraps,
         .deadPresses = 0,
         .remembered = arrow,
         .userClicks = false,
         .typed = "50",
         .filedBefore = {b},
         .nombre = 2,
         .lines = {"« Violins Short » déjà capturé : passé", "capture : retour au premier son, fin"},
         .userPresses = 0,
         .arrowPresses = 3,
         .end = "Capture done",
         .arrowKept = true},
        {.name = "a name met again ends the list",
         .language = Language::en,
         .sounds = {a, b, c, b},
         .arrow = Arrow::advances,
         .deadPresses = 0,
         .remembered = arrow,
         .userClicks = false,
         .typed = "50",
         .nombre = 3,
         .lines = {"capture : « Violins Short » déjà capturé, fin de la liste"},
         .userPresses = 0,
         .arrowPresses = 3,
         .end = "Capture done",
         .arrowKept = true},
        {.name = "unchanged once: the arrow is clicked again",
         .language = Language::fr,
         .sounds = {a, b, c},
         .arrow = Arrow::wraps,
         .deadPresses = 1,
         .remembered = arrow,
         .userClicks = false,
         .typed = "50",
         .nombre = 3,
         .lines = {unchanged1, "capture : retour au premier son, fin"},
         .absent = {unchanged2},
         .userPresses = 0,
         .arrowPresses = 4,
         .end = "Capture terminée",
         .arrowKept = true},
        {.name = "unchanged twice after three sounds: the end of the list",
         .language = Language::es,
         .sounds = {a, b, c},
         .arrow = Arrow::advances,
         .deadPresses = 0,
         .remembered = arrow,
         .userClicks = false,
         .typed = "50",
         .nombre = 3,
         .lines = {unchanged1, unchanged2},
         .absent = {forgotten},
         .userPresses = 0,
         .arrowPresses = 4,
         .end = "Captura terminada",
         .arrowKept = true},
        {.name = "unchanged twice before three sounds: the arrow forgotten, asked again and shown",
         .language = Language::en,
         .sounds = {a, b, c},
         .arrow = Arrow::wraps,
         .deadPresses = 0,
         .remembered = QPointF(0.3, 0.8),
         .userClicks = true,
         .typed = "50",
         .nombre = 3,
         .lines = {unchanged2, forgotten, taught, "capture : retour au premier son, fin"},
         .userPresses = 1,
         .arrowPresses = 3,
         .end = "Capture done",
         .arrowKept = true},
        {.name = "an arrow that does nothing: forgotten, asked again once, forgotten again",
         .language = Language::fr,
         .sounds = {a, b, c},
         .arrow = Arrow::nothing,
         .deadPresses = 0,
         .remembered = arrow,
         .userClicks = true,
         .typed = "50",
         .nombre = 1,
         .lines = {forgotten, taught},
         .userPresses = 1,
         .arrowPresses = 4,
         .end = "Capture terminée",
         .arrowKept = false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::FreshLogicSession session;
        // A controller for this case alone, made current in place of the fixture's, so that the
        // sound count does not carry over from the previous case.
        test::FreshCaptureSons controller;
        // The player stands on logic and the installed rack on rack, so they are taken down in
        // this order before build() makes new ones.
        player.reset();
        rackInstalled.reset();
        rack.reset();
        logic.reset();
        presses = 0;
        // Patches filed by the previous case would be taken for sounds already captured, and the
        // run would pass them without counting.
        QDir(CaptureSons::patchesFolder()).removeRecursively();
        UiLanguage::choose(sim::languageCode(k.language));
        build(k.language, QStringLiteral("Opus"));
        sim::ArrowPlayer::Options options;
        options.plugin = QStringLiteral("Opus");
        options.frame = smallPlayer;
        options.sounds = k.sounds;
        options.arrow = k.arrow;
        // The real arrow sits at the same place in each case, the one the log prints as 0.800
        // 0.300 once the user has shown it.
        options.arrowAt = arrow;
        options.deadPresses = k.deadPresses;
        player = std::make_unique<sim::ArrowPlayer>(*logic, QStringLiteral("Strings"), options);
        // Forgetting comes first, as the previous case may have left its arrow stored; only then
        // is the one this case starts with put in.
        NextSoundArrow::oublierFleche(QStringLiteral("Opus"));
        if (k.remembered) NextSoundArrow::retenirFleche(QStringLiteral("Opus"), *k.remembered);
        // The package lies exactly where the run would file the sound, and that is what makes the
        // run pass it: with Violins Short there, only the two other sounds are saved and nombre is
        // 2.
        for (const QString& name : k.filedBefore)
            sim::PatchSaveSheet::writePackage(filed(QStringLiteral("EastWest/Opus")), name, {});
        // The position is read once, from the player just built, and used for each later press, so
        // this must come after the player is made.
        if (k.userClicks) userShowsArrow(player->arrowOnScreen());
        capture(QString::fromUtf8(k.typed), a);
        ++generation;
        EXPECT_EQ(CaptureSons::current().nombre(), k.nombre) << logText().toStdString();
        for (const QString& line : k.lines)
            EXPECT_TRUE(log().contains(line)) << line.toStdString() << "\n" << logText().toStdString();
        for (const QString& line : k.absent)
            EXPECT_FALSE(log().contains(line)) << line.toStdString();
        EXPECT_EQ(presses, k.userPresses);
        EXPECT_EQ(player->presses(), k.arrowPresses) << logText().toStdString();
        ASSERT_FALSE(alerts->shown().isEmpty());
        EXPECT_EQ(alerts->shown().last().message, QString::fromUtf8(k.end));
        EXPECT_EQ(NextSoundArrow::fleche(QStringLiteral("Opus")).has_value(), k.arrowKept);
        expectAtRest();
    }
}

TEST_F(CaptureProcedureTest, ListModeOutcomes) {
    struct Case {
        const char* name;
        QStringList files;             // the library's instrument files, the first one loaded
        QStringList filedBefore;       // sounds whose patch already lies where the run files it
        std::function<void()> counted; // at each change of the sound counter
        sim::LibraryOptions options;
        int nombre;
        QStringList lines;
        QStringList absent;
        QStringList messages; // the alerts after the confirmation
    };
    sim::LibraryOptions refused;
    // When the save writes no package, the run must end at the first sound: the count stays 0, and
    // an alert about the save takes the place of the usual report.
    refused.save.noPackage = true;
    const QStringList five = {"Altos", "Basses", "Cellos", "Harps", "Violins"};
    // Each case puts its count in front; the singular text below serves the run that ends with 1
    // sound.
    const QString report = QStringLiteral(
        " sounds of Kontakt 8 saved in Logic’s Library: Patches ▸ Native Instruments ▸ Kontakt 8.");
    const QString reportOne = QStringLiteral(
        " sound of Kontakt 8 saved in Logic’s Library: Patches ▸ Native Instruments ▸ Kontakt 8.");
    // With the three files after Altos deleted, Basses, Cellos and Harps fail as (1), (2) and (3),
    // which ends the run. When Logic quits after Basses, the three files left fail the same way,
    // and the title is still "Capture done" because nobody asked for a stop. "1 Altos" and "Altos"
    // give the same sound name, so the second is passed and Basses becomes number 2. A sound
    // already filed takes no number either: after Altos and Basses, Cellos is passed and Harps is
    // 3.
    const Case cases[] = {
        {"three failed loads in a row end the run",
         five,
         {},
         [this] {
             if (CaptureSons::current().nombre() != 1) return;
             // Violins stays on the disk, so a run that stops before it proves the limit of three
             // failures and not merely the end of the folder.
             for (const char* gone : {"Basses", "Cellos", "Harps"})
                 QFile::remove(QDir(library).filePath(QStringLiteral("Instruments/%1.nki").arg(gone)));
         },
         {},
         1,
         {"capture Lua : « Basses.nki » non chargé (1)", "capture Lua : « Harps.nki » non chargé (3)"},
         {"capture Lua : fin du dossier"},
         {QStringLiteral("Capture done / 1") + reportOne}},
        {"a name met before is passed with its load line only",
         {"1 Altos", "Altos", "Basses"},
         {},
         {},
         {},
         2,
         {"capture Lua : chargé « Altos »", "2. Basses → Basses.patch", "capture Lua : fin du dossier"},
         {"« Altos » déjà capturé : passé"},
         {QStringLiteral("Capture done / 2") + report}},
        {"a sound already filed is passed and not counted",
         five,
         {"Cellos"},
         {},
         {},
         4,
         {"« Cellos » déjà capturé : passé", "3. Harps → Harps.patch", "capture Lua : fin du dossier"},
         {},
         {QStringLiteral("Capture done / 4") + report}},
        {"stop from the menu",
         five,
         {},
         [] {
             // During a run, lancer() only raises the stop request, which the run obeys before it
             // saves a third sound. Hence the title "Capture stopped".
             if (CaptureSons::current().nombre() == 2) CaptureSons::current().lancer();
         },
         {},
         2,
         {"—— Capturer les sons : menu choisi (une capture est déjà en cours : arrêt demandé)"},
         {},
         {QStringLiteral("Capture stopped / 2") + report}},
        {"stop from the panel",
         five,
         {},
         [] {
             // With no panel or no such button this does nothing, and the case then fails on its
             // expected count of 2 instead of crashing.
             if (CaptureSons::current().nombre() != 2 || !CapturePanel::panneau()) return;
             if (auto* stop = CapturePanel::panneau()->findChild<QAbstractButton*>(QStringLiteral("stop")))
                 stop->click();
         },
         {},
         2,
         {"—— fin de capture : 2 son(s)"},
         {"capture Lua : fin du dossier"},
         {QStringLiteral("Capture stopped / 2") + report}},
        {"Logic quits after the second sound",
         five,
         {},
         [this] {
             // This ends the simulated application, not the C++ object, which stays valid for the
             // run and is reset by the next case.
             if (CaptureSons::current().nombre() == 2) logic->quit();
         },
         {},
         2,
         {"capture Lua : « Violins.nki » non chargé (3)", "—— fin de capture : 2 son(s)"},
         {},
         {QStringLiteral("Capture done / 2") + report}},
        {"the first save refused",
         five,
         {},
         {},
         refused,
         0,
         {},
         {},
         {"Capture Sounds / Logic did not save the patch. Check that "
          "the Library can be shown (Y key)."}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::FreshLogicSession session;
        test::FreshCaptureSons controller;
        kontakt.reset();
        rackInstalled.reset();
        rack.reset();
        logic.reset();
        // The library is written to the same folder in each case, so files left by the previous
        // one would join the list.
        QDir(env.root()).removeRecursively();
        QDir(CaptureSons::patchesFolder()).removeRecursively();
        build(Language::en, QStringLiteral("Kontakt 8"), k.options);
        kontaktLibrary(k.files);
        for (const QString& name : k.filedBefore)
            sim::PatchSaveSheet::writePackage(
                filed(QStringLiteral("Native Instruments/Kontakt 8/Strings Library")), name, {});
        // The connection below names no receiver object, so Qt calls the function directly inside
        // nombreChanged. Files vanish, a stop is asked or Logic quits right after a sound is
        // counted and before the next one is loaded.
        QMetaObject::Connection counting;
        if (k.counted)
            counting = QObject::connect(&CaptureSons::current(), &CaptureSons::nombreChanged, k.counted);
        capture();
        // A case without a callback leaves an empty connection here, for which disconnect does
        // nothing.
        QObject::disconnect(counting);
        EXPECT_EQ(CaptureSons::current().nombre(), k.nombre) << logText().toStdString();
        for (const QString& line : k.lines)
            EXPECT_TRUE(log().contains(line)) << line.toStdString() << "\n" << logText().toStdString();
        for (const QString& line : k.absent)
            EXPECT_FALSE(log().contains(line)) << line.toStdString();
        // The first alert is the confirmation and is left out; those after it must match in full
        // and in order.
        EXPECT_EQ(messages().mid(1), k.messages);
        expectAtRest();
    }
}

// A sound that cannot be filed does not end the run, unlike a save that Logic refuses. Both sounds
// are tried, each leaves its own line in the log, the count stays at 0 and the usual report still
// closes the run.
TEST_F(CaptureProcedureTest, AFailedFilingIsNotCounted) {
    build(Language::en, QStringLiteral("Kontakt 8"));
    kontaktLibrary({"Altos", "Basses"});
    // A file where the vendor's folder would go: nothing can be filed.
    QDir().mkpath(filed({}));
    test::writeAll(filed(QStringLiteral("Native Instruments")), "x");
    capture();
    EXPECT_EQ(CaptureSons::current().nombre(), 0);
    EXPECT_EQ(log().filter(QStringLiteral("capture : rangement impossible (")).size(), 2)
        << logText().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("—— fin de capture : 0 son(s)")));
    EXPECT_EQ(
        messages().last(),
        QStringLiteral("Capture done / 0 sounds of Kontakt 8 saved in Logic’s Library: Patches ▸ Native "
                       "Instruments ▸ Kontakt 8."));
    expectAtRest();
}

} // namespace
} // namespace vl
