// One stealth-mode watch over two shown columns with the mouse in one of them (it runs every
// 0.05 s; it should stay under 0.5 ms), and one measure-and-fit of a shortcut panel of 60 buttons
// (changes are coalesced over 20 ms; it should stay under 10 ms) after its content changed, with
// the unchanged panel's measure (Qt's cached answer) as the reference. Headless.
// Measured (Release, 2 cores of a machine at a load of about 9, medians of 5 interleaved): the
// watch 0.8 us; the measure-and-fit with 60 and 72 buttons in turn 6.7 ms (22 ms when each change
// made every row again and each row laid its label out at every question of the layout);
// the unchanged refit 0.12 us.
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

#include <QCoreApplication>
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
    Defaults::current().setValue(QStringLiteral("furtif"), true);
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

// 60 buttons, or 72 with other labels: a change of content that changes the height.
QList<Raccourci> panelItems(int variant) {
    QList<Raccourci> items;
    for (int i = 0; i < (variant ? 72 : 60); ++i)
        items.append(
            Raccourci(QStringLiteral("Button %1 with a %2 label").arg(i).arg(variant ? "long" : "longer"),
                      Raccourci::Kind::keys, {}, 40, 0x100000, QStringLiteral("⌘K")));
    return items;
}

// The content changes before each measure: both views rebuild their rows (the shown one and the
// measuring copy), then the copy is measured and the panel fitted.
void BM_MeasureAndFit(benchmark::State& state) {
    Scene scene;
    Store store;
    const QList<Contexte> contents[2] = {{Contexte(QStringLiteral("Toujours"), QString(), panelItems(0))},
                                         {Contexte(QStringLiteral("Toujours"), QString(), panelItems(1))}};
    store.setContexts(contents[0]);
    Live live;
    ShortcutPanel panel(store, live, {});
    panel.buildPanel();
    double heights[2] = {0, 0};
    int n = 0;
    for (auto _ : state) {
        // The file is written after typing's pause, out of the loop.
        store.setContexts(contents[++n % 2], Store::Write::soon);
        panel.refit();
        // What the event loop runs next: the old rows deleted, the posted layout requests.
        QCoreApplication::sendPostedEvents();
        heights[n % 2] = panel.panel()->frame().height();
    }
    if (state.iterations() > 1 && heights[0] == heights[1])
        state.SkipWithError("the content did not change the height");
    state.counters["height"] = heights[1];
}
BENCHMARK(BM_MeasureAndFit)->Unit(benchmark::kMillisecond);

// Reference: the measure of an unchanged panel, which Qt answers from its layout's cache.
void BM_RefitUnchanged(benchmark::State& state) {
    Scene scene;
    Store store;
    store.setContexts({Contexte(QStringLiteral("Toujours"), QString(), panelItems(0))});
    Live live;
    ShortcutPanel panel(store, live, {});
    panel.buildPanel();
    for (auto _ : state)
        panel.refit();
}
BENCHMARK(BM_RefitUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
