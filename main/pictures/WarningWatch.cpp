/*
 * Collects Qt's warning, critical and fatal messages in one list shared by all threads, while
 * every message still reaches the handler installed before.
 */
#include "WarningWatch.h"

#include "desktop/Headless.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace vl::WarningWatch {

namespace {
QtMessageHandler g_next = nullptr;
QMutex g_mutex;
QStringList g_seen;

void keep(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) &&
        !Headless::isPlatformChatter(message)) {
        // Messages can come from any thread. The lock ends before the message is passed on, so a
        // handler that logs in turn does not deadlock.
        const QMutexLocker lock(&g_mutex);
        g_seen.append(message);
    }
    if (g_next) g_next(type, context, message);
}
} // namespace

void start() {
    // Initialised once: installing again would return keep() itself as the previous handler, and
    // it would then call itself without end.
    static const QtMessageHandler previous = qInstallMessageHandler(keep);
    g_next = previous;
}

QStringList seen() {
    const QMutexLocker lock(&g_mutex);
    return g_seen;
}

QString report(const QStringList& warnings) {
    QString text = QStringLiteral("the picture run met %1 Qt warning%2:\n")
                       .arg(warnings.size())
                       .arg(warnings.size() == 1 ? QString() : QStringLiteral("s"));
    for (const QString& warning : warnings)
        text += QStringLiteral("  ") + warning + QLatin1Char('\n');
    return text;
}

} // namespace vl::WarningWatch
