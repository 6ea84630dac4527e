#pragma once

#include "LotRules.h"
#include "Mesure.h"

#include "core/Task.h"
#include "logic/EntetePiste.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vl {

class Delais;
class PatchTrackMaker;
class TaskWindow;

// What the batch window's model needs of the rest of the program: the composition root implements
// it with the program's calls, tests with their stand-ins.
class BatchMeasureServices {
public:
    virtual ~BatchMeasureServices() = default;
    // The rack exists (it reads the selected track).
    virtual bool rack() const = 0;
    // The rack's track name as last read.
    virtual QString trackName() const = 0;
    // The selected track's name read at once from the inspector.
    virtual std::optional<QString> selectedTrackName() const = 0;
    // The file of a set among Logic's articulation sets.
    virtual std::optional<QString> cheminJeu(const QString& jeu) const = 0;
    // Makes Logic's Library show the new patches; false when it could not.
    virtual Task<bool> rafraichirBibliotheque() = 0;
    // The overnight run is measuring.
    virtual bool otherMeasure() const = 0;
};

// The quiet answers, when nothing is wired: no rack, no name, the model's own set index, no Library
// refresh needed, nothing else measuring.
class QuietBatchMeasureServices : public BatchMeasureServices {
public:
    bool rack() const override { return false; }
    QString trackName() const override { return {}; }
    std::optional<QString> selectedTrackName() const override { return std::nullopt; }
    std::optional<QString> cheminJeu(const QString& jeu) const override;
    Task<bool> rafraichirBibliotheque() override;
    bool otherMeasure() const override { return false; }
};

// The "Measure several tracks" window's model: the open project's tracks with their articulation
// set and delay status, the user's ticks and switches, and its three jobs (reading the tracks,
// measuring the ticked ones, saving them as patches filed by articulation set). One job at a time,
// and none while another measurement drives Logic and the tool. Main thread.
class MesureLot final : public QObject {
    Q_OBJECT
public:
    using Piste = LotRules::Piste;

    MesureLot();
    ~MesureLot() override;

    // No services: the quiet ones.
    void setServices(std::shared_ptr<BatchMeasureServices> services);
    BatchMeasureServices& services() const { return *m_services; }

    const QList<Piste>& pistes() const { return m_pistes; }
    const QList<EntetePiste>& entetesLot() const { return m_entetesLot; }
    bool mesurerApres() const { return m_mesurerApres; }
    bool seulementSelection() const { return m_seulementSelection; }
    QString phase() const { return m_phase; }
    bool occupe() const { return m_occupe; }
    double progres() const { return m_progres; }
    QString ligneOutil() const { return m_ligneOutil; }
    bool arret() const { return m_arret; }

    QList<Piste> cochees() const { return LotRules::cochees(m_pistes); }
    int dureeTotale() const { return LotRules::dureeTotale(m_pistes); }

    // Written by the view; each switch is kept in the user defaults.
    void setMesurerApres(bool on);
    void setSeulementSelection(bool on);
    void setCoche(int id, bool on);
    // Ticks every row whose dot is yellow; other rows keep their tick.
    void cocherJaunes();
    void untickAll();
    // The tool run's live line.
    void setLigneOutil(const QString& line);

    // Shows this state at once, as a job would leave it (the window's pictures).
    void showState(QList<Piste> pistes, const QString& phase, bool occupe, double progres,
                   const QString& ligneOutil);

    // Shows the window (made the first time) and reads the tracks when the list is empty and
    // nothing runs.
    void ouvrir();
    // The window, null until first shown.
    QWidget* fenetre() const;

    // The three jobs.
    Task<void> analyser();
    Task<void> mesurer();
    Task<void> creerPatches();
    // One checked track of `creerPatches` (the `k`th of `n`) saved as a patch, filed by its set
    // and measured when asked; false when it failed (its row says why).
    Task<bool> createPatch(Piste r, qint64 k, qint64 n, std::optional<QString> outil, PatchTrackMaker& pm,
                           MesureTarnly::MeasuredProject project);
    // Starts a job in the model's own scope and returns at once.
    void lancer(Task<void> job);
    // Stop: the running job ends before its next track and a running tool is ended.
    void arreter();
    // Ends the running job at once (the program's end).
    void end();

    // The user's instrument patches, where patches are made and filed.
    static QString racinePatches();
    // The folder of a set file's patches under the root (see LotRules::dossierPour).
    static QString dossierPour(const std::optional<QString>& jeu) { return LotRules::dossierPour(jeu); }
    static std::optional<QString> jeuDuPatch(const QString& patch) { return LotRules::jeuDuPatch(patch); }
    static QString nomLibre(const QString& base, const QString& dossier) {
        return LotRules::nomLibre(base, dossier);
    }
    // The path of a set file by its name (with or without ".plist") among Logic's articulation
    // settings and sets, from an index made on first use and kept.
    static std::optional<QString> cheminDuJeu(const QString& nom);
    static QHash<QString, QString>& cacheJeux();

signals:
    void pistesChanged();
    void mesurerApresChanged();
    void seulementSelectionChanged();
    void phaseChanged();
    void occupeChanged();
    void progresChanged();
    void ligneOutilChanged();

private:
    Task<bool> preparer(PatchTrackMaker& pm);
    // Selects the track of `h` and waits until Logic shows it alone selected; false after three tries.
    Task<bool> choisir(EntetePiste h, PatchTrackMaker& pm);
    Task<void> pause(double secondes);
    // Waits until the delay engine has read the track's set twice since now (at most 8 s).
    Task<void> awaitInspectorRead(QString nom);
    // Waits while Logic records or the pause another application asked for runs, the phase saying
    // so; then true while Logic still shows `project`, the one the rows were read in.
    Task<bool> readyInProject(MesureTarnly::MeasuredProject project, bool measuring);

    // Refuses a job while another measurement runs; says so in the status line.
    bool otherMeasureRunning();
    Delais& delais() const;
    QString rackName() const;
    std::optional<QString> selectedName() const;
    std::optional<QString> artSetFile(const QString& jeu) const;
    Piste* ligne(int id);

    void setPistes(QList<Piste> pistes);
    void changeRow(int id, const std::function<void(Piste&)>& change);
    void setPhase(const QString& phase);
    void setOccupe(bool on);
    void setProgres(double value);

    std::shared_ptr<BatchMeasureServices> m_services;
    QList<Piste> m_pistes;
    QList<EntetePiste> m_entetesLot;
    // The project whose tracks the rows are, when they were read.
    std::optional<MesureTarnly::MeasuredProject> m_projet;
    bool m_mesurerApres = true;
    bool m_seulementSelection = true;
    QString m_phase;
    bool m_occupe = false;
    double m_progres = 0;
    QString m_ligneOutil;
    bool m_arret = false;
    std::unique_ptr<TaskWindow> m_panel;
    TaskScope m_tasks;
};

} // namespace vl
