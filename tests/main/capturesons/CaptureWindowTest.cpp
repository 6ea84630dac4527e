/*
 * Runs the capture controller against a simulated Logic whose plug-in windows, Library save and
 * inspector can be made to misbehave, and checks which window, button and patch file it ends up
 * with. Tests on the fixture start with build, which replaces the simulator, the rack and the
 * controller together; window and save then run the controller's waiting steps on the test's
 * clock. Outcomes are read from returned values, from the simulator's model and from the lines
 * added to the KontaktLecture log. That log is shared, so a test notes its size before acting and
 * reads only what follows.
 */
#include "../rack/RackSimFixture.h"
#include "FreshCaptureSons.h"

#include "capturesons/CaptureSons.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/PatchTrackMaker.h"
#include "logic/PluginOpener.h"
#include "recognition/LireNom.h"

#include "sim/PatchSaveSheet.h"
#include "workspace/RunningApplication.h"

#include <QDir>
#include <QFileInfo>

namespace vl {
namespace {

using sim::Language;

// The two predicates are independent, so one text may satisfy both. Accents may be missing
// ("indicateur de bibliotheque" passes), but the wording counts: "Settings" alone is refused, and
// so is "A button: setting", where the same words come in another order.
TEST(CaptureWindowRules, SettingButtonsAndLibraryIndicators) {
    const struct {
        const char* text;
        bool setting;   // as a help text
        bool indicator; // as a description
    } cases[] = {
        {"Setting button: channel strip settings", true, false},
        {"Bouton Réglage : réglages de tranche", true, false},
        {"Botón Ajuste: ajustes de canal", true, false},
        {"Opens the Channel Strip Settings menu", true, false},
        {"Menu des réglages de tranche", true, false},
        {"Library indicator", false, true},
        {"Indicateur de la bibliothèque", false, true},
        {"indicateur de bibliotheque", false, true},
        {"Indicador de la biblioteca", false, true},
        {"Setting button, library indicator", true, true},
        {"Settings", false, false},
        {"A button: setting", false, false},
        {"Library", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The literals hold accented UTF-8 letters; decoded as Latin-1, "é" would become two
        // characters and the French and Spanish rows would test other words.
        EXPECT_EQ(CaptureSons::isSettingButton(QString::fromUtf8(c.text)), c.setting);
        EXPECT_EQ(CaptureSons::estIndicateur(QString::fromUtf8(c.text)), c.indicator);
    }
}

// The captured track "Strings" (Kontakt 8) selected in Logic 13, its rack read.
class CaptureWindowTest : public test::RackSimTest {
protected:
    // The installed scope was built on the rack, so it goes before the rack, and the rack goes
    // before the simulated Logic. The controller is a member and is destroyed after this body, so
    // it is still current during these resets. The recorded frame is static state and would reach
    // the next test if left set.
    ~CaptureWindowTest() override {
        rackInstalled.reset();
        rack.reset();
        logic.reset();
        KontaktLecture::setCadreLaisse(std::nullopt);
    }

    // May be called several times in one test, once per table row or language, and each call
    // discards all that the one before set up. Options come by value because the browser layout is
    // forced on here whatever the caller passed. The function returns void because ASSERT_TRUE
    // needs that.
    void build(Language language, sim::LibraryOptions options = {}, sim::PluginLook look = {}) {
        m_capture.reset();
        m_capture.emplace();
        KontaktLecture::setCadreLaisse(std::nullopt);
        // Tests that build in a loop save under the same name on each pass; emptying the folder
        // means a patch found afterwards was written by this pass.
        QDir(CaptureSons::patchesFolder()).removeRecursively();
        options.browserLayout = true;
        rackInstalled.reset();
        rack.reset();
        // Track 1 holds the instrument and is the one selected; "Bass" is a second track without
        // one. The look is tied to the plug-in by name, so this string must match the one given to
        // the track.
        logic = sim::LogicBuilder()
                    .language(language)
                    .track(track(QStringLiteral("Strings"), {}, QStringLiteral("Kontakt 8")))
                    .track(QStringLiteral("Bass"))
                    .selected({1})
                    .library(options)
                    .pluginLook(QStringLiteral("Kontakt 8"), look)
                    .on(QStringLiteral("inspector"))
                    .version(QDir(env.root()).filePath(QStringLiteral("Applications/Logic Pro.app")),
                             QStringLiteral("13.0"))
                    .build();
        // Has to follow the making of the new controller: set on the old one, the application
        // would be lost with it.
        CaptureSons::current().logic = std::make_shared<RunningApplication>(logic->application());
        rack = std::make_unique<Rack>();
        rackInstalled.emplace(*rack);
        rack->refresh();
        // Both window and save dereference the rack's instrument unchecked, so its presence is a
        // precondition settled here.
        ASSERT_TRUE(rack->instrument().has_value());
    }
    // Built from the process and window ids alone, so comparing two elements tells whether they
    // name the same window.
    ax::Element element(const sim::Window& w) const { return ax::Element::make(logic->pid(), w.id()); }
    // The instrument's window, on whichever strip: a save gives the track the sound's name.
    sim::Window* instrumentWindow() const {
        const QList<sim::Window*> open = logic->model().pluginWindows().windows();
        // Null when no plug-in window is open, which is why callers assert on it before
        // dereferencing. Taking the first is enough since these tests open a single instrument.
        return open.isEmpty() ? nullptr : open.first();
    }
    ax::Element window() {
        // The result converts to false when no window could be found or opened.
        return test::run(env.clock(), CaptureSons::current().fenetreInstrument(*rack, *rack->instrument()));
    }
    // The element is passed by reference because the save may close the window and reopen it; the
    // caller's variable then names the new one. The returned path is empty when no patch was
    // written.
    std::optional<QString> save(ax::Element& fenetre, const QString& nom) {
        PatchTrackMaker maker;
        return test::run(env.clock(), CaptureSons::current().enregistrerFenetreFermee(
                                          fenetre, *rack, *rack->instrument(), maker, nom));
    }
    // With 12 lines noted beforehand and 3 logged since, mid(12) yields those 3.
    QStringList since(qsizetype before) const { return KontaktLecture::releve().mid(before); }

    std::unique_ptr<sim::SimulatedLogic> logic;
    std::unique_ptr<Rack> rack;
    std::optional<ScopedRack> rackInstalled;
    // Made afresh by each `build`.
    std::optional<test::FreshCaptureSons> m_capture{std::in_place};
};

// Matched as a substring of the log lines, so it must follow the controller's wording. It is in
// French even when the simulated Logic runs in another language.
const char* const retry = "capture : fenêtre de l'instrument pas encore ouverte, 2e essai";

// The first wait outlasts a delay of 0.5 but not one of 4, which is what separates no retry from
// one. A window that never opens also costs a single retry, after which the result is an empty
// element.
TEST_F(CaptureWindowTest, TheInstrumentWindowFoundOrOpened) {
    struct Case {
        const char* name;
        double delay;
        sim::PluginLook::Opening opening;
        const char* title; // the window's own title when not the track's
        bool found;
        int retries;
    };
    const Case cases[] = {
        {"opened at once", 0, sim::PluginLook::Opening::button, "", true, 0},
        {"opened under the instrument's own name", 0.5, sim::PluginLook::Opening::button,
         "Kontakt 8 (Strings)", true, 0},
        {"opened after the first try", 4, sim::PluginLook::Opening::button, "", true, 1},
        {"never opens", 0, sim::PluginLook::Opening::never, "", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::PluginLook look;
        look.size = QSizeF(700, 450);
        look.openDelay = c.delay;
        look.opening = c.opening;
        look.title = QString::fromUtf8(c.title);
        build(Language::en, {}, look);
        // Noted after build, so that lines logged while setting up are not counted as retries.
        const qsizetype before = KontaktLecture::releve().size();
        const ax::Element w = window();
        EXPECT_EQ(bool(w), c.found);
        if (c.found) {
            ASSERT_NE(instrumentWindow(), nullptr);
            EXPECT_EQ(w, element(*instrumentWindow()));
        }
        EXPECT_EQ(since(before).filter(QString::fromUtf8(retry)).size(), c.retries);
    }
}

TEST_F(CaptureWindowTest, AWindowAlreadyOpenIsTakenWithoutTheRack) {
    build(Language::fr);
    // Opened straight in the model, past the rack, so the rack's open ID stays empty unless the
    // search goes through it.
    sim::Window& open =
        logic->model().pluginWindows().open(QStringLiteral("Strings"), QStringLiteral("Kontakt 8"));
    EXPECT_EQ(window(), element(open));
    EXPECT_FALSE(rack->openID().has_value()) << "the rack opened nothing";

    // Without Logic, nothing is looked for.
    CaptureSons::current().logic.reset();
    // The simulated window is still open at this point; the empty result comes from the missing
    // application alone.
    EXPECT_FALSE(window());
}

TEST_F(CaptureWindowTest, TheWalkTakesTheLeftMostSettingButton) {
    build(Language::es);
    const ax::Element project = element(*logic->model().mainWindow());
    const CaptureSons::Reglages inspector = CaptureSons::reglages(project);
    ASSERT_TRUE(inspector.settingButton.has_value());
    EXPECT_EQ(inspector.indicateurs, 1);

    // Two more Setting buttons: one further left wins; one at the same left edge met later does not.
    {
        // The views are added with the model's mutex held, and the block ends before the next walk
        // so that the walk starts with the mutex free.
        std::lock_guard guard(logic->model().mutex());
        sim::View& left = logic->model().mainWindow()->add(ax::role::kButton);
        left.help = QStringLiteral("Botón Ajuste");
        // If the inspector's button starts at 20, both new ones start at 10. The first wins since
        // 10 < 20; the second only ties and is passed over. Their tops, 700 and 760, tell which
        // was kept.
        left.frame = QRectF(inspector.settingButton->left() - 10, 700, 90, 18);
        sim::View& same = logic->model().mainWindow()->add(ax::role::kButton);
        same.help = QStringLiteral("Botón Ajuste");
        same.frame = QRectF(inspector.settingButton->left() - 10, 760, 90, 18);
        logic->model().touch();
    }
    const CaptureSons::Reglages more = CaptureSons::reglages(project);
    ASSERT_TRUE(more.settingButton.has_value());
    EXPECT_EQ(more.settingButton->topLeft(), QPointF(inspector.settingButton->left() - 10, 700));
}

TEST_F(CaptureWindowTest, ThePluginSettingsFocusIsTakenBackBeforeTheSave) {
    // The Library's focus lies on a plug-in setting: without the click beside the Setting button
    // the dialog would save an ".aupreset" and be cancelled.
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        test::FreshLogicSession session;
        sim::LibraryOptions options;
        options.save.aupreset = QStringLiteral("Preset 1");
        build(language, options);
        ax::Element fenetre = window();
        ASSERT_TRUE(fenetre);
        // A copy, because the save may overwrite the caller's element and the later comparison
        // needs the original.
        const ax::Element before = fenetre;
        const qsizetype start = KontaktLecture::releve().size();
        const auto written = save(fenetre, QStringLiteral("Violins: Long"));
        const QStringList lines = since(start);
        ASSERT_TRUE(written.has_value()) << lines.join('\n').toStdString();
        // A colon in the sound's name does not reach the file name: "Violins: Long" is saved as
        // "Violins - Long.patch".
        EXPECT_EQ(QFileInfo(*written).fileName(), QStringLiteral("Violins - Long.patch"));
        const CaptureSons::Reglages found = CaptureSons::reglages(element(*logic->model().mainWindow()));
        ASSERT_TRUE(found.settingButton.has_value());
        // The click lands 5 to the left of the button, at mid-height, and is logged without
        // decimals. For a button at left 40, top 700 and height 18, the line reads 35 and 709.
        EXPECT_TRUE(
            lines.contains(QStringLiteral("capture : focus de la Bibliothèque ramené sur Réglage (clic %1, "
                                          "%2, 1 indicateur(s))")
                               .arg(found.settingButton->left() - 5, 0, 'f', 0)
                               .arg(found.settingButton->center().y(), 0, 'f', 0)))
            << lines.join('\n').toStdString();
        EXPECT_EQ(logic->model().events().filter(QStringLiteral("library focus on the strip setting")).size(),
                  1);
        // The window stayed open: raised, kept, and no frame recorded.
        EXPECT_EQ(fenetre, before);
        EXPECT_FALSE(KontaktLecture::cadreLaisse().has_value());
        ASSERT_TRUE(CaptureSons::current().enteteCapture.has_value());
        // The save renames the track after the sound, yet the header kept for the capture still
        // carries the name the track had before.
        EXPECT_EQ(CaptureSons::current().enteteCapture->nom, QStringLiteral("Strings"));
    }
}

TEST_F(CaptureWindowTest, AWindowClosedByTheSaveIsReopenedAndRecorded) {
    sim::LibraryOptions options;
    options.save.closesPluginWindows = true;
    sim::PluginLook look;
    look.size = QSizeF(800, 500);
    build(Language::en, options, look);
    ax::Element fenetre = window();
    ASSERT_TRUE(fenetre);
    const ax::Element first = fenetre;
    const qsizetype start = KontaktLecture::releve().size();
    const auto written = save(fenetre, QStringLiteral("Cellos"));
    ASSERT_TRUE(written.has_value()) << since(start).join('\n').toStdString();
    ASSERT_NE(instrumentWindow(), nullptr)
        << since(start).join('\n').toStdString() << logic->model().events().join(" | ").toStdString();
    EXPECT_NE(fenetre, first) << "the caller's element names the reopened window";
    EXPECT_EQ(fenetre, element(*instrumentWindow()));
    ASSERT_TRUE(KontaktLecture::cadreLaisse().has_value());
    EXPECT_EQ(KontaktLecture::cadreLaisse()->size(), QSizeF(800, 500));

    // A save that writes nothing still brings the window back.
    sim::LibraryOptions failing = options;
    // The copy keeps closesPluginWindows on, so this save both closes the window and produces no
    // file.
    failing.save.noPackage = true;
    logic->model().library().setOptions(failing);
    // Cleared so that the last check proves this save recorded a frame, rather than finding the
    // one left by "Cellos".
    KontaktLecture::setCadreLaisse(std::nullopt);
    EXPECT_FALSE(save(fenetre, QStringLiteral("Basses")).has_value());
    ASSERT_NE(instrumentWindow(), nullptr);
    EXPECT_EQ(fenetre, element(*instrumentWindow()));
    EXPECT_TRUE(KontaktLecture::cadreLaisse().has_value());
}

TEST_F(CaptureWindowTest, NoHeaderToSelectIsLoggedAndLookedForAgain) {
    build(Language::en);
    ax::Element fenetre = window();
    // Order matters: the rack is refreshed while the track is still "Strings" and the rename comes
    // after. Renamed first, the refresh would pick up "Other" and the header would be found.
    logic->model().tracks().setSelection({});
    rack->refresh();
    // The rack still names "Strings"; rename the track so that no header carries that name.
    logic->model().tracks().rename(1, QStringLiteral("Other"));
    const qsizetype start = KontaktLecture::releve().size();
    // The returned path is ignored; only the log line and the absent header are under test.
    save(fenetre, QStringLiteral("Violas"));
    EXPECT_TRUE(since(start).contains(QStringLiteral("capture : en-tête de la piste introuvable")));
    EXPECT_FALSE(CaptureSons::current().enteteCapture.has_value());
}

} // namespace
} // namespace vl
