#include "Wiring.h"

#include "Program.h"
#include "artviews/ArtViews.h"
#include "artviews/DelaisView.h"
#include "rackviews/Latency.h"
#include "rackviews/RackView.h"
#include "shell/AppDelegate.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/VelmorShortCuts.h"

#include <QGuiApplication>
#include <QWindow>

namespace vl {

namespace {
// The program's top-level windows in the window system's order; the ones above ordinary windows
// (the floating panels) marked floating.
QList<OwnWindow> programWindows() {
    QList<OwnWindow> windows;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return windows;
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        windows.append(
            {.frame = QRectF(window->frameGeometry()),
             .visible = window->isVisible() && !window->windowStates().testFlag(Qt::WindowMinimized),
             .alpha = window->opacity(),
             .floating = window->flags().testFlag(Qt::WindowStaysOnTopHint)});
    return windows;
}
} // namespace

void wireRack(Program& program) {
    // Plug-in windows are placed beside the program's own panels, and a drag dropped on one of the
    // program's windows inserts nothing.
    program.rackEnvironment().ownWindows = programWindows;
}

void connectRack(Program& program) {
    AppDelegate& delegate = program.delegate();
    ColumnPanels::Content content = delegate.columns().content();
    content.rackView = [&program, &delegate](const ColumnPanels::RackActions& actions) -> QWidget* {
        RackViewParts parts;
        parts.layout = &delegate.columnLayout();
        parts.delaisView = [&program](const QString& track) { return program.artViews().delaisView(track); };
        parts.delaisTrack = [](QWidget* view, const QString& track) {
            if (auto* delais = qobject_cast<DelaisView*>(view)) delais->setTrack(track);
        };
        parts.pads = &PadStore::current();
        auto* view = new RackView(delegate.rack(), delegate.shortcuts().store(), delegate.shortcuts().live(),
                                  actions, Latency::current(), parts);
        return new RackHost(view);
    };
    delegate.setColumnContent(std::move(content));
}

} // namespace vl
