#pragma once

#include "core/Task.h"
#include "logic/PluginOpener.h"

#include <QList>
#include <QString>

#include <utility>

namespace vl::PluginOpener {

// Opens the window of every active plug-in of the strip that Logic's inspector shows first (the
// selected track's), or second with `master` (its output), from the top down; sizes each new
// window and lays them all out at the end. Returns at once with the number of windows about to
// open (0 when none) and the French message for the user (empty when every slot opens); the
// opening runs afterwards in `scope`. A slot whose window is already open is pressed again when
// its press closed it, so that every window ends up open.
std::pair<int, QString> openAll(bool master, TaskScope& scope);

// "diagnostic-plugins.txt" in the developer folder, when it exists.
void writeDiagnostic(const QList<Node>& nodes, const QList<Node>& chosen, bool inspectorFound,
                     const QString& note);

} // namespace vl::PluginOpener
