/*
 * Records each request, then passes it to the installed handler or, without one, asks the
 * desktop's file manager over D-Bus. If that request cannot be made, the containing folder is
 * opened through the workspace instead. The recorded list and the handler are shared by the whole
 * process until reset.
 */
#include "Reveal.h"

#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vl::Reveal {

namespace {
QList<QStringList> g_requests;
std::function<bool(const QStringList&)> g_handler;

// The desktop's file manager interface (org.freedesktop.FileManager1), asked through dbus-send.
bool showItems(const QStringList& paths) {
    QStringList uris;
    for (const QString& path : paths)
        uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    const QStringList arguments{QStringLiteral("--session"),
                                QStringLiteral("--dest=org.freedesktop.FileManager1"),
                                QStringLiteral("--type=method_call"),
                                QStringLiteral("/org/freedesktop/FileManager1"),
                                QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                                QStringLiteral("array:string:") + uris.join(QLatin1Char(',')),
                                QStringLiteral("string:")};
    // A URI holding a comma cannot travel in dbus-send's array syntax.
    for (const QString& uri : uris)
        if (uri.contains(QLatin1Char(','))) return false;
    return QProcess::startDetached(QStringLiteral("dbus-send"), arguments);
}
} // namespace

void files(const QStringList& paths) {
    // Recorded before the empty check, so an empty request is listed although nothing is shown.
    g_requests.append(paths);
    if (paths.isEmpty()) return;
    const bool shown = g_handler ? g_handler(paths) : showItems(paths);
    // A handler's false does not open a folder. Without a handler only the first path counts:
    // "/a/x.wav" and "/b/y.wav" open "/a".
    if (!shown && !g_handler)
        Workspace::current().openURL(QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath()));
}

QList<QStringList> requests() {
    return g_requests;
}

void setHandler(std::function<bool(const QStringList&)> handler) {
    g_handler = std::move(handler);
}

void reset() {
    g_requests.clear();
    g_handler = {};
}

} // namespace vl::Reveal
