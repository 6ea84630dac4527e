/*
 * Runs the tool's `--tout` pass over a made-up patch library and checks which patches are
 * measured, in what order, and what is left on disk for a later pass. Tests write patches with
 * addPatch, may replace the child processes through fakeChildren, then call runTool and compare
 * the printed lines, the result files and the list in `_echecs.txt`. Faked children report into
 * the fixture's shared `children` log, which keeps growing until a test clears it. Where
 * fakeChildren is not called, the fixture's own launcher is used.
 */
#include "Batch.h"
#include "MesureTestEnv.h"
#include "QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace vl {
namespace {

using test::SimuArticulation;
using test::SimuPatch;

// A child of the batch that does what it is told: succeed (writing its result file), fail, or hang
// until it is killed.
class FakeChild final : public ChildProcess {
public:
    enum class Mode { Succeed, Fail, Hang };
    struct Log {
        QStringList started;
        int terminated = 0;
        int killed = 0;
    };
    FakeChild(Mode mode, Log& log) : m_mode(mode), m_log(log) {}

    // Expects the patch path first and the output folder second, as the batch passes them. Success
    // leaves a `{}` file under the name Batch::resultFile gives for that patch, so a later pass
    // over the same folder can find it.
    bool start(const QString&, const QStringList& arguments, QString*) override {
        m_log.started << arguments.join(u' ');
        if (m_mode == Mode::Succeed) {
            QDir().mkpath(arguments[1]);
            QFile result(QDir(arguments[1]).filePath(Batch::resultFile(arguments[0])));
            result.open(QIODevice::WriteOnly);
            result.write("{}");
        }
        // A child that succeeds or fails has already ended when start returns; a hanging one stays
        // running until kill.
        m_running = m_mode == Mode::Hang;
        return true;
    }
    bool isRunning() const override { return m_running; }
    // Returns at once, so a hanging child costs the test no real time.
    void waitForFinished(double) override {}
    int exitStatus() const override {
        // 0 means success and 2 failure. A hanging child gives -1 both while it runs and after it
        // has been killed.
        return m_running ? -1 : m_mode == Mode::Succeed ? 0 : m_mode == Mode::Fail ? 2 : -1;
    }
    // Counts the request but leaves the child running, so the batch has to go on to kill to be rid
    // of it.
    void terminate() override { ++m_log.terminated; }
    void kill() override {
        ++m_log.killed;
        m_running = false;
    }

private:
    Mode m_mode;
    // A reference to the fixture's log, because the counts must still be readable after the batch
    // has destroyed the child.
    Log& m_log;
    bool m_running = false;
};

class BatchTest : public test::MesureTest {
protected:
    // Has to match the place where the tool looks for the library, below the test's home folder.
    QString root() const { return path(QStringLiteral("Music/Audio Music Apps/Patches/Instrument")); }

    // A patch of the library under `folder`, measurable or failing (its state names no instrument).
    QString addPatch(const QString& folder, const QString& name, bool works = true, bool withSet = true,
                     const QByteArray& player = {}, std::optional<int> icon = std::nullopt) {
        SimuPatch patch;
        patch.nom = name;
        patch.withSet = withSet;
        patch.trackIcon = icon;
        patch.rootPrefix = player;
        patch.articulations = {{QStringLiteral("A"), SimuArticulation::Switch::Key, 24, 127, 20}};
        if (!works) patch.manufacturer = fourCharCode("None");
        return patch.write(QDir(root()).filePath(folder));
    }

    // Children are faked: `mode` tells each patch's fate.
    void fakeChildren(std::function<FakeChild::Mode(const QString& patch)> mode) {
        // `mode` is captured by copy because the launcher outlives this call. Whatever a test's
        // own callback captures by reference must live until its last runTool.
        mesure.launcher = [this, mode] {
            // The patch is known only at start; the child decides then.
            struct Deferred final : ChildProcess {
                Deferred(std::function<FakeChild::Mode(const QString&)> m, FakeChild::Log& l)
                    : mode(std::move(m)), log(l) {}
                bool start(const QString& p, const QStringList& a, QString* e) override {
                    child = std::make_unique<FakeChild>(mode(a[0]), log);
                    return child->start(p, a, e);
                }
                // May be asked before start, when there is no inner child yet. The other calls
                // below use `child` directly and so need start to have run.
                bool isRunning() const override { return child && child->isRunning(); }
                void waitForFinished(double s) override { child->waitForFinished(s); }
                int exitStatus() const override { return child->exitStatus(); }
                void terminate() override { child->terminate(); }
                void kill() override { child->kill(); }
                std::function<FakeChild::Mode(const QString&)> mode;
                FakeChild::Log& log;
                std::unique_ptr<FakeChild> child;
            };
            return std::unique_ptr<ChildProcess>(std::make_unique<Deferred>(mode, children));
        };
    }

    QString readText(const QString& file) const {
        QFile f(file);
        // Gives an empty string for a file that cannot be opened, so an expectation of empty text
        // would not tell a missing file from an empty one.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    FakeChild::Log children;
};

// B comes before A because of the player planted in it, not because of its name. C has no
// articulation set and gets in through icon 12; D, with icon 5, stays out, and so does E, which
// lies in "Mes Track Stacks". That leaves five patches: B, A, F, K and C.
TEST_F(BatchTest, MeasuresTheLibraryInItsOrderAndResumes) {
    const QString sine =
        addPatch(QStringLiteral("Vendeur/Cordes"), QStringLiteral("B"), true, true, "SINE Player");
    const QString a = addPatch(QStringLiteral("Vendeur/Cordes"), QStringLiteral("A"));
    const QString f = addPatch(QStringLiteral("Vendeur/Cordes"), QStringLiteral("F"), false);
    const QString k =
        addPatch(QStringLiteral("Vendeur/Kontakt"), QStringLiteral("K"), true, true, "Kontakt 7");
    const QString c = addPatch(QStringLiteral("Vendeur/Cuivres"), QStringLiteral("C"), true, false, {}, 12);
    addPatch(QStringLiteral("Vendeur/Cuivres"), QStringLiteral("D"), true, false, {}, 5);
    addPatch(QStringLiteral("Vendeur/Mes Track Stacks"), QStringLiteral("E"));
    const QString out = path(QStringLiteral("lot"));

    // The direct call below goes round runTool, so the options are put in place by hand.
    mesure.arguments = {QStringLiteral("VelmorMesure"), QStringLiteral("--tout"), out,
                        QStringLiteral("--icones=12")};
    EXPECT_EQ(VelmorMesure::patchesAvecArticulations(root()), (std::vector<QString>{sine, a, f, k, c}));

    EXPECT_EQ(runTool({QStringLiteral("--tout"), out, QStringLiteral("--icones=12")}), 0);
    EXPECT_EQ(lines.first(), QStringLiteral("5 patches à mesurer (ceux déjà mesurés sont sautés)"));
    // Number 4 is absent: K is skipped without a heading but keeps its place in the count, so C is
    // still 5 of 5.
    EXPECT_EQ(linesStartingWith(QStringLiteral("===")),
              (QStringList{QStringLiteral("=== [1/5] Vendeur/Cordes/B.patch"),
                           QStringLiteral("=== [2/5] Vendeur/Cordes/A.patch"),
                           QStringLiteral("=== [3/5] Vendeur/Cordes/F.patch"),
                           QStringLiteral("=== [5/5] Vendeur/Cuivres/C.patch")}));
    // The three totals add up to the five patches: B, A and C measured, F failed, K skipped.
    EXPECT_EQ(lines.last(), QStringLiteral("Terminé : 3 mesurés, 1 en erreur, 1 patches Kontakt sautés."));
    for (const char* name : {"A", "B", "C"})
        EXPECT_TRUE(
            QFileInfo::exists(QDir(out).filePath(QString::fromLatin1(name) + QStringLiteral(".json"))))
            << name;
    // A single path with no line break after it, as the paths are joined by line breaks rather
    // than ended by them.
    EXPECT_EQ(readText(QDir(out).filePath(QStringLiteral("_echecs.txt"))), f);
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000 — 5/5 traités, 3 mesurés, 1 en erreur, )"
                           R"(1 Kontakt sautés\n$)"))
            .match(readText(QDir(out).filePath(QStringLiteral("_progression.txt"))))
            .hasMatch());

    // Again: the measured and the failed ones are skipped; asked to, the failed one is tried again.
    EXPECT_EQ(runTool({QStringLiteral("--tout"), out, QStringLiteral("--icones=12")}), 0);
    EXPECT_TRUE(linesStartingWith(QStringLiteral("===")).isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("Terminé : 0 mesurés, 0 en erreur, 1 patches Kontakt sautés."));
    // F keeps its number 3 of 5 although it is the one patch run, so the numbering covers the
    // whole selection and not just what is left to do.
    EXPECT_EQ(runTool({QStringLiteral("--tout"), out, QStringLiteral("--icones=12"),
                       QStringLiteral("--reessayer")}),
              0);
    EXPECT_EQ(linesStartingWith(QStringLiteral("===")),
              QStringList{QStringLiteral("=== [3/5] Vendeur/Cordes/F.patch")});
}

// The package and the channel inside it have different names, and the result file takes the
// channel's. If the second pass looked for "Nom du paquet.json", it would find nothing and measure
// the patch again.
TEST_F(BatchTest, AResultNamedAfterTheChannelCountsAsMeasured) {
    SimuPatch patch;
    patch.nom = QStringLiteral("Nom du canal");
    patch.articulations = {{QStringLiteral("A"), SimuArticulation::Switch::Key, 24, 127, 20}};
    patch.write(QDir(root()).filePath(QStringLiteral("V/Banque")), QStringLiteral("Nom du paquet"));
    const QString out = path(QStringLiteral("lot"));
    EXPECT_EQ(runTool({QStringLiteral("--tout"), out}), 0);
    EXPECT_EQ(lines.last(), QStringLiteral("Terminé : 1 mesurés, 0 en erreur, 0 patches Kontakt sautés."));
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("Nom du canal.json"))));
    EXPECT_EQ(runTool({QStringLiteral("--tout"), out}), 0);
    EXPECT_TRUE(linesStartingWith(QStringLiteral("===")).isEmpty());
}

TEST_F(BatchTest, ABankIsGivenUpAfterThreeFailuresInARow) {
    // a1 a2 fail, a3 works (the count starts again), a4 a5 a6 fail, a7 is not run but noted.
    const bool works[] = {false, false, true, false, false, false, false};
    QStringList all;
    for (int i = 0; i < 7; ++i)
        all << addPatch(QStringLiteral("V/Banque"), QStringLiteral("a%1").arg(i + 1), works[i]);
    addPatch(QStringLiteral("V/Autre"), QStringLiteral("b1"));
    fakeChildren([&](const QString& p) {
        return p.endsWith(QStringLiteral("a3.patch")) || p.contains(QStringLiteral("/Autre/"))
                   ? FakeChild::Mode::Succeed
                   : FakeChild::Mode::Fail;
    });
    const QString out = path(QStringLiteral("lot"));
    // "Autre" runs before "Banque": b1 succeeds, a1 and a2 bring the count to two, a3 puts it back
    // to zero, and a4 to a6 bring it to three. Seven children have then started.
    EXPECT_EQ(runTool({QStringLiteral("--tout"), out}), 0);
    EXPECT_EQ(children.started.size(), 7); // b1 and a1 … a6
    EXPECT_FALSE(children.started.join(u'\n').contains(QStringLiteral("a7.patch")));
    EXPECT_EQ(linesStartingWith(QStringLiteral(">>> ")),
              QStringList{QStringLiteral(">>> 3 échecs d'affilée (autre — Banque) : le reste de cette banque "
                                         "est sauté pour cette fois.")});
    // Five errors here but six paths in the failure file: a7 is noted there without being counted,
    // since it never ran.
    EXPECT_EQ(lines.last(), QStringLiteral("Terminé : 2 mesurés, 5 en erreur, 0 patches Kontakt sautés."));
    QStringList failed{all[0], all[1], all[3], all[4], all[5], all[6]};
    failed.sort();
    EXPECT_EQ(readText(QDir(out).filePath(QStringLiteral("_echecs.txt"))), failed.join(u'\n'));

    // Without giving up, every patch of the bank runs.
    children.started.clear();
    EXPECT_EQ(
        runTool({QStringLiteral("--tout"), path(QStringLiteral("lot2")), QStringLiteral("--sans-saut")}), 0);
    EXPECT_EQ(children.started.size(), 8);
}

TEST_F(BatchTest, ChildrenRunningTooLongAreStoppedAndTwoTimeOutsGiveUpTheBank) {
    for (int i = 1; i <= 3; ++i)
        addPatch(QStringLiteral("V/Lente"), QStringLiteral("l%1").arg(i));
    fakeChildren([](const QString&) { return FakeChild::Mode::Hang; });
    const double before = timeline.now();
    const QString out = path(QStringLiteral("lot"));
    QDir().mkpath(out);
    // `--sans-saut` lifts the rule of three failures but not the one for time-outs: l1 and l2 run
    // too long and l3 is never started.
    EXPECT_EQ(runTool({QStringLiteral("--tout"), out, QStringLiteral("--sans-saut")}), 0);
    EXPECT_EQ(children.started.size(), 2);
    EXPECT_EQ(children.terminated, 2);
    EXPECT_EQ(children.killed, 2);
    EXPECT_EQ(linesStartingWith(QStringLiteral("ERREUR : patch trop long")).size(), 2);
    // Two children at 365 seconds or more make at least 730 on the fixture's timeline, although
    // the fake waits return immediately.
    EXPECT_GE(timeline.now() - before, 2 * 365.0);
    // Three paths for two children: l3, given up with its bank, is noted as well.
    EXPECT_EQ(readText(QDir(out).filePath(QStringLiteral("_echecs.txt"))).split(u'\n').size(), 3);
}

// No fake children here: the fixture's own launcher is pointed at a program that does not exist.
// The pass still ends with status 0, because a failed patch is not a failure of the batch.
TEST_F(BatchTest, AChildThatCannotStartCountsAsFailed) {
    const QString p = addPatch(QStringLiteral("V/B"), QStringLiteral("x"));
    mesure.executable = path(QStringLiteral("absent/VelmorMesure"));
    const QString out = path(QStringLiteral("lot"));
    QDir().mkpath(out);
    EXPECT_EQ(runTool({QStringLiteral("--tout"), out}), 0);
    ASSERT_EQ(linesStartingWith(QStringLiteral("ERREUR : lancement impossible (")).size(), 1);
    EXPECT_EQ(lines.last(), QStringLiteral("Terminé : 0 mesurés, 1 en erreur, 0 patches Kontakt sautés."));
    EXPECT_EQ(readText(QDir(out).filePath(QStringLiteral("_echecs.txt"))), p);
}

TEST_F(BatchTest, BanksPlainPatchesAndSelections) {
    const QString s1 = addPatch(QStringLiteral("Cordes"), QStringLiteral("s1"));
    const QString b1 = addPatch(QStringLiteral("Cuivres"), QStringLiteral("b1"));
    const QString p1 = addPatch(QStringLiteral("Perc"), QStringLiteral("p1"), true, false);
    const QString t1 = addPatch(QStringLiteral("Perc/Mes Track Stacks"), QStringLiteral("t1"), true, false);
    const QString k1 = addPatch(QStringLiteral("Cordes"), QStringLiteral("k1"), true, true, "Kontakt");
    const QString i1 = addPatch(QStringLiteral("Cordes"), QStringLiteral("i1"), true, false, {}, 30);
    fakeChildren([](const QString&) { return FakeChild::Mode::Succeed; });

    // Names in `--banques` are separated by bars; the empty and the unknown one are ignored, and
    // an empty list restricts nothing. `--simples` has an effect only together with `--banques`,
    // and then takes in t1 from "Mes Track Stacks" ahead of p1. Of "12,abc,,30" the usable number
    // 30 brings in i1, which `--sets-seulement` drops again. `--kontakt-seulement` selects nothing
    // unless `--kontakt` is given too.
    const struct {
        const char* name;
        QStringList options;
        QStringList measured;
    } cases[] = {
        {"everything", {}, {s1, b1}},
        {"banks", {QStringLiteral("--banques=Cuivres||Absent")}, {b1}},
        {"empty banks", {QStringLiteral("--banques=")}, {s1, b1}},
        {"plain without banks", {QStringLiteral("--simples=Perc")}, {s1, b1}},
        {"banks and plain",
         {QStringLiteral("--banques=Cordes"), QStringLiteral("--simples=Perc")},
         {s1, t1, p1}},
        {"icons", {QStringLiteral("--icones=12,abc,,30")}, {s1, b1, i1}},
        {"sets only", {QStringLiteral("--icones=30"), QStringLiteral("--sets-seulement")}, {s1, b1}},
        {"with Kontakt", {QStringLiteral("--kontakt")}, {k1, s1, b1}},
        {"Kontakt only", {QStringLiteral("--kontakt"), QStringLiteral("--kontakt-seulement")}, {k1}},
        {"Kontakt only without Kontakt", {QStringLiteral("--kontakt-seulement")}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        children.started.clear();
        // A folder for each case, since results left by one case would make the next skip those
        // patches.
        const QString out = path(QStringLiteral("lot%1").arg(n++));
        EXPECT_EQ(runTool(QStringList{QStringLiteral("--tout"), out} + c.options), 0);
        QStringList started;
        // Cuts a logged command line back to its patch: ".../s1.patch .../lot0 --auto" becomes
        // ".../s1", and the extension is put back.
        for (const QString& s : children.started)
            started << s.section(QStringLiteral(".patch "), 0, 0) + QStringLiteral(".patch");
        EXPECT_EQ(started, c.measured);
    }
    // Concerns the last case alone, the log having been cleared before it.
    EXPECT_EQ(children.started.isEmpty(), true);
}

// s1 is already listed in "mesures", next to the chosen folder "autre", so s2 alone runs. It fails
// too, yet the list in "mesures" must keep its single line.
TEST_F(BatchTest, TheSharedFailureListBesideIsReadButNeverWritten) {
    const QString s1 = addPatch(QStringLiteral("Cordes"), QStringLiteral("s1"));
    const QString s2 = addPatch(QStringLiteral("Cordes"), QStringLiteral("s2"));
    QDir().mkpath(path(QStringLiteral("mesures")));
    QFile shared(path(QStringLiteral("mesures/_echecs.txt")));
    ASSERT_TRUE(shared.open(QIODevice::WriteOnly));
    shared.write((s1 + u'\n').toUtf8());
    shared.close();
    fakeChildren([](const QString&) { return FakeChild::Mode::Fail; });
    EXPECT_EQ(runTool({QStringLiteral("--tout"), path(QStringLiteral("autre")),
                       QStringLiteral("--niveau-seulement")}),
              0);
    ASSERT_EQ(children.started.size(), 1);
    // Fixes the order the children rely on: patch, folder, `--auto`, then the option handed on
    // from the batch.
    EXPECT_EQ(children.started[0], QStringList({s2, path(QStringLiteral("autre")), QStringLiteral("--auto"),
                                                QStringLiteral("--niveau-seulement")})
                                       .join(u' '));
    EXPECT_EQ(readText(path(QStringLiteral("mesures/_echecs.txt"))), s1 + u'\n');
    // Without a folder, "mesures" in the current folder.
    mesure.arguments = {QStringLiteral("VelmorMesure"), QStringLiteral("--tout"),
                        QStringLiteral("--kontakt")};
    EXPECT_EQ(Batch().outputFolder(),
              QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("mesures"))));
}

TEST_F(BatchTest, APassOverAMissingLibraryEndsAtOnce) {
    EXPECT_EQ(runTool({QStringLiteral("--tout"), QStringLiteral("--kontakt")}), 0);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("0 patches à mesurer (ceux déjà mesurés sont sautés)"),
                           QStringLiteral("Terminé : 0 mesurés, 0 en erreur, 0 patches Kontakt sautés.")}));
}

TEST_F(BatchTest, PlayerNames) {
    // The first row holds two known names and shows which one wins. A version without a name of
    // its own falls back to the bare name, as 5 does. A readable patch with no known name gives
    // "autre", an unreadable one "?".
    const struct {
        QByteArray bytes;
        QString player;
    } cases[] = {
        {"x SINE Player Kontakt 7", QStringLiteral("SINE Player")},
        {"Kontakt 8", QStringLiteral("Kontakt 8")},
        {"Kontakt 7", QStringLiteral("Kontakt 7")},
        {"Kontakt 5", QStringLiteral("Kontakt")},
        {"by Spitfire", QStringLiteral("Spitfire")},
        {"..rFpS..", QStringLiteral("Spitfire")},
        {"", QStringLiteral("autre")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(Batch::lecteur(
                      addPatch(QStringLiteral("P"), QStringLiteral("p%1").arg(n++), true, true, c.bytes)),
                  c.player);
    }
    EXPECT_EQ(Batch::lecteur(path(QStringLiteral("absent.patch"))), QStringLiteral("?"));
}

} // namespace
} // namespace vl
