#pragma once

#include "BuiltPath.h"
#include "SimuPatch.h"
#include "TestEnv.h"
#include "VelmorMesure.h"
#include "audio/AudioUnit.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace vl::test {

// A component that takes no MIDI: an effect.
class EffectUnit final : public AudioUnit {
public:
    explicit EffectUnit(const ComponentDescription& d) : AudioUnit(d) {}
    QString audioUnitName() const override { return QStringLiteral("Effet"); }

protected:
    void process(std::int64_t, int, float* const*, int) override {}
};

// Runs the tool in this process on the offline timeline, with its console kept in `lines`, the
// machine's components in a registry of the test's own, an in-process sleep inhibitor and a
// temporary home.
class MesureTest : public EnvTest {
protected:
    MesureTest() {
        ComponentRegistry::addBuiltIns(registry);
        mesure.registry = &registry;
        mesure.timeline = &timeline;
        mesure.console = [this](const QString& line) { lines << line; };
        mesure.executable = test::builtPath("VL_MESURE_EXE");
        mesure.inhibitor = &inhibitor;
        scoped = std::make_unique<ScopedMeasureEnv>(mesure);
    }

    // The tool's exit status for these arguments.
    int runTool(const QStringList& arguments) {
        lines.clear();
        mesure.arguments = QStringList{QStringLiteral("VelmorMesure")} + arguments;
        return VelmorMesure::main();
    }

    // Registers an effect ("aufx Effe Test", named "Effet") with the test's registry.
    ComponentDescription addEffect() {
        const ComponentDescription effect{fourCharCode("aufx"), fourCharCode("Effe"), fourCharCode("Test")};
        registry.add(AudioComponentInfo{effect, QStringLiteral("Effet"), QStringLiteral("Test"), 1,
                                        AudioComponentInfo::immediate([](const ComponentDescription& d) {
                                            return std::make_unique<EffectUnit>(d);
                                        })});
        return effect;
    }

    QString path(const QString& relative) const { return QDir(env.root()).filePath(relative); }

    static QJsonObject readJson(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    // The lines that begin with `prefix`.
    QStringList linesStartingWith(const QString& prefix) const {
        QStringList found;
        for (const QString& l : lines)
            if (l.startsWith(prefix)) found << l;
        return found;
    }

    OfflineTimeline timeline{1.8e9};
    ComponentRegistry registry;
    InProcessInhibitor inhibitor;
    MeasureEnv mesure;
    QStringList lines;
    std::unique_ptr<ScopedMeasureEnv> scoped;
};

} // namespace vl::test
