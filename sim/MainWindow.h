#pragma once

#include "View.h"

#include <memory>

namespace vl::sim {

class LogicModel;

// The content of Logic's main window: the control bar, the tracks area and the panels that the
// View menu's toggles show (inspector, Library, Browser, and below the tracks the Mixer, the
// Editor or the Smart Controls), each panel filled by the channel strips.
// Every member is called with the model's lock held or takes it.
class MainWindow {
public:
    explicit MainWindow(LogicModel& model);

    // A new main window with its control bar and tracks area; the track list has the focus.
    std::unique_ptr<Window> create();
    // Adds the panels whose toggle is on and removes the others; the tracks area ends where a
    // lower panel begins.
    void syncPanels();

private:
    LogicModel& m_model;
};

} // namespace vl::sim
