#pragma once

#include "DriverContext.h"
#include "EntetePiste.h"
#include "LogicWindows.h"
#include "TrackHeaders.h"
#include "TrackSelection.h"
#include "TrackStacks.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vl {

// The Logic driver object of the long jobs: each job creates its own and uses it on the main
// thread only. It carries the job's Accessibility application element of Logic, the job's step
// log ("diagnostic-patch-etapes.txt" in the report folder) and the caches of Logic's track list,
// and drives Logic through its collaborators: windows and menus, track headers, selection and
// Track Stacks. Later subsystems add theirs over `context()` and the collaborators they need.
//
// Unlike LogicAX, it reads Logic's elements directly: its reads take no part in the back-off that
// follows a cannot-complete answer. No operation leaves a mode behind for the next one: each
// takes how it reads the headers as an argument.
class PatchTrackMaker final {
public:
    using EntetePiste = vl::EntetePiste;
    using Depliees = vl::Depliees;

    PatchTrackMaker();
    PatchTrackMaker(const PatchTrackMaker&) = delete;
    PatchTrackMaker& operator=(const PatchTrackMaker&) = delete;

    // ---- State ----
    // Logic's application element for this job; a null element until an operation sets it.
    const ax::Element& app() const { return m_context.app(); }
    // The step-log lines of this job, oldest first.
    const QStringList& steps() const { return m_context.log().lines(); }
    void trace(const QString& line) { m_context.trace(line); }
    // When the object was created (clock time): the origin of the step log's times.
    double t0() const { return m_context.log().t0(); }
    // The step logs of earlier jobs, each one whole log (lines joined by line feeds), written
    // before this job's own.
    const QStringList& precedents() const { return m_context.log().precedents(); }
    void setPrecedents(QStringList logs) { m_context.log().setPrecedents(std::move(logs)); }
    // The menu path by which track creation opened Logic's Browser.
    const std::optional<QStringList>& cheminOuverture() const { return m_cheminOuverture; }
    void setCheminOuverture(std::optional<QStringList> chemin) { m_cheminOuverture = std::move(chemin); }
    // The element whose children are the track headers, as the last search of the window found it.
    const ax::Element& parentEntetes() const { return m_headers.parentEntetes(); }
    // The scroll area that holds the headers: the visible window of the list.
    const ax::Element& zoneEntetes() const { return m_headers.zoneEntetes(); }
    // The sign of a wheel delta that moves the list towards higher track numbers, as learned.
    double sensMolette() const { return m_headers.sensMolette(); }
    // What the last selection of a track did, for the jobs' own logs.
    const QString& dernierClic() const { return m_selection.dernierClic(); }

    // The folder of reports and diagnostics: the developer folder "DEV APP QX/VelmorShortCuts" in
    // the home folder when it exists, else the program's data folder, created when missing.
    static QString reportDir() { return StepLog::reportDir(); }

    // The name of the one track selected among the headers Logic shows now, read without moving
    // anything; nothing without Logic, or when none or several are selected.
    static std::optional<QString> shownTrackName();

    // ---- Collaborators ----
    DriverContext& context() { return m_context; }
    LogicWindows& windows() { return m_windows; }
    TrackHeaders& headers() { return m_headers; }
    TrackSelection& selection() { return m_selection; }
    TrackStacks& stacks() { return m_stacks; }

    // ---- Menus and preparation of a job ----
    // Presses the first of `paths` (one path of menu titles per language) that Logic has; logs
    // what happened. False when Logic does not run or no path was pressed.
    bool actionnerMenu(const QList<QStringList>& paths) { return m_windows.actionnerMenu(paths); }
    // Brings Logic to the front with its project window raised and the keyboard focus in the
    // Tracks area. False without the Accessibility permission, without Logic or its project window.
    Task<bool> preparerPistes() { return m_windows.preparerPistes(); }
    // Logic's open windows in one line: "« title » 1440×875", joined with ", ".
    QString titresFenetres() { return m_windows.titresFenetres(); }

    // ---- Track headers ----
    // Every header of the project, sorted by number, scrolling the list as needed. Leaves Logic's
    // selection as it was and the list where the reading stopped.
    Task<QList<EntetePiste>> entetesPistes(ReadMode mode = {}) { return m_headers.entetesPistes(mode); }

    // ---- Selecting tracks ----
    // Selects the header's track: by a click on its name (`clic`) or by its Accessibility selection.
    // After an unfolding, `mode.profond` is the unfolding's `profond`.
    Task<void> selectionnerPiste(EntetePiste e, bool clic, ReadMode mode = {}) {
        return m_selection.selectionnerPiste(std::move(e), clic, mode);
    }
    // Extends the selection to the header's track with a Shift-click.
    Task<void> ajouterJusqua(EntetePiste e, ReadMode mode = {}) {
        return m_selection.ajouterJusqua(std::move(e), mode);
    }

    // ---- Track Stacks ----
    // Folds back the stacks an unfolding opened: its `ouvertes` and `toutOuvert`.
    Task<void> replierPiles(QList<int> numeros, bool toutOuvert) {
        return m_stacks.replierPiles(std::move(numeros), toutOuvert);
    }
    // The selected tracks that are not stacks, plus every sub-track of the selected stacks, opening
    // the folded stacks that hide them. `niveaux` gives nesting levels by track number when known.
    Task<Depliees> pistesSelectionneesDepliees(QHash<int, int> niveaux = {},
                                               std::optional<QList<EntetePiste>> entetes = std::nullopt) {
        return m_stacks.pistesSelectionneesDepliees(std::move(niveaux), std::move(entetes));
    }

private:
    DriverContext m_context;
    LogicWindows m_windows;
    TrackHeaders m_headers;
    TrackSelection m_selection;
    TrackStacks m_stacks;
    std::optional<QStringList> m_cheminOuverture;
};

} // namespace vl
