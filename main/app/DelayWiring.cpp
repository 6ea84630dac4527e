#include "Program.h"
#include "Wiring.h"
#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "artviews/ArticulationsFenetre.h"
#include "delays/Decoupage.h"
#include "delays/Delais.h"
#include "finishing/Finition.h"
#include "rack/Rack.h"

#include <QAction>

namespace vl {

void wireDelays(Program& program) {
    Delais& delais = program.delais();
    ArtListener& listener = program.articulations().listener();
    ArtViews& views = program.artViews();
    Decoupage& decoupage = program.decoupage();
    // The delay engine reads the selected track's articulation set from the listener and tells it
    // the set and Logic's Record state.
    delais.setListener(&listener);
    // The listener tells the engine each note played and take splitting each take's start and end.
    listener.setPlayingWatch(&delais);
    listener.setTakeFollowing(&decoupage);
    // The engine hands take splitting its mixed takes; take splitting reads the listener's takes
    // through the engine.
    delais.setTakeSplitting(&decoupage);
    // The Logic 13 region writer moves the articulation window out of the way before it clicks.
    Delais::Hooks hooks = delais.hooks();
    hooks.cacherSiSous = [&views](QPointF point) { return views.fenetre().cacherSiSous(point); };
    delais.setHooks(std::move(hooks));

    AppDelegate& shell = program.delegate();
    shell.addCommand(QStringLiteral("basculerMagic"), [&program, &delais](QAction*) {
        delais.setAutoRecord(!delais.autoRecord());
        program.majInterrupteursMenu();
    });
    shell.addCommand(QStringLiteral("basculerRelecture"), [&program, &delais](QAction*) {
        delais.setAutoMode(!delais.autoMode());
        program.majInterrupteursMenu();
    });
    shell.addCommand(QStringLiteral("toggleArticulations"), [&views](QAction*) { views.fenetre().toggle(); });
    shell.addCommand(QStringLiteral("choisirSourceArt:"), [&listener](QAction* item) {
        if (item) listener.setSource(ArtListener::sourceFromRaw(item->data().toString()));
    });
}

} // namespace vl
