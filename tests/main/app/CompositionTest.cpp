#include "../shell/ShellFixture.h"

#include "Program.h"

#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "capturesons/CaptureSons.h"
#include "delays/Decoupage.h"
#include "delays/Delais.h"
#include "finishing/Finition.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"
#include "measure/RemesureNuit.h"
#include "patches/PatchFolderMenu.h"
#include "patches/PatchLib.h"
#include "patches/TrackCreationEnvironment.h"
#include "rack/RackEnvironment.h"
#include "recognition/Archive.h"
#include "recognition/LireNom.h"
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
    const Delais::Hooks& delais = p.delais().hooks();
    const ArtListener::Hooks& listener = p.articulations().listener().hooks();
    const MesureTarnly::Services& mesure = MesureTarnly::services();
    const MesureLot::Services& lot = p.mesureLot().services();
    const MesureAcces& acces = p.artViews().mesure();
    const PatchFolderHooks& folders = PatchFolderHooks::current();
    const struct {
        const char* hook;
        bool filled;
    } hooks[] = {
        {"Delais::Hooks::autoReread", bool(delais.autoReread)},
        {"Delais::Hooks::cacherSiSous", bool(delais.cacherSiSous)},
        {"ArtListener::Hooks::fermerFenetre", bool(listener.fermerFenetre)},
        {"RackEnvironment::autoCapture", bool(RackEnvironment::current().autoCapture)},
        {"RackEnvironment::ownWindows", bool(RackEnvironment::current().ownWindows)},
        {"PatchLib::Hooks::folderItems", bool(PatchLib::current().hooks().folderItems)},
        {"PatchFolderHooks::load", bool(folders.load)},
        {"PatchFolderHooks::toggle", bool(folders.toggle)},
        {"PatchFolderHooks::move", bool(folders.move)},
        {"PatchFolderHooks::newFolder", bool(folders.newFolder)},
        {"PatchFolderHooks::color", bool(folders.color)},
        {"TrackCreationEnvironment::selectedTrackName",
         bool(TrackCreationEnvironment::current().selectedTrackName)},
        {"MesureTarnly::Services::delais", mesure.delais == &p.delais()},
        {"MesureTarnly::Services::articulations", mesure.articulations == &p.articulations().listener()},
        {"MesureTarnly::Services::setPath", bool(mesure.setPath)},
        {"MesureTarnly::Services::prechauffer", bool(mesure.prechauffer)},
        {"MesureTarnly::Services::estLogic13", bool(mesure.estLogic13)},
        {"MesureTarnly::Services::enregistrerPourMesure", bool(mesure.enregistrerPourMesure)},
        {"MesureTarnly::Services::enregistrerPatch", bool(mesure.enregistrerPatch)},
        {"MesureTarnly::Services::renommerPisteSelectionnee", bool(mesure.renommerPisteSelectionnee)},
        {"MesureTarnly::Services::ligneOutil", bool(mesure.ligneOutil)},
        {"MesureTarnly::Services::autreTravail", bool(mesure.autreTravail)},
        {"MesureLot::Services::rack", bool(lot.rack)},
        {"MesureLot::Services::trackName", bool(lot.trackName)},
        {"MesureLot::Services::selectedTrackName", bool(lot.selectedTrackName)},
        {"MesureLot::Services::cheminJeu", bool(lot.cheminJeu)},
        {"MesureLot::Services::rafraichirBibliotheque", bool(lot.rafraichirBibliotheque)},
        {"MesureLot::Services::autreMesure", bool(lot.autreMesure)},
        {"RemesureNuit::batch", p.remesureNuit().batch() == &p.mesureLot()},
        {"MesureAcces::enCours", bool(acces.enCours)},
        {"MesureAcces::demarrer", bool(acces.demarrer)},
        {"MesureAcces::associer", bool(acces.associer)},
        {"MesureAcces::ouvrirLot", bool(acces.ouvrirLot)},
        {"RappelHooks::ouvrir", bool(p.reminder().hooks().ouvrir)},
        {"RappelHooks::renommageEnCours", bool(p.reminder().hooks().renommageEnCours)},
        {"LectureHooks::toggle", bool(p.lectureHooks().toggle)},
        {"CaptureSons::executer", bool(p.captureSons().executer)},
        {"Delais::takeSplitting", p.delais().takeSplitting() == &p.decoupage()},
        {"Delais::listener", p.delais().listener() == &p.articulations().listener()},
        {"ArtListener::playingWatch", p.articulations().listener().playingWatch() == &p.delais()},
        {"ArtListener::takeFollowing", p.articulations().listener().takeFollowing() == &p.decoupage()},
    };
    for (const auto& h : hooks)
        EXPECT_TRUE(h.filled) << h.hook;
}

} // namespace
