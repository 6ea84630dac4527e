#pragma once

#include <QPointF>

#include <cstdint>

namespace vl::sim {

class LogicModel;

// Where clicks and the scroll wheel go: to the view under the point in the frontmost window that
// holds it, or to the nearest of its ancestors that handles them. A modal dialog keeps them out of
// the other windows.
// Every member is called with the model's lock held or takes it.
class PointerRouting {
public:
    explicit PointerRouting(LogicModel& model);

    // A click carrying the input layer's event flags: raises the window, then the deepest view
    // that handles clicks gets it, else a button is pressed, else the view (or the nearest
    // focusable ancestor) takes the focus. False outside Logic.
    bool click(QPointF point, std::uint64_t flags);
    // A wheel event in pixels: the view under the point that scrolls (or one of its ancestors)
    // moves. False when nothing there scrolls.
    bool scroll(QPointF point, double pixels);

private:
    LogicModel& m_model;
};

} // namespace vl::sim
