// Building the classic view's card page over 2,000 plug-ins in 40 categories against 40 plug-ins in
// the same 40 categories. Goal: at most twice the cost, since folded sections make at most four
// cards and the grids paint only the cards in view.
#include "audio/ComponentRegistry.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "library/Library.h"
#include "palette/ClassicView.h"
#include "palette/LibraryView.h"
#include "palette/PaletteState.h"
#include "patches/PatchLib.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

// A home of its own and an empty library; each benchmark gives it its plug-ins.
class Machine {
public:
    static Machine& shared() {
        static Machine machine;
        return machine;
    }
    Library& lib() { return *m_lib; }

private:
    Machine()
        : m_folders(m_root.path()), m_defaults(QDir(m_root.path()).filePath(QStringLiteral("defaults.ini"))) {
        LibraryOptions options;
        options.registry = &m_registry;
        options.bundledPlugins = QDir(m_root.path()).filePath(QStringLiteral("none.json"));
        m_lib = std::make_unique<Library>(options);
    }

    QTemporaryDir m_root;
    ScopedFolders m_folders;
    ScopedDefaults m_defaults;
    ComponentRegistry m_registry;
    std::unique_ptr<Library> m_lib;
};

QList<LibPlugin> plugins(int count) {
    QList<LibPlugin> result;
    for (int i = 0; i < count; ++i) {
        const QString category = QStringLiteral("Category %1").arg(i % 40);
        const QString name = QStringLiteral("Plugin %1").arg(i);
        result.append({name, category, {QStringLiteral("Logic"), category, name}});
    }
    return result;
}

void buildPage(benchmark::State& state, int count) {
    Library& lib = Machine::shared().lib();
    lib.setPlugins(plugins(count));
    lib.setClassic(true);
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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
