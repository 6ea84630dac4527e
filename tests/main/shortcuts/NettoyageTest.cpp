// Logic's Clean Up command behind the program's confirmation.
#include "SimFixture.h"

#include "desktop/Alerts.h"
#include "shortcuts/AlerteNettoyage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

using namespace vl;
using sim::Language;

namespace {
// Builds a catalogue entry from a path and an enabled state. The other two members stay empty,
// since the choice tested here depends on the paths.
MenuNode node(const QStringList& path, bool enabled = true) {
    return MenuNode{path, {}, enabled, {}};
}
// A file that cannot be opened reads as empty text, so callers see a missing report as a failed
// comparison.
QString text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

// choisir works on a plain catalogue, so no Logic is needed. An entry under Project Management
// wins over an earlier match elsewhere; failing that, the first match anywhere is taken. The title
// must begin with the word, which is why "Nettoyer les fichiers" matches and "Then Clean Up" does
// not.
TEST(NettoyageChoice, FindsCleanUpInThreeLanguagesAndOtherLayouts) {
    const struct {
        const char* name;
        QList<MenuNode> catalogue;
        int gestion;
        QStringList chosen; // empty: none
    } cases[] = {
        {"English",
         {node({"File", "Project Management", "Consolidate…"}),
          node({"File", "Project Management", "Clean Up…"})},
         2,
         {"File", "Project Management", "Clean Up…"}},
        {"French",
         {node({"Fichier", "Gestion de projet", "Nettoyer..."})},
         1,
         {"Fichier", "Gestion de projet", "Nettoyer..."}},
        {"Spanish",
         {node({"Archivo", "Gestión de proyectos", "Limpiar…"})},
         1,
         {"Archivo", "Gestión de proyectos", "Limpiar…"}},
        {"another layout: anywhere in the catalogue",
         {node({"Edit", "Clean Up Selection"}), node({"File", "Project", "Clean Up…"})},
         0,
         {"Edit", "Clean Up Selection"}},
        {"Project Management first, even after another match",
         {node({"Edit", "Clean Up Selection"}), node({"File", "Project Management", "Clean Up…"})},
         1,
         {"File", "Project Management", "Clean Up…"}},
        {"two candidates: the first in catalogue order",
         {node({"Fichier", "Gestion de projet", "Nettoyer les fichiers"}),
          node({"Fichier", "Gestion de projet", "Nettoyer…"})},
         2,
         {"Fichier", "Gestion de projet", "Nettoyer les fichiers"}},
        {"the word must begin the title", {node({"File", "Project Management", "Then Clean Up"})}, 1, {}},
        {"nothing", {node({"File", "Save"})}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Nettoyage::Choice choice = Nettoyage::choisir(c.catalogue);
        // gestion counts the entries of the Project Management menu whether or not they match:
        // "Then Clean Up" gives 1 with nothing chosen, and "Clean Up Selection" under Edit is
        // chosen with a count of 0.
        EXPECT_EQ(choice.gestion.size(), c.gestion);
        EXPECT_EQ(choice.choisi ? choice.choisi->path : QStringList(), c.chosen);
    }
}

// The recorded question (asked, answer, frontWhenAsked) and the simulated Logic come from the base
// fixture, so the tests steer the confirmation without opening a box.
class NettoyageTest : public ShortcutsSimTest {
protected:
    // Runs the command through the engine, as a button would. The first value tells failure from
    // success, and a cancelled question counts as success; the second is the message for the user.
    std::pair<bool, QString> lancer() { return engine().nettoyage().lancer(); }
};

// The front changes hands twice: this program must be in front while the question is asked, and
// Logic must be active again by the time its command has been pressed.
TEST_F(NettoyageTest, ContinuePressesLogicsCommandInEachLanguage) {
    const RunningApplication program = launchProgram();
    for (Language language : sim::allLanguages) {
        SCOPED_TRACE(sim::languageCode(language).toStdString());
        // Declared before the simulated Logic so that it is destroyed after it; each language then
        // starts from a session of its own.
        test::FreshLogicSession session;
        // The fixture lives through the whole loop, so without this reset the count would add up
        // over the languages and the check for exactly one question would fail from the second on.
        asked = 0;
        auto l = logic(language);
        EXPECT_EQ(lancer(), std::make_pair(true, QString("Logic is showing the list of files to delete.")));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(frontWhenAsked, program.processIdentifier()) << "the alert comes in front of Logic";
        EXPECT_TRUE(l->application().isActive());
        // The simulation records commands by identifier rather than by title, so one expected
        // value serves all languages.
        EXPECT_EQ(l->pressed(), QStringList{"file.pm.cleanUp"});
    }
}

TEST_F(NettoyageTest, CancelPressesNothingAndGivesLogicBackTheFront) {
    launchProgram();
    auto l = logic();
    answer = false;
    EXPECT_EQ(lancer(), std::make_pair(true, QString("Clean up cancelled.")));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(l->pressed().isEmpty());
    EXPECT_TRUE(l->application().isActive());
}

// The state of the command is checked before the question: a user must not confirm a deletion that
// then cannot start. Hence each refusal comes back as false, with its reason and no question
// asked.
TEST_F(NettoyageTest, RefusesWithoutAskingWhenTheCommandCannotRun) {
    const struct {
        const char* name;
        // A function rather than a ready object, so that each Logic is built inside the loop,
        // after its fresh session, and only one exists at a time.
        std::function<std::unique_ptr<sim::SimulatedLogic>()> make;
        QString message;
    } cases[] = {
        {"greyed out", [] { return sim::LogicBuilder().disabled("file.pm.cleanUp").build(); },
         "“Clean Up” is greyed out: save the project first."},
        {"missing", [] { return sim::LogicBuilder().missing("file.pm.cleanUp").build(); },
         "“Clean Up” command not found in File ▸ Project Management."},
        {"Logic not running", [] { return nullptr; }, "Logic is not open."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshLogicSession session;
        asked = 0;
        auto l = c.make();
        EXPECT_EQ(lancer(), std::make_pair(false, c.message));
        EXPECT_EQ(asked, 0);
        // Null in the case where Logic is not running, so there is no record of presses to look
        // at.
        if (l) {
            EXPECT_TRUE(l->pressed().isEmpty());
        }
    }
}

TEST_F(NettoyageTest, WritesTheDeveloperDiagnosticOnlyInTheDeveloperFolder) {
    const QString file = QDir(env.folders().developer()).filePath("diagnostic-nettoyage.txt");
    {
        auto l = logic(Language::fr);
        lancer();
        // The first run finds no developer folder and must not create the file. The folder is made
        // only afterwards, so its presence alone turns the report on.
        EXPECT_FALSE(QFile::exists(file));
        QDir().mkpath(env.folders().developer());
        // Changed between the two runs, so the greyed mark expected below shows that the report
        // gives the state of the menu at the time of the second run.
        l->model().setEnabled("file.pm.consolidate", false);
        lancer();
        const QStringList lines = text(file).split('\n');
        // Guards the indexing below: a missing report splits into a single empty line and would
        // otherwise be read past its end.
        ASSERT_GE(lines.size(), 5);
        EXPECT_TRUE(lines[0].startsWith("Nettoyage — 20"));
        // The time itself cannot be predicted, so the line is checked by its length against the
        // pattern and by the "20" that opens the year.
        EXPECT_EQ(lines[0].size(), QString("Nettoyage — yyyy-MM-dd HH:mm:ss").size());
        EXPECT_EQ(lines[1], "Commande retenue : Fichier ▸ Gestion de projet ▸ Nettoyer…");
        EXPECT_EQ(lines[2], "");
        EXPECT_EQ(lines[3], "Menu Gestion de projet :");
        // Looked up anywhere in the report, because the order and number of the other entries in
        // the menu are of no concern here.
        EXPECT_TRUE(lines.contains("  Fichier ▸ Gestion de projet ▸ Nettoyer…"));
        EXPECT_TRUE(lines.contains("  Fichier ▸ Gestion de projet ▸ Consolider…  (grisé)"));
    }
    auto missing = sim::LogicBuilder().missing("file.projectManagement").build();
    lancer();
    // The second line already names the missing command, so the new report has replaced the
    // earlier one instead of being added after it. value(1) gives an empty string if the line does
    // not exist.
    EXPECT_EQ(text(file).split('\n').value(1), "Commande retenue : aucune")
        << "written also when nothing is found";
}

// A cancelled Clean Up used to leave this program in front while the macro went on.
TEST_F(NettoyageTest, AMacroGoesOnInLogicAfterTheAlert) {
    launchProgram();
    auto l = logic();
    const Raccourci cleanup("Clean", Raccourci::Kind::cleanup);
    const Raccourci all("Tout", Raccourci::Kind::keys, {}, 0, 0x100000, "⌘A");
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        answer = confirm;
        // The record of presses grows over both passes. Remembering its size lets mid() below pick
        // out what this macro pressed: from 0 on the first pass and from 1 on the second.
        const auto before = l->pressed().size();
        engine().runner().run(
            Raccourci("Macro", Raccourci::Kind::sequence, {}, 0, 0, {}, {cleanup, all}, 0.1));
        // The steps are spaced by the macro's delay on the test clock, so nothing after a wait
        // happens until that clock is moved.
        env.clock().runAll();
        EXPECT_TRUE(engine().live().flashOK());
        EXPECT_EQ(engine().live().status(), "");
        QStringList expected{"edit.select.all"};
        // Select All is expected either way; confirming only adds the Clean Up command in front of
        // it. Cancelling therefore does not stop the macro.
        if (confirm) expected.prepend("file.pm.cleanUp");
        EXPECT_EQ(l->pressed().mid(before), expected);
    }

    // Should anything else come in front meanwhile, the key step refuses.
    answer = false;
    InProcessWorkspace::current().launch("com.apple.finder", "Finder");
    engine().runner().run(Raccourci("Macro", Raccourci::Kind::sequence, {}, 0, 0, {},
                                    {all, Raccourci("Finder", Raccourci::Kind::keys, {}, 0, 0x100000, "⌘A")},
                                    0.1));
    // With 0.1 between steps, 0.05 falls after the first key step and before the second. Finder
    // comes in front in that gap, and the next advance carries the macro past its second step,
    // which the error names.
    env.clock().advance(0.05);
    Workspace::current().runningApplications("com.apple.finder").first().activate();
    env.clock().advance(0.5);
    EXPECT_FALSE(engine().live().flashOK());
    EXPECT_EQ(engine().live().status(), "Step 2: Logic is not in front: the keys were not sent.");
}

TEST_F(NettoyageTest, TheAlertAsksInEnglishWithContinueAndCancel) {
    // This test needs the real box, which is otherwise not shown without a screen. The guard puts
    // the former setting back however the test ends, so that later tests do not block on a box.
    const bool wasShown = Alerts::setShownOffscreen(true);
    const auto restore = qScopeGuard([wasShown] { Alerts::setShownOffscreen(wasShown); });
    for (const char* button : {"Continue", "Cancel"}) {
        SCOPED_TRACE(button);
        QString shown;
        // Queued before the call because demander() blocks until the box closes; the callback then
        // runs inside the box's own event loop, reads the texts and clicks the button.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            // The default button and the escape button are part of the joined text, so the
            // comparison below also fixes that Return continues and Escape cancels.
            shown = box->text() + "|" + box->informativeText() + "|" + box->defaultButton()->text() + "|" +
                    qobject_cast<QPushButton*>(box->escapeButton())->text();
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            for (QAbstractButton* b : box->buttons())
                if (b->text() == button) b->click();
        });
        EXPECT_EQ(AlerteNettoyage::demander(), QString(button) == "Continue");
        EXPECT_EQ(
            shown,
            "You are about to delete unused audio files|Audio files in the project folder that are no "
            "longer used by any region will be permanently deleted from disk.\n\nLogic will first show "
            "the list of files: you can still untick them or cancel.\n\nSave the project first.|Continue|"
            "Cancel");
    }
}

TEST_F(NettoyageTest, WithNoScreenTheAlertCancelsWithoutABox) {
    bool boxShown = false;
    // Should a box appear all the same, the callback closes it, so the test fails instead of
    // waiting for a user.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxShown = true;
            box->close();
        }
    });
    EXPECT_FALSE(AlerteNettoyage::demander());
    // Gives the timer its turn in case demander() ran no event loop. It must fire before the test
    // returns, as it writes to a local variable by reference.
    QCoreApplication::processEvents();
    EXPECT_FALSE(boxShown);
}
