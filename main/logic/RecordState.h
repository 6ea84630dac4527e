#pragma once

#include "core/Installed.h"

#include <QObject>

#include <atomic>

namespace vl {

// Logic's Record state as the delay engine follows it from the inspector's Record button: written
// by the engine's inspector watch, read by those who hold back while Logic records (the rack, the
// insertion, the finishing, the bounces, take splitting, the Piano Roll re-read). One per process,
// kept with the program's process-wide objects. Written on the main thread; read from any thread.
class RecordState final : public QObject {
    Q_OBJECT
public:
    RecordState() = default;

    static RecordState& current() { return Installed<RecordState>::get(); }

    bool recording() const { return m_recording.load(); }
    // Announces `changed` when the state changes.
    void set(bool recording);

signals:
    void changed(bool recording);

private:
    std::atomic<bool> m_recording{false};
};

using ScopedRecordState = Installed<RecordState>::Scope;

} // namespace vl
