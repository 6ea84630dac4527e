#pragma once

#include "LibraryControls.h"
#include "TarnlyPatch.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QString>

#include <utility>

namespace vl {

class PatchTrackMaker;

// Track creation from a patch: a new software-instrument track, the patch looked up in Logic's
// Library (or, on newer Logic, its Browser) and chosen, then Logic watched until the track carries
// the patch. Answers success and one sentence for the user; writes the job's step lines and, on
// the failures a user may report, a failure report.
class TrackCreation final {
public:
    using Result = std::pair<bool, QString>;

    explicit TrackCreation(PatchTrackMaker& maker) : m_maker(maker), m_controls(maker) {}

    Task<Result> create(TarnlyPatch patch);

    // The menu paths of the new software-instrument track, Logic's Browser and Delete Track.
    static const QList<QStringList>& newTrackPaths();
    static const QList<QStringList>& browserPaths();
    static const QList<QStringList>& deletePaths();

    // Deletes the selected track, which must be the only selected one and empty, through Delete
    // Track, answering Logic's confirmation with "only empty tracks" and OK as the user would.
    // True when Logic then shows one track fewer.
    Task<bool> deleteTrack();

private:
    // The steps of `create`: the job's log begun (the last two jobs' logs kept before it), a new
    // software-instrument track, the patch's row in the search results (a second search from the
    // new track's header), what a patch not found leaves, and the wait for the track to take it.
    void startLog(const QString& name, const QString& logicId);
    Task<bool> newTrack();
    Task<ax::Element> findResultRow(ax::Element window, ax::Element field, QString name);
    Task<void> searchAgainFromNewTrack(ax::Element window, ax::Element field);
    Task<Result> notFound(TarnlyPatch patch, ax::Element window, ax::Element field, bool shown);
    // Takes a patch of Logic's own library that Logic lacks out of the list; true when it did.
    bool forgetApplePatch(const TarnlyPatch& patch);
    Task<bool> patchLoaded(QString name, ax::Element window, bool byCount, int before);
    bool creerPiste();
    // Answers the Delete Track confirmation Logic opened; false when none is open.
    bool answerDeleteDialog();
    QString menuTitles();
    Task<Result> createInNavigator(TarnlyPatch patch, ax::Element w, ax::Element field, int before,
                                   bool shownByUs);
    Result finish(bool ok, const QString& message, const ax::Element& w, bool shownByUs, double start);

    PatchTrackMaker& m_maker;
    LibraryControls m_controls;
};

// The entry of the patch library: one job on `maker`.
Task<std::pair<bool, QString>> createPatchTrack(PatchTrackMaker& maker, TarnlyPatch patch);

} // namespace vl
