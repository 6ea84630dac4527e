#pragma once

#include "ax/Element.h"
#include "core/Task.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vl {

class DriverContext;

// Logic's windows, menu items and keyboard focus for one job's driver, and the menu commands and
// preparation of a job.
class LogicWindows final {
public:
    explicit LogicWindows(DriverContext& context) : m_context(context) {}

    // Logic's windows, front to back; none before `app` is set.
    QList<ax::Element> windows() const;
    // The project window: the first whose title ends in the Tracks suffix of a language, else the
    // first of a ".logicx" file, else the largest window when wider than 500 points, else Logic's
    // main window. A null element before `app` is set.
    ax::Element mainWindow() const;
    // The menu item at `path` (titles compared by their keys); the menu-bar item for one title.
    ax::Element menuItem(const QStringList& path) const;
    // Gives the keyboard focus to the Tracks area of `window`, after 0.2 s.
    Task<void> focusTracks(ax::Element window);
    // The same without waiting for it; it ends with these windows at the latest.
    void focusTracksSoon(ax::Element window) { m_tasks.start(focusTracks(std::move(window))); }

    // Presses the first of `paths` (one path of menu titles per language) that Logic has; logs
    // what happened. False when Logic does not run or no path was pressed.
    bool actionnerMenu(const QList<QStringList>& paths);
    // Brings Logic to the front with its project window raised and the keyboard focus in the
    // Tracks area. False without the Accessibility permission, without Logic or its project window.
    Task<bool> preparerPistes();
    // Logic's open windows in one line: "« title » 1440×875", joined with ", ".
    QString titresFenetres();

private:
    DriverContext& m_context;
    TaskScope m_tasks;
};

} // namespace vl
