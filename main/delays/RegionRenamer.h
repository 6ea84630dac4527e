#pragma once

#include "ax/Element.h"
#include "core/Task.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vl {

// Names Logic's selected region: focuses the tracks area, sends ⇧N, and 0.4 s later writes the
// name into the text field that opened and confirms it with Return. The name goes only into a
// field that was not focused before ⇧N (a search field that kept the focus gets nothing).
// Main thread; the steps after ⇧N are a task of the renamer's own scope.
class RegionRenamer final {
public:
    RegionRenamer() = default;
    RegionRenamer(const RegionRenamer&) = delete;
    RegionRenamer& operator=(const RegionRenamer&) = delete;

    // Returns once ⇧N is sent, its lines added to `lines`; later lines go to the developer trace.
    void renameRegion(const QString& name, ax::Pid pid, QStringList& lines);
    // A renaming is under way (from the call until Return was sent or the renaming gave up).
    bool renommageEnCours() const { return m_running > 0; }
    // Called when no name field opened (the status line gets the not-renamed text).
    std::function<void()> onNotRenamed;

private:
    Task<void> writeName(QString name, ax::Pid pid, ax::Element before);

    int m_running = 0;
    // Last: its tasks end before the members they use.
    TaskScope m_tasks;
};

} // namespace vl
