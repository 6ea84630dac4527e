#pragma once

#include "BuiltPath.h"
#include "TestEnv.h"

#include "delays/Delais.h"
#include "desktop/Alerts.h"
#include "logic/ArticulationSet.h"
#include "measure/MesPerso.h"
#include "measure/Mesure.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace vl::test {

// The set the selected track has, as the listener reads it.
class TrackSet final : public ArticulationSetSource {
public:
    QString name;
    QList<ArtItem> items;
    QString setName() const override { return name; }
    QList<ArtItem> articulations() const override { return items; }
};

// The measurement's services as a test sets them: each answer the test gives, the quiet one for
// the others. Installed as a copy (`install`), so a test changes its answers and installs again.
class StandInMeasureServices final : public QuietMeasureServices {
public:
    Delais* delayEngine = nullptr;
    ArticulationSetSource* setSource = nullptr;
    std::function<std::optional<QString>(const QString&)> onSetPath;
    std::function<Task<void>()> onWarmUp;
    std::function<Task<std::optional<QString>>(QString, QString, std::optional<int>)> onSaveForMeasure;
    std::function<Task<std::pair<std::optional<QString>, QString>>(QString)> onSavePatch;
    std::function<Task<bool>(QString, std::optional<int>)> onRename;
    std::function<void(const QString&)> onToolLine;
    std::function<bool()> onOtherWork;

    Delais* delais() const override { return delayEngine; }
    ArticulationSetSource* articulations() const override { return setSource; }
    std::optional<QString> setPath(const QString& jeu) const override {
        return onSetPath ? onSetPath(jeu) : QuietMeasureServices::setPath(jeu);
    }
    Task<void> prechauffer() override { return onWarmUp ? onWarmUp() : QuietMeasureServices::prechauffer(); }
    Task<std::optional<QString>> enregistrerPourMesure(QString nom, QString piste,
                                                       std::optional<int> index) override {
        return onSaveForMeasure ? onSaveForMeasure(std::move(nom), std::move(piste), index)
                                : QuietMeasureServices::enregistrerPourMesure(nom, piste, index);
    }
    Task<std::pair<std::optional<QString>, QString>> enregistrerPatch(QString nom) override {
        return onSavePatch ? onSavePatch(std::move(nom)) : QuietMeasureServices::enregistrerPatch(nom);
    }
    Task<bool> renommerPisteSelectionnee(QString nom, std::optional<int> index) override {
        return onRename ? onRename(std::move(nom), index)
                        : QuietMeasureServices::renommerPisteSelectionnee(nom, index);
    }
    void ligneOutil(const QString& line) override {
        if (onToolLine) onToolLine(line);
    }
    bool otherWork() const override { return onOtherWork && onOtherWork(); }

    // Installs a copy as the measurements' services.
    void install() const { MesureTarnly::setServices(std::make_shared<StandInMeasureServices>(*this)); }
};

// A home of its own, an engine with no bundled table, alerts answered in the user's place, and the
// manual clock's wall time set to the machine's, so the tool's files date from the run.
template <typename Base> class MeasureTestOn : public Base {
protected:
    MeasureTestOn() {
        syncWallTime();
        delais.setResources({}, {});
        delais.setArticulationSource(&set);
        services.delayEngine = &delais;
        services.setSource = &set;
        services.install();
    }
    ~MeasureTestOn() override { MesureTarnly::setServices(nullptr); }

    void install() { services.install(); }

    // The tool's files carry the machine's dates, and a run's polls move the manual clock on faster
    // than real time: each run starts from the machine's time.
    void syncWallTime() {
        this->env.clock().setWallTime(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    }

    // A package the stand-in tool reads its part from.
    QString standInPatch(const QString& name, const QJsonObject& plan) {
        const QString path = this->env.root() + QStringLiteral("/patches/") + name + QStringLiteral(".patch");
        EXPECT_TRUE(writeAll(path + QStringLiteral("/standin.json"), QJsonDocument(plan).toJson()));
        EXPECT_TRUE(writeAll(path + QStringLiteral("/#Root.cst"), "state"));
        return path;
    }

    MesureTarnly::Resultat lancer(const QString& patch, const QString& piste, const QString& jeu = {},
                                  bool afficher = false,
                                  const QString& tool = test::builtPath("VL_STANDIN_EXE")) {
        syncWallTime();
        return run(this->env.clock(), MesureTarnly::lancer(tool, patch, piste, jeu, afficher));
    }

    QJsonObject persoTable() const {
        return QJsonDocument::fromJson(readAll(MesureTarnly::fichierPerso())).object();
    }

    TrackSet set;
    Delais delais;
    ScopedDelais delaisScope{delais};
    StandInMeasureServices services;
    MesureTarnly::Measuring measuring;
    MesureTarnly::ScopedMeasuring measuringScope{measuring};
};

using MeasureTest = MeasureTestOn<EnvTest>;

// A result as the tool writes it: articulation → (cc64, cc110).
inline QJsonObject resultat(const QString& patch,
                            std::initializer_list<std::tuple<const char*, int, int>> rows) {
    QJsonArray mesures;
    for (const auto& [nom, cc64, cc110] : rows)
        mesures.append(QJsonObject{{QStringLiteral("articulation"), QString::fromUtf8(nom)},
                                   {QStringLiteral("cc64"), cc64},
                                   {QStringLiteral("cc110"), cc110}});
    return QJsonObject{{QStringLiteral("patch"), patch},
                       {QStringLiteral("chemin"), QStringLiteral("/p/") + patch},
                       {QStringLiteral("mesures"), mesures}};
}

} // namespace vl::test
