#pragma once

#include "View.h"

namespace vl::sim {

class LogicModel;

// The keyboard focus: one view, which has the focus while its window is the focused one.
// Every member is called with the model's lock held or takes it.
class Focus {
public:
    explicit Focus(LogicModel& model);

    // The view with the keyboard focus, in the focused window; null when none or hidden.
    View* view() const;
    // Focuses `view` (null clears the focus) and brings its window to the front.
    void set(View* view);
    // Moves the focus to a view (0: none) without bringing its window forward: what a window
    // opening, a dialog or an edit ending does.
    void setId(ax::NodeId id) { m_id = id; }
    // Clears the focus when the focused view is `view` or inside it (it is about to go).
    void clearWithin(const View& view);

private:
    LogicModel& m_model;
    ax::NodeId m_id = 0;
};

} // namespace vl::sim
