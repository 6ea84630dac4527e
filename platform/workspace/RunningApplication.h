#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace vl {

class InProcessWorkspace;

// A running application as the workspace lists it. Copies refer to the same application; its
// state (terminated, active) follows the workspace.
class RunningApplication {
public:
    RunningApplication() = default;

    bool isNull() const { return !m_state; }
    explicit operator bool() const { return bool(m_state); }

    std::int32_t processIdentifier() const;
    // Empty when the application has none.
    QString bundleIdentifier() const;
    QString localizedName() const;
    // The location of its bundle; empty when it reports none.
    QString bundlePath() const;
    bool isTerminated() const;
    // True while it is the frontmost application.
    bool isActive() const;
    // Makes it the frontmost application. False when it has terminated.
    bool activate() const;

    bool operator==(const RunningApplication& other) const { return m_state == other.m_state; }

private:
    friend class InProcessWorkspace;
    struct State;
    explicit RunningApplication(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
};

} // namespace vl
