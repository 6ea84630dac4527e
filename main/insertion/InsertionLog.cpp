/*
 * Gathers the lines of one menu opening in memory and sends them as a single text to a trace
 * category, whose sink writes the developer file. start must come before the first mark, since it
 * sets both instants that mark measures from.
 */
#include "InsertionLog.h"

#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/OffMain.h"
#include "core/Trace.h"
#include "texts/DateText.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace vl {

VL_TRACE_CATEGORY(lcInsertionLog, "vl.insertion.trace", InsertionLog::writeFile)
VL_TRACE_CATEGORY(lcDragLog, "vl.insertion.drag", developerFile(QStringLiteral("diagnostic-glisser.txt")))

void InsertionLog::start() {
    Clock& clock = Clock::current();
    m_t0 = m_tStep = clock.now();
    m_lines = {QStringLiteral("Relevé insertion — ") + dateDescription(clock.wallTime())};
}

void InsertionLog::mark(const QString& text) {
    const double now = Clock::current().now();
    // Started at 10.0 s, marks at 10.5 s and 10.75 s show 500 ms | +500 ms, then 750 ms | +250 ms.
    const int total = int((now - m_t0) * 1000), step = int((now - m_tStep) * 1000);
    m_lines.append(QString::asprintf("[%5d ms | +%4d ms] ", total, step) + text);
    m_tStep = now;
}

void InsertionLog::write() const {
    writeTrace(lcInsertionLog(), m_lines.join(QLatin1Char('\n')));
}

void InsertionLog::writeFile(const QString& text) {
    const QString folder = Folders::current().developer();
    if (!QFileInfo(folder).isDir()) return;
    const QString path = QDir(folder).filePath(QStringLiteral("diagnostic-insertion.txt"));
    const QByteArray bytes = text.toUtf8();
    runOffMain([path, bytes] { writeAtomically(path, bytes); });
}

} // namespace vl
