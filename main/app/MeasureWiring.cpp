/*
 * Joins the three ways of measuring (one track, a batch, overnight) to the rest of the program
 * through small adapter objects. Each adapter keeps references to the engines and forwards calls
 * to them, so the measuring code depends on an interface and not on Program. wireMeasure makes the
 * adapters, hands them over as shared pointers and adds the two shell commands. The adapters own
 * none of the engines, which must therefore outlive any call made through them.
 */
#include "MeasureWiring.h"
#include "Program.h"
#include "Wiring.h"
#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "capturesons/CaptureSons.h"
#include "delays/Delais.h"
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

ProgramMeasureServices::ProgramMeasureServices(Delais& delais, ArtListener& listener,
                                               CaptureSons& captureSons, RenommageLogic& renommage,
                                               MesureLot& lot, RemesureNuit& nuit)
    : m_delais(delais), m_listener(listener), m_captureSons(captureSons), m_renommage(renommage), m_lot(lot),
      m_nuit(nuit) {}

ArticulationSetSource* ProgramMeasureServices::articulations() const {
    return &m_listener;
}

std::optional<QString> ProgramMeasureServices::setPath(const QString& jeu) const {
    return m_listener.cheminJeu(jeu);
}

Task<void> ProgramMeasureServices::prechauffer() {
    return m_listener.prechauffer(60);
}

Task<std::optional<QString>> ProgramMeasureServices::enregistrerPourMesure(QString nom, QString piste,
                                                                           std::optional<int> index) {
    return m_captureSons.enregistrerPourMesure(std::move(nom), std::move(piste), index);
}

// A coroutine rather than a plain forward: maker and save are locals that the inner task works
// with, and co_await keeps them alive in this frame until it ends. Returning the inner task
// directly would destroy both while it could still be running.
Task<std::pair<std::optional<QString>, QString>> ProgramMeasureServices::enregistrerPatch(QString nom) {
    PatchTrackMaker maker;
    LibrarySave save(maker);
    co_return co_await save.enregistrerPatch(std::move(nom));
}

Task<bool> ProgramMeasureServices::renommerPisteSelectionnee(QString nom, std::optional<int> index) {
    return m_renommage.renommerPisteSelectionnee(std::move(nom), index);
}

void ProgramMeasureServices::ligneOutil(const QString& line) {
    m_lot.setLigneOutil(line);
}

// Seen from the one-track measurement, both the batch and the overnight run count as other work;
// either one is enough to give true.
bool ProgramMeasureServices::otherWork() const {
    return m_lot.occupe() || m_nuit.enCours();
}

ProgramBatchMeasureServices::ProgramBatchMeasureServices(ArtListener& listener, RemesureNuit& nuit)
    : m_listener(listener), m_nuit(nuit) {}

bool ProgramBatchMeasureServices::rack() const {
    return Installed<Rack>::find() != nullptr;
}

// The rack is looked up at each call, not kept, so the answer follows whichever rack is installed
// at that moment. With none, this gives an empty name and selectedTrackName gives nullopt.
QString ProgramBatchMeasureServices::trackName() const {
    Rack* rack = Installed<Rack>::find();
    return rack ? rack->trackName() : QString();
}

std::optional<QString> ProgramBatchMeasureServices::selectedTrackName() const {
    Rack* rack = Installed<Rack>::find();
    return rack ? rack->selectedTrackName() : std::nullopt;
}

std::optional<QString> ProgramBatchMeasureServices::cheminJeu(const QString& jeu) const {
    return m_listener.cheminJeu(jeu);
}

// Awaited here for the same reason as enregistrerPatch: maker and refresh have to live until the
// refresh is finished.
Task<bool> ProgramBatchMeasureServices::rafraichirBibliotheque() {
    PatchTrackMaker maker;
    LibraryRefresh refresh(maker);
    co_return co_await refresh.rafraichirBibliotheque();
}

// Narrower than otherWork: the batch is the one asking, so only the overnight run is tested.
bool ProgramBatchMeasureServices::otherMeasure() const {
    return m_nuit.enCours();
}

ProgramMeasureAccess::ProgramMeasureAccess(Delais& delais, ArtListener& listener, MesureLot& lot)
    : m_delais(delais), m_listener(listener), m_lot(lot) {}

bool ProgramMeasureAccess::enCours() const {
    return MesureTarnly::enCours();
}

void ProgramMeasureAccess::demarrer() {
    MesureTarnly::demarrer();
}

// The caller gives the track and the instrument; the set's name is read from the listener at the
// moment of the call.
void ProgramMeasureAccess::associer(const QString& track, const QString& instrument) {
    MesureTarnly::associer(m_delais, track, instrument, m_listener.setName());
}

void ProgramMeasureAccess::openLot() {
    m_lot.ouvrir();
}

// The batch gets the overnight run through its services, and the overnight run gets the batch
// through setBatch, so the link goes both ways. The commands capture lot by reference, which ties
// them to the life of the program's MesureLot.
void wireMeasure(Program& program) {
    ArtListener& listener = program.articulations().listener();
    RemesureNuit& nuit = program.remesureNuit();
    MesureLot& lot = program.mesureLot();
    program.measuring().setServices(std::make_shared<ProgramMeasureServices>(
        program.delais(), listener, program.captureSons(), program.renommage(), lot, nuit));
    lot.setServices(std::make_shared<ProgramBatchMeasureServices>(listener, nuit));
    // The overnight run and the batch window each wait while the other measures.
    nuit.setBatch(&lot);
    // The status popover measures, associates a measured instrument and knows when a measurement runs.
    program.artViews().setMesure(std::make_shared<ProgramMeasureAccess>(program.delais(), listener, lot));

    AppDelegate& shell = program.delegate();
    shell.addCommand(QStringLiteral("mesurerDelais"), [](QAction*) { MesureTarnly::demarrer(); });
    shell.addCommand(QStringLiteral("mesurerLot"), [&lot](QAction*) { lot.ouvrir(); });
}

} // namespace vl
