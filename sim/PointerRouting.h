#pragma once

#include <QPointF>

#include <cstdint>

namespace vl::sim {

class LogicModel;
class View;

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
    // A second click (`clickCount` 2) on the same view within `doubleClickInterval` goes to the
    // nearest `onDoubleClick`; a slower one counts as a click of its own.
    bool click(QPointF point, std::uint64_t flags, int clickCount = 1);
    // A right click: the nearest view under the point that has a context menu opens it. False
    // outside Logic.
    bool rightClick(QPointF point);
    double doubleClickInterval = 0.3;
    // A wheel event in pixels: the view under the point that scrolls (or one of its ancestors)
    // moves. False when nothing there scrolls.
    bool scroll(QPointF point, double pixels);

private:
    LogicModel& m_model;
    View* m_lastView = nullptr;
    double m_lastTime = -1e300;
};

} // namespace vl::sim
