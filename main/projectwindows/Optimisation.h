#pragma once

#include "project/ProjetLogic.h"

#include "core/Task.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vl {

// The optimisation window's model: the channel strips that only tracks without regions use, the
// weights of the package, and a lighter copy written beside it (ticked strips deactivated, their
// tracks hidden on request, undo history and project file backups left out), which Logic then
// opens. The package chosen is never written. Observed by OptimisationVue; lives on the main thread.
class Optimisation final : public QObject {
    Q_OBJECT
public:
    // One channel strip that only tracks without regions use: a candidate for deactivation.
    struct Ligne {
        qint64 id = 0;         // the number of the first track using the strip
        QString nom;           // that track's name
        qint64 tranche = 0;    // the strip's id
        std::uint8_t type = 0; // 0x43 instrument strip, 0x40 audio strip
        QString detail;        // the instrument text shown in the list
        bool coche = false;    // ticked for deactivation

        bool operator==(const Ligne&) const = default;
    };

    // One row of a package's weight table, identified by its label.
    struct Poids {
        QString id;              // the label
        qint64 octets = 0;       // bytes allocated on disk
        QString note;            // a short explanation
        bool nettoyable = false; // something the optimisation can remove

        bool operator==(const Poids&) const = default;
    };

    // The list filters, in the order of the filter menu.
    enum class Filtre { instruments, audio, toutes, cochees };
    static const std::vector<Filtre>& filtres();
    static QString rawValue(Filtre f);
    static QString titre(Filtre f);

    static constexpr std::uint8_t trancheInstrument = 0x43;
    static constexpr std::uint8_t trancheAudio = 0x40;

    // The window the model shows and closes; set by the composition root (none: headless).
    class Fenetre {
    public:
        virtual ~Fenetre() = default;
        virtual void montrer() = 0;
        virtual void fermer() = 0;
    };

    // What the model asks of the rest of the program; unset entries give the quiet answer.
    struct Services {
        // The package of the project open in Logic.
        std::function<std::optional<QString>()> projetOuvert;
        // Opens the rename window on a package (after an optimised copy asked for by it).
        std::function<void(const QString&)> renommer;
        // Lets the user pick a package; nothing when cancelled.
        std::function<std::optional<QString>()> choisir;
    };

    Optimisation();
    explicit Optimisation(Services services, QObject* parent = nullptr);
    ~Optimisation() override;

    void setFenetre(Fenetre* fenetre) { m_fenetre = fenetre; }

    // The candidate strips of one reading, in track order. Pure: any thread.
    static std::vector<Ligne> candidats(const ProjetLogic::Lecture& lecture);
    // Bytes on disk of a file, or of every regular file under a folder (hidden ones and the insides of
    // packages included; folders and links add nothing). 0 for what does not exist. Any thread.
    static qint64 taille(const QString& chemin);
    // The weight rows of a package. Any thread.
    static std::vector<Poids> mesurer(const QString& paquet);
    // A byte count in the file style (decimal units) of the UI language.
    static QString texteTaille(qint64 octets);
    // The estimated saving of the copy: the autosave always, the undo history and the project file
    // backups when they are left out. Rows are recognised by their label.
    static qint64 gainCopie(const std::vector<Poids>& poids, bool viderAnnulation, bool sansSauvegardes);
    // The confirmation's message text of an optimisation.
    static QString confirmationText(int tranches, bool masquer, bool viderAnnulation, bool sansSauvegardes);

    const std::optional<QString>& projet() const { return m_projet; }
    const std::vector<Ligne>& lignes() const { return m_lignes; }
    const QString& message() const { return m_message; }
    bool occupe() const { return m_occupe; }
    Filtre filtre() const { return m_filtre; }
    const QString& recherche() const { return m_recherche; }
    const QString& resume() const { return m_resume; }
    const std::vector<Poids>& poids() const { return m_poids; }
    bool viderAnnulation() const { return m_viderAnnulation; }
    bool sansSauvegardes() const { return m_sansSauvegardes; }
    bool masquerAussi() const { return m_masquerAussi; }
    bool ensuiteRenommer() const { return m_ensuiteRenommer; }

    void setFiltre(Filtre f);
    void setRecherche(const QString& r);
    void setViderAnnulation(bool v);
    void setSansSauvegardes(bool v);
    void setMasquerAussi(bool v);

    qint64 gainCopie() const;
    std::vector<Ligne> visibles() const;
    int cochees() const;

    // Shows the window and, without a loaded project, loads the one open in Logic.
    void ouvrir();
    // Shows the window on `paquet` and opens the rename window on the optimised copy afterwards.
    void ouvrirAvant(const QString& paquet);
    // Loads the project open in Logic, when there is one.
    void prendreProjetOuvert();
    void choisirProjet();
    // Reads and weighs the package on a worker thread; the last read to end sets the list.
    void charger(const QString& paquet);
    // Ticks or unticks the line of that track number.
    void cocher(qint64 id, bool coche);
    // Ticks every visible line.
    void cocherVisibles();
    void untickAll();
    // Asks for confirmation, then writes the optimised copy.
    void optimiser();

    // Sets the list, summary and weights from a reading of `paquet` (what a load ends with);
    // nothing: unreadable.
    void appliquer(const QString& paquet, const std::optional<ProjetLogic::Lecture>& lecture,
                   std::vector<Poids> poids);
    // Whether a weight row is shown highlighted: something removable above 50,000,000 bytes.
    static bool enEvidence(const Poids& p);

    // The tasks of charger and optimiser, for tests that await them.
    Task<void> loading(QString paquet);
    Task<void> optimisation();

signals:
    void projetChanged();
    void lignesChanged();
    void messageChanged();
    void occupeChanged();
    void filtreChanged();
    void rechercheChanged();
    void resumeChanged();
    void poidsChanged();
    void optionsChanged();

private:
    void setProjet(std::optional<QString> p);
    void setLignes(std::vector<Ligne> l);
    void setMessage(const QString& m);
    void setOccupe(bool o);
    void setResume(const QString& r);
    void setPoids(std::vector<Poids> p);

    Services m_services;
    Fenetre* m_fenetre = nullptr;
    std::optional<QString> m_projet;
    std::vector<Ligne> m_lignes;
    QString m_message;
    bool m_occupe = false;
    Filtre m_filtre = Filtre::instruments;
    QString m_recherche;
    QString m_resume;
    std::vector<Poids> m_poids;
    bool m_viderAnnulation = true;
    bool m_sansSauvegardes = true;
    bool m_masquerAussi = false;
    bool m_ensuiteRenommer = false;
    quint64 m_loads = 0;
    TaskScope m_tasks;
};

} // namespace vl
