#pragma once

#include "core/Installed.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vl {

// Starts a new instance of this program beside the running one. The program and its arguments
// are this process's own unless set otherwise. Main thread.
class Relauncher {
public:
    Relauncher();

    // The installed relauncher, else the program's own.
    static Relauncher& current();

    // Starts the new instance and reports on the main thread, through the clock, whether the
    // system started it. Never reports success for a process that did not start.
    void relaunch(std::function<void(bool started)> done);

    // The program to start; empty means this process's executable with its own arguments.
    void setProgram(const QString& program, const QStringList& arguments);
    QString program() const;
    QStringList arguments() const;

    // Processes started so far (diagnostics, tests).
    int started() const { return m_started; }
    int attempts() const { return m_attempts; }

private:
    QString m_program;
    QStringList m_arguments;
    int m_attempts = 0;
    int m_started = 0;
};

// The program's own relauncher, made on first use, unless a scope installs another.
template <> struct ProcessDefault<Relauncher> { static Relauncher& object(); };

inline Relauncher& Relauncher::current() {
    return Installed<Relauncher>::get();
}

// Installs a relauncher of `program` for the lifetime of this object (tests).
class ScopedRelauncher {
public:
    ScopedRelauncher(const QString& program, const QStringList& arguments = {});
    Relauncher& relauncher() { return m_relauncher; }

private:
    Relauncher m_relauncher;
    Installed<Relauncher>::Scope m_scope{m_relauncher};
};

} // namespace vl
