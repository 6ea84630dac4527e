#pragma once

#include "LibPlugin.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vl {

class ComponentRegistry;

// Which list entries are hidden automatically, and why: no longer installed, isolated in a
// disabled folder, inactive according to the maintenance report, or a channel-format entry of
// Logic's menu taken for a plug-in.
namespace InstalledState {

// The maintenance tool's report, "VelmorClean/rapport.json" in the home folder.
QString maintenanceReport();

// The dates of the component folders, the disabled folders and the report, and the list's size:
// equal signatures mean nothing to recompute.
QString signature(qsizetype pluginCount);

struct Installed {
    // How many simplified names the component folders gave.
    qsizetype disk = 0;
    QSet<QString> names;
};
// The simplified names of the components in the component folders, and of the component
// manager's Apple and app-extension components.
Installed installedNames(const ComponentRegistry& registry);

// Whether a plug-in name matches an installed component: exactly, or from 5 characters on by a
// common beginning; never when its key is disabled. An empty key matches.
bool matches(const QString& name, const QSet<QString>& installed, const QSet<QString>& disabled);

// Simplified name → motif ("inactif" by default), from the maintenance report; empty when it is
// missing or of the wrong shape.
QHash<QString, QString> inactivePlugins();

struct Facts {
    QSet<QString> installed;
    QSet<QString> disabled;
    QHash<QString, QString> inactive;
};
// The reason to hide one entry, or nothing; the first rule that applies wins.
std::optional<QString> reason(const LibPlugin& plugin, const Facts& facts);

// The developer diagnostic "diagnostic-masques.txt".
QString diagnosticText(const QList<LibPlugin>& hidden, qsizetype pluginCount, const Facts& facts,
                       const QList<LibPlugin>& shown, double wallTime);
// Writes it into the developer folder when that folder exists (`shown` is asked only then).
void writeMissingDiagnostic(const QList<LibPlugin>& hidden, qsizetype pluginCount, const Facts& facts,
                            const std::function<QList<LibPlugin>()>& shown);

} // namespace InstalledState
} // namespace vl
