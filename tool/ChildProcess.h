#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace vl {

// A child process of the batch: its output goes straight to the tool's own console.
class ChildProcess {
public:
    virtual ~ChildProcess() = default;
    // False when it could not be launched; `error` then holds the reason.
    virtual bool start(const QString& program, const QStringList& arguments, QString* error) = 0;
    virtual bool isRunning() const = 0;
    // Waits at most `seconds` for the child to end (returns sooner when it does).
    virtual void waitForFinished(double seconds) = 0;
    // Exit status; -1 when it did not exit normally.
    virtual int exitStatus() const = 0;
    // Asks the child to end (SIGTERM).
    virtual void terminate() = 0;
    // Kills it (signal 9).
    virtual void kill() = 0;

    // A real process that shares the tool's standard output and standard error.
    static std::unique_ptr<ChildProcess> create();
};

} // namespace vl
