#pragma once

#include "desktop/Alerts.h"

#include <QString>
#include <QStringList>

namespace vl {

// Why the rack column may not show beside Logic: the inputs of the main loop's visibility
// decision gathered into one alert, which the user can copy or follow to the program's saved
// readings. The texts are French, as the other diagnostics. Main thread.
namespace DisplayDiagnostic {

// The delegate's switches and the rack column's own state.
struct Etat {
    bool rackOn = true;
    bool libraryOn = false;
    bool hiddenByUser = false;
    bool pinned = true;
    bool rackVisible = false;
    QString rackMessage;
};

// The eleven lines of the report, read now.
QStringList lignes(const Etat& etat);

// The developer diagnostics ("diagnostic-…") in the program's folder, in name order.
QStringList releves();

// The report's alert as `montrer` shows it.
Alert alerte(const Etat& etat);
// Shows the report and does what the user chooses: copy it, show the readings, or close.
void montrer(const Etat& etat);

} // namespace DisplayDiagnostic
} // namespace vl
