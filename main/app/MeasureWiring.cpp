#include "Program.h"
#include "Wiring.h"
#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "capturesons/CaptureSons.h"
#include "delays/Delais.h"
#include "delays/InspectorReaders.h"
#include "logic/PatchTrackMaker.h"
#include "measure/MesPerso.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"
#include "measure/RemesureNuit.h"
#include "patches/LibraryRefresh.h"
#include "patches/LibrarySave.h"
#include "rack/Rack.h"
#include "rename/RenommageLogic.h"

namespace vl {

void wireMeasure(Program& program) {
    ArtListener& listener = program.articulations().listener();
    RemesureNuit& nuit = program.remesureNuit();
    MesureLot& lot = program.mesureLot();
    // A measurement reads the track through the delay engine and its set through the listener, plays
    // the set through the listener and gives the track its name back through the rename engine.
    MesureTarnly::Services mesure;
    mesure.delais = &program.delais();
    mesure.articulations = &listener;
    mesure.setPath = [&listener](const QString& jeu) { return listener.cheminJeu(jeu); };
    mesure.prechauffer = [&listener] { return listener.prechauffer(60); };
    mesure.estLogic13 = [] { return InspectorReaders::estLogic13(); };
    // The temporary patch: the save protocol from Logic 13, the Library's Save… before.
    mesure.enregistrerPourMesure = [&captureSons = program.captureSons()](QString nom, QString piste,
                                                                          std::optional<int> index) {
        return captureSons.enregistrerPourMesure(std::move(nom), std::move(piste), index);
    };
    mesure.enregistrerPatch = [](QString nom) -> Task<std::pair<std::optional<QString>, QString>> {
        PatchTrackMaker maker;
        LibrarySave save(maker);
        co_return co_await save.enregistrerPatch(std::move(nom));
    };
    mesure.renommerPisteSelectionnee = [&renommage = program.renommage()](QString nom,
                                                                          std::optional<int> index) {
        return renommage.renommerPisteSelectionnee(std::move(nom), index);
    };
    mesure.ligneOutil = [&lot](const QString& line) { lot.setLigneOutil(line); };
    mesure.otherWork = [&lot, &nuit] { return lot.occupe() || nuit.enCours(); };
    program.measuring().setServices(std::move(mesure));

    // The batch window reads the selected track through the rack and refreshes Logic's Library.
    lot.setServices(
        {[] { return Installed<Rack>::find() != nullptr; },
         [] { return Installed<Rack>::find() ? Installed<Rack>::find()->trackName() : QString(); },
         []() -> std::optional<QString> {
             Rack* rack = Installed<Rack>::find();
             return rack ? rack->selectedTrackName() : std::nullopt;
         },
         [&listener](const QString& jeu) { return listener.cheminJeu(jeu); },
         []() -> Task<bool> {
             PatchTrackMaker maker;
             LibraryRefresh refresh(maker);
             co_return co_await refresh.rafraichirBibliotheque();
         },
         [&nuit] { return nuit.enCours(); }});
    // The overnight run and the batch window each wait while the other measures.
    nuit.setBatch(&lot);
    // The status popover measures, associates a measured instrument and knows when a measurement runs.
    program.artViews().setMesure(
        {[] { return MesureTarnly::enCours(); }, [] { MesureTarnly::demarrer(); },
         [&delais = program.delais(), &listener](const QString& track, const QString& instrument) {
             MesureTarnly::associer(delais, track, instrument, listener.setName());
         },
         [&lot] { lot.ouvrir(); }});

    AppDelegate& shell = program.delegate();
    shell.addCommand(QStringLiteral("mesurerDelais"), [](QAction*) { MesureTarnly::demarrer(); });
    shell.addCommand(QStringLiteral("mesurerLot"), [&lot](QAction*) { lot.ouvrir(); });
}

} // namespace vl
