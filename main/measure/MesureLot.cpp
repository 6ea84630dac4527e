/*
 * Keeps the rows and status of the batch measuring window, and fills the rows by reading the
 * tracks of the project open in Logic. A read first tries the saved project file, which gives a
 * track's set without touching Logic; a track the file does not match by number and name is
 * selected in Logic and read through the delay engine. The setters compare before they emit, so
 * the view hears of real changes. The busy flag is raised before a read's first wait and must be
 * lowered on each way out, or later reads are refused.
 */
#include "MesureLot.h"

#include "Mesure.h"
#include "MesureLotVue.h"

#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/Trace.h"
#include "delays/Delais.h"
#include "delays/DelayTrace.h"
#include "delays/InspectorWatcher.h"
#include "logic/ArticulationSet.h"
#include "logic/AutreAppli.h"
#include "logic/PatchTrackMaker.h"
#include "project/LogicWindowSourceAX.h"
#include "project/ProjetLogic.h"
#include "projectwindows/TaskWindow.h"
#include "texts/Texts.h"

#include <QHash>

namespace vl {

namespace {

// Both switches are read under these keys with true as the default, so renaming a key silently
// turns a user's stored "off" back on.
const QString measureAfterKey = QStringLiteral("lotMesurerApres");
const QString selectionKey = QStringLiteral("lotSelection");

QString prefixe() {
    return QStringLiteral("Lot : ");
}

void trace(const QString& line) {
    writeTrace(lcDelayTrace(), prefixe() + line);
}

} // namespace

// Goes to the model's static index and not back through the installed services, which would lead
// here again.
std::optional<QString> QuietBatchMeasureServices::cheminJeu(const QString& jeu) const {
    return MesureLot::cheminDuJeu(jeu);
}

Task<bool> QuietBatchMeasureServices::rafraichirBibliotheque() {
    co_return true;
}

// The quiet services are put in place at once because the methods below use m_services without a
// null check.
MesureLot::MesureLot()
    : m_services(std::make_shared<QuietBatchMeasureServices>()),
      m_mesurerApres(Defaults::current().boolValue(measureAfterKey, true)),
      m_seulementSelection(Defaults::current().boolValue(selectionKey, true)) {}

// Jobs started with `lancer` go on using the model's fields after each wait, so they are cancelled
// here while those fields still exist.
MesureLot::~MesureLot() {
    m_tasks.cancel();
}

void MesureLot::setServices(std::shared_ptr<BatchMeasureServices> services) {
    m_services = services ? std::move(services) : std::make_shared<QuietBatchMeasureServices>();
}

// ---- Fields ----

void MesureLot::setMesurerApres(bool on) {
    // Written before the comparison, so a choice equal to the current value, such as the default,
    // is still stored explicitly.
    Defaults::current().setValue(measureAfterKey, on);
    if (m_mesurerApres == on) return;
    m_mesurerApres = on;
    emit mesurerApresChanged();
}

void MesureLot::setSeulementSelection(bool on) {
    Defaults::current().setValue(selectionKey, on);
    if (m_seulementSelection == on) return;
    m_seulementSelection = on;
    emit seulementSelectionChanged();
}

// An unknown id, or a tick already in that state, changes nothing and emits nothing.
void MesureLot::setCoche(int id, bool on) {
    changeRow(id, [on](Piste& p) { p.coche = on; });
}

// The ticks are set on a copy and handed over once, so the view gets one signal however many rows
// change.
void MesureLot::cocherJaunes() {
    QList<Piste> pistes = m_pistes;
    for (Piste& p : pistes)
        if (LotRules::incomplet(p.etat)) p.coche = true;
    setPistes(std::move(pistes));
}

void MesureLot::untickAll() {
    QList<Piste> pistes = m_pistes;
    for (Piste& p : pistes)
        p.coche = false;
    setPistes(std::move(pistes));
}

void MesureLot::setLigneOutil(const QString& line) {
    if (m_ligneOutil == line) return;
    m_ligneOutil = line;
    emit ligneOutilChanged();
}

void MesureLot::setPistes(QList<Piste> pistes) {
    if (m_pistes == pistes) return;
    m_pistes = std::move(pistes);
    emit pistesChanged();
}

// QList shares its data until written to, so the loop edits a separate copy and m_pistes keeps the
// old rows. `setPistes` needs them to tell whether anything changed.
void MesureLot::changeRow(int id, const std::function<void(Piste&)>& change) {
    QList<Piste> pistes = m_pistes;
    for (Piste& p : pistes)
        if (p.id == id) change(p);
    setPistes(std::move(pistes));
}

// The pointer goes into m_pistes and is null for an unknown id. Replacing or appending rows can
// leave it dangling, so look the row up again after a wait. A write through it emits no signal.
MesureLot::Piste* MesureLot::ligne(int id) {
    for (Piste& p : m_pistes)
        if (p.id == id) return &p;
    return nullptr;
}

void MesureLot::setPhase(const QString& phase) {
    if (m_phase == phase) return;
    m_phase = phase;
    emit phaseChanged();
}

void MesureLot::setOccupe(bool on) {
    if (m_occupe == on) return;
    m_occupe = on;
    emit occupeChanged();
}

void MesureLot::setProgres(double value) {
    if (m_progres == value) return;
    m_progres = value;
    emit progresChanged();
}

// Goes through the setters, so just the parts that differ are signalled. With `occupe` true and no
// job running, `analyser` returns at once until the flag is lowered.
void MesureLot::showState(QList<Piste> pistes, const QString& phase, bool occupe, double progres,
                          const QString& ligneOutil) {
    setPistes(std::move(pistes));
    setPhase(phase);
    setOccupe(occupe);
    setProgres(progres);
    setLigneOutil(ligneOutil);
}

// ---- What the model reads ----

Delais& MesureLot::delais() const {
    // Looked up on each call, so an engine supplied by newly set services is used from the next
    // call on.
    Delais* engine = MesureTarnly::services().delais();
    return engine ? *engine : Delais::current();
}

QString MesureLot::rackName() const {
    if (!m_services->rack()) return {};
    return m_services->trackName();
}

std::optional<QString> MesureLot::selectedName() const {
    if (!m_services->rack()) return std::nullopt;
    return m_services->selectedTrackName();
}

std::optional<QString> MesureLot::artSetFile(const QString& jeu) const {
    return m_services->cheminJeu(jeu);
}

// When it returns true the status line already tells the user why, so the caller just leaves.
bool MesureLot::otherMeasureRunning() {
    if (!MesureTarnly::enCours() && !m_services->otherMeasure()) return false;
    setPhase(vl::tr("A measurement is already running."));
    return true;
}

// ---- Window ----

void MesureLot::ouvrir() {
    if (!m_panel)
        m_panel = std::make_unique<TaskWindow>(
            vl::tr("Measure several tracks"), QStringLiteral("VelmorTarnly.MesureLot"),
            [this] { return new MesureLotVue(*this); }, QSize(760, 640));
    m_panel->montrer();
    // Reopening the window keeps the rows and the user's ticks; a new read starts by itself just
    // when there are no rows and no job runs.
    if (!m_pistes.isEmpty() || m_occupe) return;
    lancer(analyser());
}

QWidget* MesureLot::fenetre() const {
    return m_panel ? m_panel->fenetre() : nullptr;
}

void MesureLot::lancer(Task<void> job) {
    m_tasks.spawn(std::move(job));
}

// ---- Helpers of the jobs ----

Task<void> MesureLot::pause(double secondes) {
    co_await sleep(secondes);
}

// On failure the phase already gives the reason, but the busy flag is left as it was: the caller
// must lower it.
Task<bool> MesureLot::preparer(PatchTrackMaker& pm) {
    if (!m_services->rack()) {
        setPhase(vl::tr("Show the VelmorTarnly rack first (it reads the selected track)."));
        co_return false;
    }
    const bool pret = co_await pm.preparerPistes();
    if (!pret) setPhase(vl::tr("Logic is not open, or no project window."));
    co_return pret;
}

// Each try polls 12 times with 0.25 s between, about 3 s, so a track that never shows costs about
// 9 s of pauses besides the selecting itself. `h` is taken by value to live in the coroutine's
// frame; `pm` is a reference and must outlive the wait.
Task<bool> MesureLot::choisir(EntetePiste h, PatchTrackMaker& pm) {
    for (int essai = 1; essai <= 3; ++essai) {
        co_await pm.selectionnerPiste(h, essai < 3);
        // What Logic shows, read afresh from the headers: the rack does not read while a job holds
        // Logic busy.
        for (int i = 0; i < 12; ++i) {
            const std::optional<EntetePiste> shown = co_await pm.headers().selectedTrack();
            // Number and name must both agree: two tracks may share a name, and a number may now
            // belong to another track.
            if (shown && shown->index == h.index && shown->nom == h.nom) {
                // The delay engine learns the track through the rack too: it is told at once, so
                // that it reads the track's set now.
                Delais& engine = delais();
                if (engine.currentTrack() != h.nom) {
                    engine.setCurrentTrack(h.nom);
                    engine.pisteChangee();
                }
                co_return true;
            }
            co_await pause(0.25);
        }
        const bool rack = m_services->rack();
        const std::optional<QString> selection = selectedName();
        // Records what the rack, the inspector and the delay engine each held after a failed try,
        // to show which of them lagged.
        trace(QStringLiteral("sélection de « ") + h.nom + QStringLiteral(" » pas vue — ") + pm.dernierClic() +
              QStringLiteral(" · rack « ") + (rack ? rackName() : QStringLiteral("-")) +
              QStringLiteral(" » / « ") + (selection ? *selection : QStringLiteral("-")) +
              QStringLiteral(" » · Tarnly « ") + delais().currentTrack() + QStringLiteral(" »"));
    }
    co_return false;
}

// Starting from a count of 7, it waits until the count reaches 9 and the last set read was for
// `nom`. After 32 waits of 0.25 s it returns just the same, so returning does not prove that the
// set was read.
Task<void> MesureLot::awaitInspectorRead(QString nom) {
    InspectorWatcher& watcher = delais().watcher();
    const int debut = watcher.lecturesInspecteur();
    auto pret = [&] { return watcher.jeuLuPour() == nom && watcher.lecturesInspecteur() >= debut + 2; };
    for (int i = 0; i < 32 && !pret(); ++i)
        co_await sleep(0.25);
}

// ---- Reading the tracks ----

Task<void> MesureLot::analyser() {
    // A local of the coroutine lives in its frame: it lasts across the waits below and ends on
    // whichever return is taken.
    AutreAppli::Occupation occupation;
    if (m_occupe) co_return;
    if (otherMeasureRunning()) co_return;
    // Raised before the first wait, so a second call made while this one is suspended stops at the
    // check above.
    setOccupe(true);
    // A stop asked of an earlier job must not end this one.
    m_arret = false;
    setPistes({});
    setProgres(0);
    setPhase(vl::tr("Reading the project's tracks…"));
    // The rows belong to the project Logic shows now.
    m_projet = MesureTarnly::shownProject();

    PatchTrackMaker pm;
    const bool pret = co_await preparer(pm);
    if (!pret) {
        setOccupe(false);
        co_return;
    }
    setPhase(vl::tr("Reading the project's tracks…"));
    const QList<EntetePiste> entetes = co_await pm.entetesPistes();
    QList<EntetePiste> chosen;
    QStringList chosenNames;
    for (const EntetePiste& e : entetes) {
        if (!e.selectionnee) continue;
        chosen.append(e);
        chosenNames.append(e.nom);
    }
    trace(QStringLiteral("%1 en-têtes, %2 sélectionnées : ").arg(entetes.size()).arg(chosen.size()) +
          chosenNames.join(QStringLiteral(" | ")));
    if (entetes.isEmpty()) {
        setPhase(vl::tr("No track headers found in Logic’s Tracks window."));
        setOccupe(false);
        co_return;
    }
    if (m_seulementSelection && chosen.isEmpty()) {
        setPhase(vl::tr(
            "Select the tracks to measure in Logic first (⇧-click or ⌘-click their headers), then click "
            "Read the tracks again."));
        setOccupe(false);
        co_return;
    }
    // The list is settled here because the track-by-track reading below changes Logic's selection,
    // and the user's own choice could not be read back afterwards.
    const QList<EntetePiste> liste = m_seulementSelection ? chosen : entetes;

    // The file is read for every track at once when it agrees with Logic; else Logic saves it first
    // and the file is read again.
    std::optional<ProjetLogic::Lecture> lecture;
    // Stays true when no project is found or the file can't be read, so one more attempt is made
    // below. It becomes false just when the file agrees with the headers.
    bool relire = true;
    if (const std::optional<QString> projet = ProjetLogic::projetOuvert()) {
        if ((lecture = ProjetLogic::lire(*projet))) {
            std::vector<LotRules::FileTrack> fichier;
            fichier.reserve(lecture->pistes.size());
            for (const ProjetLogic::Piste& p : lecture->pistes)
                fichier.push_back({p.numero, p.nom});
            relire = !LotRules::fileIsCurrent(fichier, liste);
            if (relire) {
                setPhase(vl::tr("Saving the project to read its tracks at once…"));
                // The date must be taken before the save is asked for: it is what the wait
                // compares with to recognise the new save.
                const QDateTime avant = ProjetLogic::dateDonnees(*projet);
                // The same menu command in French, English and Spanish. If none can be pressed,
                // there is no wait and the file is read again as it stands.
                const bool presse =
                    pm.actionnerMenu({{QStringLiteral("Fichier"), QStringLiteral("Enregistrer")},
                                      {QStringLiteral("File"), QStringLiteral("Save")},
                                      {QStringLiteral("Archivo"), QStringLiteral("Guardar")}});
                if (presse) {
                    // An unconfirmed save is traced but does not stop the job; the checks on each
                    // row decide whether the file's data is used.
                    const bool fini = co_await ProjetLogic::attendreFinEnregistrement(*projet, avant);
                    trace(QStringLiteral("projet enregistré pour la lecture (") +
                          (fini ? QStringLiteral("ok") : QStringLiteral("pas confirmé")) +
                          QStringLiteral(")"));
                }
            }
        }
    }

    QHash<qint64, ProjetLogic::Piste> table;
    if (relire) {
        // The outdated reading is dropped first, so a failed second reading leads to
        // track-by-track reading and not to old data.
        lecture.reset();
        if (const std::optional<QString> projet = ProjetLogic::projetOuvert())
            lecture = ProjetLogic::lire(*projet);
    }
    if (lecture) {
        table.reserve(lecture->pistes.size());
        for (const ProjetLogic::Piste& p : lecture->pistes)
            table.insert(p.numero, p);
        trace(QStringLiteral("fichier ") + lecture->fichier +
              QStringLiteral(" — %1 pistes").arg(lecture->pistes.size()));
    } else {
        // The table stays empty here, so each track below takes the slower branch through Logic.
        trace(QStringLiteral(
            "fichier du projet illisible (projet jamais enregistré ?), lecture piste par piste"));
    }

    for (int i = 0; i < liste.size(); ++i) {
        // Checked between tracks, so a stop takes effect once the current track is done, and the
        // rows already read stay in the list.
        if (m_arret) {
            setPhase(vl::tr("Stopped."));
            setOccupe(false);
            co_return;
        }
        const EntetePiste& h = liste[i];
        setPhase(vl::tr("Reading the project's tracks… %ld", qint64(i + 1)));
        Piste row;
        // The id is the position in this reading, the index is Logic's track number: with tracks 4
        // and 9 chosen, the ids are 0 and 1 and the indexes 4 and 9.
        row.id = i;
        row.nom = h.nom;
        row.index = h.index;
        const auto p = table.constFind(h.index);
        // If the file has track 4 as "Violins" and the header says "Cellos", the file's entry is
        // ignored and the track is read in Logic, so one track never gets another's set.
        if (p != table.constEnd() && p->nom == h.nom) {
            const QList<DelaiGroupe> groupes = delais().groupes(h.nom, p->jeu);
            row.etat = EtatArticulations::calculer(h.nom, groupes, p->jeu, p->articulations);
            row.jeu = p->jeu;
            row.instrument = p->instrument;
            row.nArt = p->nArt;
            // An empty set name means the track has no set, which is not the same as a set whose
            // file can't be found.
            row.jeuAbsent = !p->jeu.isEmpty() && !artSetFile(p->jeu);
            row.coche = LotRules::cocher(p->nArt, row.etat, m_seulementSelection);
        } else {
            const bool vu = co_await choisir(h, pm);
            co_await awaitInspectorRead(h.nom);
            co_await pause(0.3);
            const QList<DelaiGroupe> groupes = delais().groupes(h.nom, std::nullopt);
            row.etat = EtatArticulations::calculer(h.nom, groupes, delais());
            const ArticulationSetSource* source = MesureTarnly::services().articulations();
            const QString artSetName = source ? source->setName() : QString();
            trace(QStringLiteral("piste %1 « ").arg(i) + h.nom + QStringLiteral(" » sélectionnée=") +
                  (vu ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(" jeu=« ") +
                  artSetName + QStringLiteral(" » lu pour « ") + delais().watcher().jeuLuPour() +
                  QStringLiteral(" »"));
            // Without a confirmed selection the source may still hold the previous track's set, so
            // the set, the count and the tick keep their defaults.
            if (vu) {
                row.jeu = artSetName;
                row.nArt = source ? int(source->articulations().size()) : 0;
                row.coche = LotRules::cocher(row.nArt, row.etat, m_seulementSelection);
            }
        }
        // Appended directly and signalled row by row, so the window fills up while the reading
        // goes on.
        m_pistes.append(std::move(row));
        emit pistesChanged();
    }
    int incomplets = 0;
    for (const Piste& p : m_pistes)
        if (LotRules::incomplet(p.etat)) ++incomplets;
    // The plural form follows the number of tracks read, not the number of incomplete ones.
    setPhase(vl::trCount("%ld tracks read, %ld without complete delays.", m_pistes.size(),
                         qint64(m_pistes.size()), qint64(incomplets)));
    setOccupe(false);
}

// ---- Set files ----

QString MesureLot::racinePatches() {
    return Folders::current().inHome(QStringLiteral("Music/Audio Music Apps/Patches/Instrument"));
}

// One index shared by all models. Clearing it through this reference makes the next lookup scan
// the folders again.
QHash<QString, QString>& MesureLot::cacheJeux() {
    static QHash<QString, QString> cache;
    return cache;
}

std::optional<QString> MesureLot::cheminDuJeu(const QString& nom) {
    QHash<QString, QString>& cache = cacheJeux();
    // Emptiness stands for "not made yet", so while no set is found the folders are scanned on
    // each call. Once filled, the index does not notice sets added later.
    if (cache.isEmpty()) {
        const Folders& folders = Folders::current();
        cache = LotRules::indexArtSets(
            {folders.inHome(QStringLiteral("Music/Audio Music Apps/Articulation Settings")),
             folders.inHome(QStringLiteral("Music/Audio Music Apps/Articulation Sets"))});
    }
    // "Strings" becomes "Strings.plist" and "Strings.plist" stays as it is. The ending is compared
    // with case, so "Strings.PLIST" would get a second one.
    const QString fichier = nom.endsWith(QLatin1String(".plist")) ? nom : nom + QStringLiteral(".plist");
    const auto found = cache.constFind(fichier);
    if (found == cache.constEnd()) return std::nullopt;
    return *found;
}

} // namespace vl

#include "moc_MesureLot.cpp"
