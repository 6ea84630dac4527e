#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace vl {

// The insertion's developer files, each message the whole text of its file: "vl.insertion.trace"
// ("diagnostic-insertion.txt", `InsertionLog::write`) and "vl.insertion.drag"
// ("diagnostic-glisser.txt", a dragged card's insertion), routed to `InsertionLog::writeFile`
// and to a `developerFile` sink.
Q_DECLARE_LOGGING_CATEGORY(lcInsertionLog)
Q_DECLARE_LOGGING_CATEGORY(lcDragLog)

// The developer's log of one opening of Logic's insert menu and what followed it: timed lines
// ("[%5d ms | +%4d ms] ") and plain ones, written to "diagnostic-insertion.txt" only when the
// developer folder exists. Main thread; the file is written on a worker thread.
class InsertionLog final {
public:
    // A new log: "Relevé insertion — " and the date.
    void start();
    // A timed line: milliseconds since the start and since the last timed line.
    void mark(const QString& text);
    void append(const QString& line) { m_lines.append(line); }
    const QStringList& lines() const { return m_lines; }
    void write() const;
    // The category's sink: writes the file on a worker thread.
    static void writeFile(const QString& text);

private:
    QStringList m_lines;
    double m_t0 = 0;
    double m_tStep = 0;
};

} // namespace vl
