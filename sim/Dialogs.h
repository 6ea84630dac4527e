#pragma once

#include "View.h"

#include <QString>

#include <functional>

namespace vl::sim {

class LogicModel;

// Logic's modal dialogs, opened by menu commands as windows of kind "dialog:<name>". Save As
// ("saveAs") names the project and moves the open package beside the old one; deleting tracks
// ("deleteTracks") and creating a Track Stack ("createStack") are built by TrackEditing; any other
// dialog is a confirmation ("Create" or "Cancel"), noted as "confirmed <name>".
// Every member is called with the model's lock held or takes it.
class Dialogs {
public:
    explicit Dialogs(LogicModel& model);

    // Opens the dialog `name` in front, or brings the open one forward.
    void open(const QString& name);

private:
    void buildSaveAs(Window& window, const std::function<void()>& close);
    void buildConfirmation(Window& window, const QString& name, const std::function<void()>& close);
    // The dialog's Cancel button, left of the default one.
    void addCancel(Window& window, const std::function<void()>& close);

    LogicModel& m_model;
};

} // namespace vl::sim
