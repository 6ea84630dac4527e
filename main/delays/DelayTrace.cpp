/*
 * Appends the report of each delay application to a rolling text file in the developer folder.
 * `take` counts the application and sends its lines to a trace category whose sink, `appendTake`,
 * rewrites the whole file atomically.
 */
#include "DelayTrace.h"

#include "Delais.h"

#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "texts/DateText.h"

#include <QFile>
#include <QFileInfo>

namespace vl {

namespace {

bool developerFolderExists() {
    return QFileInfo(Folders::current().developer()).isDir();
}

QString tracePath() {
    return Folders::current().developer() + QStringLiteral("/diagnostic-delai.txt");
}

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void writeText(const QString& path, const QString& text) {
    writeAtomically(path, text.toUtf8());
}

} // namespace

VL_TRACE_CATEGORY(lcDelayTrace, "vl.delays.trace", developerLog(QStringLiteral("diagnostic-delai.txt")))
VL_TRACE_CATEGORY(lcDelayTakes, "vl.delays.takes", DelayTrace::appendTake)
VL_TRACE_CATEGORY(lcRegionSurvey, "vl.delays.region", developerFile(QStringLiteral("diagnostic-region.txt")))
VL_TRACE_CATEGORY(lcInspectorSurvey, "vl.delays.inspector",
                  developerFile(QStringLiteral("diagnostic-inspecteur.txt")))

void DelayTrace::take(const QStringList& lines) {
    // Counted before the report is traced, so the count grows even when `appendTake` finds no
    // developer folder and writes nothing.
    ++Delais::finApplications;
    writeTrace(lcDelayTakes(), lines.join(QLatin1Char('\n')));
}

void DelayTrace::appendTake(const QString& text) {
    if (!developerFolderExists()) return;
    const QString path = tracePath();
    QStringList all = readText(path).split(QLatin1Char('\n'));
    if (all.size() > 200) all = all.mid(all.size() - 200);
    all.append(QString());
    all.append(QStringLiteral("Délai de région — ") + dateDescription(Clock::current().wallTime()));
    all.append(text);
    writeText(path, all.join(QLatin1Char('\n')));
}

} // namespace vl
