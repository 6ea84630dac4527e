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

namespace vl::test {

// The set the selected track has, as the listener reads it.
class TrackSet final : public ArticulationSetSource {
public:
    QString name;
    QList<ArtItem> items;
    QString setName() const override { return name; }
    QList<ArtItem> articulations() const override { return items; }
};

// A home of its own, an engine with no bundled table, alerts answered in the user's place, and the
// manual clock's wall time set to the machine's, so the tool's files date from the run.
template <typename Base> class MeasureTestOn : public Base {
protected:
    MeasureTestOn() {
        syncWallTime();
        delais.setResources({}, {});
        delais.setArticulationSource(&set);
        services.delais = &delais;
        services.articulations = &set;
        MesureTarnly::setServices(services);
    }
    ~MeasureTestOn() override { MesureTarnly::setServices({}); }

    void install() { MesureTarnly::setServices(services); }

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
    MesureTarnly::Services services;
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
