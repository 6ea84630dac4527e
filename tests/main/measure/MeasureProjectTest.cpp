// A measurement belongs to the project Logic showed when it started: another project opened at any
// step (its first track named as the measured one, as projects from one template are) leaves the
// personal table untouched, and a take Logic records holds the measurement back.
#include "../logic/DriverFixture.h"
#include "MeasureTestEnv.h"

#include "logic/AutreAppli.h"
#include "logic/RecordState.h"
#include "measure/LentName.h"
#include "sim/LogicBuilder.h"
#include "sim/ProjectFiles.h"
#include "sim/SimulatedLogic.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using namespace MesureTarnly;

const QJsonObject twoArticulations = resultat(QStringLiteral("Cordes"), {{"Long", 35, 20}, {"Pizz", 12, 8}});

// The simulated Logic shows "Quatuor" with "Violons I" selected; "Esquisse", beside it, has the
// same track names.
class MeasureProjectTest : public MeasureTestOn<DriverTest> {
protected:
    MeasureProjectTest() {
        quatuor = env.root() + QStringLiteral("/Music/Quatuor.logicx");
        esquisse = env.root() + QStringLiteral("/Music/Esquisse.logicx");
        QDir().mkpath(esquisse);
        set.name = QStringLiteral("Jeu.plist");
        set.items = {{1, QStringLiteral("Long")}, {2, QStringLiteral("Pizz")}};
        services.onWarmUp = [this]() -> Task<void> {
            step(QStringLiteral("warm-up"));
            co_return;
        };
        services.onSavePatch = [this](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
            // Older Logic names the saved track after the patch.
            {
                std::lock_guard guard(logic->model().mutex());
                logic->model().tracks().rename(1, nom);
            }
            step(QStringLiteral("save"));
            co_return std::pair<std::optional<QString>, QString>{patch(nom), QString()};
        };
        services.onSaveForMeasure = [this](QString nom, QString,
                                           std::optional<int>) -> Task<std::optional<QString>> {
            step(QStringLiteral("save"));
            co_return patch(nom);
        };
        services.onRename = [this](QString nom, std::optional<int> index) -> Task<bool> {
            renamed.append(nom);
            {
                std::lock_guard guard(logic->model().mutex());
                logic->model().tracks().rename(index.value_or(1), nom);
            }
            step(QStringLiteral("renaming"));
            co_return true;
        };
        install();
    }

    void startLogic(const QString& version) {
        sim::LogicBuilder builder;
        builder.projectPath(quatuor)
            .track(QStringLiteral("Violons I"))
            .track(QStringLiteral("Altos"))
            .selected({1})
            .version(env.root() + QStringLiteral("/Applications/Logic Pro.app"), version);
        logic = builder.build();
    }

    QString patch(const QString& nom) {
        saved =
            standInPatch(nom, {{QStringLiteral("result"), twoArticulations}, {QStringLiteral("exit"), 0}});
        return saved;
    }

    // Logic opens the other project right after the step named so.
    void step(const QString& name) {
        steps.append(name);
        if (name == openAfter) {
            ASSERT_TRUE(logic->model().projectFiles().open(esquisse));
        }
    }

    Resultat measure() {
        syncWallTime();
        return test::run(env.clock(), mesurerPisteCourante(test::builtPath("VL_STANDIN_EXE"), false,
                                                           std::nullopt, 1, std::nullopt));
    }

    std::unique_ptr<sim::SimulatedLogic> logic;
    QString quatuor, esquisse, saved, openAfter;
    QStringList steps, renamed;
};

TEST_F(MeasureProjectTest, AMeasurementMadeWhileAnotherProjectWasOpenedIsNeverStored) {
    struct Case {
        const char* name;
        const char* version;
        const char* openAfter;
        QStringList steps;
        QStringList renamed;
    };
    const QString moved = QStringLiteral(
        "Logic shows another project than the one “Violons I” was measured in: nothing was stored. Open that "
        "project again and measure again.");
    const Case cases[] = {
        {"during the warm-up", "12.0.1", "warm-up", {"warm-up"}, {}},
        {"during the save, older Logic", "12.0.1", "save", {"warm-up", "save"}, {}},
        {"while the name is given back",
         "12.0.1",
         "renaming",
         {"warm-up", "save", "renaming"},
         {"Violons I"}},
        {"during the save, Logic 13", "13.0", "save", {"warm-up", "save"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startLogic(QString::fromUtf8(c.version));
        openAfter = QString::fromUtf8(c.openAfter);
        steps.clear();
        renamed.clear();
        saved.clear();
        const Resultat result = measure();
        EXPECT_EQ(result.n, 0);
        EXPECT_EQ(result.note, moved);
        EXPECT_EQ(delais.message(), moved);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(renamed, c.renamed);
        EXPECT_FALSE(QFile::exists(fichierPerso()));
        EXPECT_TRUE(saved.isEmpty() || !QFileInfo::exists(saved)) << "the temporary patch is deleted";
        EXPECT_FALSE(enCours());
    }

    // The same steps without another project store the delays.
    startLogic(QStringLiteral("12.0.1"));
    openAfter.clear();
    EXPECT_EQ(measure().n, 2);
    EXPECT_TRUE(QFile::exists(fichierPerso()));
    EXPECT_FALSE(lentName()) << "the name was given back";
}

// Nothing of the warm-up may go into a take, nor play through another application's pause: the
// measurement waits for Stop, or for the pause's end, before it plays.
TEST_F(MeasureProjectTest, NothingIsPlayedOrSavedWhileLogicRecordsOrDuringAPause) {
    RecordState record;
    ScopedRecordState recordScope{record};
    struct Case {
        const char* name;
        std::function<void(bool)> hold;
        const char* waiting;
    };
    const Case cases[] = {
        {"a take", [&](bool on) { record.set(on); }, "Waiting for Logic to stop recording before measuring…"},
        {"another application's pause",
         [](bool on) {
             AutreAppli::recevoir(QVariant(on ? QStringLiteral("debut") : QStringLiteral("fin")));
         },
         "Waiting for the pause another application asked for to end before measuring…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        startLogic(QStringLiteral("12.0.1"));
        c.hold(true);
        syncWallTime();
        TaskScope scope;
        auto running = scope.spawn(
            mesurerPisteCourante(test::builtPath("VL_STANDIN_EXE"), false, std::nullopt, 1, std::nullopt));
        env.clock().advance(30);
        EXPECT_TRUE(steps.isEmpty());
        EXPECT_EQ(delais.message(), QString::fromUtf8(c.waiting));
        EXPECT_TRUE(enCours());
        c.hold(false);
        syncWallTime();
        ASSERT_TRUE(env.clock().runUntil([&] { return running->done; }));
        EXPECT_EQ(steps, (QStringList{"warm-up", "save", "renaming"}));
        EXPECT_EQ(running->result->n, 2);
        logic->quit();
    }
}

// A quit between the save and the renaming leaves the track under the patch's name: the name noted
// before the save is given back at the next start, to that track of that project only.
TEST_F(MeasureProjectTest, ANameLeftUnderThePatchsIsGivenBackInItsProjectOnly) {
    startLogic(QStringLiteral("12.0.1"));
    {
        std::lock_guard guard(logic->model().mutex());
        logic->model().tracks().rename(1, QStringLiteral("Velmor mesure 123456"));
        logic->model().tracks().setSelection({2});
    }
    noteLentName({esquisse, 1, QStringLiteral("Violons I")});
    EXPECT_FALSE(run(giveLentNameBack())) << "another project's record";
    EXPECT_TRUE(renamed.isEmpty());

    noteLentName({quatuor, 1, QStringLiteral("Violons I")});
    EXPECT_TRUE(run(giveLentNameBack()));
    EXPECT_EQ(renamed, QStringList{"Violons I"});
    EXPECT_FALSE(lentName());
    {
        std::lock_guard guard(logic->model().mutex());
        EXPECT_EQ(logic->model().tracks().track(1).name, QStringLiteral("Violons I"));
        EXPECT_EQ(logic->model().tracks().selectedNumbers(), QList<int>{1});
    }

    // A track that carries another name now keeps it, and the record goes.
    noteLentName({quatuor, 2, QStringLiteral("Violons II")});
    renamed.clear();
    EXPECT_TRUE(run(giveLentNameBack()));
    EXPECT_TRUE(renamed.isEmpty());
    EXPECT_FALSE(lentName());
}

} // namespace
} // namespace vl::test
