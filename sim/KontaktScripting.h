#pragma once

#include "core/Task.h"

#include <QString>

#include <optional>

namespace vl::sim {

// Kontakt as a Lua script inside it sees it: the loaded instrument, its library on disk and the
// scripting switch of its Developer Options. Scripts run in a real Lua 5.4 interpreter with
// `Kontakt` and `Filesystem` bound to this model, Lua's `io`, and `os.rename` as the only `os`
// call. Main thread.
class KontaktScripting {
public:
    struct Instrument {
        QString name;
        // Where Kontakt would find its factory snapshot.
        QString snapshotPath;
    };

    // Kontakt runs scripts only with its Developer Options on.
    bool developerOptions = true;
    std::optional<Instrument> instrument;
    // The library the loaded files belong to: their snapshot path is "<library>/Snapshots/<name>.nksn".
    QString library;
    // The answer written slowly: every file a script writes gets its first half at once and the
    // rest `slowWrite` seconds later on the clock; its closing and renaming wait for it.
    double slowWrite = 0;

    // Loads a ".nki" file: the instrument becomes its name; a missing file leaves none.
    void load(const QString& path);

    // Runs the Lua file at `path`. False, with Lua's message, when scripting is off, the file
    // does not load or the script raises an error.
    bool run(const QString& path, QString* error = nullptr);

    // Slow writes not yet finished.
    int pendingWrites = 0;
};

} // namespace vl::sim
