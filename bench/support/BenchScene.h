#pragma once

#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/Task.h"
#include "logic/LogicSession.h"
#include "workspace/InProcessWorkspace.h"

#include <QDir>
#include <QTemporaryDir>

#include <optional>
#include <type_traits>

namespace vl::bench {

// What a benchmark against the simulated Logic needs instead of the machine: a temporary home with
// its own defaults, the manual clock, a workspace and a Logic session of its own.
struct LogicScene {
    QTemporaryDir home;
    ScopedFolders folders{home.path()};
    ScopedDefaults defaults{QDir(home.path()).filePath(QStringLiteral("defaults.ini"))};
    ManualClock clock;
    ScopedClock scopedClock{clock};
    ScopedWorkspace workspace;
    LogicSession session;
    ScopedLogicSession scopedSession{session};
};

// Runs `task` to its end on the manual clock: its result, or nothing when it did not end within the
// clock's wake-up limit (never the empty result of an unfinished task).
template <typename T>
requires(!std::is_void_v<T>) std::optional<T> runOnClock(ManualClock& clock, Task<T> task) {
    TaskScope scope;
    auto pending = scope.spawn(std::move(task));
    if (!clock.runUntil([&] { return pending->done; })) return std::nullopt;
    return std::move(pending->result);
}

// The same for a task without a result: whether it ended.
inline bool runOnClock(ManualClock& clock, Task<void> task) {
    TaskScope scope;
    auto pending = scope.spawn(std::move(task));
    return clock.runUntil([&] { return pending->done; });
}

} // namespace vl::bench
