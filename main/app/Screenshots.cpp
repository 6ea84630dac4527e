/*
 * Writes the status menu, its submenus, the status window and the simulation's window as PNG files
 * and reports each one through SimulationControl. A menu or window that does not exist is passed
 * over without making the result false; a picture that cannot be written does.
 */
#include "Screenshots.h"

#include "Simulation.h"
#include "SimulationControl.h"
#include "SimulationWindow.h"
#include "shell/AppDelegate.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

namespace vl {

namespace {

bool save(QWidget* widget, const QString& path) {
    if (!widget) return false;
    // Style and size are settled before the grab, as the widget may never have been shown.
    widget->ensurePolished();
    widget->adjustSize();
    const bool ok = widget->grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

} // namespace

bool saveScreenshots(AppDelegate& delegate, Simulation* simulation, const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    const QDir dir(folder);
    bool ok = true;
    if (QMenu* menu = delegate.statusMenu()) {
        // The save stands before the && so that it still runs after an earlier failure.
        ok = save(menu, dir.filePath(QStringLiteral("menu.png"))) && ok;
        int index = 0;
        for (QAction* item : menu->actions()) {
            if (QMenu* sub = item->menu())
                ok = save(sub, dir.filePath(QStringLiteral("menu-sub%1.png").arg(++index))) && ok;
        }
    }
    if (QWidget* window = delegate.statusItem() ? delegate.statusItem()->window() : nullptr)
        ok = save(window, dir.filePath(QStringLiteral("status-window.png"))) && ok;
    if (simulation && simulation->window()) {
        simulation->window()->refresh();
        ok = save(simulation->window(), dir.filePath(QStringLiteral("simulation.png"))) && ok;
    }
    return ok;
}

} // namespace vl
