/*
 * Records each message, then hands it to the installed handler or, without one, to xdg-email,
 * whose exit code decides the result.
 */
#include "MailComposer.h"

#include <QProcess>
#include <QStandardPaths>

namespace vl::MailComposer {

namespace {
QList<Message> g_requests;
std::function<bool(const Message&)> g_handler;

bool xdgEmail(const Message& m) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return false;
    QProcess process;
    process.start(program, {QStringLiteral("--subject"), m.subject, QStringLiteral("--body"), m.body,
                            QStringLiteral("--attach"), m.attachment, m.address});
    if (!process.waitForStarted()) return false;
    // Waits without a time limit, since the answer is known only once the tool has exited.
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
} // namespace

bool compose(const Message& message) {
    // Recorded before the attempt, so a message that fails to open is listed too.
    g_requests.append(message);
    return g_handler ? g_handler(message) : xdgEmail(message);
}

QList<Message> requests() {
    return g_requests;
}

void setHandler(std::function<bool(const Message&)> handler) {
    g_handler = std::move(handler);
}

void reset() {
    g_requests.clear();
    g_handler = {};
}

} // namespace vl::MailComposer
