#pragma once

#include "StepLog.h"

#include "ax/Element.h"

namespace vl {

// What the collaborators of one job's driver share: Logic's application element and the job's
// step log.
class DriverContext final {
public:
    DriverContext() = default;
    DriverContext(const DriverContext&) = delete;
    DriverContext& operator=(const DriverContext&) = delete;

    // A null element until an operation sets it.
    const ax::Element& app() const { return m_app; }
    StepLog& log() { return m_log; }
    const StepLog& log() const { return m_log; }
    void trace(const QString& line) { m_log.trace(line); }

    // Sets `app` to Logic's application element (with a 1.5 s time-out when asked). False when
    // Logic does not run.
    bool openApp(bool withTimeout);
    // Brings Logic to the front when it runs.
    static void activerLogic();

private:
    ax::Element m_app;
    StepLog m_log;
};

} // namespace vl
