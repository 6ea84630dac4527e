#pragma once

#include "project/EmpreintesKontakt.h"
#include "project/ProjetLogic.h"

#include "core/Installed.h"
#include "core/Task.h"
#include "desktop/Alerts.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vl {

// What the rename window's model asks of the rest of the program: the program implements it with
// its windows, tests with their stand-ins.
class RenameServices {
public:
    virtual ~RenameServices() = default;
    // The project open in Logic.
    virtual std::optional<QString> projetOuvert() const = 0;
    // Opens the optimisation window on a package, which reopens the rename window on its copy.
    virtual void optimiseFirst(const QString& paquet) = 0;
    // Lets the user pick a package; nothing when cancelled.
    virtual std::optional<QString> choisir() = 0;
};

// Without windows: the project open in Logic, and no optimisation window nor choice.
class DefaultRenameServices : public RenameServices {
public:
    std::optional<QString> projetOuvert() const override;
    void optimiseFirst(const QString&) override {}
    std::optional<QString> choisir() override { return std::nullopt; }
};

// The rename window's model: the tracks of a project read from its data file, each with a proposed
// name, ticked and edited by the user, then written into a renamed copy beside the project, which
// Logic opens. Also puts back the data saved before the last rename. Lives on the main thread.
class Renommage final : public QObject {
    Q_OBJECT
public:
    struct Ligne {
        qint64 id = 0;      // the track number
        qint64 objet = 0;   // the track's object id, the key of the name written
        QString ancien;     // the current name
        QString nouveau;    // the name to write
        QString source;     // what was detected for the track
        bool coche = false; // ticked for renaming
        bool generique = false;
        QString proposition; // never equal to `ancien`; empty without a proposal

        bool operator==(const Ligne&) const = default;
    };

    enum class Filtre { toutes, generiques, propositions, discordances, kontakt, cochees };
    static const std::vector<Filtre>& filtres();
    static QString rawValue(Filtre f);
    static QString titre(Filtre f);

    enum class Mode { rapide, manuel };

    // The window the model shows and closes; set by the composition root (none: headless).
    class Fenetre {
    public:
        virtual ~Fenetre() = default;
        virtual void montrer() = 0;
        virtual void fermer() = 0;
    };

    // No services: the default ones.
    Renommage();
    explicit Renommage(std::shared_ptr<RenameServices> services, QObject* parent = nullptr);
    ~Renommage() override;

    const RenameServices& services() const { return *m_services; }

    void setFenetre(Fenetre* fenetre) { m_fenetre = fenetre; }

    // Whether a name is a default track name (trimmed of spaces and tabs; empty counts).
    static bool generique(const QString& nom);
    // An articulation set's name without bracketed parts, a leading number and tildes.
    static QString nomDuJeu(const QString& jeu);
    // Whether two names are equal once lower-cased and their white space collapsed.
    static bool sameName(const QString& a, const QString& b);
    // True for a line without proposal or whose proposal matches its current name.
    static bool concorde(const Ligne& l);
    static bool kontaktIllisible(const Ligne& l);
    // The line of one track, or nothing when the track has neither instrument nor articulation set.
    // `reconnaitre` names the Kontakt patch of a fingerprint.
    using Reconnaissance =
        std::function<std::optional<EmpreintesKontakt::Resultat>(const std::vector<std::uint64_t>&)>;
    static std::optional<Ligne> ligne(const ProjetLogic::Piste& piste, const Reconnaissance& reconnaitre);
    // The names a renamed copy writes: ticked lines with a changed, non-empty name; later lines win.
    static std::map<qint64, QString> namesToWrite(const std::vector<Ligne>& lignes);

    const std::optional<QString>& projet() const { return m_projet; }
    const std::vector<Ligne>& lignes() const { return m_lignes; }
    const QString& message() const { return m_message; }
    bool occupe() const { return m_occupe; }
    Mode mode() const { return m_mode; }
    Filtre filtre() const { return m_filtre; }
    const QString& recherche() const { return m_recherche; }
    int aOptimiser() const { return m_aOptimiser; }

    void setFiltre(Filtre f);
    void setRecherche(const QString& r);
    // The opening operations set the mode; pictures of the window set it directly.
    void setMode(Mode m);

    std::vector<Ligne> visibles() const;
    int cochees() const;
    // Ticked lines whose new name differs from the current one (the main button's count).
    int aRenommer() const;

    void ouvrirRapide();
    void ouvrirManuel();
    // Shows the window; without a loaded project, loads the one open in Logic.
    void ouvrir();
    // Shows the window and loads `paquet`; mode and filter stay.
    void ouvrir(const QString& paquet);
    void prendreProjetOuvert();
    void choisirProjet();
    void charger(const QString& paquet);
    void cocher(qint64 id, bool coche);
    void cocherVisibles(bool coche);
    void decocherConcordantes();
    void untickAll();
    // The new name typed in the list: ticks the line when it differs from the current name.
    void editName(qint64 id, const QString& nom);
    // Opens the optimisation window on the loaded project.
    void optimiseFirst();
    void annuler();
    // Asks for confirmation, then writes the renamed copy.
    void renommer();

    // The renamed copy: the package copied with the names written into its project data as it
    // is copied (no backup), as `FluxCopie::Copie` (from, to).
    static std::function<void(const QString&, const QString&)> renamedCopy(std::map<qint64, QString> noms);
    // The result alert of a renamed copy of `n` tracks, not shown.
    static Alert resultAlert(qint64 n, const QString& copie, bool ouverte);
    // Sets the list from a reading of `paquet` (what a load ends with); nothing: unreadable.
    void appliquer(const QString& paquet, const std::optional<ProjetLogic::Lecture>& lecture,
                   double secondes);

    // The tasks behind charger and renommer, for tests that await them.
    Task<void> loading(QString paquet);
    Task<void> renommage();

signals:
    void projetChanged();
    void lignesChanged();
    void messageChanged();
    void occupeChanged();
    void modeChanged();
    void filtreChanged();
    void rechercheChanged();
    void aOptimiserChanged();

private:
    void montrer();
    void setProjet(std::optional<QString> p);
    void setLignes(std::vector<Ligne> l);
    void setMessage(const QString& m);
    void setOccupe(bool o);
    void setAOptimiser(int n);
    EmpreintesKontakt& empreintes() const;

    std::shared_ptr<RenameServices> m_services;
    Fenetre* m_fenetre = nullptr;
    std::optional<QString> m_projet;
    std::vector<Ligne> m_lignes;
    QString m_message;
    bool m_occupe = false;
    Mode m_mode = Mode::rapide;
    Filtre m_filtre = Filtre::discordances;
    QString m_recherche;
    int m_aOptimiser = 0;
    quint64 m_loads = 0;
    TaskScope m_tasks;
};

using ScopedRenommage = Installed<Renommage>::Scope;

} // namespace vl
