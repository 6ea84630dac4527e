#pragma once

namespace vl::sim {

class LogicModel;

// Renaming the selected track in place: a text field over the tracks area holding the track's
// name, all selected, with the focus. Return renames the inspected track (noted "renamed track
// <name>"); Escape leaves it; either way the field goes and the track list has the focus again.
// As the tracks' options say, the command may instead focus the selected header's own name field
// (its text selected), or focus nothing.
class TrackRenaming {
public:
    explicit TrackRenaming(LogicModel& model);

    // Opens the field in the main window, which comes to the front; nothing without one.
    void start();

private:
    void open();

    LogicModel& m_model;
};

} // namespace vl::sim
