#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace vl {

// The delay engine's developer trace "diagnostic-delai.txt", written only when the developer folder
// exists: single lines ("vl.delays.trace", written with `writeTrace`, a developer log) and take
// reports ("vl.delays.takes", through `DelayTrace::take`, to the sink below). The inspector
// watcher's two surveys are whole files of the developer folder, each message a file's text:
// "vl.delays.region" ("diagnostic-region.txt") and "vl.delays.inspector" ("diagnostic-inspecteur.txt").
Q_DECLARE_LOGGING_CATEGORY(lcDelayTrace)
Q_DECLARE_LOGGING_CATEGORY(lcDelayTakes)
Q_DECLARE_LOGGING_CATEGORY(lcRegionSurvey)
Q_DECLARE_LOGGING_CATEGORY(lcInspectorSurvey)

namespace DelayTrace {

// Concludes one delay application: counts it (`Delais::finApplications`) and writes its report.
void take(const QStringList& lines);

// The sink of a take's report (its lines joined by line feeds): the file then holds its last 200
// lines, a blank line, a dated heading and the report.
void appendTake(const QString& text);

} // namespace DelayTrace
} // namespace vl
