// The tool as a program: its console, its exit status, how it starts its children.
#include "BuiltPath.h"
#include "QtPrinters.h"
#include "SimuPatch.h"
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::SimuArticulation;
using test::SimuPatch;

// A status of -1 stands for a program that did not end by itself, which keeps a crash apart from
// the tool's own 0, 1 and 2.
struct Outcome {
    int status = -1;
    QStringList lines;
};

class EntryProcessTest : public test::EnvTest {
protected:
    // Starts a real process and blocks until it ends. The directory matters as much as the
    // arguments, because results go into the current folder or its "mesures" when no output folder
    // is named.
    Outcome runProgram(const QString& program, const QStringList& arguments, const QString& directory,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        QProcess process;
        // Error output is merged into standard output, so `lines` holds both and a test that
        // compares all of them also notices an unexpected message.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(directory);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(10000));
        process.closeWriteChannel(); // a closed standard input counts as a line
        // Two minutes leave room for a real measurement; an overrun is recorded as a failure here
        // and the outcome is still filled in.
        EXPECT_TRUE(process.waitForFinished(120000));
        Outcome outcome;
        outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.lines = QString::fromUtf8(process.readAll()).split(u'\n');
        // Text ending in a line break splits into one empty piece too many: "a\n" gives "a" and
        // "". One piece is removed, and blank lines inside the output stay, as the interactive
        // test looks for one.
        if (!outcome.lines.isEmpty() && outcome.lines.last().isEmpty()) outcome.lines.removeLast();
        return outcome;
    }
    Outcome runTool(const QStringList& arguments) {
        return runProgram(test::builtPath("VL_MESURE_EXE"), arguments, env.root());
    }
    QString path(const QString& relative) const { return QDir(env.root()).filePath(relative); }
};

// Status 1 is for arguments the tool cannot use, 2 for a patch it cannot measure and 0 for
// success. Comparing the complete list of lines also proves that nothing else was printed.
TEST_F(EntryProcessTest, StatusesAndTheirLines) {
    const Outcome usage = runTool({});
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.lines,
              QStringList{QStringLiteral("Utilisation : VelmorMesure /chemin/patch.patch [dossier_sortie]")});

    const Outcome missing =
        runTool({path(QStringLiteral("Absent.patch")), QStringLiteral("out"), QStringLiteral("--auto")});
    EXPECT_EQ(missing.status, 2);
    // Refused before anything is measured: nothing is kept awake, so nothing is said of it.
    EXPECT_EQ(missing.lines, QStringList{QStringLiteral("ERREUR : Le patch « %1 » n’existe pas.")
                                             .arg(path(QStringLiteral("Absent.patch")))});

    const Outcome version = runTool({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(
        version.lines,
        (QStringList{QStringLiteral("Option inconnue : « --version »"),
                     QStringLiteral("Utilisation : VelmorMesure /chemin/patch.patch [dossier_sortie]")}));

    const Outcome selfTest = runTool({QStringLiteral("--test")});
    EXPECT_EQ(selfTest.status, 0);
    // The engine's short test measures nothing either: one line, its own.
    ASSERT_EQ(selfTest.lines.size(), 1);
    // The exact level is left open; the prefix merely requires it to be below 1.
    EXPECT_TRUE(selfTest.lines[0].startsWith(QStringLiteral("test synthé Apple : niveau max 0.")));
}

TEST_F(EntryProcessTest, ThePatchAloneStartsInteractivelyAndWritesIntoTheCurrentFolder) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Seul");
    patch.articulations = {{QStringLiteral("A"), SimuArticulation::Switch::Key, 24, 127, 30}};
    const QString package = patch.write(path(QStringLiteral("patches")));
    QDir().mkpath(path(QStringLiteral("ici")));
    // Neither `--auto` nor a folder is given, so the tool asks for Enter. The input closed by
    // runProgram answers it, without which the run would wait until the time limit.
    const Outcome run = runProgram(test::builtPath("VL_MESURE_EXE"), {package}, path(QStringLiteral("ici")));
    EXPECT_EQ(run.status, 0) << run.lines.join(u'\n').toStdString();
    const QStringList interactive{
        QString(),
        QStringLiteral(">>> Quand SINE est prêt (et la sortie son réglée), clique dans cette "
                       "fenêtre du Terminal et appuie sur Entrée."),
        QStringLiteral("Départ dans 5 s…")};
    // The prompt begins with a blank line, and the first one in the output marks where the three
    // lines to compare start. A null QString equals an empty one, so the search finds it.
    EXPECT_EQ(run.lines.mid(run.lines.indexOf(QString()), 3), interactive);
    EXPECT_EQ(run.lines.filter(QStringLiteral("Veille non empêchée")).size(), 1);
    EXPECT_FALSE(run.lines.join(u'\n').contains(QStringLiteral("Chargement")));
    EXPECT_EQ(run.lines.last(), QStringLiteral("Résultats : ") + path(QStringLiteral("ici/Seul.json")));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("ici/Seul.json"))));
}

// Guards the start of the children: the tool started by its bare name through PATH must still find
// itself.
TEST_F(EntryProcessTest, TheBatchStartedThroughPathStartsItsChildren) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Lot");
    patch.articulations = {{QStringLiteral("A"), SimuArticulation::Switch::Key, 24, 127, 30}};
    patch.write(path(QStringLiteral("Music/Audio Music Apps/Patches/Instrument/Vendeur/Cordes")));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The library is looked for under HOME, so it has to point at the folder the patch was just
    // written to.
    environment.insert(QStringLiteral("HOME"), env.root());
    // The built tool's folder goes in front, so that it is found before any installed copy; the
    // rest of PATH is kept for the shell.
    environment.insert(QStringLiteral("PATH"), QFileInfo(test::builtPath("VL_MESURE_EXE")).absolutePath() +
                                                   u':' + environment.value(QStringLiteral("PATH")));
    // The shell looks the name up and passes it on without a folder. The children here are real
    // processes, so a tool unable to work out its own path would report one error instead of one
    // measured patch.
    const Outcome batch =
        runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("VelmorMesure --tout")},
                   env.root(), environment);
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.lines.last(),
              QStringLiteral("Terminé : 1 mesurés, 0 en erreur, 0 patches Kontakt sautés."))
        << batch.lines.join(u'\n').toStdString();
    // With no folder after `--tout`, the results go to "mesures" in the working directory.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("mesures/Lot.json"))));
}

} // namespace
} // namespace vl
