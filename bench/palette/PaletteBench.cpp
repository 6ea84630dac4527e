// Opening the palette drawer on a category of 2,000 plug-ins against one of 20. Goal: at most 1.5
// times the cost, since the grid paints only the tiles in view.
// One evaluation of the palette column asks each patch group's list and each category's hidden
// plug-ins once: BM_PaletteRebuild counts the calls ("lists per group", "hidden per category", both
// 1) and fails on any other count.
#include "LibraryHome.h"

#include "library/CategoryTable.h"
#include "library/Library.h"
#include "palette/LibraryView.h"
#include "palette/PaletteColumn.h"
#include "palette/PaletteDrawer.h"
#include "palette/PaletteState.h"
#include "patches/PatchLib.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

// The library of two categories: "Small" of 20 plug-ins and "Large" of 2,000, two of them hidden.
Library& library() {
    Library& lib = bench::LibraryHome::shared().lib();
    static const bool filled = [&lib] {
        QList<LibPlugin> plugins;
        const auto add = [&plugins](const QString& category, int count) {
            for (int i = 0; i < count; ++i) {
                const QString name = QStringLiteral("%1 %2").arg(category).arg(i);
                plugins.append({name, category, {QStringLiteral("Logic"), category, name}});
            }
        };
        add(QStringLiteral("Small"), 20);
        add(QStringLiteral("Large"), 2000);
        lib.setPlugins(plugins);
        lib.setHidden({QStringLiteral("Small 3"), QStringLiteral("Large 7")});
        return true;
    }();
    (void)filled;
    return lib;
}

void openDrawer(benchmark::State& state, const QString& category) {
    Library& lib = library();
    PaletteState pal;
    PatchLib plib;
    PaletteDrawer drawer(lib, nullptr, pal, plib);
    drawer.resize(800, 700);
    for (auto _ : state) {
        pal.setOpenCat(category);
        drawer.settle();
        QImage image(drawer.size(), QImage::Format_ARGB32_Premultiplied);
        drawer.render(&image);
        pal.setOpenCat(std::nullopt);
        drawer.settle();
    }
}

void BM_OpenDrawer20(benchmark::State& state) {
    openDrawer(state, QStringLiteral("Small"));
}
void BM_OpenDrawer2000(benchmark::State& state) {
    openDrawer(state, QStringLiteral("Large"));
}
BENCHMARK(BM_OpenDrawer20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDrawer2000)->Unit(benchmark::kMillisecond);

void BM_PaletteRebuild(benchmark::State& state) {
    Library& lib = library();
    PaletteState pal;
    PatchLib plib;
    LibraryView view(
        lib, nullptr, [] {}, nullptr, {}, &pal, &plib);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(230, 1600);
    view.show();
    int categories = 0;
    for (const auto& [name, plugins] : lib.categories())
        if (name != CategoryTable::favName()) ++categories;
    const auto groups = pal.orderedPatchGroups().size();
    std::int64_t evaluations = 0;
    const int lists = plib.listCalls(), hidden = lib.hiddenPluginsCalls();
    for (auto _ : state) {
        view.palette()->rebuild();
        ++evaluations;
    }
    const double listsPerGroup =
        double(plib.listCalls() - lists) / double(evaluations * std::int64_t(groups));
    const double hiddenPerCategory =
        double(lib.hiddenPluginsCalls() - hidden) / double(evaluations * categories);
    state.counters["lists per group"] = listsPerGroup;
    state.counters["hidden per category"] = hiddenPerCategory;
    if (listsPerGroup != 1 || hiddenPerCategory != 1) state.SkipWithError("a model was asked more than once");
}
BENCHMARK(BM_PaletteRebuild)->Unit(benchmark::kMillisecond);

} // namespace
