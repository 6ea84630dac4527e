// The watcher's half of Bounces: the tick, the two sources, the filter, the size check and the
// acceptance of a new bounce.
#include "Bounces.h"

#include "core/Clock.h"
#include "core/Folders.h"
#include "fsevents/AudioSearch.h"
#include "fsevents/FolderWatch.h"
#include "logic/LogicAX.h"
#include "logic/RecordState.h"
#include "notifications/NotificationCenter.h"
#include "project/LogicWindowSourceAX.h"
#include "texts/Texts.h"

#include <QFileInfo>

namespace vl {

namespace {
// Seconds by which a listed file's modification date must pass its entry's date to count as a new
// bounce.
constexpr double kNouveau = 3.0;
// Seconds, counted from the first report, after which a pending path whose file is missing is
// dropped.
constexpr double kAbandon = 30.0;
// A file created, renamed or written.
constexpr std::uint32_t kArrivee =
    FileEventFlag::itemCreated | FileEventFlag::itemRenamed | FileEventFlag::itemModified;
} // namespace

// The saved list is loaded before the first tick is planned, so that the known paths are in m_deja
// when candidates are judged. The first tick comes one period later, not here.
void Bounces::demarrer() {
    if (m_started) return;
    m_started = true;
    charger();
    NotificationCenter::current().setDelegate(&m_delegue);
    planifierTic();
}

// The clock and its lifetime token are kept so that the destructor cancels on the clock that holds
// the timer, and only while that clock exists.
void Bounces::planifierTic() {
    Clock& clock = Clock::current();
    m_timerClockRef = &clock;
    m_timerClock = clock.lifetime();
    // A single shot that plans its successor after the tick has finished, so two ticks cannot
    // overlap and a slow one delays the next.
    m_timer = clock.schedule(kPeriode, [this] {
        tic();
        planifierTic();
    });
}

// While a recording runs the whole tick is skipped: no project change, no new watch and no size
// check. Pending files simply wait for the first tick after it.
void Bounces::tic() {
    if (RecordState::current().recording()) return;

    const bool logic = LogicAX::app().has_value();
    std::optional<QString> nouveau;
    if (logic) nouveau = ProjetLogic::projetOuvert();
    // m_projet is set before the signal, because the listeners ask dossierBounces, which reads it.
    if (nouveau != m_projet) {
        m_projet = nouveau;
        emit projetChanged();
    }

    if (!nouveau) {
        if (m_dossierSurveille) surveiller(std::nullopt);
    } else {
        const QString dossier = dossierDuProjet(*nouveau);
        // Two projects in the same folder share one watch: the signal above is sent, but the watch
        // goes on undisturbed.
        if (m_dossierSurveille != dossier) surveiller(dossier);
    }

    // The search lasts from the first tick that sees Logic running to the first that does not.
    if (logic && !m_requeteLancee) {
        lancerSpotlight();
    } else if (!logic && m_requeteLancee) {
        m_requete.reset();
        m_requeteLancee = false;
    }

    // Reached with Logic closed too, so a bounce that was still pending when it quit can be
    // accepted.
    verifierEnAttente();
}

void Bounces::recevoir(const QStringList& paths, BounceSource source) {
    for (const QString& path : paths)
        candidat(path, source);
}

// The old watch is stopped before the new folder is recorded. The folder is recorded even if the
// new watch fails to start, which is what keeps tic from trying again at each period.
void Bounces::surveiller(const std::optional<QString>& dossier) {
    m_flux.reset();
    m_dossierSurveille = dossier;
    if (!dossier) return;
    // On the watch's thread: only the event list is read, the kept paths are handed over.
    auto events = [this](const QList<FileEvent>& list) {
        QStringList kept;
        for (const FileEvent& e : list)
            if ((e.flags & FileEventFlag::itemIsFile) && (e.flags & kArrivee)) kept.append(e.path);
        if (kept.isEmpty()) return;
        // Queued, so that recevoir runs on this object's thread: the pending table and the known
        // paths have no lock.
        QMetaObject::invokeMethod(
            this, [this, kept] { recevoir(kept, BounceSource::projet); }, Qt::QueuedConnection);
    };
    // A watch that cannot start is not retried while the project stays in this folder.
    m_flux = FolderWatch::start({*dossier}, std::move(events));
}

void Bounces::lancerSpotlight() {
    m_debut = Clock::current().now();
    // Set whatever the start returns, so that a search with nothing to watch is not started again
    // at the next tick.
    m_requeteLancee = true;
    const QStringList folders = m_searchFolders.value_or(AudioSearch::userFolders(Folders::current().home));
    auto found = [this](const QStringList& paths) {
        QMetaObject::invokeMethod(
            this, [this, paths] { recevoir(paths, BounceSource::spotlight); }, Qt::QueuedConnection);
    };
    // Folders whose files the filter would refuse anyway are not watched at all.
    auto exclu = [](const QString& folder) { return BounceRules::excludedPath(folder + QLatin1Char('/')); };
    // The slash that exclu adds lets a folder match fragments that end with one: "/u/Library"
    // contains "/Library/" only once it is there.
    m_requete = AudioSearch::start(folders, std::move(found), std::move(exclu));
}

// The tests on the text surround estNouveau, the one that may read the disk; a wrong extension is
// therefore refused before any file access.
void Bounces::candidat(const QString& path, BounceSource source) {
    if (!BounceRules::extensionAcceptee(path)) return;
    if (!estNouveau(path)) return;
    if (BounceRules::excludedPath(path)) return;
    if (BounceRules::cache(path)) return;
    if (!BounceRules::matchesNamingRules(path, source, m_projet, m_dossierSurveille)) return;
    // A path already pending keeps its counters and first time. Otherwise repeated write events
    // would restart the wait.
    if (m_enAttente.contains(path)) return;
    // No file has a size of -1, so the first check cannot pass for an unchanged size.
    m_enAttente.insert(path, Attente{-1, 0, Clock::current().now()});
}

// An unknown path is new without further test. A known one must exist and have been modified
// clearly after its entry was made, as when a bounce is written over an earlier one.
bool Bounces::estNouveau(const QString& path) {
    if (!m_deja.contains(path)) return true;
    const QFileInfo info(path);
    if (!info.exists()) return false;
    const QDateTime modifie = info.lastModified();
    if (!modifie.isValid()) return false;
    // A known path that has left the list keeps this very low reference, so its modification date
    // passes whatever it is.
    double reference = -1e300;
    for (const BounceFichier& b : m_liste) {
        if (b.chemin == path) {
            reference = b.date;
            break;
        }
    }
    // Moves the file's date to the epoch of the entries' dates, in seconds, so that the two can be
    // compared.
    const double secondes = double(modifie.toMSecsSinceEpoch()) / 1000.0 - kSecondsTo2001;
    // With an entry dated 100, a file modified at 102 is still the same bounce and one modified at
    // 103.5 is new. The path must leave m_deja, or ajouter would return at once.
    if (secondes > reference + kNouveau) {
        m_deja.remove(path);
        return true;
    }
    return false;
}

// The loop runs over a copy because its body changes m_enAttente. A file that stays at 5000 bytes
// needs three checks: the first stores the size with stable 0, the second raises stable to 1, the
// third accepts it. At one check per 1.5 s tick, that is about 3 s after the first check.
void Bounces::verifierEnAttente() {
    const QHash<QString, Attente> instantane = m_enAttente;
    const double maintenant = Clock::current().now();
    for (auto it = instantane.cbegin(); it != instantane.cend(); ++it) {
        const QString& path = it.key();
        const Attente& a = it.value();
        const QFileInfo info(path);
        if (info.exists()) {
            const std::int64_t taille = info.size();
            if (taille != 0 && taille == a.taille) {
                if (a.stable >= 1) {
                    // Removed before ajouter, whose signal reaches listeners at once: they no
                    // longer find the path pending.
                    m_enAttente.remove(path);
                    ajouter(path);
                } else {
                    m_enAttente.insert(path, Attente{a.taille, a.stable + 1, a.vu});
                }
            } else {
                // A size of 0 never leads to acceptance or removal.
                m_enAttente.insert(path, Attente{taille, 0, a.vu});
            }
        } else if (maintenant - a.vu > kAbandon) {
            m_enAttente.remove(path);
        }
    }
}

// The entry is dated at its acceptance, not at the file's own date, and takes the project open at
// that moment.
void Bounces::ajouter(const QString& path) {
    if (m_deja.contains(path)) return;
    m_deja.insert(path);
    const BounceFichier entree{path, BounceRules::projectNameOf(m_projet),
                               Clock::current().wallTime() - kSecondsTo2001};
    QList<BounceFichier> liste = m_liste;
    // An earlier entry of the same path gives way, so a path accepted here is listed once, at the
    // front.
    liste.removeIf([&](const BounceFichier& b) { return b.chemin == path; });
    liste.prepend(entree);
    // The oldest entries go first; their paths stay in m_deja.
    while (liste.size() > kMaximum)
        liste.removeLast();
    setListe(std::move(liste));
    enregistrer();
    notifier(entree);
}

void Bounces::notifier(const BounceFichier& b) {
    NotificationCenter* centre = &NotificationCenter::current();
    // The answer may come on another thread: it works on its own copy of the entry.
    centre->requestAuthorization([centre, b](bool accorde) {
        if (!accorde) return;
        NotificationRequest r;
        r.identifier = QStringLiteral("bounce-") + b.chemin;
        r.title =
            L(QStringLiteral("Bounce ready"), QStringLiteral("Bounce prêt"), QStringLiteral("Bounce listo"));
        // For example "Mix.wav · Song", or just "Mix.wav" when no project was open.
        r.body = b.projet.isEmpty() ? b.nom() : b.nom() + QStringLiteral(" · ") + b.projet;
        r.userInfo.insert(QStringLiteral("chemin"), b.chemin);
        centre->add(r);
    });
}

} // namespace vl
