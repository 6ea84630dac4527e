/*
 * Holds the focus as a view id and resolves it on each query, so a view that has gone simply stops
 * having it. Members call each other with the lock held, so the model's mutex must be recursive.
 */
#include "Focus.h"

#include "LogicModel.h"

namespace vl::sim {

Focus::Focus(LogicModel& model) : m_model(model) {}

View* Focus::view() const {
    std::lock_guard guard(m_model.mutex());
    Window* front = m_model.focusedWindow();
    View* v = m_model.view(m_id);
    if (!v || !front || v->window() != front) return nullptr;
    // A hidden ancestor hides the view as well.
    for (View* p = v; p; p = p->parent())
        if (p->hidden) return nullptr;
    return v;
}

void Focus::set(View* view) {
    std::lock_guard guard(m_model.mutex());
    if (!view) {
        m_id = 0;
        return;
    }
    if (auto* w = static_cast<Window*>(view->window())) {
        w->minimized = false;
        m_model.raise(w);
    }
    m_id = view->id();
}

void Focus::clearWithin(const View& view) {
    std::lock_guard guard(m_model.mutex());
    for (const View* v = this->view(); v; v = v->parent())
        if (v == &view) {
            m_id = 0;
            return;
        }
}

} // namespace vl::sim
