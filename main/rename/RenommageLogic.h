#pragma once

#include "FileProposals.h"

#include "ax/Element.h"
#include "core/Installed.h"
#include "core/Task.h"
#include "desktop/Alerts.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace vl {

class FloatingPanel;
class PatchTrackMaker;

// The engine of the Automatic Rename: the state its procedure shares from track to track, the
// step line and the running flag that the views observe, the Stop request, the "Do not touch"
// panel, and the routines that write one track name into Logic (through the track's header, the
// inspector's track-name field or the Track menu) and check that Logic took it. One per run, made
// by the composition root, which installs it; others reach it through `current()`. Main thread only.
//
// Every routine answers a Boolean and never throws: stale elements, Logic quitting, attributes of
// the wrong type read as nothing, and each attempt writes its outcome line into the report log.
class RenommageLogic final : public QObject {
    Q_OBJECT
public:
    // One track the final verification goes through.
    struct Envoi {
        int index = 0;
        QString nom;
    };
    // A track-name field found in the inspector, with its label.
    struct FoundField {
        ax::Element champ;
        ax::Element etiquette;
    };

    explicit RenommageLogic(QObject* parent = nullptr);
    ~RenommageLogic() override;
    // The engine installed by its owner with `ScopedRenommageLogic`.
    static RenommageLogic& current() { return Installed<RenommageLogic>::get(); }

    // ---- Published state ----
    // The step line under the panel's title.
    QString etape() const { return m_etape; }
    void setEtape(const QString& etape);
    // An Automatic Rename is running.
    bool occupe() const { return m_occupe; }
    void setOccupe(bool occupe);

    // ---- The procedure's state, in the order the procedure reads it ----
    // The user pressed Stop; honoured before the next track, never in the middle of a write.
    bool arret = false;
    // The progress panel, made by the first `montrerPanneau`; null before.
    FloatingPanel* panneau() const { return m_panneau.get(); }
    // The inspector's track-name field, once found.
    ax::Element champPiste;
    // The inspector area holding that field (the third ancestor of its label), searched first.
    ax::Element zoneInspecteur;
    // The one-time line of the Track-menu rename was written (once per application run).
    bool releveMenu = false;
    // The header and number of the track being renamed, set by the caller before each write.
    ax::Element enteteCourante;
    std::optional<int> indexCourant;
    QList<Envoi> envoyes;
    // The parent of the headers: where a stale header is found again by its title.
    ax::Element parentEntetes;
    // A header rename worked through the Track menu: the direct header attempt is skipped.
    bool enteteParMenu = false;
    // The one-time line about the header's text field was written (cleared when a run starts).
    bool releveEntete = false;

    // ---- The Automatic Rename ----
    // Starts a run unless one is already under way (from its first check to its summary).
    void lancer();
    // The run: checks, confirmation, the tracks one by one, the summary. Lowers every count it
    // raised on every way out.
    Task<void> executer();
    // A run is under way, from its first check on (`occupe` only from the panel on).
    bool enCours() const { return m_enCours; }
    // A modal alert kept above other windows, the program brought forward; the index of the
    // button pressed, 0 for the first. `accessoire` is filled back with the user's answer.
    static int alerte(const QString& message, const QString& informative, const QStringList& boutons,
                      QList<AlertAccessory>* accessoire = nullptr);
    // The project file's proposal for one of its tracks, and the test that a name is kept.
    static std::optional<Proposition> depuisFichier(const ProjetLogic::Piste& piste,
                                                    const Reconnaissance& reconnaitre = {}) {
        return FileProposals::depuisFichier(piste, reconnaitre);
    }
    static bool dejaNommee(const QString& nom, const QString& instrument) {
        return vl::dejaNommee(nom, instrument);
    }
    // The loop head for the track `nom`, the `position`-th (from 0) of `total`, begun at `debut` on
    // the clock: the step text, then the keep test on the file's instrument. True when the track
    // keeps its name: its two report lines are written and nothing is asked of Logic.
    bool keepAtLoopHead(const QString& nom, int position, int total, const FileProposals& fichier,
                        double debut);

    // ---- Commands ----
    void arreter() { arret = true; }
    // Waits `secondes` on the clock; a cancelled wait ends with its task.
    static Task<void> pause(double secondes);
    // Shows the panel (made once) centred on the main screen's visible frame, without activating
    // the program; without a screen it keeps its place.
    void montrerPanneau();
    void hidePanel();

    // ---- Writing a track name ----
    // Writes `nom` as the name of the track `enteteCourante` / `indexCourant` describe, which must
    // be the track selected in Logic: its header (menu, then direct), the remembered inspector
    // field, the remembered inspector area, the project window's inspector, then the Track menu
    // with typing. An empty name writes nothing and answers false.
    Task<bool> renommer(QString nom, PatchTrackMaker& maker);
    // One attempt through the header's name field, opened by the Track menu or reached directly.
    Task<bool> essaiEntete(QString nom, PatchTrackMaker& maker, bool viaMenu);
    // The Track menu's rename, then the name typed and Return; true when the rack shows the name
    // exactly.
    Task<bool> renommerParMenu(QString nom, PatchTrackMaker& maker);
    // Writes `nom` into `champ` and checks it; also true when the field read back another,
    // non-empty value after a write without error.
    Task<bool> ecrire(QString nom, ax::Element champ);
    // The inspector's track-name field under `sous`, reading at most `limite` elements and 5 s.
    std::optional<FoundField> chercherChamp(const ax::Element& sous, int limite);
    // The first text field of a header's subtree (the header included), within 300 elements.
    static ax::Element champEntete(const ax::Element& entete);
    // Logic's project window: the first window titled as one, else the main window.
    static ax::Element fenetreProjet(const ax::Element& app);
    // Closes Logic's windows titled `titre` (ten at most), then brings the project window and
    // Logic to the front.
    Task<void> fenetrePrincipaleDevant(QString titre);
    // Renames the track selected in Logic (no selected track: the Track menu only).
    // With `index`, only the track of that number, when it is the one selected: otherwise nothing is
    // written and the answer is false.
    Task<bool> renommerPisteSelectionnee(QString nom, std::optional<int> index = std::nullopt);
    // The current header: `enteteCourante` while it holds a text field, else the child of
    // `parentEntetes` whose title begins with the track's number (which becomes current).
    ax::Element entete();

signals:
    void etapeChanged();
    void occupeChanged();

private:
    struct Course;

    QString m_etape;
    bool m_occupe = false;
    bool m_enCours = false;
    std::unique_ptr<FloatingPanel> m_panneau;
    TaskScope m_tasks;
};

using ScopedRenommageLogic = Installed<RenommageLogic>::Scope;

} // namespace vl
