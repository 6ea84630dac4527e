#pragma once

#include "EntetePiste.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vl {

// The Logic driver object of the long jobs: each job creates its own and uses it on the main
// thread only. It carries the job's Accessibility application element of Logic, the job's step
// log ("diagnostic-patch-etapes.txt" in the report folder) and the caches of Logic's track list,
// and drives Logic's menus, windows, track headers, selection and Track Stacks.
//
// Unlike LogicAX, it reads Logic's elements directly: its reads take no part in the back-off that
// follows a cannot-complete answer.
class PatchTrackMaker final {
public:
    using EntetePiste = vl::EntetePiste;

    // The headers to work on after unfolding the selection, and the stacks that were opened for it.
    struct Depliees {
        QList<EntetePiste> entetes;
        QList<int> ouvertes;
    };

    PatchTrackMaker();
    PatchTrackMaker(const PatchTrackMaker&) = delete;
    PatchTrackMaker& operator=(const PatchTrackMaker&) = delete;

    // ---- State ----
    // Logic's application element for this job; a null element until an operation sets it.
    const ax::Element& app() const { return m_app; }
    // The step-log lines of this job, oldest first.
    const QStringList& steps() const { return m_steps; }
    // The menu path by which track creation opened Logic's Browser.
    const std::optional<QStringList>& cheminOuverture() const { return m_cheminOuverture; }
    void setCheminOuverture(std::optional<QStringList> chemin) { m_cheminOuverture = std::move(chemin); }
    // When the object was created (clock time): the origin of the step log's times.
    double t0() const { return m_t0; }
    // The element whose children are the track headers, as the last search of the window found it.
    const ax::Element& parentEntetes() const { return m_parentEntetes; }
    // The scroll area that holds the headers: the visible window of the list.
    const ax::Element& zoneEntetes() const { return m_zoneEntetes; }
    // The sign of a wheel delta that moves the list towards higher track numbers, as learned.
    double sensMolette() const { return m_sensMolette; }
    // Deep mode: every read of the headers searches the whole window.
    bool profond() const { return m_profond; }
    void setProfond(bool on) { m_profond = on; }
    // Each header read also measures its indent, parent and Track Stack disclosure.
    bool avecRetrait() const { return m_avecRetrait; }
    void setAvecRetrait(bool on) { m_avecRetrait = on; }
    // What the last selection of a track did, for the jobs' own logs.
    const QString& dernierClic() const { return m_dernierClic; }
    // The last unfolding opened every stack with one Option-click.
    bool toutOuvert() const { return m_toutOuvert; }

    // The step logs of earlier jobs, each one whole log (lines joined by line feeds).
    static QStringList& precedents();
    // The folder of reports and diagnostics: the developer folder "DEV APP QX/VelmorShortCuts" in
    // the home folder when it exists, else the program's data folder, created when missing.
    static QString reportDir();
    // The words of the zones of Logic's main window that the header search does not enter.
    static const QStringList& sansEntetes();

    // ---- Menus and preparation of a job ----
    // Presses the first of `chemins` (one path of menu titles per language) that Logic has; logs
    // what happened. False when Logic does not run or no path was pressed.
    bool actionnerMenu(const QList<QStringList>& chemins);
    // Brings Logic to the front with its project window raised and the keyboard focus in the
    // Tracks area. False without the Accessibility permission, without Logic or its project window.
    Task<bool> preparerPistes();
    // Logic's open windows in one line: "« title » 1440×875", joined with ", ".
    QString titresFenetres();

    // ---- Track headers ----
    // Every header of the project, sorted by number, scrolling the list as needed. Leaves Logic's
    // selection as it was and the list where the reading stopped.
    Task<QList<EntetePiste>> entetesPistes();

    // ---- Selecting tracks ----
    // Selects the header's track: by a click on its name (`clic`) or by its Accessibility selection.
    Task<void> selectionnerPiste(EntetePiste e, bool clic);
    // Extends the selection to the header's track with a Shift-click.
    Task<void> ajouterJusqua(EntetePiste e);

    // ---- Track Stacks ----
    // Folds back the stacks given by number (those an unfolding opened).
    Task<void> replierPiles(QList<int> numeros);
    // The selected tracks that are not stacks, plus every sub-track of the selected stacks, opening
    // the folded stacks that hide them. `niveaux` gives nesting levels by track number when known.
    Task<Depliees> pistesSelectionneesDepliees(QHash<int, int> niveaux = {},
                                               std::optional<QList<EntetePiste>> entetes = std::nullopt);

private:
    friend class PatchTrackMakerProbe; // tests

    // ---- Step log and element helpers ----
    void trace(const QString& line);
    std::optional<QRectF> frame(const ax::Element& el) const;
    Task<void> pause(double seconds);
    QList<ax::Element> kids(const ax::Element& el) const;
    QString str(const ax::Element& el, const QString& attribute) const;
    void click(QPointF point);
    std::optional<bool> etatTriangle(const ax::Element& el) const;
    // The elements below `root` (itself included) that `match` accepts, depth-first; at most
    // `limit` examined, the time tested every 200 elements; no descent below an element (other
    // than the root) whose folded label contains a word of `skip`.
    QList<ax::Element> all(const ax::Element& root, int limit, double seconds, const QStringList& skip,
                           const std::function<bool(const ax::Element&)>& match);
    // A plain read of an attribute; absent when it fails.
    static ax::Value lire(const ax::Element& el, const QString& attribute);
    // Comparison key of titles and names: ellipses removed, curly apostrophe and no-break space
    // made plain, trimmed, lower-cased.
    static QString cle(const QString& text);
    // Sets `app` to Logic's application element (with a 1.5 s time-out when asked). False when
    // Logic does not run.
    bool ouvrirApp(bool avecDelai);
    static void activerLogic();

    // ---- Windows, menu items, keyboard focus ----
    QList<ax::Element> windows() const;
    ax::Element mainWindow() const;
    ax::Element menuItem(const QStringList& path) const;
    Task<void> focusTracks(ax::Element window);

    // ---- Track headers ----
    std::optional<EntetePiste> lireEntete(const ax::Element& el);
    ax::Element trianglePile(const ax::Element& el);
    QList<EntetePiste> entetesVisibles();
    Task<void> molette(double delta);

    // ---- Selection and Track Stacks ----
    Task<EntetePiste> amenerEnVue(EntetePiste e);
    Task<bool> basculerPile(EntetePiste e, bool ouvrir);
    Task<bool> toutesLesPiles(EntetePiste e, bool ouvrir);
    EntetePiste substitut(int numero) const;

    ax::Element m_app;
    QStringList m_steps;
    std::optional<QStringList> m_cheminOuverture;
    double m_t0;
    ax::Element m_parentEntetes;
    ax::Element m_zoneEntetes;
    double m_sensMolette = -1.0;
    bool m_profond = false;
    bool m_avecRetrait = false;
    QString m_dernierClic;
    bool m_toutOuvert = false;
};

} // namespace vl
