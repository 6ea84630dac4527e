/*
 * Works out which windows show from one pass's inputs alone, keeping no state, so equal inputs
 * give equal decisions.
 */
#include "PanelVisibility.h"

namespace vl {

VisibilityDecision decideVisibility(const VisibilityInputs& in) {
    VisibilityDecision d;
    // Having the rack switched on withholds the panel even while the column itself cannot show.
    const bool panelWithheld = in.hiddenByUser || in.rackOn || in.paused;
    d.panelShown = !panelWithheld && (in.logicFront || (in.ownFront && in.logicRuns));

    // The order sets precedence: the pause beats Logic in front, and pinned counts only in the
    // last case.
    if (in.paused)
        d.columnsShown = false;
    else if (in.logicFront)
        d.columnsShown = true;
    else if (in.ownFront || in.makerFront)
        d.columnsShown = in.logicWindow;
    else
        d.columnsShown = in.logicWindow && in.pinned;
    d.rackShown = in.rackOn && d.columnsShown;
    d.libraryShown = in.libraryOn && d.columnsShown;
    d.unhide = in.logicFront || d.rackShown || d.libraryShown;
    return d;
}

bool isMakerApp(const QString& bundleIdentifier) {
    return bundleIdentifier.startsWith(QLatin1String("com.dorlinquest.")) &&
           bundleIdentifier != QLatin1String("com.dorlinquest.velmorkast");
}

} // namespace vl
