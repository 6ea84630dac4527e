#pragma once

#include "Language.h"
#include "Track.h"
#include "View.h"

#include <QList>

#include <functional>
#include <vector>

namespace vl::sim {

class LogicModel;

// The Tracks area of the main window: the scrollable list of track headers with their numbers,
// names, selection, indents and Track Stack disclosures, and the tracks' contents beside it.
// Headers are views that live as long as their track; a header outside the visible list (or inside
// a folded stack) is hidden, so it is missing from the Accessibility tree, as in Logic.
// Every member is called with the model's lock held or takes it.
class TracksArea {
public:
    explicit TracksArea(LogicModel& model);

    // Builds the area's views inside the main window's tracks group; returns the header list.
    View& build(View& group);

    const TracksOptions& options() const { return m_options; }
    void setOptions(const TracksOptions& options);

    // ---- Tracks (numbers start at 1) ----
    const std::vector<Track>& tracks() const { return m_tracks; }
    int count() const { return int(m_tracks.size()); }
    const Track& track(int number) const { return m_tracks.at(std::size_t(number - 1)); }
    void setTracks(std::vector<Track> tracks);
    void addTrack(Track track);
    void rename(int number, const QString& name);
    void setStrip(int number, const QByteArray& strip);
    void setPatch(int number, const QString& patch);
    // Sets a plug-in's bypass (`slot` -1 is the instrument slot).
    void setBypassed(int number, int slot, bool bypassed);
    // Adds an effect below the track's others; removes the last effect of that name.
    void addEffect(int number, const Plugin& plugin);
    void removeEffect(int number, const QString& name);
    // Removes an effect; moves one to index `to` (the strips show it again).
    void removeEffect(int number, int slot);
    void moveEffect(int number, int from, int to);
    // Called whenever the strips must show the tracks again (selection, folding, names).
    std::function<void()> onStripsChanged;
    // Called after a track's name changed (old name, new name), outside no lock of its own.
    std::function<void(const QString&, const QString&)> onRenamed;
    // Opens the context menu of a track's header. Unset: headers have no menu.
    std::function<void(int number)> onHeaderMenu;
    // While it answers true, headers refuse "AXShowMenu" (a right click still opens the menu).
    std::function<bool()> headerMenuRefused;

    // Not inside a folded stack.
    bool isShown(int number) const;
    QList<int> shownNumbers() const;
    // Headers present in the Accessibility tree now, in list order.
    QList<int> exposedNumbers() const;
    // The stack that holds `number` directly, or 0.
    int stackOf(int number) const;

    // ---- Selection ----
    QList<int> selectedNumbers() const;
    // The track the inspector shows: the last one clicked, else the first selected, else 1; 0
    // when there is no track.
    int inspectedNumber() const;
    // As a plain click: only this track.
    void select(int number);
    // As a Shift-click: the shown tracks from the last clicked one to this one.
    void extendTo(int number);
    // As a Command-click.
    void toggleSelected(int number);
    void setSelection(const QList<int>& numbers);

    // ---- Track Stacks ----
    void setOpen(int number, bool open);
    // As an Option-click on a stack's disclosure: every stack to the state opposite to this one's.
    void setAllOpen(bool open);

    // ---- Scrolling ----
    // The visible part of the list (the scroll area's frame).
    QRectF zone() const;
    double offset() const { return m_offset; }
    void setOffset(double offset);
    // A wheel delta in pixels, with the sign convention of the options.
    void wheel(double pixels);
    // Scrolls so that `number` is the first header of the visible list.
    void scrollTo(int number);
    // Makes the area end at `bottom` (a panel below it takes the rest of the window).
    void setBottom(double bottom);

    // ---- Views (null when absent) ----
    View* header(int number) const;
    View* disclosure(int number) const;
    View* nameField(int number) const;
    // The header's name text field, when headers have one.
    View* headerField(int number) const;
    View* list() const { return m_list; }
    View* scrollArea() const { return m_scroll; }
    View* contents() const { return m_contents; }
    // Header text in the current language ("Track 3 “Bass”").
    QString label(int number) const;
    // Re-labels every header for the current language.
    void relabel();

private:
    struct Row {
        View* header = nullptr;
        View* number = nullptr;
        View* disclosure = nullptr;
        View* name = nullptr;
        View* field = nullptr;
        // The group of the sub-tracks of a stack (nested mode).
        View* group = nullptr;
        double top = 0; // in the list, without scrolling
        bool exposed = false;
    };

    void rebuild();
    View& makeHeader(int number);
    void layout();
    void refreshRow(int number);
    void refreshDisclosure(int number);
    void stripsChanged();
    double contentHeight() const;
    Language language() const;

    LogicModel& m_model;
    TracksOptions m_options;
    std::vector<Track> m_tracks;
    std::vector<Row> m_rows;
    int m_anchor = 0;
    double m_offset = 0;
    View* m_group = nullptr;
    View* m_scroll = nullptr;
    View* m_list = nullptr;
    View* m_contents = nullptr;
};

} // namespace vl::sim
