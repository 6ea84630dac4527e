#pragma once

#include "artviews/ArtViews.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"

namespace vl {

class ArtListener;
class CaptureSons;
class Delais;
class RemesureNuit;
class RenommageLogic;

// A measurement's links into the program: it reads the track through the delay engine and its set
// through the listener, plays the set through the listener, saves the temporary patch through the
// sound capture's save protocol (Logic 13) or the Library's Save… (before), and gives the track its
// name back through the rename engine.
class ProgramMeasureServices final : public MeasureServices {
public:
    ProgramMeasureServices(Delais& delais, ArtListener& listener, CaptureSons& captureSons,
                           RenommageLogic& renommage, MesureLot& lot, RemesureNuit& nuit);

    Delais* delais() const override { return &m_delais; }
    ArticulationSetSource* articulations() const override;
    std::optional<QString> setPath(const QString& jeu) const override;
    Task<void> prechauffer() override;
    Task<std::optional<QString>> enregistrerPourMesure(QString nom, QString piste,
                                                       std::optional<int> index) override;
    Task<std::pair<std::optional<QString>, QString>> enregistrerPatch(QString nom) override;
    Task<bool> renommerPisteSelectionnee(QString nom, std::optional<int> index) override;
    void ligneOutil(const QString& line) override;
    bool otherWork() const override;

private:
    Delais& m_delais;
    ArtListener& m_listener;
    CaptureSons& m_captureSons;
    RenommageLogic& m_renommage;
    MesureLot& m_lot;
    RemesureNuit& m_nuit;
};

// The batch window's links into the program: the selected track through the rack, the set's file
// through the listener, Logic's Library refreshed through the patch library's procedure, and the
// overnight run.
class ProgramBatchMeasureServices final : public BatchMeasureServices {
public:
    ProgramBatchMeasureServices(ArtListener& listener, RemesureNuit& nuit);

    bool rack() const override;
    QString trackName() const override;
    std::optional<QString> selectedTrackName() const override;
    std::optional<QString> cheminJeu(const QString& jeu) const override;
    Task<bool> rafraichirBibliotheque() override;
    bool otherMeasure() const override;

private:
    ArtListener& m_listener;
    RemesureNuit& m_nuit;
};

// The status popover's measuring: the one-track measurement, its association of a measured
// instrument with the track, and the batch window.
class ProgramMeasureAccess final : public MeasureAccess {
public:
    ProgramMeasureAccess(Delais& delais, ArtListener& listener, MesureLot& lot);

    bool enCours() const override;
    void demarrer() override;
    void associer(const QString& track, const QString& instrument) override;
    void openLot() override;

private:
    Delais& m_delais;
    ArtListener& m_listener;
    MesureLot& m_lot;
};

} // namespace vl
