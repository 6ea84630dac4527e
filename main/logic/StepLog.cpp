/*
 * Keeps a timed list of steps and passes the full text to the trace category at each new one.
 * `writeFile`, named in that category, rewrites the report from the text it receives, so the file
 * holds no state of its own.
 */
#include "StepLog.h"

#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl {

VL_TRACE_CATEGORY(lcStepLog, "vl.logic.steps", StepLog::writeFile)

StepLog::StepLog() : m_t0(vl::now()) {}

void StepLog::trace(const QString& line) {
    m_lines.append(QString::asprintf("%6.1f s  ", vl::now() - m_t0) + line);
    // Earlier texts come first, set apart from the current steps by a blank line.
    QStringList pieces = m_precedents;
    pieces.append(m_lines.join(QLatin1Char('\n')));
    writeTrace(lcStepLog(), pieces.join(QStringLiteral("\n\n")));
}

void StepLog::writeFile(const QString& text) {
    // A plain rewrite: a diagnostic rewritten at every step needs no sync to the disk.
    QFile file(QDir(reportDir()).filePath(QStringLiteral("diagnostic-patch-etapes.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(text.toUtf8());
}

QString StepLog::reportDir() {
    const Folders& folders = Folders::current();
    const QString developer = folders.developer();
    // The developer folder is used only if it already exists; otherwise the report goes to the
    // data folder, which is ensured first.
    if (QFileInfo(developer).isDir()) return developer;
    const QString data = folders.appData();
    ensureFolder(data);
    return data;
}

} // namespace vl
