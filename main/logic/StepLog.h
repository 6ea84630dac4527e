#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace vl {

// The step logs' category ("vl.logic.steps"): each message is the whole text of the file
// "diagnostic-patch-etapes.txt", routed to `StepLog::writeFile`.
Q_DECLARE_LOGGING_CATEGORY(lcStepLog)

// The step log of one job: lines stamped with the seconds since the log was created, written
// whole after every line to "diagnostic-patch-etapes.txt" in the report folder, after the logs of
// the earlier jobs this one was given.
class StepLog final {
public:
    StepLog();

    // When the log was created (clock time): the origin of its times.
    double t0() const { return m_t0; }
    // This job's lines, oldest first.
    const QStringList& lines() const { return m_lines; }
    // The whole logs of earlier jobs (lines joined by line feeds), written before this one.
    const QStringList& precedents() const { return m_precedents; }
    void setPrecedents(QStringList logs) { m_precedents = std::move(logs); }

    void trace(const QString& line);
    // Starts the log of a new job: the earlier lines go.
    void clear() { m_lines.clear(); }

    // The folder of reports and diagnostics: the developer folder "DEV APP QX/VelmorShortCuts" in
    // the home folder when it exists, else the program's data folder, created when missing.
    static QString reportDir();
    // The category's sink: writes the file in the report folder.
    static void writeFile(const QString& text);

private:
    double m_t0;
    QStringList m_lines;
    QStringList m_precedents;
};

} // namespace vl
