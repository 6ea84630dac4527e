// One stealth-mode watch over two shown columns with the mouse in one of them (it runs every
// 0.05 s; it should stay under 0.5 ms), and one measure-and-fit of a shortcut panel of 60 buttons
// (changes are coalesced over 20 ms; it should stay under 10 ms). Headless.
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "desktop/FloatingPanel.h"
#include "input/InProcessInput.h"
#include "panels/Furtif.h"
#include "panels/ShortcutPanel.h"
#include "shortcuts/Live.h"
#include "shortcuts/Store.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vl;

struct Scene {
    Scene() {
        workspace.workspace().setScreens(
            {{QStringLiteral("Main"), QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875), 1.0}});
    }
    QTemporaryDir home;
    ScopedFolders folders{home.path()};
    ScopedDefaults defaults{QDir(home.path()).filePath(QStringLiteral("defaults.ini"))};
    ManualClock clock;
    ScopedClock scopedClock{clock};
    ScopedWorkspace workspace;
    ScopedInput input;
};

std::unique_ptr<FloatingPanel> column(const QRectF& frame) {
    auto panel = std::make_unique<FloatingPanel>();
    panel->setContent(new QLabel(QStringLiteral("column")));
    panel->setFrame(frame);
    panel->orderFront();
    return panel;
}

void BM_StealthWatch(benchmark::State& state) {
    Scene scene;
    auto rack = column({0, 0, 230, 875});
    auto lib = column({1140, 0, 300, 875});
    auto drawer = column({800, 300, 344, 400});
    Defaults::shared().setValue(QStringLiteral("furtif"), true);
    // In the rack, in Qt's coordinates.
    scene.input.input().setPointer({100, 400});
    Furtif furtif;
    furtif.setServices({[] { return false; }, {}});
    furtif.configurer([&] { return rack.get(); }, [&] { return lib.get(); }, [] { return nullptr; },
                      [&] { return drawer.get(); }, [] { return false; }, false);
    for (auto _ : state)
        furtif.surveiller();
    if (!furtif.shown(0)) state.SkipWithError("the rack hid");
}
BENCHMARK(BM_StealthWatch)->Unit(benchmark::kMicrosecond);

void BM_MeasureAndFit(benchmark::State& state) {
    Scene scene;
    Store store;
    QList<Raccourci> items;
    for (int i = 0; i < 60; ++i)
        items.append(Raccourci(QStringLiteral("Button %1 with a longer label").arg(i), Raccourci::Kind::keys,
                               {}, 40, 0x100000, QStringLiteral("⌘K")));
    store.setContexts({Contexte(QStringLiteral("Toujours"), QString(), items)});
    Live live;
    ShortcutPanel panel(store, live, {});
    panel.buildPanel();
    for (auto _ : state)
        panel.refit();
    state.counters["height"] = panel.panel()->frame().height();
}
BENCHMARK(BM_MeasureAndFit)->Unit(benchmark::kMillisecond);

} // namespace
