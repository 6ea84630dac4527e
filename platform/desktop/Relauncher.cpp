/*
 * Starts a detached second process and hands the outcome to a callback through the clock, so the
 * callback does not run inside the call. Program and arguments are chosen together: while no
 * program is set, both come from the running process.
 */
#include "Relauncher.h"

#include "core/Clock.h"

#include <QCoreApplication>
#include <QProcess>
#include <utility>

namespace vl {

Relauncher::Relauncher() = default;

Relauncher& ProcessDefault<Relauncher>::object() {
    static Relauncher own;
    return own;
}

void Relauncher::setProgram(const QString& program, const QStringList& arguments) {
    m_program = program;
    m_arguments = arguments;
}

QString Relauncher::program() const {
    if (!m_program.isEmpty()) return m_program;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

QStringList Relauncher::arguments() const {
    // Tests the program, not the list: a set program with no arguments starts with none, and
    // arguments set without a program are ignored. mid(1) drops the executable's own name.
    if (!m_program.isEmpty()) return m_arguments;
    return QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
}

void Relauncher::relaunch(std::function<void(bool started)> done) {
    ++m_attempts;
    const QString path = program();
    qint64 pid = 0;
    const bool ok = !path.isEmpty() && QProcess::startDetached(path, arguments(), QString(), &pid) && pid > 0;
    if (ok) ++m_started;
    // The answer comes back later on the main thread, as the system's completion would.
    Clock::current().schedule(0, [done = std::move(done), ok] {
        if (done) done(ok);
    });
}

ScopedRelauncher::ScopedRelauncher(const QString& program, const QStringList& arguments) {
    m_relauncher.setProgram(program, arguments);
}

} // namespace vl
