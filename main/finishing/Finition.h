#pragma once

#include "Fiche.h"

#include "core/Task.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace vl {

// The project finishing: notices a project that the template product wrote and that its record
// says is unfinished, offers to finish it in the "New project" panel, runs the finishing in Logic
// (the idle wait, the reserve deletion, one summing stack per library), marks the record done and
// keeps the finishing log. Main thread; the composition root owns the one instance.
class Finition final : public QObject {
    Q_OBJECT
public:
    using Fiche = finishing::Fiche;
    using Piste = finishing::Piste;
    using Bloc = finishing::Bloc;
    using Famille = finishing::Famille;
    static inline const QString& ficheNom = finishing::ficheNom;
    // The finishing log in the report folder.
    static inline const QString logFileName = QStringLiteral("finition.txt");

    // The two windows; without them the controller runs headless.
    class Windows {
    public:
        virtual ~Windows() = default;
        // Creates the panel on first use and brings it forward without activating the program.
        virtual void montrerPanneau() = 0;
        virtual void hidePanel() = 0;
        // Creates the overlay on first use, centres it on the main screen and shows it.
        virtual void showWarning() = 0;
        virtual void hideWarning() = 0;
    };

    explicit Finition(QObject* parent = nullptr);
    ~Finition() override;

    // Not owned; must outlive the controller or be reset first.
    void setWindows(Windows* windows) { m_windows = windows; }

    // ---- State ----
    const std::optional<Fiche>& fiche() const { return m_fiche; }
    const std::optional<QString>& projet() const { return m_projet; }
    const QString& etape() const { return m_etape; }
    bool occupe() const { return m_occupe; }
    bool termine() const { return m_termine; }
    bool reussi() const { return m_reussi; }
    const QStringList& details() const { return m_details; }
    // What a failed run could not do, one sentence each in the UI language: what the panel shows
    // of a failure, while `details` and the log keep the run's own lines.
    const QStringList& problems() const { return m_problems; }
    const QStringList& journal() const { return m_journal; }
    const QSet<QString>& vus() const { return m_vus; }
    // The detection timer runs.
    bool started() const { return m_timer != 0; }

    // ---- Detection and the record ----
    // Starts a detection pass every 3 s for the life of the controller; once.
    void demarrer();
    // One detection pass: offers the open project when its record is unfinished and it was not
    // examined while it stayed open.
    void verifier();
    QList<Famille> familles() const;
    QList<Bloc> blocs() const;
    // Marks the record done and rewrites it in the package (atomically, compact, nine fields).
    void marquerFait();
    // Writes `journal` to "finition.txt" in the report folder (atomically, through the trace
    // category "vl.finishing.log"); errors are ignored.
    void ecrireJournal() const;

    // ---- The panel's answers ----
    // Keeps the reserve folder: builds the planned stacks, or only marks the record done.
    void garderDossier();
    void fermer();
    void montrer();
    // Starts the finishing run; nothing without a record or package, or while one runs.
    void finaliser(bool supprimerDossier);
    // The panel's reserve question applies: a named reserve and empty tracks in it.
    bool questionReserve() const;

    // ---- Setters: the detection and the run set the fields; previews of the panel set them too ----
    void setFiche(std::optional<Fiche> fiche);
    void setProjet(std::optional<QString> projet);
    void setOccupe(bool occupe);
    void setTermine(bool termine);
    void setReussi(bool reussi);
    void setDetails(const QStringList& details);
    void setProblems(const QStringList& problems);

    // ---- What the run's steps report ----
    void setEtape(const QString& etape);
    // Appends a line to the log and writes the log out.
    void journaliser(const QString& ligne);
    Task<void> attendreLogicLibre();

signals:
    void ficheChanged();
    void projetChanged();
    void etapeChanged();
    void occupeChanged();
    void termineChanged();
    void reussiChanged();
    void detailsChanged();

private:
    Task<void> executer(Fiche fiche, QString projet, bool supprimerDossier);
    void planifier();

    Windows* m_windows = nullptr;
    std::optional<Fiche> m_fiche;
    std::optional<QString> m_projet;
    QString m_etape;
    bool m_occupe = false;
    bool m_termine = false;
    bool m_reussi = true;
    QStringList m_details;
    QStringList m_problems;
    QSet<QString> m_vus;
    QStringList m_journal;
    std::uint64_t m_timer = 0;
    TaskScope m_tasks;
};

} // namespace vl
