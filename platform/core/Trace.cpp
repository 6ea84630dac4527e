#include "Trace.h"

#include "AtomicWrite.h"
#include "Folders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace vl {

namespace {

using SinkPtr = std::shared_ptr<const TraceRouter::Sink>;

// Each category's routes, oldest first. Never destroyed: routes made at a category's first use end
// with the process, after any other static.
struct Routes {
    QMutex mutex;
    QHash<QByteArray, QList<SinkPtr>> byCategory;
};

Routes& routes() {
    static Routes* const all = new Routes;
    return *all;
}

QtMessageHandler g_next = nullptr;

SinkPtr routeOf(const char* category) {
    if (!category) return {};
    Routes& all = routes();
    const QMutexLocker lock(&all.mutex);
    const auto it = all.byCategory.constFind(QByteArray(category));
    return it == all.byCategory.cend() || it->isEmpty() ? SinkPtr() : it->last();
}

void route(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (const SinkPtr sink = routeOf(context.category)) return (*sink)(message);
    if (g_next) g_next(type, context, message);
}

} // namespace

void writeTrace(const QLoggingCategory& category, const QString& text) {
    // No spaces added between or after the pieces: the sink gets the text as it is.
    if (category.isInfoEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info().noquote().nospace() << text;
}

void TraceRouter::install() {
    // The handler Qt returns the first time is the one before; a second call keeps it.
    static const QtMessageHandler previous = qInstallMessageHandler(route);
    g_next = previous;
}

TraceRouter::Route::Route(const QLoggingCategory& category, Sink sink)
    : m_category(category.categoryName()), m_sink(std::make_shared<const Sink>(std::move(sink))) {
    Routes& all = routes();
    const QMutexLocker lock(&all.mutex);
    all.byCategory[m_category].append(m_sink);
}

TraceRouter::Route::~Route() {
    Routes& all = routes();
    const QMutexLocker lock(&all.mutex);
    QList<SinkPtr>& mine = all.byCategory[m_category];
    mine.removeOne(m_sink);
    if (mine.isEmpty()) all.byCategory.remove(m_category);
}

bool TraceRouter::routed(const QLoggingCategory& category) {
    return routeOf(category.categoryName()) != nullptr;
}

TraceRouter::Sink developerFile(const QString& name) {
    return [name](const QString& text) {
        const QString folder = Folders::current().developer();
        if (!QFileInfo(folder).isDir()) return;
        writeAtomically(QDir(folder).filePath(name), text.toUtf8());
    };
}

TraceRouter::Sink developerLog(const QString& name) {
    return [name](const QString& line) {
        const QString folder = Folders::current().developer();
        if (!QFileInfo(folder).isDir()) return;
        const QString path = QDir(folder).filePath(name);
        QByteArray text;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) text = file.readAll();
        if (!text.isEmpty()) text += '\n';
        writeAtomically(path, text + line.toUtf8());
    };
}

} // namespace vl
