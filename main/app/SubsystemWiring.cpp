/*
 * Ties the subsystems to the shell by storing lambdas as named commands, hooks and factories;
 * little runs here beyond handing over these callbacks and the library's address. A chosen command
 * later reaches its subsystem through the lambda stored under its name, so a name changed here
 * must change wherever the command is triggered. Lambdas that capture the program or a subsystem
 * do so by reference, so those objects must live as long as the callbacks can be called.
 */
#include "Program.h"
#include "Wiring.h"
#include "capturesons/CaptureProcedure.h"
#include "capturesons/CaptureSons.h"
#include "editor/EditorView.h"
#include "library/Library.h"
#include "projectwindows/ProjectWindows.h"
#include "rack/OpenAll.h"
#include "rack/Rack.h"
#include "recognition/AmeliorationVue.h"
#include "recognition/Archive.h"
#include "recognition/Rappel.h"
#include "rename/RenommageLogic.h"
#include "setup/AideVL.h"
#include "setup/Assistant.h"
#include "setup/Bienvenue.h"
#include "setup/Diagnostic.h"
#include "shell/SupportDiagnostic.h"
#include "shortcuts/VelmorShortCuts.h"

namespace vl {

void wireRecognition(Program& program) {
    // The improvement data: the window from the status menu and the reminder, which holds back
    // while an Automatic Rename runs; the archive lists the library's plug-ins.
    program.delegate().addCommand(QStringLiteral("partagerMesures"),
                                  [](QAction*) { Amelioration::ouvrir(false); });
    // Asks the rename engine each time the hook is called, so a rename started long after the
    // wiring still holds the reminder back.
    program.reminder().hooks().renommageEnCours = [&program] { return program.renommage().occupe(); };
    Amelioration::setLibrary(&program.library());
}

void wireCapture(Program& program) {
    // "Capture Sounds…": the capture's procedure, started by its engine (a second choice stops it).
    program.captureSons().executer = [] { return CaptureProcedure::executer(); };
    program.delegate().addCommand(QStringLiteral("capturerSons"),
                                  [&program](QAction*) { program.captureSons().lancer(); });
}

void wireRename(Program& program) {
    AppDelegate& shell = program.delegate();
    shell.addCommand(QStringLiteral("renommerDansLogic"),
                     [&renommage = program.renommage()](QAction*) { renommage.lancer(); });
    // Only the ProjectWindows reference is captured below; its rename and optimisation parts are
    // fetched when the command runs, not during the wiring.
    ProjectWindows& windows = program.projectWindows();
    shell.addCommand(QStringLiteral("renommerPistes"),
                     [&windows](QAction*) { windows.renommage().ouvrirManuel(); });
    shell.addCommand(QStringLiteral("optimiserProjet"),
                     [&windows](QAction*) { windows.optimisation().ouvrir(); });
}

void wireSetup(Program& program) {
    AppDelegate& shell = program.delegate();
    shell.addCommand(QStringLiteral("montrerAide"), [&aide = program.aide()](QAction*) { aide.montrer(); });
    shell.addCommand(QStringLiteral("montrerAssistant"),
                     [&assistant = program.assistant()](QAction*) { assistant.montrer(); });
    shell.addCommand(QStringLiteral("montrerBienvenue"),
                     [&bienvenue = program.bienvenue()](QAction*) { bienvenue.montrer(); });
    // The support report, with the shell's own lines.
    shell.addCommand(QStringLiteral("creerDiagnostic"),
                     [](QAction*) { Diagnostic::creer(SupportDiagnostic::collecter()); });
}

void wireShortcuts(Program& program) {
    VelmorShortCuts& shortcuts = program.shortcuts();
    // A factory, not a view: each call makes a new EditorView, and all of them work on the same
    // store and live objects.
    program.delegate().setEditorView(
        [&shortcuts] { return new EditorView(shortcuts.store(), shortcuts.live()); });
    // rack.tasks() is evaluated at each Open All, so the run gets the rack's tasks of that moment.
    shortcuts.runner().setOpenAll(
        [&rack = program.rack()](bool master) { return PluginOpener::openAll(master, rack.tasks()); });
}

} // namespace vl
