// Insertion against a simulated insert menu of 3,000 plug-ins, and the pictures. Targets:
// - the walk down a plug-in's path by its remembered positions: at most 1/20 of BM_WholeMenu (the
//   fallback's reading of every leaf);
// - the plug-ins without a picture among 5,000: within 3× BM_Available (one pass over the list);
//   measured in a RelWithDebInfo tree: 0.44 ms against 0.17 ms (2.5×), since the library keeps each
//   entry's name group and "own plug-in" flag per list revision (1.26 ms, 8×, while it folded and
//   tested every name at each call); measured again in Release on 2 cores at a load of about 9
//   (medians of 5 interleaved): 0.55 ms against 0.18 ms (3.0×) once a name without "/" or ":" is
//   its own key, not a copy searched twice (0.67 ms, 4.0×, before);
// - a tile read back from its file: within 1.5× BM_DecodePng (decoding the same PNG).
#include "BenchScene.h"
#include "audio/ComponentRegistry.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "insertion/MenuLeaves.h"
#include "insertion/ThumbCapture.h"
#include "library/Library.h"
#include "library/ThumbCache.h"
#include "logic/LogicAX.h"
#include "logic/LogicSession.h"
#include "rack/Rack.h"
#include "sim/LogicBuilder.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

using Scene = bench::LogicScene;

// Logic with its insert menu open: 30 makers of 100 plug-ins under "Audio Units".
struct OpenMenuScene : Scene {
    OpenMenuScene() {
        sim::InsertMenuOptions options;
        options.generatedMakers = 30;
        options.generatedPerMaker = 100;
        logic = sim::LogicBuilder()
                    .components(nullptr)
                    .track(QStringLiteral("Piano"))
                    .on(QStringLiteral("inspector"))
                    .insertMenu(options)
                    .build();
        Rack rack;
        const ax::Element strip = rack.trackStrip(true);
        ax::Element slot;
        for (const ax::Element& child : LogicAX::kids(strip))
            if (LogicAX::str(child, QStringLiteral("AXDescription")) == QStringLiteral("Audio Plug-in"))
                slot = child;
        slot.performAction(QStringLiteral("AXShowMenu"));
        for (const ax::Element& child : LogicAX::kids(slot))
            if (LogicAX::role(child) == QStringLiteral("AXMenu")) menu = child;
    }
    std::unique_ptr<sim::SimulatedLogic> logic;
    ax::Element menu;
};

const QStringList kPath{QStringLiteral("Audio Units"), QStringLiteral("Maker 029"),
                        QStringLiteral("Unit 29-100")};

void BM_WalkByPositions(benchmark::State& state) {
    OpenMenuScene scene;
    const MenuLeaves::Walk first = MenuLeaves::walk(scene.menu, kPath, std::nullopt);
    if (!first.item) state.SkipWithError("the plug-in is not in the menu");
    for (auto _ : state) {
        const MenuLeaves::Walk walked = MenuLeaves::walk(scene.menu, kPath, first.positions);
        if (walked.direct != kPath.size()) state.SkipWithError("a level was not found by its position");
        benchmark::DoNotOptimize(walked.item);
    }
}
BENCHMARK(BM_WalkByPositions)->Unit(benchmark::kMicrosecond);

void BM_WholeMenu(benchmark::State& state) {
    OpenMenuScene scene;
    for (auto _ : state) {
        QList<MenuLeaf> leaves;
        MenuLeaves::leaves(scene.menu, {}, {}, 0, leaves);
        if (leaves.size() < 3000) state.SkipWithError("the menu lacks its plug-ins");
        benchmark::DoNotOptimize(leaves);
    }
}
BENCHMARK(BM_WholeMenu)->Unit(benchmark::kMicrosecond);

// A library of 5,000 plug-ins, a tenth of them pictured.
struct PluginsScene : Scene {
    PluginsScene() {
        QFile bundled(QDir(home.path()).filePath(QStringLiteral("plugins-logic.json")));
        if (bundled.open(QIODevice::WriteOnly)) bundled.write("[]");
        bundled.close();
        LibraryOptions options;
        options.registry = &registry;
        options.bundledPlugins = bundled.fileName();
        library = std::make_unique<Library>(options);
        QList<LibPlugin> plugins;
        for (int i = 0; i < 5000; ++i) {
            const QString name = QStringLiteral("Unit %1").arg(i);
            plugins.append({name, QStringLiteral("EQ"), {QStringLiteral("EQ"), name}});
            if (i % 10 == 0) thumbs.insert(Rack::key(name));
        }
        library->setPlugins(plugins);
    }
    ComponentRegistry registry;
    std::unique_ptr<Library> library;
    QSet<QString> thumbs;
};

void BM_PluginsWithoutThumb(benchmark::State& state) {
    PluginsScene scene;
    const auto hasThumb = [&scene](const QString& key) { return scene.thumbs.contains(key); };
    for (auto _ : state)
        benchmark::DoNotOptimize(ThumbCapture::pluginsWithoutThumb(*scene.library, hasThumb));
}
BENCHMARK(BM_PluginsWithoutThumb)->Unit(benchmark::kMillisecond);

void BM_Available(benchmark::State& state) {
    PluginsScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.library->available());
}
BENCHMARK(BM_Available)->Unit(benchmark::kMillisecond);

struct TileScene : Scene {
    TileScene() {
        QImage picture(800, 500, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::darkCyan);
        path = QDir(ThumbCache::tileDir()).filePath(QStringLiteral("Comp.png"));
        ThumbCache::makeTile(picture).save(path);
    }
    QString path;
};

void BM_StoredTile(benchmark::State& state) {
    TileScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(ThumbCache::storedTile(QStringLiteral("Comp")));
}
BENCHMARK(BM_StoredTile)->Unit(benchmark::kMicrosecond);

void BM_DecodePng(benchmark::State& state) {
    TileScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage(scene.path));
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMicrosecond);

} // namespace
