/*
 * Turns a point on the screen into a call of a view's handler. Each method asks the model for the
 * view under the point, gives up if another window's modal dialog is in front, and climbs the
 * parents to a view with a fitting handler. Handlers are copied before the call because they may
 * destroy the view that holds them. click() also remembers the last view and time to recognise a
 * double click.
 */
#include "PointerRouting.h"

#include "LogicModel.h"

#include "core/Clock.h"

namespace vl::sim {

PointerRouting::PointerRouting(LogicModel& model) : m_model(model) {}

bool PointerRouting::rightClick(QPointF point) {
    std::lock_guard guard(m_model.mutex());
    View* v = m_model.hit(point);
    if (!v) return false;
    auto* w = static_cast<Window*>(v->window());
    // A click kept out by a modal dialog still landed in Logic, hence true; scroll() answers false
    // in the same case because nothing moved.
    if (Window* front = m_model.focusedWindow(); front && front->modal && front != w) return true;
    m_model.raise(w);
    for (View* p = v; p && !p->isWindow(); p = p->parent())
        if (p->onShowMenu) {
            auto fn = p->onShowMenu; // a copy: it may rebuild its own view
            fn();
            break;
        }
    return true;
}

bool PointerRouting::click(QPointF point, std::uint64_t flags, int clickCount) {
    std::lock_guard guard(m_model.mutex());
    View* v = m_model.hit(point);
    if (!v) return false;
    auto* w = static_cast<Window*>(v->window());
    if (Window* front = m_model.focusedWindow(); front && front->modal && front != w) return true;
    m_model.raise(w);
    const double now = Clock::current().now();
    // With the interval at 0.3, a second click 0.2 seconds later on the same view is quick, one
    // 0.4 seconds later is not. m_lastView is only compared, never followed, so it may outlive its
    // view.
    const bool quick = clickCount >= 2 && v == m_lastView && now - m_lastTime <= doubleClickInterval;
    m_lastView = v;
    m_lastTime = now;
    // Without a double click handler on the way up, a quick click goes on as an ordinary one.
    if (quick)
        for (View* p = v; p && !p->isWindow(); p = p->parent())
            if (p->onDoubleClick) {
                auto fn = p->onDoubleClick; // a copy: it may rebuild its own view
                fn();
                return true;
            }
    // The deepest view that handles clicks; a plain button takes them as a press.
    for (View* p = v; p && !p->isWindow(); p = p->parent()) {
        // A view that only takes presses ends the search, so that a handler further up cannot take
        // a button's click.
        if (p->onPress && !p->onClick) break;
        if (!p->onClick) continue;
        // Focus moves before the handler runs, since the handler may rebuild the views walked
        // here. A disabled view still takes the focus and uses up the click.
        for (View* f = p; f && !f->isWindow(); f = f->parent())
            if (f->isFocusable()) {
                m_model.focus().setId(f->id());
                break;
            }
        auto fn = p->onClick; // a copy: it may rebuild its own view
        if (p->enabled) fn(flags);
        return true;
    }
    if (v->onPress && v->enabled) {
        auto fn = v->onPress; // a copy: it may close its own window
        fn();
        return true;
    }
    for (View* p = v; p; p = p->parent()) {
        if (p->isFocusable() && !p->isWindow()) {
            m_model.focus().setId(p->id());
            break;
        }
    }
    return true;
}

bool PointerRouting::scroll(QPointF point, double pixels) {
    std::lock_guard guard(m_model.mutex());
    View* v = m_model.hit(point);
    if (!v) return false;
    if (Window* front = m_model.focusedWindow(); front && front->modal && front != v->window()) return false;
    // Unlike a click, scrolling neither raises the window nor moves the focus, and the window's
    // own handler may take it.
    for (View* p = v; p; p = p->parent()) {
        if (!p->onScroll) continue;
        auto fn = p->onScroll;
        fn(pixels);
        return true;
    }
    return false;
}

} // namespace vl::sim
