/*
 * Measures the articulation delays of a Logic track: it saves the track as a temporary patch, runs
 * an external tool on it, checks the result and stores it in the personal table. The menu command
 * goes through demarrer and confirmAndMeasure, other callers through mesurerPisteCourante; both
 * reach measureTrack, then runTool and terminer. They share one State, which holds the services,
 * the busy flag and the running process. The set and the project are noted before the patch is
 * saved, because the save changes what Logic shows, and the project is compared again before
 * anything is stored.
 */
#include "Mesure.h"

#include "LentName.h"
#include "MesPerso.h"
#include "ResultIntake.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "delays/Delais.h"
#include "delays/DelayTrace.h"
#include "delays/EtatArticulations.h"
#include "delays/InspectorReaders.h"
#include "desktop/Alerts.h"
#include "desktop/Application.h"
#include "desktop/OpenPanel.h"
#include "logic/ArticulationSet.h"
#include "logic/LogicFree.h"
#include "logic/PatchTrackMaker.h"
#include "patches/LibrarySave.h"
#include "process/PipedProcess.h"
#include "project/LogicWindowSourceAX.h"
#include "texts/Texts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <mutex>

namespace vl {

// The quiet services answer without driving Logic. As they save no patch, a track measured with
// them stops at the temporary patch and no tool is started. The bare co_return is what makes this
// body a coroutine.
Task<void> QuietMeasureServices::prechauffer() {
    co_return;
}

Task<std::optional<QString>> QuietMeasureServices::enregistrerPourMesure(QString, QString,
                                                                         std::optional<int>) {
    co_return std::nullopt;
}

Task<std::pair<std::optional<QString>, QString>> QuietMeasureServices::enregistrerPatch(QString) {
    co_return std::pair<std::optional<QString>, QString>{
        std::nullopt, QStringLiteral("Saving a patch is not available in this version.")};
}

Task<bool> QuietMeasureServices::renommerPisteSelectionnee(QString, std::optional<int>) {
    co_return false;
}

namespace MesureTarnly {

struct Measuring::State {
    // Never null; a measurement keeps the services it started with.
    std::shared_ptr<MeasureServices> services;
    // True while a measurement holds Logic, which starts before there is a process: the warm-up
    // and the save of the patch come first. Hence a flag apart from `process`.
    bool enCours = false;
    // Set only while runTool waits for its tool; arreter and end use it to stop that tool.
    std::shared_ptr<PipedProcess> process;
    // The measurements the menu commands started; they end with the services they use.
    TaskScope tasks;

    // The flag and the process are reset here as well, since a run cancelled midway does not reach
    // its own lines that do it.
    void end() {
        tasks.cancel();
        if (process) process->terminate();
        process.reset();
        enCours = false;
    }
};

namespace {

using State = Measuring::State;

State& state() {
    return Measuring::current().state();
}

// The engine the services provide comes first; without one, the current engine is used.
Delais& delais() {
    Delais* engine = state().services->delais();
    return engine ? *engine : Delais::current();
}

void setMessage(const QString& text) {
    delais().setMessage(text);
}

QDateTime wallNow() {
    // Seconds become whole milliseconds, rounded: 12.3456 s gives 12346 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(Clock::current().wallTime() * 1000)),
                                          QTimeZone::utc());
}

// The package's name without ".patch".
QString packageName(const QString& patch) {
    // cleanPath drops a trailing slash, without which the name would come out empty. Only the last
    // suffix goes: "Vl. 1.patch/" gives "Vl. 1".
    return QFileInfo(QDir::cleanPath(patch)).completeBaseName();
}

// What the reading thread hands to the main thread: the progress lines and the end.
struct Inbox {
    // Guards the three fields below, which the reading thread fills while the main thread polls.
    std::mutex mutex;
    QStringList lines;
    bool ended = false;
    std::optional<int> status;

    void push(const QString& line) {
        std::lock_guard lock(mutex);
        lines.append(line);
    }
    void end(std::optional<int> exit) {
        // The status and the end mark are set under one lock, so once hasEnded has returned true,
        // runTool can read `status` without locking.
        std::lock_guard lock(mutex);
        status = exit;
        ended = true;
    }
    QStringList take() {
        std::lock_guard lock(mutex);
        // Moves the waiting lines out and leaves an empty list, so each line is shown once.
        return std::exchange(lines, {});
    }
    bool hasEnded() {
        std::lock_guard lock(mutex);
        return ended;
    }
};

bool executable(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// One line per articulation, with the values that were measured, such as "• Legato : 85 ms (CC1
// 64) · 60 ms (CC1 110)"; a missing value is left out along with its label.
QString resume(const DelaiGroupe& groupe) {
    QStringList lines;
    for (const DelaiArticulation& row : groupe.articulations) {
        QStringList parts;
        if (row.m64) parts.append(QString::number(*row.m64) + QStringLiteral(" ms (CC1 64)"));
        if (row.m110) parts.append(QString::number(*row.m110) + QStringLiteral(" ms (CC1 110)"));
        lines.append(QStringLiteral("• ") + row.nom + QStringLiteral(" : ") +
                     parts.join(QStringLiteral(" · ")));
    }
    return lines.join(QLatin1Char('\n'));
}

// A count of 0 in the result tells the caller that nothing was stored; the text says why. The
// status line gets the text even when dialogs are off.
Resultat echec(bool afficher) {
    const QString text = tr("Measurement failed: details in %@", journal());
    setMessage(text);
    if (afficher) Alerts::run(Alertes::echec());
    return {0, text};
}

QString suspectText(const QString& piste) {
    return tr(
        "Suspicious measurement for “%@”: all articulations give almost the same delay. The articulation set "
        "probably doesn't switch the instrument (check its keyswitch mode, e.g. UACC KS for Spitfire).",
        piste);
}

QString withoutPlist(QString nom) {
    nom.remove(QStringLiteral(".plist"));
    return nom;
}

Resultat refuse(const QString& text, bool afficher) {
    setMessage(text);
    if (afficher) alerte(tr("The measurement did not succeed."), text);
    return {0, text};
}

// The intake once the tool has ended.
Resultat terminer(std::optional<int> code, const QDateTime& debut, const QString& patch, const QString& piste,
                  const RequestedSet& jeu, bool afficher, const std::optional<MeasuredProject>& projet) {
    // The start time goes along because the folder also keeps the results of earlier runs.
    const QString file = pickResult(lister(dossierMesures()), debut);
    // A tool that ended without an exit code fails here too: an empty optional compares as
    // different from 0.
    if (code != 0 || file.isEmpty()) return echec(afficher);
    std::optional<DelaiGroupe> found = groupe(file);
    if (!found) return echec(afficher);
    // Stored under the track and the set, another set's delays would replace the right ones.
    const bool answers = answersSet(*found, jeu.articulations);
    // A temporary patch's name would be a useless key once that patch is deleted, so the track's
    // name takes its place and `chemin` is dropped with it. Without a track name both stay as the
    // tool gave them.
    if (isTemporaryName(found->instrument) && !piste.isEmpty()) {
        found->instrument = piste;
        found->chemin.reset();
    }
    if (!answers) {
        const QString who = piste.isEmpty() ? found->instrument : piste;
        const QString text =
            jeu.name.isEmpty()
                ? tr("“%@” was measured without an articulation set: nothing was stored.", who)
                : tr("“%@” was measured without its articulation set “%@”: nothing was stored. Measure it "
                     "again.",
                     who, withoutPlist(jeu.name));
        setMessage(text);
        if (afficher) alerte(tr("The measurement did not succeed."), text);
        return {0, text};
    }
    if (suspecte(*found)) {
        const QString text = suspectText(piste);
        // With dialogs off nobody can confirm, so a suspicious result is dropped. With them on,
        // only answer 1, "Keep anyway", lets it through.
        const bool keep = afficher && Alerts::run(Alertes::suspecte(piste)) == 1;
        if (!keep) {
            setMessage(text);
            return {0, text};
        }
    }
    // Checked last, right before storing, because the dialog above may have stayed open while
    // another project was brought up. A run started without a project, as by lancer, skips this.
    if (projet && shownProject() != *projet) return refuse(anotherProject(piste), afficher);
    // The same group is stored under every key that cles gives. From here on the delays are in the
    // table, so the steps below only report.
    if (!enregistrer(delais(), *found, cles(piste, jeu.name, packageName(patch), found->instrument))) {
        const QString text = tr("The delays were measured but could not be stored: %@", fichierPerso());
        setMessage(text);
        if (afficher) alerte(tr("The measurement did not succeed."), text);
        return {0, text};
    }
    const int n = int(found->articulations.size());
    setMessage(trCount("Measured: %ld articulations for %@. Delays applied to this track from now on.", n, n,
                       piste.isEmpty() ? found->instrument : piste));
    if (afficher) Alerts::run(Alertes::fini(*found));
    return {n, trCount("%ld articulations measured", n, n)};
}

} // namespace

namespace {

std::shared_ptr<MeasureServices> orQuiet(std::shared_ptr<MeasureServices> services) {
    // Keeps the rule that the state's services are never null: setting null services puts the
    // quiet ones in.
    return services ? std::move(services) : std::make_shared<QuietMeasureServices>();
}

} // namespace

Measuring::Measuring(std::shared_ptr<MeasureServices> services) : m_state(std::make_unique<State>()) {
    m_state->services = orQuiet(std::move(services));
}

Measuring::~Measuring() {
    m_state->end();
}

void Measuring::setServices(std::shared_ptr<MeasureServices> services) {
    // What runs is ended before the swap, while the services it was started with are still in
    // place.
    m_state->end();
    m_state->services = orQuiet(std::move(services));
}

void Measuring::end() {
    m_state->end();
}

MeasureServices& Measuring::services() const {
    return *m_state->services;
}

std::shared_ptr<MeasureServices> Measuring::sharedServices() const {
    return m_state->services;
}

void setServices(std::shared_ptr<MeasureServices> services) {
    Measuring::current().setServices(std::move(services));
}

MeasureServices& services() {
    return Measuring::current().services();
}

MeasuredProject shownProject() {
    // Read anew at each call, so comparing with an earlier value shows whether Logic has changed
    // project meanwhile.
    return {ProjetLogic::projetOuvert()};
}

QString anotherProject(const QString& track) {
    return tr("Logic shows another project than the one “%@” was measured in: nothing was stored. Open that "
              "project again and measure again.",
              track);
}

Task<void> awaitLogicFree() {
    // The callback only words the wait; the caller resumes once vl::awaitLogicFree completes. Each
    // reason other than recording is shown as another application's pause.
    co_await vl::awaitLogicFree([](HoldBack why) {
        setMessage(why == HoldBack::recording
                       ? tr("Waiting for Logic to stop recording before measuring…")
                       : tr("Waiting for the pause another application asked for to end before measuring…"));
    });
}

QString dossierMesures() {
    return dossier() + QStringLiteral("/mesures");
}

QString journal() {
    return dossier() + QStringLiteral("/mesure.log");
}

namespace {

// The tool's log "mesure.log": each message is added to its end as it comes.
void appendToolLog(const QString& text) {
    QFile file(journal());
    // The file is opened and closed for each message. If it cannot be opened the text is dropped
    // and the measurement goes on.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) file.write(text.toUtf8());
}

VL_TRACE_CATEGORY(lcToolLog, "vl.measure.tool", appendToolLog)

} // namespace

std::optional<QString> outil() {
    // The tool inside the application bundle wins; the two folders in the user's home are tried in
    // order only when it is absent or not executable.
    const QString beside = Application::bundlePath() + QStringLiteral("/VelmorMesure");
    if (executable(beside)) return beside;
    const Folders& folders = Folders::current();
    for (const char* developer :
         {"DEV APP QX/VelmorPatch/outils/VelmorMesure", "DEV APP QX/OLD/VelmorPatch/outils/VelmorMesure"}) {
        const QString path = folders.inHome(QString::fromLatin1(developer));
        if (executable(path)) return path;
    }
    return std::nullopt;
}

bool enCours() {
    return state().enCours;
}

// Resolves the set to measure with: the name asked for, or else the one the articulation source
// holds. An empty name returns a set without path or articulations.
RequestedSet takeSet(const std::optional<QString>& jeu) {
    const MeasureServices& services = *state().services;
    const ArticulationSetSource* source = services.articulations();
    const QString listened = source ? source->setName() : QString();
    RequestedSet set;
    set.name = jeu ? *jeu : listened;
    if (set.name.isEmpty()) return set;
    set.path = services.setPath(set.name);
    // The source knows the articulations of its own set only, so for another set the list stays
    // empty. The names are compared without ".plist": "Strings" and "Strings.plist" are the same
    // set.
    if (withoutPlist(set.name) != withoutPlist(listened)) return set;
    for (const ArtItem& item : source->articulations())
        set.articulations.append(item.name);
    return set;
}

Task<Resultat> lancer(QString outil, QString patch, QString piste, QString jeu, bool afficher) {
    // No articulation names are filled in, so the time estimate relies on the source's list, and
    // no project is passed, so the project checks are skipped.
    RequestedSet set{jeu, !jeu.isEmpty() ? state().services->setPath(jeu) : std::nullopt, {}};
    Resultat result =
        co_await runTool(std::move(outil), std::move(patch), std::move(piste), std::move(set), afficher);
    co_return result;
}

// Runs the tool on one patch and returns once its result is stored or refused. The reading thread
// puts output into an Inbox; this coroutine empties it about every 10 ms and shows the lines, so
// the status line is touched from here only.
Task<Resultat> runTool(QString outil, QString patch, QString piste, RequestedSet jeu, bool afficher,
                       std::optional<MeasuredProject> projet) {
    State& s = state();
    // One tool at a time: two runs would each take the other's newest result.
    if (s.process) co_return Resultat{0, tr("A measurement is already running.")};
    QDir().mkpath(dossierMesures());
    // Taken before the tool starts, so that its result file is later than this time.
    const QDateTime debut = wallNow();

    // The patch and the results folder come first, in this order. Each argument is a list item of
    // its own, so spaces in a path need no quoting.
    QStringList arguments{patch, dossierMesures(), QStringLiteral("--auto"), QStringLiteral("--rapide")};
    if (jeu.path) arguments.append(QStringLiteral("--jeu=") + *jeu.path);

    // Each run's log starts afresh; the tool's output is added to it on the reading thread.
    QFile::remove(journal());
    writeTrace(lcToolLog(), QStringLiteral("=== %1 · %2\n")
                                .arg(debut.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000")), patch));
    // Shared, because the handlers on the reading thread hold it as well as this coroutine; it
    // lives until the last of them lets go.
    auto inbox = std::make_shared<Inbox>();
    PipedProcess::Handlers handlers;
    handlers.output = [inbox](const QByteArray& chunk) {
        writeTrace(lcToolLog(), QString::fromUtf8(chunk));
        if (const std::optional<QString> line = progressLine(chunk)) inbox->push(*line);
    };
    handlers.ended = [inbox](std::optional<int> status) { inbox->end(status); };
    // Used only for the announced duration: the articulations of the requested set, else those of
    // the source, else 0, which is raised to 1 below.
    const int count = !jeu.articulations.isEmpty()  ? int(jeu.articulations.size())
                      : s.services->articulations() ? int(s.services->articulations()->articulations().size())
                                                    : 0;

    auto process = std::make_shared<PipedProcess>();
    QString error;
    // The flag and the process are set after a successful start only, so a failed start has
    // nothing to undo.
    if (!process->start(outil, arguments, std::move(handlers), &error)) {
        if (afficher) alerte(tr("The measurement could not start."), error);
        co_return Resultat{0, error};
    }
    // A one-track measurement already holds the flag; it keeps it after the run.
    const bool held = s.enCours;
    s.enCours = true;
    s.process = process;
    setMessage(tr("Measuring %@… (about %ld min)", piste.isEmpty() ? packageName(patch) : piste,
                  dureeMesure(std::max(count, 1))));

    // A result for a project Logic no longer shows would not be stored: the tool ends at once.
    bool moved = false;
    double looked = Clock::current().now();
    while (true) {
        for (const QString& line : inbox->take()) {
            setMessage(tr("Measuring: %@", line));
            s.services->ligneOutil(line);
        }
        if (inbox->hasEnded()) break;
        // The loop turns about every 10 ms, but the project is looked up at most twice a second.
        // After a change the tool is told to end once, and the loop keeps waiting until it really
        // has ended.
        if (projet && !moved && Clock::current().now() - looked >= 0.5) {
            looked = Clock::current().now();
            moved = shownProject() != *projet;
            if (moved) process->terminate();
        }
        process->waitForNews(0.001);
        // Hands the thread back between two looks, so the application stays responsive during a
        // measurement that takes minutes.
        co_await sleep(0.01);
    }
    // Called from measureTrack, `held` is true and the flag stays up until the package is deleted.
    // Called for a patch the user chose, it is false and the flag drops here.
    s.enCours = held;
    s.process.reset();
    // Comes before terminer, which would report the tool stopped on purpose as a failed
    // measurement.
    if (moved) co_return refuse(anotherProject(piste), afficher);
    co_return terminer(inbox->status, debut, patch, piste, jeu, afficher, projet);
}

void arreter() {
    // Only tells the tool to end. runTool sees that end in its loop and resets the flag and the
    // process itself.
    if (state().process) state().process->terminate();
}

namespace {

// The one track Logic shows selected, read now.
Task<std::optional<EntetePiste>> lireSelection() {
    PatchTrackMaker maker;
    co_return co_await maker.headers().selectedTrack();
}

bool sameTrack(const EntetePiste& header, const QString& track, std::optional<int> index) {
    // Without a number the name alone decides. With one, both must agree, which tells two tracks
    // named "Violins" at 3 and 5 apart.
    return header.nom == track && (!index || header.index == *index);
}

// What the save of the temporary patch gave: the package, or why not (`reason`, a key of the texts,
// or `refusal`, said as it is); and the number of the track whose name Logic may have replaced.
struct Saved {
    std::optional<QString> package;
    QString reason;
    std::optional<QString> refusal;
    std::optional<int> number;
};

// Saves the temporary patch of `track` as Logic shows it now. The track's own name is noted first:
// the save may replace it with the patch's.
Task<Saved> saveTemporary(std::shared_ptr<MeasureServices> services, QString track, std::optional<int> index,
                          QString temporaire, MeasuredProject project) {
    Saved saved;
    saved.number = index;
    // Called right before each save, so the name is on record even if the save is cut short. It
    // needs both a number and a name, as the note must lead back to one track.
    auto lend = [&] {
        if (saved.number && !track.isEmpty())
            noteLentName({project.package.value_or(QString()), *saved.number, track});
    };
    // In this branch the service selects the track itself, so the selection is not read first. The
    // reason is filled in ahead of the save and matters only when no package comes back.
    if (InspectorReaders::estLogic13()) {
        // The save selects the track by its name and number and checks it is the only selected one.
        saved.reason = QStringLiteral("Logic's “Save Patch As…” window did not save the patch.");
        lend();
        saved.package =
            co_await services->enregistrerPourMesure(track.isEmpty() ? temporaire : track, track, index);
        co_return saved;
    }
    // Logic saves the selected track: it must still be the one to measure.
    const std::optional<EntetePiste> before = co_await lireSelection();
    if (!before || !sameTrack(*before, track, index)) {
        saved.refusal = tr("“%@” is no longer the track selected in Logic: nothing was measured. Select it "
                           "and measure again.",
                           track);
        co_return saved;
    }
    // The number Logic shows replaces the one asked for, so a caller who gave only a name still
    // gets a note that can be tied to a track.
    saved.number = before->index;
    lend();
    auto answer = co_await services->enregistrerPatch(temporaire);
    saved.package = answer.first;
    saved.reason = answer.second;
    co_return saved;
}

void removePackage(const QString& package) {
    // A package that is a folder goes with the first call, a plain file with the second; the other
    // call has no effect.
    QDir(package).removeRecursively();
    QFile::remove(package);
}

// Measures one track from the warm-up to the deletion of its temporary patch. Each return below
// puts enCours back to false, and a new early exit must do the same, or later commands would be
// refused as if a measurement were still running.
Task<Resultat> measureTrack(QString outil, bool afficher, QString track, std::optional<int> index,
                            RequestedSet set, MeasuredProject project) {
    State& s = state();
    // An own share of the services: those in the state can be replaced while this coroutine waits.
    const std::shared_ptr<MeasureServices> services = s.services;
    const QString temporaire = temporaryPatchName(Clock::current().wallTime());

    // Held until the end, so no second measurement drives Logic meanwhile.
    s.enCours = true;
    // Must come before the save, after which this run's own patch could be among those removed.
    removeLeftoverPatches();
    // Nothing of the warm-up may go into a take.
    co_await awaitLogicFree();
    setMessage(tr("Playing each articulation once on “%@”…", track));
    co_await services->prechauffer();

    // A recording may have started during the warm-up, so Logic is waited for again. The wait can
    // be long, hence the project check after it and not before.
    co_await awaitLogicFree();
    if (shownProject() != project) {
        s.enCours = false;
        co_return refuse(anotherProject(track), afficher);
    }
    setMessage(tr("Saving a temporary patch of “%@”…", track));
    const Saved saved = co_await saveTemporary(services, track, index, temporaire, project);
    // A refusal comes from the selection check, before anything was saved, so there is no package
    // to delete and no name to give back.
    if (saved.refusal) {
        s.enCours = false;
        co_return refuse(*saved.refusal, afficher);
    }

    // Logic names the track after the patch it saved: the name it had just before is given back, to
    // that track only, in the project it was taken in.
    const bool lent = saved.package && !track.isEmpty() && packageName(*saved.package) != track;
    // Giving the name back drives Logic, so this waits too. When the package already bears the
    // track's name, the name did not change and the wait is skipped.
    if (lent) co_await awaitLogicFree();
    // Another project shown during the save (which then may fail) or since: nothing goes on.
    if (shownProject() != project) {
        // The package is deleted, but the noted name is not forgotten: it belongs to a track of
        // the project that is no longer shown, and was not given back there.
        if (saved.package) removePackage(*saved.package);
        s.enCours = false;
        co_return refuse(anotherProject(track), afficher);
    }
    if (lent) {
        // The note is dropped only once the rename has worked; after a failure it stays, as the
        // track may still bear the patch's name.
        const bool renamed = co_await services->renommerPisteSelectionnee(track, saved.number);
        if (renamed)
            forgetLentName();
        else
            writeTrace(lcDelayTrace(),
                       QStringLiteral("mesure : le nom de la piste « %1 » n'a pas été rendu").arg(track));
    } else if (saved.package) {
        // The patch was saved under the track's own name, or the track has none, so there is
        // nothing to give back. Without a package the note is kept, since a failed save may still
        // have changed the name.
        forgetLentName();
    }

    if (!saved.package) {
        s.enCours = false;
        const QString text = tr("The temporary patch could not be saved: %@", tr(saved.reason));
        setMessage(text);
        if (afficher) Alerts::run(Alertes::notSaved(saved.reason));
        co_return Resultat{0, text};
    }

    // The tool works on the package, so it is deleted only after runTool has returned, whatever
    // the result. Passing the project lets runTool stop early if Logic moves to another one.
    const Resultat result = co_await runTool(outil, *saved.package, track, set, afficher, project);
    removePackage(*saved.package);
    s.enCours = false;
    co_return result;
}

QString noSelection() {
    return tr("Logic shows no single selected track: nothing was measured. Select the track to measure, then "
              "measure again.");
}

} // namespace

Task<Resultat> mesurerPisteCourante(QString outil, bool afficher, std::optional<QString> piste,
                                    std::optional<int> index, std::optional<QString> jeu,
                                    std::optional<MeasuredProject> projet) {
    // Taken before Logic is driven: saving the patch makes Logic redraw its inspector.
    RequestedSet set = takeSet(jeu);
    const MeasuredProject project = projet ? *projet : shownProject();
    // Without a name, the selected track is read and its name and number are taken from the same
    // header. A given name is used as it is; measureTrack looks at the selection later if the save
    // needs it.
    if (!piste) {
        const std::optional<EntetePiste> selected = co_await lireSelection();
        if (!selected || selected->nom.isEmpty()) co_return refuse(noSelection(), afficher);
        piste = selected->nom;
        index = selected->index;
    }
    Resultat result =
        co_await measureTrack(std::move(outil), afficher, *piste, index, std::move(set), project);
    co_return result;
}

void removeLeftoverPatches() {
    // What matches is deleted, so the pattern covers the whole name: "Velmor mesure 123.patch"
    // matches, "Velmor mesure 123 copy.patch" and "Velmor mesure.patch" do not.
    static const QRegularExpression temporary(QStringLiteral("^Velmor mesure \\d{1,6}\\.patch$"));
    // The user's patches, links left out.
    for (const QString& path : LibrarySave::patchesUtilisateur()) {
        const QFileInfo info(path);
        // Only folders are removed; a plain file with a matching name stays.
        if (!temporary.match(info.fileName()).hasMatch() || !info.isDir()) continue;
        if (QDir(path).removeRecursively())
            writeTrace(lcDelayTrace(),
                       QStringLiteral("mesure : patch temporaire laissé par une mesure interrompue "
                                      "supprimé : ") +
                           path);
    }
}

namespace {

void choisirPatch(const QString& tool, const QString& piste, const RequestedSet& jeu,
                  const MeasuredProject& project) {
    const std::optional<QString> item = OpenPanel::run(Alertes::patchChoice());
    if (!item || item->isEmpty()) return;
    const QFileInfo info(QDir::cleanPath(*item));
    // The suffix alone is not enough: the package must hold "#Root.cst", so an ordinary folder
    // renamed to ".patch" is turned down before the tool runs.
    if (info.suffix() != QLatin1String("patch") ||
        !QFileInfo::exists(info.filePath() + QStringLiteral("/#Root.cst"))) {
        alerte(tr("This is not a Logic patch."), info.fileName());
        return;
    }
    // Goes straight to runTool and not through measureTrack: this patch is the user's own, so it
    // is not deleted afterwards, and no track was renamed for it.
    state().tasks.start(runTool(tool, info.filePath(), piste, jeu, true, project));
}

// The menu command once it may run: the track Logic shows selected, read now, is the one confirmed
// and measured.
Task<void> confirmAndMeasure(QString tool) {
    State& s = state();
    // Held while Logic is read, so a second command is refused meanwhile.
    s.enCours = true;
    // Read before the selection, so a project change during that read shows up as a difference
    // when measureTrack compares.
    const MeasuredProject project = shownProject();
    const std::optional<EntetePiste> selected = co_await lireSelection();
    // The set of that track as Logic shows it now; the listener's when the inspector cannot be read.
    const RequestedSet set = takeSet(InspectorReaders::shownSet());
    // Lowered before the dialogs. measureTrack raises it again itself, and runTool, started for a
    // chosen patch, must find it down to leave it down at the end.
    s.enCours = false;
    if (!selected || selected->nom.isEmpty()) {
        setMessage(noSelection());
        alerte(tr("Which track should be measured?"), noSelection());
        co_return;
    }
    const int choice =
        Alerts::run(Alertes::confirmation(selected->nom, set.name, int(set.articulations.size())));
    // The answers follow the order of the buttons in Alertes::confirmation: 0 measures, 1 asks for
    // a patch, and 2, "Cancel", matches neither branch and does nothing.
    if (choice == 0) {
        const Resultat result =
            co_await measureTrack(tool, true, selected->nom, selected->index, set, project);
        (void)result;
    } else if (choice == 1) {
        choisirPatch(tool, selected->nom, set, project);
    }
}

QString recordingRefusal() {
    return tr("Nothing was measured while Logic records: stop the recording, then measure the track again.");
}

} // namespace

void demarrer() {
    // Refuses while a measurement holds the flag, and also while the services report other work of
    // their own.
    if (enCours() || state().services->otherWork()) {
        alerte(tr("A measurement is already running."),
               tr("Wait for it to finish (progress in the delays panel)."));
        return;
    }
    // Its warm-up would play into the take.
    if (holdBack() == HoldBack::recording) {
        // Only a recording refuses the command outright. A pause asked for by another application
        // passes here and is waited out in awaitLogicFree.
        setMessage(recordingRefusal());
        alerte(tr("Logic is recording."), recordingRefusal());
        return;
    }
    const std::optional<QString> tool = outil();
    if (!tool) {
        alerte(tr("The measuring tool is missing."), tr("Reinstall VelmorTarnly."));
        return;
    }
    // The task belongs to the state's scope, so replacing the services or ending Measuring cancels
    // it.
    state().tasks.start(confirmAndMeasure(*tool));
}

void alerte(const QString& titre, const QString& texte) {
    Alerts::run({titre, texte, {}});
}

namespace Alertes {

Alert confirmation(const QString& track, const QString& setName, int articulations) {
    const QString text =
        tr("VelmorTarnly plays each articulation of the track's articulation set and measures when the sound "
           "really "
           "starts: about %ld min. Leave Logic stopped meanwhile.\n\nVelmorTarnly saves a temporary patch of "
           "the "
           "track in Logic's Library, and deletes it afterwards. The delays are then applied to this track "
           "automatically.",
           dureeMesure(articulations)) +
        QStringLiteral("\n\n") +
        (setName.isEmpty() ? tr("No articulation set read on this track yet.")
                           : tr("Articulation set: %@", setName));
    Alert alert{tr("Measure the delays of “%@”", track.isEmpty() ? QStringLiteral("?") : track),
                text,
                {tr("Measure"), tr("Choose a patch myself…"), tr("Cancel")}};
    // The position of "Cancel" in the button list above. Reordering the buttons means changing
    // this number and the tests on `choice` in confirmAndMeasure.
    alert.cancel = 2;
    return alert;
}

Alert suspecte(const QString& piste) {
    // terminer keeps the result on answer 1, so "Keep anyway" has to stay second.
    return {tr("Suspicious measurement"), suspectText(piste), {tr("Discard"), tr("Keep anyway")}};
}

Alert fini(const DelaiGroupe& groupe) {
    return {trCount("Measurement done: %ld articulations", qint64(groupe.articulations.size()),
                    qint64(groupe.articulations.size())),
            resume(groupe),
            {}};
}

Alert echec() {
    return {tr("The measurement did not succeed."), tr("Details in %@", journal()), {}};
}

// `reason` is a key of the texts, translated here; measureTrack passes it untranslated.
Alert notSaved(const QString& reason) {
    return {tr("The temporary patch could not be saved."),
            tr(reason) + QStringLiteral("\n\n") +
                tr("Use “Choose a patch myself…”: save the track as a patch in Logic's Library (Save… "
                   "button), then "
                   "choose it."),
            {}};
}

OpenRequest patchChoice() {
    OpenRequest request;
    request.message = tr("Choose the patch of the track to measure");
    // A patch is a package, that is a folder on disk, so a panel limited to files could not pick
    // it.
    request.filesAndFolders = true;
    request.startFolder =
        Folders::current().inHome(QStringLiteral("Music/Audio Music Apps/Patches/Instrument"));
    request.shouldEnable = FiltrePatch::shouldEnable;
    request.validate = FiltrePatch::validate;
    return request;
}

} // namespace Alertes

namespace FiltrePatch {

// Plain folders stay enabled so the user can browse through them to a patch; validate then refuses
// one that is picked as the answer.
bool shouldEnable(const QString& path) {
    const QFileInfo info(path);
    return info.suffix().toLower() == QLatin1String("patch") || info.isDir();
}

std::optional<QString> validate(const QString& path) {
    // An empty result accepts the choice, a text refuses it and says why. cleanPath makes
    // "Strings.patch/" count as "Strings.patch".
    if (QFileInfo(QDir::cleanPath(path)).suffix().toLower() == QLatin1String("patch")) return std::nullopt;
    return tr("Choose a Logic patch (.patch file).");
}

} // namespace FiltrePatch

} // namespace MesureTarnly
} // namespace vl
