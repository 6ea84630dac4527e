#include "../shell/ShellFixture.h"

#include "Program.h"

#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "capturesons/CaptureSons.h"
#include "core/WiredHooks.h"
#include "delays/Decoupage.h"
#include "delays/Delais.h"
#include "finishing/Finition.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"
#include "measure/RemesureNuit.h"
#include "patches/PatchFolderMenu.h"
#include "patches/PatchLib.h"
#include "recognition/Archive.h"
#include "recognition/Rappel.h"

using namespace vl;

namespace {

class CompositionTest : public ShellTest {};

// The hooks that stay between subsystems do nothing when unset, so the program built against the
// simulated Logic fills every one of them, and hands the delay engine its take splitting.
TEST_F(CompositionTest, TheProgramFillsEveryHookThatStays) {
    startLogic();
    create();
    Program& p = *program;
    // Each struct lists the hooks the composition root fills (`wiredHooks`).
    const auto expectFilled = [](const char* owner, const auto& hooks) {
        int seen = 0;
        visitWiredHooks(hooks, [&](const char* name, bool filled) {
            ++seen;
            EXPECT_TRUE(filled) << owner << "::" << name;
        });
        EXPECT_GT(seen, 0) << owner;
    };
    expectFilled("Delais::Hooks", p.delais().hooks());
    expectFilled("ArtListener::Hooks", p.articulations().listener().hooks());
    expectFilled("PatchLib::Hooks", PatchLib::current().hooks());
    expectFilled("PatchFolderHooks", PatchFolderHooks::current());
    expectFilled("MesureTarnly::Services", p.measuring().services());
    expectFilled("MesureLot::Services", p.mesureLot().services());
    expectFilled("MeasureAccess", p.artViews().mesure());
    expectFilled("RappelHooks", p.reminder().hooks());
    expectFilled("CaptureSons", p.captureSons());

    // The typed links between subsystems.
    const MesureTarnly::Services& mesure = p.measuring().services();
    const struct {
        const char* link;
        bool made;
    } links[] = {
        {"MesureTarnly::Services::delais", mesure.delais == &p.delais()},
        {"MesureTarnly::Services::articulations", mesure.articulations == &p.articulations().listener()},
        {"RemesureNuit::batch", p.remesureNuit().batch() == &p.mesureLot()},
        {"Delais::takeSplitting", p.delais().takeSplitting() == &p.decoupage()},
        {"Delais::listener", p.delais().listener() == &p.articulations().listener()},
        {"ArtListener::playingWatch", p.articulations().listener().playingWatch() == &p.delais()},
        {"ArtListener::takeFollowing", p.articulations().listener().takeFollowing() == &p.decoupage()},
    };
    for (const auto& l : links)
        EXPECT_TRUE(l.made) << l.link;
}

} // namespace
