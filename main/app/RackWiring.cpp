/*
 * Gives the rack column its content: a factory that builds the rack panel from the program's parts
 * when it is called with the column's actions. The factory keeps references to the program and its
 * delegate, so both must outlive it.
 */
#include "Wiring.h"

#include "Program.h"
#include "artviews/ArtViews.h"
#include "artviews/DelaisView.h"
#include "rackviews/Latency.h"
#include "rackviews/RackView.h"
#include "shell/AppDelegate.h"
#include "shortcuts/PadStore.h"
#include "shortcuts/VelmorShortCuts.h"

namespace vl {

void connectRack(Program& program) {
    AppDelegate& delegate = program.delegate();
    // Read, changed and given back whole: only rackView is replaced, so what the other columns
    // already put in the content stays.
    ColumnPanels::Content content = delegate.columns().content();
    content.rackView = [&program, &delegate](const ColumnPanels::RackActions& actions) -> QWidget* {
        RackViewParts parts;
        parts.layout = &delegate.columnLayout();
        parts.delaisView = [&program](const QString& track) { return program.artViews().delaisView(track); };
        parts.delaisTrack = [](QWidget* view, const QString& track) {
            if (auto* delais = qobject_cast<DelaisView*>(view)) delais->setTrack(track);
        };
        parts.pads = &PadStore::current();
        auto* view = new RackView(delegate.rack(), delegate.shortcuts().store(), delegate.shortcuts().live(),
                                  actions, Latency::current(), parts);
        return new RackHost(view);
    };
    delegate.setColumnContent(std::move(content));
}

} // namespace vl
