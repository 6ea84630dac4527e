/*
 * Watches for an open Logic project with an unfinished record, offers it in the panel and carries
 * out the chosen finishing. A timer drives `verifier`, which fills the state and shows the panel;
 * the answers lead to `finaliser`, which starts the coroutine `executer`. `m_occupe` ties the two
 * together: while it is set, no detection pass replaces the record and no second run starts. State
 * goes through setters that signal changes, so what the panel is to display must be set before
 * `montrer`.
 */
#include "Finition.h"

#include "LogicActions.h"
#include "LogicIdle.h"

#include "ax/Trust.h"
#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Trace.h"
#include "delays/Delais.h"
#include "logic/AutreAppli.h"
#include "logic/PatchTrackMaker.h"
#include "logic/RecordState.h"
#include "project/LogicWindowSourceAX.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl {

namespace {

constexpr double intervalle = 3;

} // namespace

Finition::Finition(QObject* parent) : QObject(parent) {}

Finition::~Finition() {
    // The scheduled callback captures `this`, so it must not outlive the controller.
    if (m_timer) Clock::current().cancel(m_timer);
}

// ---- State ----

void Finition::setFiche(std::optional<Fiche> fiche) {
    // Like the setters below, this signals real changes alone, so setting an equal value causes no
    // refresh.
    if (m_fiche == fiche) return;
    m_fiche = std::move(fiche);
    emit ficheChanged();
}

void Finition::setProjet(std::optional<QString> projet) {
    if (m_projet == projet) return;
    m_projet = std::move(projet);
    emit projetChanged();
}

void Finition::setEtape(const QString& etape) {
    if (m_etape == etape) return;
    m_etape = etape;
    emit etapeChanged();
}

void Finition::setOccupe(bool occupe) {
    if (m_occupe == occupe) return;
    m_occupe = occupe;
    emit occupeChanged();
}

void Finition::setTermine(bool termine) {
    if (m_termine == termine) return;
    m_termine = termine;
    emit termineChanged();
}

void Finition::setReussi(bool reussi) {
    if (m_reussi == reussi) return;
    m_reussi = reussi;
    emit reussiChanged();
}

void Finition::setDetails(const QStringList& details) {
    if (m_details == details) return;
    m_details = details;
    emit detailsChanged();
}

void Finition::setProblems(const QStringList& problems) {
    if (m_problems == problems) return;
    m_problems = problems;
    // Shares the signal of `setDetails`, so a listener should read both lists when it arrives.
    emit detailsChanged();
}

// ---- Detection ----

void Finition::demarrer() {
    // A second call would start a second chain of passes, and `m_timer` could cancel just one of
    // them.
    if (m_timer) return;
    planifier();
}

void Finition::planifier() {
    m_timer = Clock::current().schedule(intervalle, [this] {
        // The next pass is scheduled first, so the chain goes on whichever way `verifier` returns,
        // and `m_timer` holds the pending handle.
        planifier();
        verifier();
    });
}

void Finition::verifier() {
    // These early returns leave `m_vus` alone, so a project opened meanwhile is still examined on
    // a later pass.
    if (m_occupe || AutreAppli::actif()) return;
    if (RecordState::current().recording()) return;
    if (!ax::isProcessTrusted()) return;
    const std::optional<QString> paquet = ProjetLogic::projetOuvert();
    if (!paquet) {
        // With no project open the memory is cleared, so closing and reopening a project offers it
        // again.
        m_vus.clear();
        return;
    }
    const QString cle = QDir::cleanPath(QFileInfo(*paquet).absoluteFilePath());
    const bool vu = m_vus.contains(cle);
    // Holds just the current project: going from A to B and back to A examines A again. It is set
    // before the file is read, so a missing or unreadable record is not retried while the project
    // stays open.
    m_vus = {cle};
    if (vu) return;

    QFile file(QDir(*paquet).filePath(ficheNom));
    if (!file.open(QIODevice::ReadOnly)) return;
    std::optional<Fiche> fiche = finishing::decoderFiche(file.readAll());
    if (!fiche || fiche->fait) return;
    setFiche(std::move(fiche));
    setProjet(*paquet);
    setEtape({});
    setTermine(false);
    m_journal.clear();
    montrer();
}

QList<Finition::Famille> Finition::familles() const {
    return m_fiche ? finishing::familles(*m_fiche) : QList<Famille>{};
}

QList<Finition::Bloc> Finition::blocs() const {
    return m_fiche ? finishing::blocs(*m_fiche) : QList<Bloc>{};
}

bool Finition::questionReserve() const {
    return m_fiche && m_fiche->reserve && !m_fiche->reserve->isEmpty() && !m_fiche->vides.isEmpty();
}

void Finition::marquerFait() {
    if (!m_fiche || !m_projet) return;
    // The change is made on a copy because `setFiche` compares with the stored record; altering
    // that one in place would suppress the signal.
    Fiche copie = *m_fiche;
    copie.fait = true;
    setFiche(copie);
    writeAtomically(QDir(*m_projet).filePath(ficheNom), finishing::encoderFiche(copie));
}

namespace {

// The finishing's log: each message is the whole text of "finition.txt" in the report folder.
void writeLogFile(const QString& text) {
    writeAtomically(QDir(PatchTrackMaker::reportDir()).filePath(Finition::logFileName), text.toUtf8());
}

VL_TRACE_CATEGORY(lcFinishingLog, "vl.finishing.log", writeLogFile)

} // namespace

void Finition::ecrireJournal() const {
    // The whole journal is sent each time, since `writeLogFile` replaces the file's text.
    writeTrace(lcFinishingLog(), m_journal.join(QLatin1Char('\n')));
}

void Finition::journaliser(const QString& ligne) {
    m_journal.append(ligne);
    ecrireJournal();
}

// ---- Answers ----

void Finition::garderDossier() {
    // Stacks can be due even when the folder stays, and then the run itself marks the record done.
    if (!blocs().isEmpty()) {
        finaliser(false);
        return;
    }
    marquerFait();
    fermer();
}

void Finition::fermer() {
    if (m_windows) m_windows->hidePanel();
}

void Finition::montrer() {
    if (m_windows) m_windows->montrerPanneau();
}

// ---- The run ----

Task<void> Finition::attendreLogicLibre() {
    co_await LogicIdle::attendreLogicLibre(*this);
}

void Finition::finaliser(bool supprimerDossier) {
    if (!m_fiche || !m_projet || m_occupe) return;
    // Set before the task starts, so a repeated answer is turned away at the check above.
    setOccupe(true);
    if (m_windows) {
        m_windows->hidePanel();
        m_windows->showWarning();
    }
    setReussi(true);
    setDetails({});
    setProblems({});
    // The record and path are passed by value: the coroutine outlasts this call, and the members
    // can change while it waits.
    m_tasks.start(executer(*m_fiche, *m_projet, supprimerDossier));
}

Task<void> Finition::executer(Fiche fiche, QString projet, bool supprimerDossier) {
    QStringList resume;
    QStringList problems;
    // Remembers where this run's lines begin, so a failure does not quote earlier ones.
    const qsizetype marque = m_journal.size();
    setEtape(vl::tr("Waiting for Logic to finish loading the instruments…"));
    co_await attendreLogicLibre();

    PatchTrackMaker driver;
    LogicActions actions(*this);

    // Starts true so that a deletion not asked for does not count as a failure.
    bool reserveOk = true;
    if (supprimerDossier && fiche.reserve && !fiche.reserve->isEmpty()) {
        const QString reserve = *fiche.reserve;
        setEtape(vl::tr("Deleting the “%@” stack…", reserve));
        reserveOk = co_await actions.supprimerReserve(reserve, driver);
        resume.append(reserveOk ? vl::tr("“%@” deleted", reserve)
                                : vl::tr("“%@” not deleted (see finition.txt)", reserve));
        co_await LogicActions::pause(1);
    }

    const QList<Bloc> prevus = finishing::blocs(fiche);
    int creees = 0;
    if (!prevus.isEmpty()) {
        setEtape(vl::tr("Reading the tracks…"));
        // Read after the deletion, so the indexes below describe the track list without the
        // reserve.
        const QList<EntetePiste> entetes = co_await driver.entetesPistes(ReadMode{.profond = true});
        journaliser(QStringLiteral("en-têtes lus : %1").arg(entetes.size()));
        QStringList noms;
        for (const EntetePiste& e : entetes)
            noms.append(e.nom);
        const finishing::Appariement matches = finishing::apparier(prevus, noms);
        for (int b : matches.introuvables) {
            journaliser(finishing::notFoundLine(prevus[b]));
            problems.append(vl::tr("The tracks of “%@” were not found in the project.", prevus[b].banque));
        }
        const qsizetype n = matches.matches.size();
        for (qsizetype k = 0; k < n; ++k) {
            // Works from the last match to the first: with three, the indexes are 2, 1, 0. The
            // headers are read once, and those still to be used stand above the stack just made.
            const auto& t = matches.matches[n - 1 - k];
            const Bloc& bloc = prevus[t.bloc];
            setEtape(vl::tr("Stack %lld/%lld: %@", qint64(k + 1), qint64(n), bloc.banque));
            // Passes the first and last header of the run: a start of 4 with three names gives 4
            // and 6. `apparier` has checked that both exist.
            const bool ok = co_await actions.pile(bloc, entetes[t.debut],
                                                  entetes[t.debut + bloc.noms.size() - 1], driver);
            if (ok)
                ++creees;
            else
                problems.append(vl::tr("The “%@” stack could not be made.", bloc.banque));
        }
        resume.append(vl::trCount("%lld stack(s) by library", qint64(creees), qint64(creees)));
    }

    // Done is recorded after a failed run too, so the detection does not offer the project again.
    fiche.fait = true;
    // The member may hold another project by now; the file is written to the path this run began
    // with.
    if (m_projet == projet) setFiche(fiche);
    writeAtomically(QDir(projet).filePath(ficheNom), finishing::encoderFiche(fiche));

    setEtape(resume.join(QStringLiteral(" · ")));
    // Compares with the planned number, so stacks not found count as failures too; with none
    // planned, 0 >= 0 succeeds.
    const bool reussi = reserveOk && creees >= prevus.size();
    setReussi(reussi);
    // At most the last ten lines of this run: a start of 4 and a size of 20 quote from 10, a size
    // of 9 from 4.
    setDetails(reussi ? QStringList{} : m_journal.mid(std::max(marque, m_journal.size() - 10)));
    setProblems(reussi ? QStringList{} : problems);
    // The result is complete before the busy flag drops and the end is signalled, so listeners to
    // either find the final values.
    setOccupe(false);
    setTermine(true);
    ecrireJournal();
    if (m_windows) m_windows->hideWarning();
    montrer();
}

} // namespace vl

#include "moc_Finition.cpp"
