#pragma once

#include "Raccourci.h"
#include "core/Task.h"

#include <QString>

#include <functional>
#include <utility>

namespace vl {

class Live;
class Nettoyage;

// Runs one shortcut item against Logic when a button is pressed and shows the outcome on `Live`:
// the button flashes green or amber for 0.7 s and the status line stays about 3 s longer.
// Main thread.
class ShortcutRunner final {
public:
    // Opens the plug-in windows of the selected track's strip (or of the output strip with
    // `master`): the number of windows about to open and a message. Supplied by the rack.
    using OpenAll = std::function<std::pair<int, QString>(bool master)>;

    ShortcutRunner(Live& live, const Nettoyage& nettoyage, OpenAll openAll = {});
    void setOpenAll(OpenAll openAll) { m_openAll = std::move(openAll); }

    // Runs the item (a macro in a task of its own) and starts the flash and status protocol. Takes
    // its own copy: the status it sets may rebuild the view that holds the caller's item.
    void run(Raccourci item);
    // Carries out one item that is not a macro: (ok, message shown on the status line).
    std::pair<bool, QString> perform(const Raccourci& item);

    // No macro waits less than this between its steps.
    static constexpr double minimumPause = 0.05;

private:
    std::pair<bool, QString> pressMenu(const Raccourci& item);
    std::pair<bool, QString> postKeys(const Raccourci& item);
    Task<void> runSteps(QList<Raccourci> steps, double pause);
    Task<void> clearFeedback(QUuid id);

    Live& m_live;
    const Nettoyage& m_nettoyage;
    OpenAll m_openAll;
    // Macros and feedback timers of this runner: they end with it.
    TaskScope m_tasks;
};

} // namespace vl
