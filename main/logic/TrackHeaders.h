#pragma once

#include "EntetePiste.h"

#include "ax/Element.h"
#include "core/Task.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace vl {

class DriverContext;
class LogicWindows;

// How one operation reads the headers; nothing of it outlives the operation.
struct ReadMode {
    // Every read searches the whole project window rather than the known list (open Track Stacks
    // may put sub-tracks under other parents).
    bool profond = false;
    // Each header read also measures its indent, parent and Track Stack disclosure.
    bool avecRetrait = false;
};

// The track headers of Logic's Tracks area for one job's driver: one header, the headers shown
// now, every header. It keeps what the reads learned: the element that holds the headers, the
// scroll area around them and the wheel direction.
class TrackHeaders final {
public:
    TrackHeaders(DriverContext& context, LogicWindows& windows) : m_context(context), m_windows(windows) {}

    // The element whose children are the track headers, as the last search of the window found it.
    const ax::Element& parentEntetes() const { return m_parentEntetes; }
    // Makes the next read search the window again (after the list changed its structure).
    void forgetParent() { m_parentEntetes = {}; }
    // The scroll area that holds the headers: the visible window of the list.
    const ax::Element& zoneEntetes() const { return m_zoneEntetes; }
    // The sign of a wheel delta that moves the list towards higher track numbers, as learned.
    double sensMolette() const { return m_sensMolette; }
    void reverseWheel() { m_sensMolette = -m_sensMolette; }

    // The words of the zones of Logic's main window that the header search does not enter.
    static const QStringList& sansEntetes();

    // The header that `el` is; nothing for another element or a row 4 points high or less. The
    // measuring fields are filled only `avecRetrait`.
    std::optional<EntetePiste> lireEntete(const ax::Element& el, bool avecRetrait);
    // The disclosure control of a stack's header; a null element for a plain track.
    ax::Element trianglePile(const ax::Element& el);
    // The headers in Logic's tree now, sorted by number: the known list's children, else (or in
    // deep mode) a search of the project window, a longer one when the first finds nothing.
    QList<EntetePiste> entetesVisibles(ReadMode mode);
    // One wheel step of `delta` with the pointer in the list's zone.
    Task<void> molette(double delta);
    // Every header of the project, sorted by number, scrolling the list as needed. Leaves Logic's
    // selection as it was and the list where the reading stopped.
    Task<QList<EntetePiste>> entetesPistes(ReadMode mode);
    // The one track Logic shows selected, read now: the shown headers, or every header when none
    // of those is selected. Nothing without Logic, or when no track or several tracks are selected.
    Task<std::optional<EntetePiste>> selectedTrack();
    // The one track selected among the headers shown now, read without moving anything (fit while
    // Logic records). Nothing without Logic, or when none or several of them are selected.
    std::optional<EntetePiste> selectedShown();

private:
    DriverContext& m_context;
    LogicWindows& m_windows;
    ax::Element m_parentEntetes;
    ax::Element m_zoneEntetes;
    double m_sensMolette = -1.0;
};

} // namespace vl
