/*
 * Checks the display diagnostic, a French text report on Logic, the screens and the state of the
 * panels. The report combines what the workspace and the accessibility layer say with an Etat
 * filled in by the caller. The first tests compare its lines directly; the next ones show it as an
 * alert whose scripted answer, a button index, decides between copying the text, showing the
 * recorded files and closing. The last test goes through the delegate, which has to fill in the
 * Etat from its own switches and panels.
 */
#include "ShellFixture.h"

#include "core/Folders.h"
#include "desktop/Alerts.h"
#include "shell/DisplayDiagnostic.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

using namespace vl;

class DisplayDiagnosticTest : public ShellTest {
protected:
    // As constructed it means rack on, library off, not hidden by the user, pinned, and rack panel
    // not visible. Tests set just the members that differ.
    DisplayDiagnostic::Etat etat;
};

TEST_F(DisplayDiagnosticTest, TheLinesWithLogicRunningAndTwoScreens) {
    startLogic();
    // Has Logic in its name but another identifier: it belongs in the list of launched "Logic"
    // applications, yet must not be the one recognised. Finder, launched next, must not appear in
    // that list at all.
    workspace.workspace().launch(QStringLiteral("com.example.daw"), QStringLiteral("Logic Pro Helper"));
    workspace.workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    // The fractions show that sizes are cut and not rounded: 1728.6 is reported as 1728, where
    // rounding would give 1729.
    workspace.workspace().setScreens({{QStringLiteral("A"), QRectF(0, 0, 1728.6, 1117.2), {}, 2.0},
                                      {QStringLiteral("B"), QRectF(1728, 0, 2560, 1440), {}, 1.0}});
    etat.libraryOn = true;
    etat.rackMessage = QStringLiteral("Piste sélectionnée : Cordes");
    const QStringList lines = DisplayDiagnostic::lignes(etat);
    ASSERT_EQ(lines.size(), 11);
    // Just the fixed parts of the first line are compared, as the rest of it depends on the build
    // and the system. The other ten lines are compared whole.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("VelmorTarnly "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" · macOS ")));
    const QStringList rest = lines.mid(1);
    EXPECT_EQ(rest,
              (QStringList{
                  QStringLiteral("Autorisation d'accès (Accessibilité / Contrôle de l'appareil) : OUI"),
                  QStringLiteral("Applis « Logic » lancées : Logic Pro [com.apple.logic10], Logic Pro Helper "
                                 "[com.example.daw]"),
                  QStringLiteral("Logic reconnu : Logic Pro [com.apple.logic10]"),
                  QStringLiteral("Identifiant utilisé : com.apple.logic10"),
                  QStringLiteral("Fenêtres de Logic lues : 1 · à l'écran : oui"),
                  QStringLiteral("Appli au premier plan : Logic Pro [com.apple.logic10]"),
                  QStringLiteral("Rack activé : oui · bibliothèque : oui"),
                  QStringLiteral("Panneau masqué : non · figé : oui"),
                  QStringLiteral("Écrans : 1728×1117, 2560×1440"),
                  QStringLiteral("Rack : caché · message : Piste sélectionnée : Cordes"),
              }));
}

TEST_F(DisplayDiagnosticTest, TheLinesWithoutLogic) {
    ax::setProcessTrusted(false);
    workspace.workspace().launch(QStringLiteral("com.apple.finder"), QStringLiteral("Finder"));
    // An application with neither name nor identifier. It is launched last, so that last() finds
    // it further down.
    workspace.workspace().launch(QString(), QString());
    etat.rackOn = false;
    etat.hiddenByUser = true;
    etat.pinned = false;
    etat.rackVisible = true;
    const QStringList lines = DisplayDiagnostic::lignes(etat);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[1],
              QStringLiteral("Autorisation d'accès (Accessibilité / Contrôle de l'appareil) : NON"));
    EXPECT_EQ(lines[2], QStringLiteral("Applis « Logic » lancées : aucune"));
    EXPECT_EQ(lines[3], QStringLiteral("Logic reconnu : NON"));
    // Without Logic the window count is a dash, which keeps "no application to read" apart from a
    // count of zero.
    EXPECT_EQ(lines[5], QStringLiteral("Fenêtres de Logic lues : — · à l'écran : non"));
    EXPECT_EQ(lines[6], QStringLiteral("Appli au premier plan : Finder [com.apple.finder]"));
    EXPECT_EQ(lines[7], QStringLiteral("Rack activé : non · bibliothèque : non"));
    EXPECT_EQ(lines[8], QStringLiteral("Panneau masqué : oui · figé : non"));
    EXPECT_EQ(lines[10], QStringLiteral("Rack : visible · message : —"));

    // With the nameless application in front, the report puts a question mark in place of each
    // missing part.
    workspace.workspace()
        .application(workspace.workspace().runningApplications().last().processIdentifier())
        .activate();
    EXPECT_EQ(DisplayDiagnostic::lignes(etat)[6], QStringLiteral("Appli au premier plan : ? [?]"));
}

TEST_F(DisplayDiagnosticTest, CopyPutsTheReportWithoutTheTipOnThePasteboard) {
    startLogic();
    // The answer is the index of the button in the alert: 0 is "Copier", 1 "Montrer les relevés"
    // and 2 "Fermer".
    ScopedAlerts alerts([](const Alert&) { return 0; });
    DisplayDiagnostic::montrer(etat);
    ASSERT_EQ(alerts.shown().size(), 1);
    const Alert& alert = alerts.shown()[0];
    EXPECT_EQ(alert.message, QStringLiteral("Diagnostic d’affichage"));
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Copier"), QStringLiteral("Montrer les relevés"),
                                          QStringLiteral("Fermer")}));
    const QString report = DisplayDiagnostic::lignes(etat).join(QLatin1Char('\n'));
    // The tip is part of the alert's text but not of the copied report, so the two are compared
    // separately.
    EXPECT_EQ(alert.informative,
              report + QStringLiteral(
                           "\n\nAstuce : ouvre Logic avec un projet, clique dans sa fenêtre, puis rouvre "
                           "ce diagnostic."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), report);
}

TEST_F(DisplayDiagnosticTest, TheReadingsAreShownSelectedOrElseTheirFolderOpens) {
    // Returning true tells the caller that the files were revealed, so that opening the folder is
    // not needed as a fallback.
    Reveal::setHandler([](const QStringList&) { return true; });
    ScopedAlerts alerts([](const Alert&) { return 1; });
    DisplayDiagnostic::montrer(etat);
    // No recorded file exists yet, so there is nothing to select and the folder itself is opened.
    EXPECT_TRUE(Reveal::requests().isEmpty());
    ASSERT_EQ(workspace.workspace().openedURLs().size(), 1);
    EXPECT_EQ(workspace.workspace().openedURLs()[0], QUrl::fromLocalFile(env.folders().appData()));

    const QDir folder(env.folders().appData());
    QDir().mkpath(folder.path());
    // Created out of order and with a stranger among them: the request must leave out notes.txt
    // and name the two diagnostic files sorted, "fluidite" before "pause".
    for (const char* name : {"diagnostic-pause.txt", "notes.txt", "diagnostic-fluidite.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    DisplayDiagnostic::montrer(etat);
    ASSERT_EQ(Reveal::requests().size(), 1);
    EXPECT_EQ(Reveal::requests()[0], (QStringList{folder.filePath(QStringLiteral("diagnostic-fluidite.txt")),
                                                  folder.filePath(QStringLiteral("diagnostic-pause.txt"))}));
    // Still the one URL from the first round: once files can be selected, the folder is not opened
    // as well.
    EXPECT_EQ(workspace.workspace().openedURLs().size(), 1);
}

TEST_F(DisplayDiagnosticTest, TheMenuItemReportsTheDelegatesSwitchesAndItsRackColumn) {
    // With this key set, the launch does not count as a first one and the shortcut editor stays
    // closed.
    env.defaults().setValue(QStringLiteral("loginItemAsked"), true);
    env.defaults().setValue(QStringLiteral("libraryOn"), true);
    startLogic();
    launch();
    ScopedAlerts alerts([](const Alert&) { return 2; });
    QWidget rack;
    delegate->panels().rackPanel = &rack;
    // The pass makes the widget visible in its role as rack panel, and that visibility is what the
    // last line of the report must show.
    passes(1);
    delegate->perform(QStringLiteral("showDiagnostic"));
    ASSERT_EQ(alerts.shown().size(), 1);
    EXPECT_TRUE(
        alerts.shown()[0].informative.contains(QStringLiteral("Rack activé : oui · bibliothèque : oui")));
    EXPECT_TRUE(alerts.shown()[0].informative.contains(QStringLiteral("Rack : visible")));
}
