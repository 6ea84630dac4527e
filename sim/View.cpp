/*
 * Keeps the tree of views: a parent owns its children through unique_ptr, and each child holds a
 * plain pointer back that add sets and remove clears. Searches go down in child order, hit testing
 * goes through the children backwards, and window climbs the parent pointers.
 */
#include "View.h"

namespace vl::sim {

View::View(QString role, QString title, QString description)
    : role(std::move(role)), title(std::move(title)), description(std::move(description)) {}

// The child's parent is set before it is stored, so null must not be passed. The returned
// reference stays valid when the vector grows, since the view itself stays on the heap.
View& View::add(std::unique_ptr<View> child) {
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return *m_children.back();
}

View& View::add(const QString& role, const QString& title, const QString& description) {
    return add(std::make_unique<View>(role, title, description));
}

// Looks at direct children only. Ownership passes to the caller, so dropping the result destroys
// the whole subtree.
std::unique_ptr<View> View::remove(View* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<View> taken = std::move(*it);
            m_children.erase(it);
            taken->m_parent = nullptr;
            return taken;
        }
    }
    return nullptr;
}

// Null when no ancestor is a window, as for a detached view.
View* View::window() {
    View* v = this;
    while (v && !v->isWindow())
        v = v->m_parent;
    return v;
}

bool View::isTextInput() const {
    return role == ax::role::kTextField || role == ax::role::kTextArea || role == ax::role::kComboBox ||
           role == ax::role::kSearchField;
}

bool View::isFocusable() const {
    return isTextInput() || role == ax::role::kLayoutArea || role == ax::role::kList ||
           role == ax::role::kTable || role == ax::role::kOutline || role == ax::role::kScrollArea ||
           role == ax::role::kGroup;
}

QString View::text() const {
    return value.toString().value_or(QString());
}

View* View::findFirst(const std::function<bool(const View&)>& match) {
    if (match(*this)) return this;
    for (const auto& child : m_children)
        if (View* found = child->findFirst(match)) return found;
    return nullptr;
}

// A child's part outside its parent's frame cannot be hit, because the parent is tested first.
View* View::hit(QPointF point) {
    if (hidden || !frame.contains(point)) return nullptr;
    // Later children are drawn over earlier ones.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (View* found = (*it)->hit(point)) return found;
    return this;
}

} // namespace vl::sim
