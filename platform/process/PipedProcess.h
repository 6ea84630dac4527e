#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vl {

// A child process whose standard output and standard error share one pipe. The program is started
// with its argument list (never through a shell), inherits this process's folder and environment,
// and is read on a thread of its own.
class PipedProcess {
public:
    struct Handlers {
        // Each chunk of output as it arrives, on the reading thread.
        std::function<void(const QByteArray& chunk)> output;
        // Once, on the reading thread, after the last chunk: the exit status, or nothing when the
        // program crashed or was killed.
        std::function<void(std::optional<int> status)> ended;
    };

    PipedProcess();
    // Terminates a child still running and waits for the reading thread.
    ~PipedProcess();
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    // Launches the program. False, with the system's reason in `error`, when it cannot be started;
    // no handler is called then. One launch per object.
    bool start(const QString& program, const QStringList& arguments, Handlers handlers, QString* error);
    // Asks the child to end (SIGTERM), from any thread; nothing once it has ended.
    void terminate();
    // The end has been handled (the `ended` handler has returned).
    bool hasEnded() const;
    // Waits at most `seconds` of real time for the next chunk or the end, so a caller polling on a
    // manual clock does not spin.
    void waitForNews(double seconds);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace vl
