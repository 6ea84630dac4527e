#pragma once

#include <QList>

namespace vl::sim {

class LogicModel;
class View;
class Window;

// Deleting and stacking the selected tracks. Deleting asks through a modal dialog with an "only
// empty tracks" choice and "OK" (or deletes at once when `deleteAsks` is off); creating a Track Stack
// asks through a dialog with a folder and a summing choice and "Create", puts the selected tracks
// into a new open stack above them and selects it. A test can also make the next selections of a
// single track be ignored, as when Logic misses a click.
// Every member is called with the model's lock held or takes it.
class TrackEditing {
public:
    explicit TrackEditing(LogicModel& model);

    bool deleteAsks() const;
    void setDeleteAsks(bool asks);
    // The next `count` selections of one track do nothing.
    void ignoreSelections(int count);
    // Called by the tracks area before selecting one track: false when this one is ignored.
    bool acceptSelection();

    // The Delete Track command.
    void deleteSelected();
    // The New Software Instrument Track command: an empty instrument track after the others,
    // selected.
    void newInstrumentTrack();
    // Removes the selected tracks and the sub-tracks of the selected stacks; with `onlyEmpty`,
    // only those that hold no region.
    void removeSelected(bool onlyEmpty = false);
    // Stacks the selected tracks (nothing without a selection).
    void stackSelected(bool summing);

    // The dialogs' builders.
    void buildDeleteDialog(Window& window);
    void buildStackDialog(Window& window);

private:
    LogicModel& m_model;
    bool m_deleteAsks = true;
    int m_ignored = 0;
};

} // namespace vl::sim
