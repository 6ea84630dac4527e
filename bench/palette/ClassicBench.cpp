// Building the classic view's card page over 2,000 plug-ins in 40 categories against 40 plug-ins in
// the same 40 categories. Goal: at most twice the cost, since folded sections make at most four
// cards and the grids paint only the cards in view.
#include "LibraryHome.h"

#include "library/Library.h"
#include "palette/ClassicView.h"
#include "palette/LibraryView.h"
#include "palette/PaletteState.h"
#include "patches/PatchLib.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

QList<LibPlugin> plugins(int count) {
    QList<LibPlugin> result;
    for (int i = 0; i < count; ++i) {
        const QString category = QStringLiteral("Category %1").arg(i % 40);
        const QString name = QStringLiteral("Plugin %1").arg(i);
        result.append({name, category, {QStringLiteral("Logic"), category, name}});
    }
    return result;
}

// Plug-ins the library shows in the 40 categories.
int shown(Library& lib) {
    int plugins = 0, categories = 0;
    for (const auto& [name, members] : lib.categories())
        if (name.startsWith(QStringLiteral("Category ")) && !members.isEmpty()) {
            ++categories;
            plugins += int(members.size());
        }
    return categories == 40 ? plugins : -1;
}

void buildPage(benchmark::State& state, int count) {
    Library& lib = bench::LibraryHome::shared().lib();
    lib.setPlugins(plugins(count));
    lib.setClassic(true);
    if (shown(lib) != count) return state.SkipWithError("the library does not show the plug-ins asked for");
    PaletteState pal;
    PatchLib plib;
    LibraryHooks hooks;
    hooks.classicView = [](LibraryView& v) -> QWidget* { return new ClassicView(v); };
    LibraryView view(lib, nullptr, {}, nullptr, hooks, &pal, &plib);
    view.resize(321, 900);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new sort state makes the library group its sections again.
        lib.setTriMode(!lib.triMode());
        ClassicView page(view);
        page.resize(320, 900);
        page.render(&image);
    }
}

void BM_ClassicPage40(benchmark::State& state) {
    buildPage(state, 40);
}
void BM_ClassicPage2000(benchmark::State& state) {
    buildPage(state, 2000);
}
BENCHMARK(BM_ClassicPage40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicPage2000)->Unit(benchmark::kMillisecond);

} // namespace
