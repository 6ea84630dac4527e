#pragma once

#include "core/Installed.h"
#include "core/Task.h"
#include "delays/DelaiArticulation.h"
#include "desktop/Alerts.h"
#include "desktop/OpenPanel.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

namespace vl {

class ArticulationSetSource;
class Delais;

// What a measurement needs of the rest of the program: the composition root implements it with the
// program's calls, tests with their stand-ins.
class MeasureServices {
public:
    virtual ~MeasureServices() = default;
    // The delay engine (none: `Delais::current()`).
    virtual Delais* delais() const = 0;
    // The selected track's articulation set as last read (none: no set).
    virtual ArticulationSetSource* articulations() const = 0;
    // The file of the set named so among Logic's articulation sets.
    virtual std::optional<QString> setPath(const QString& jeu) const = 0;
    // Plays each articulation of the set once (note 60), to warm the instrument up.
    virtual Task<void> prechauffer() = 0;
    // Logic 13 and later: saves the track (its number when given) as a patch named `nom`; the package.
    virtual Task<std::optional<QString>> enregistrerPourMesure(QString nom, QString piste,
                                                               std::optional<int> index) = 0;
    // Older Logic: saves the selected track through the Library; the package, or the reason's key.
    virtual Task<std::pair<std::optional<QString>, QString>> enregistrerPatch(QString nom) = 0;
    // Gives the selected track its name back; with a number, only when that track is the one
    // selected. True when the name was written.
    virtual Task<bool> renommerPisteSelectionnee(QString nom, std::optional<int> index) = 0;
    // The batch window's line of the tool's progress.
    virtual void ligneOutil(const QString& line) = 0;
    // Another job drives Logic and the tool (the batch window's, the overnight run); the menu
    // command waits for it to end.
    virtual bool otherWork() const = 0;
};

// The quiet answers, when nothing is wired: no set, no patch saved, no renaming, no other job; the
// delay engine given, else the installed one.
class QuietMeasureServices : public MeasureServices {
public:
    explicit QuietMeasureServices(Delais* delais = nullptr) : m_delais(delais) {}
    Delais* delais() const override { return m_delais; }
    ArticulationSetSource* articulations() const override { return nullptr; }
    std::optional<QString> setPath(const QString&) const override { return std::nullopt; }
    Task<void> prechauffer() override;
    Task<std::optional<QString>> enregistrerPourMesure(QString nom, QString piste,
                                                       std::optional<int> index) override;
    Task<std::pair<std::optional<QString>, QString>> enregistrerPatch(QString nom) override;
    Task<bool> renommerPisteSelectionnee(QString nom, std::optional<int> index) override;
    void ligneOutil(const QString&) override {}
    bool otherWork() const override { return false; }

private:
    Delais* m_delais;
};

// Measuring the articulation delays of a track with VelmorMesure, run as a child process, and
// taking its result into the personal measured table. Main thread.
namespace MesureTarnly {

// The outcome of one measurement: the number of articulations stored (0 when nothing was) and one
// sentence for the user.
struct Resultat {
    int n = 0;
    QString note;
};

class Measuring;

// The measurements of the run: the services they use, whether one is in progress, the tool's process
// and the tasks the menu commands started. Owned by the composition root and installed for its
// lifetime (`ScopedMeasuring`); the functions below act on the installed one. Its end, or new
// services, end the measurements started with the previous ones (and stop their tool).
class Measuring final {
public:
    // No services: the quiet ones.
    explicit Measuring(std::shared_ptr<MeasureServices> services = nullptr);
    ~Measuring();
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;

    static Measuring& current() { return Installed<Measuring>::get(); }

    void setServices(std::shared_ptr<MeasureServices> services);
    MeasureServices& services() const;
    // Ends the measurements in progress and stops their tool.
    void end();
    // The same, for a job that keeps them across its waits.
    std::shared_ptr<MeasureServices> sharedServices() const;

    // What a measurement keeps while it runs (the functions below).
    struct State;
    State& state() { return *m_state; }

private:
    std::unique_ptr<State> m_state;
};
using ScopedMeasuring = Installed<Measuring>::Scope;

// The installed measurements' services (none: the quiet ones).
void setServices(std::shared_ptr<MeasureServices> services);
MeasureServices& services();

// The articulation set a measurement is asked for, taken as a whole when the command starts, so
// that the tool gets the file of the set the user was shown even when the track's set is read
// again meanwhile.
struct RequestedSet {
    // Empty: no set.
    QString name;
    // Its file among Logic's sets, when found.
    std::optional<QString> path;
    // Its articulations' names, when known.
    QStringList articulations;
};
// The set named `jeu` (the listener's when not given): its file, and its articulations when it is
// the listener's set.
RequestedSet takeSet(const std::optional<QString>& jeu = std::nullopt);

// The project a measurement belongs to: the package of the document Logic shows when the
// measurement starts (none when Logic shows no saved project). Each write of the measurement (the
// temporary patch's save, the renaming, the stored delays) is made only while Logic still shows it.
struct MeasuredProject {
    std::optional<QString> package;
    bool operator==(const MeasuredProject&) const = default;
};
// The project Logic shows, read now.
MeasuredProject shownProject();
// What the measurement of `track` says when Logic shows another project.
QString anotherProject(const QString& track);

// The tool's output folder and the log of the last run, in the application folder.
QString dossierMesures();
QString journal();
// The measuring tool: VelmorMesure beside the program, else in the developer folders.
std::optional<QString> outil();

// A measurement is in progress.
bool enCours();

// Runs the tool on `patch` and stores its result under the track, the set, the patch and the
// instrument. `afficher`: a person started it, so alerts are shown. Refuses while a tool runs.
Task<Resultat> lancer(QString outil, QString patch, QString piste, QString jeu, bool afficher);
// The same for the set taken when the command started (see RequestedSet): its file goes to the tool,
// and a result that does not answer it is not stored. With `projet`, nothing is stored unless Logic
// still shows it, and the tool is ended as soon as Logic shows another project.
Task<Resultat> runTool(QString outil, QString patch, QString piste, RequestedSet jeu, bool afficher,
                       std::optional<MeasuredProject> projet = std::nullopt);
// Asks the running tool to stop; its run then ends as a failure.
void arreter();

// Plays each articulation, saves the track as a temporary patch, measures it and deletes the patch.
// Without `piste` the track is the one Logic shows selected when it starts (nothing is measured
// when Logic shows none or several). Older Logic saves the selected track: nothing is measured
// when it is no longer `piste` (and `index`). The measurement belongs to `projet`, else to the
// project Logic shows when it starts; it waits while Logic records or another application's pause
// runs before each step that drives Logic.
Task<Resultat> mesurerPisteCourante(QString outil, bool afficher, std::optional<QString> piste,
                                    std::optional<int> index, std::optional<QString> jeu,
                                    std::optional<MeasuredProject> projet = std::nullopt);
// Waits while Logic records or another application's pause runs, saying so in the status line.
Task<void> awaitLogicFree();

// The menu command: refusals, then the track Logic shows selected is read, confirmed and measured
// (or the user's own patch for it).
void demarrer();

// Deletes the temporary patches ("Velmor mesure NNNNNN.patch") that an interrupted measurement
// left among the user's patches; nothing else.
void removeLeftoverPatches();

// The subsystem's modal alert: a title, a text and one button.
void alerte(const QString& titre, const QString& texte);

// The alerts and the open panel of a measurement, as they are shown.
namespace Alertes {
Alert confirmation(const QString& track, const QString& setName, int articulations);
// Buttons: Discard (default), Keep anyway.
Alert suspecte(const QString& piste);
Alert fini(const DelaiGroupe& groupe);
Alert echec();
Alert notSaved(const QString& reason);
OpenRequest patchChoice();
} // namespace Alertes

// The open panel's filter when the user picks a patch.
namespace FiltrePatch {
// ".patch" in any case, or an existing folder.
bool shouldEnable(const QString& path);
// The refusal shown in the panel, or nothing when the item is accepted.
std::optional<QString> validate(const QString& path);
} // namespace FiltrePatch

} // namespace MesureTarnly
} // namespace vl
