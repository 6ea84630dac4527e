#pragma once

#include <QString>
#include <QStringList>

namespace vl {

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

private:
    QStringList m_lines;
    double m_t0 = 0;
    double m_tStep = 0;
};

// Writes `text` to `file` in the developer folder, atomically, when that folder exists.
void writeDeveloperFile(const QString& file, const QString& text);

} // namespace vl
