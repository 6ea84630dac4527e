#pragma once

#include "BounceFichier.h"
#include "BounceRules.h"
#include "DelegueNotif.h"
#include "core/Installed.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace vl {

class AudioPlayer;
class Clock;
class AudioSearch;
class FolderWatch;

// The recent bounces: the list and its file, playing, copying and showing a bounce, and the
// watcher that notices new bounce files, waits until they stop growing, lists and announces them.
// Main thread only; the watches' worker threads hand their paths over through queued calls.
class Bounces final : public QObject {
    Q_OBJECT
public:
    // A pending candidate: its size at the last check (-1 before the first), how many checks in a
    // row found that size again, and when it became pending (clock seconds).
    struct Attente {
        std::int64_t taille = -1;
        int stable = 0;
        double vu = 0;

        bool operator==(const Attente&) const = default;
    };

    static constexpr int kMaximum = 30;
    static constexpr double kPeriode = 1.5;

    explicit Bounces(QObject* parent = nullptr);
    ~Bounces() override;

    // The run's, installed by its owner with `ScopedBounces`.
    static Bounces& current() { return Installed<Bounces>::get(); }

    // ---- The list ----
    const QList<BounceFichier>& liste() const { return m_liste; }
    // The ".logicx" package open in Logic as the last tick saw it.
    const std::optional<QString>& projet() const { return m_projet; }
    // The path playing, if any.
    const std::optional<QString>& lecture() const { return m_lecture; }
    const QSet<QString>& deja() const { return m_deja; }
    // The entries whose file exists now, newest first.
    QList<BounceFichier> existants() const;

    // "bounces.json" in the program's data folder.
    static QString fichier();
    void charger();
    // Atomic; a file that could not be decoded at start is moved aside first, never overwritten.
    void enregistrer();
    void retirer(const BounceFichier& b);
    void vider();
    // Plays the entry, or stops it when it is the one playing.
    void ecouter(const BounceFichier& b);
    void copier(const BounceFichier& b);
    void montrerDansFinder(const BounceFichier& b);
    // Brings the file manager forward a quarter of a second later (recorded: it has no form here).
    static void finderDevant();
    static int finderDevantDemandes();
    void ouvrirDossierBounces();
    // The project's "Bounces" folder when it exists, else the project's folder; none without project.
    std::optional<QString> dossierBounces() const;
    static QString dossierDuProjet(const QString& projet);

    // ---- The watcher ----
    void demarrer();
    bool started() const { return m_started; }
    void tic();
    void surveiller(const std::optional<QString>& dossier);
    void lancerSpotlight();
    void candidat(const QString& path, BounceSource source);
    bool estNouveau(const QString& path);
    void verifierEnAttente();
    void ajouter(const QString& path);
    static void notifier(const BounceFichier& b);

    const QHash<QString, Attente>& enAttente() const { return m_enAttente; }
    const std::optional<QString>& dossierSurveille() const { return m_dossierSurveille; }
    bool fluxActif() const { return m_flux != nullptr; }
    // The search for audio files was started (it may have found no folder to watch).
    bool requeteActive() const { return m_requeteLancee; }
    // The folders the search for audio files covers (the user's usual folders by default).
    void setSearchFolders(QStringList folders) { m_searchFolders = std::move(folders); }
    DelegueNotif& delegue() { return m_delegue; }

signals:
    void listeChanged();
    void projetChanged();
    void lectureChanged();

private:
    void setListe(QList<BounceFichier> liste);
    void setLecture(std::optional<QString> lecture);
    void planifierTic();
    void recevoir(const QStringList& paths, BounceSource source);

    QList<BounceFichier> m_liste;
    std::optional<QString> m_projet;
    std::optional<QString> m_lecture;
    QSet<QString> m_deja;
    QHash<QString, Attente> m_enAttente;
    std::optional<QString> m_dossierSurveille;
    std::optional<QStringList> m_searchFolders;
    double m_debut = 0;
    // Set when the file could not be decoded at start: it is moved aside before the next save.
    bool m_fileUnreadable = false;
    DelegueNotif m_delegue;
    std::unique_ptr<AudioPlayer> m_joueur;
    bool m_started = false;
    bool m_requeteLancee = false;
    std::uint64_t m_timer = 0;
    Clock* m_timerClockRef = nullptr;
    std::weak_ptr<const void> m_timerClock;
    // Last, so that their worker threads stop before anything they hand work to goes.
    std::unique_ptr<FolderWatch> m_flux;
    std::unique_ptr<AudioSearch> m_requete;
};

using ScopedBounces = Installed<Bounces>::Scope;

} // namespace vl
