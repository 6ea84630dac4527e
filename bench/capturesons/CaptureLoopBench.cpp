// The sound capture's loop itself, in list mode, against the simulated Logic and Kontakt: a run
// over a library whose sounds are already filed after the first, so that each step is the loop's
// own work (the "load" command to Kontakt's script, the names met, the filing place and its
// check, the step text, the log lines written out at once) with no recognition and no saving;
// waits cost nothing on the manual clock. Goal: at most 4 ms per sound, a hundredth of the 0.4 s
// reading wait. The run of 25 sounds and the run of 5 are timed together: the difference over
// the 20 more sounds is the cost of one step, the start, the first save and the report left out.
// The "load" command alone (Kontakt's menu read from its window and the script's answer, a wait
// for the loop) is timed too. Times are the CPU time of the main thread, where the loop runs: the
// wall time is the recognition thread reading Kontakt's menu at each command.
// Measured (Release, 2 cores at a load of about 9, one run each): 5 sounds 89 ms, 25 sounds
// 207 ms, so 5.9 ms a step, of which the load command alone takes 7.9 ms when run by itself
// (its menu read from the start): what the loop adds is below what this pair can tell apart, and
// its own step, timed without Kontakt in SoundCaptureBench.cpp, is 0.07 ms.
#include "BenchScene.h"
#include "audio/ComponentRegistry.h"
#include "capturesons/CaptureProcedure.h"
#include "capturesons/CaptureSons.h"
#include "capturesons/KontaktMenu.h"
#include "desktop/Alerts.h"
#include "input/InProcessInput.h"
#include "logic/KontaktLecture.h"
#include "logic/LogicAX.h"
#include "logic/RecordState.h"
#include "rack/Rack.h"
#include "recognition/LireNom.h"
#include "sim/ComponentBundles.h"
#include "sim/KontaktWindow.h"
#include "sim/LogicBuilder.h"
#include "sim/PatchSaveSheet.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

ComponentDescription kontaktComponent() {
    for (const AudioComponentInfo& info : sim::samplePlayers())
        if (info.name == QStringLiteral("Kontakt 8")) return info.description;
    return {};
}

void writeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("x");
}

// Logic 13 with the track "Strings" selected, Kontakt 8 on it, a library of `sounds` instruments
// with the first loaded and all the others already filed.
struct CaptureScene {
    explicit CaptureScene(int sounds) {
        QDir().mkpath(scene.folders.folders().developer());
        ComponentRegistry::addBuiltIns(machine);
        sim::registerSamplePlayers(ComponentRegistry::current());
        sim::Track strings;
        strings.name = QStringLiteral("Strings");
        strings.instrument = sim::Plugin{QStringLiteral("Kontakt 8"), false};
        sim::LibraryOptions options;
        options.browserLayout = true;
        logic = sim::LogicBuilder()
                    .track(strings)
                    .track(QStringLiteral("Bass"))
                    .selected({1})
                    .library(options)
                    .on(QStringLiteral("inspector"))
                    .version(QDir(scene.home.path()).filePath(QStringLiteral("Applications/Logic Pro.app")),
                             QStringLiteral("13.0"))
                    .build();
        logic->model().tracks().setStrip(
            1, sim::PatchSaveSheet::stripOf(kontaktComponent(), QStringLiteral("x")));
        rack = std::make_unique<Rack>();
        rackInstalled.emplace(*rack);
        library = QDir(scene.home.path()).filePath(QStringLiteral("Strings Library"));
        const QString filed =
            QDir(CaptureSons::patchesFolder())
                .filePath(QStringLiteral("Instrument/Native Instruments/Kontakt 8/Strings Library/"));
        for (int i = 0; i < sounds; ++i) {
            const QString name = QStringLiteral("Violins %1").arg(i, 4, 10, QLatin1Char('0'));
            names.append(name);
            writeFile(QDir(library).filePath(QStringLiteral("Instruments/") + name + QStringLiteral(".nki")));
            if (i > 0) QDir().mkpath(filed + name + QStringLiteral(".patch"));
        }
        kontakt = std::make_unique<sim::KontaktWindow>(*logic, QStringLiteral("Strings"));
        kontakt->scripting.library = library;
        kontakt->scripting.load(
            QDir(library).filePath(QStringLiteral("Instruments/") + names.first() + QStringLiteral(".nki")));
        kontakt->redraw();
    }
    ~CaptureScene() {
        kontakt.reset();
        rackInstalled.reset();
        rack.reset();
        logic.reset();
        sim::removeSamplePlayers(ComponentRegistry::current());
    }

    // One whole capture; the number of sounds met, or -1 when it did not end.
    int capture() {
        // "Start" on the confirmation, "OK" on the final report.
        ScopedAlerts alerts([](const Alert&) { return 0; });
        alerts.setAccessories([](const Alert& a, QList<AlertAccessory>& accessories) {
            if (a.accessorySize == QSizeF(320, 26)) accessories[1].text = QStringLiteral("5000");
        });
        const qsizetype before = KontaktLecture::releve().size();
        if (!bench::runOnClock(scene.clock, CaptureProcedure::executer())) return -1;
        int met = 0;
        for (const QString& line : KontaktLecture::releve().mid(before))
            if (line.startsWith(QStringLiteral("capture Lua : chargé"))) ++met;
        return met + 1;
    }

    bench::LogicScene scene;
    ComponentRegistry machine;
    ScopedComponentRegistry installedMachine{machine};
    ScopedInput input;
    CaptureSons controller;
    ScopedCaptureSons scopedController{controller};
    KontaktLecture::LeftRead leftRead;
    KontaktLecture::ScopedLeftRead scopedLeftRead{leftRead};
    RecordState record;
    ScopedRecordState scopedRecord{record};
    std::unique_ptr<sim::SimulatedLogic> logic;
    std::unique_ptr<Rack> rack;
    std::optional<ScopedRack> rackInstalled;
    std::unique_ptr<sim::KontaktWindow> kontakt;
    QString library;
    QStringList names;
};

void BM_CaptureListLoop(benchmark::State& state) {
    const int sounds = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<CaptureScene>(sounds);
        state.ResumeTiming();
        const int met = scene->capture();
        state.PauseTiming();
        if (met != sounds) state.SkipWithError(("the run met " + std::to_string(met) + " sounds").c_str());
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["sounds"] = sounds;
}
BENCHMARK(BM_CaptureListLoop)->Arg(5)->Arg(25)->Unit(benchmark::kMillisecond);

// Kontakt's side of one step: the "load" command of the next instrument alone (its menu read on
// the window and the script's answer), after a capture has run the script once.
void BM_LoadCommandAlone(benchmark::State& state) {
    CaptureScene scene(4);
    if (scene.capture() != 4) return state.SkipWithError("the first capture failed");
    scene.controller.logic = std::make_shared<RunningApplication>(*LogicAX::app());
    const ax::Element window = ax::Element::make(scene.logic->pid(), scene.kontakt->window().id());
    int n = 0;
    for (auto _ : state) {
        const QString path =
            QDir(scene.library)
                .filePath(QStringLiteral("Instruments/") + scene.names[n++ % 4] + QStringLiteral(".nki"));
        const auto answer = bench::runOnClock(
            scene.scene.clock, KontaktMenu::commandeLua(window, QStringLiteral("charger"), path, 60));
        if (!answer || !*answer) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_LoadCommandAlone)->Unit(benchmark::kMillisecond);

} // namespace
