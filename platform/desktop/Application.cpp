/*
 * Holds process-wide state in file-level variables and turns the system's end signals into an
 * ordinary exit of Qt's event loop. A signal handler writes to a pipe, a socket notifier on the
 * application object wakes when the pipe is readable, and its slot calls `terminate` outside
 * signal context. The variables carry no lock.
 */
#include "Application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vl::Application {

namespace {
ActivationPolicy g_policy = ActivationPolicy::regular;
int g_terminations = 0;
QString g_bundlePath;
} // namespace

void setActivationPolicy(ActivationPolicy policy) {
    g_policy = policy;
}

ActivationPolicy activationPolicy() {
    return g_policy;
}

void terminate() {
    // Counted before the check, so a request made with no application object still shows in
    // `terminationRequests`.
    ++g_terminations;
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

int terminationRequests() {
    return g_terminations;
}

namespace {
// The handler only writes a byte; the event loop reads it and ends the program.
int g_endPipe[2] = {-1, -1};

void onEndSignal(int) {
    // `write` may change errno, and the signal may have interrupted code about to read it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_endPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

void terminateOnEndRequests() {
    // The pipe's read end doubles as the mark that the handlers are installed.
    if (g_endPipe[0] >= 0 || !QCoreApplication::instance()) return;
    // Non-blocking, so the read loop below stops once the pipe is empty and a full pipe cannot
    // hang the handler.
    if (::pipe2(g_endPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_endPipe[0] = g_endPipe[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(g_endPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        // Drains the pipe, or the notifier would fire again: with 20 bytes waiting, it reads 16,
        // then 4, then stops, and `terminate` runs once.
        while (::read(g_endPipe[0], bytes, sizeof bytes) > 0) {
        }
        terminate();
    });
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

QString bundlePath() {
    if (!g_bundlePath.isEmpty()) return g_bundlePath;
    const QString folder = QCoreApplication::applicationDirPath();
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist.
    return resolved.isEmpty() ? folder : resolved;
}

void setBundlePath(const QString& path) {
    g_bundlePath = path;
}

// The pipe and the signal handlers stay installed.
void reset() {
    g_policy = ActivationPolicy::regular;
    g_terminations = 0;
    g_bundlePath.clear();
}

} // namespace vl::Application
