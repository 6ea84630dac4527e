#include "../shell/ShellFixture.h"

#include "MeasureWiring.h"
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
#include "projectwindows/ProjectWindows.h"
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
    expectFilled("PatchFolderHooks", PatchFolderHooks::current());
    expectFilled("RappelHooks", p.reminder().hooks());
    expectFilled("CaptureSons", p.captureSons());

    // The services the program implements, not the quiet ones of an unwired object.
    const auto* mesure = dynamic_cast<const ProgramMeasureServices*>(&p.measuring().services());
    ASSERT_NE(mesure, nullptr) << "MeasureServices";
    EXPECT_NE(dynamic_cast<const ProgramBatchMeasureServices*>(&p.mesureLot().services()), nullptr)
        << "BatchMeasureServices";
    EXPECT_NE(dynamic_cast<const ProjectWindows::RenameLinks*>(&p.projectWindows().renommage().services()),
              nullptr)
        << "RenameServices";
    EXPECT_NE(dynamic_cast<const ProgramMeasureAccess*>(p.artViews().mesure()), nullptr) << "MeasureAccess";

    // The typed links between subsystems.
    const struct {
        const char* link;
        bool made;
    } links[] = {
        {"MeasureServices::delais", mesure->delais() == &p.delais()},
        {"MeasureServices::articulations", mesure->articulations() == &p.articulations().listener()},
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
