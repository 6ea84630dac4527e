/*
 * Keeps the bounce list and its file, and carries out what the user asks of an entry: play, copy,
 * show or remove. Changes made while running pass through setListe, which signals real changes
 * only, and are then saved as a whole list by enregistrer. m_liste holds what is shown, while
 * m_deja holds the paths already accepted and can contain more. One player exists at a time, and
 * m_lecture names the path it plays.
 */
#include "Bounces.h"

#include "core/AtomicWrite.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/JsonFile.h"
#include "desktop/Reveal.h"
#include "fsevents/AudioSearch.h"
#include "fsevents/FolderWatch.h"
#include "notifications/NotificationCenter.h"
#include "playback/AudioPlayer.h"
#include "workspace/Workspace.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace vl {

namespace {
// Shared by the whole process: it counts the delayed requests that have run, not those still
// waiting.
int g_finderDevant = 0;
const QString kFinder = QStringLiteral("com.apple.finder");
} // namespace

Bounces::Bounces(QObject* parent) : QObject(parent) {
    m_debut = Clock::current().now();
}

Bounces::~Bounces() {
    // The watches first: their threads hand work to this object.
    m_requete.reset();
    m_flux.reset();
    // The clock may have been destroyed before this object; its raw pointer is used only while the
    // lifetime token is alive.
    if (m_timerClockRef && !m_timerClock.expired()) m_timerClockRef->cancel(m_timer);
    // The delegate is cleared only if it is still this object's, so one set later by another owner
    // stays.
    if (m_started && NotificationCenter::current().delegate() == &m_delegue)
        NotificationCenter::current().setDelegate(nullptr);
}

// The disk is asked at each call. An entry whose file is missing stays in the list and shows up
// again if the file returns.
QList<BounceFichier> Bounces::existants() const {
    QList<BounceFichier> shown;
    for (const BounceFichier& b : m_liste)
        if (b.existe()) shown.append(b);
    return shown;
}

void Bounces::setListe(QList<BounceFichier> liste) {
    // An equal list sends no signal, which spares the window a full rebuild.
    if (liste == m_liste) return;
    m_liste = std::move(liste);
    emit listeChanged();
}

void Bounces::setLecture(std::optional<QString> lecture) {
    if (lecture == m_lecture) return;
    m_lecture = std::move(lecture);
    emit lectureChanged();
}

// ---- The list and its file ----

QString Bounces::fichier() {
    return Folders::current().appData() + QStringLiteral("/bounces.json");
}

// A missing file is a normal first start. One that cannot be opened or decoded leaves the list
// empty and sets the flag that makes enregistrer keep it aside. The list is assigned directly,
// without listeChanged.
void Bounces::charger() {
    QFile file(fichier());
    if (!file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_fileUnreadable = true;
        return;
    }
    const std::optional<QList<BounceFichier>> liste = BounceListFile::decoder(file.readAll());
    if (!liste) {
        m_fileUnreadable = true;
        return;
    }
    // Taken whole, as written: no limit, no test of the entries.
    m_liste = *liste;
    m_deja.clear();
    for (const BounceFichier& b : m_liste)
        m_deja.insert(b.chemin);
}

void Bounces::enregistrer() {
    const QString path = fichier();
    ensureFolder(QFileInfo(path).absolutePath());
    // If the old file cannot be moved aside, nothing is written and the flag stays set, so the
    // next save tries again.
    if (m_fileUnreadable && QFileInfo::exists(path)) {
        // The file read at start could not be decoded: it is kept beside, never overwritten.
        if (keepAside(path).isEmpty()) return;
    }
    m_fileUnreadable = false;
    writeAtomically(path, BounceListFile::encoder(m_liste));
}

void Bounces::retirer(const BounceFichier& b) {
    QList<BounceFichier> liste = m_liste;
    // Matched by path alone, so an entry copied earlier with another date or project still removes
    // the right one.
    liste.removeIf([&](const BounceFichier& e) { return e.chemin == b.chemin; });
    setListe(std::move(liste));
    enregistrer();
}

void Bounces::vider() {
    setListe({});
    enregistrer();
}

// One button both starts and stops. Choosing another entry stops the current one first; if the new
// file cannot be opened, m_lecture is emptied.
void Bounces::ecouter(const BounceFichier& b) {
    if (m_lecture == b.chemin) {
        if (m_joueur) m_joueur->stop();
        m_joueur.reset();
        setLecture(std::nullopt);
        return;
    }
    if (m_joueur) m_joueur->stop();
    std::unique_ptr<AudioPlayer> joueur = AudioPlayer::open(b.chemin);
    if (!joueur) {
        setLecture(std::nullopt);
        return;
    }
    m_joueur = std::move(joueur);
    m_joueur->play();
    setLecture(b.chemin);
    const QString chemin = b.chemin;
    // Checks for the end just after it is due. If a 10 s file is stopped and restarted at 4 s, the
    // first timer at 10.2 s finds it playing and does nothing; the second, at 14.2 s, clears
    // m_lecture. The QPointer covers a list destroyed meanwhile.
    Clock::current().schedule(m_joueur->duration() + 0.2, [self = QPointer<Bounces>(this), chemin] {
        if (!self || self->m_lecture != chemin || !self->m_joueur || self->m_joueur->isPlaying()) return;
        self->setLecture(std::nullopt);
    });
}

void Bounces::copier(const BounceFichier& b) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    auto* data = new QMimeData;
    data->setUrls({b.url()});
    // The clipboard takes ownership of the data, so it is not deleted here.
    clipboard->setMimeData(data);
}

void Bounces::montrerDansFinder(const BounceFichier& b) {
    // When the file is gone, its folder is opened instead.
    if (b.existe())
        Reveal::files({b.chemin});
    else
        Workspace::current().openURL(QUrl::fromLocalFile(QFileInfo(b.chemin).path()));
    finderDevant();
}

void Bounces::finderDevant() {
    Clock::current().schedule(0.25, [] {
        ++g_finderDevant;
        const QList<RunningApplication> finders = Workspace::current().runningApplications(kFinder);
        if (!finders.isEmpty()) Workspace::current().activate(finders.first().processIdentifier());
    });
}

int Bounces::finderDevantDemandes() {
    return g_finderDevant;
}

QString Bounces::dossierDuProjet(const QString& projet) {
    // A package path may end with a slash: "/M/Song.logicx/" would give the package itself.
    // Cleaned first, it gives "/M".
    return QFileInfo(QDir::cleanPath(projet)).path();
}

std::optional<QString> Bounces::dossierBounces() const {
    if (!m_projet) return std::nullopt;
    const QString dossier = dossierDuProjet(*m_projet);
    const QString candidat = dossier + QStringLiteral("/Bounces");
    // Tested at each call, so a "Bounces" folder created later is picked up without a project
    // change.
    if (QFileInfo::exists(candidat)) return candidat;
    return dossier;
}

void Bounces::ouvrirDossierBounces() {
    const std::optional<QString> dossier = dossierBounces();
    if (!dossier) return;
    Workspace::current().openURL(QUrl::fromLocalFile(*dossier));
    finderDevant();
}

} // namespace vl

#include "moc_Bounces.cpp"
