#pragma once

#include "Ids.h"

#include "ax/Attributes.h"
#include "ax/Element.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vl::sim {

// One element of a window of the simulated Logic: a group, button, text field, layout area…
// Roles, titles and descriptions are Logic's own Accessibility names.
class View {
public:
    View(QString role, QString title = {}, QString description = {});
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    ax::NodeId id() const { return m_id; }

    QString role;
    QString subrole;
    QString title;
    QString description;
    QString help;
    QString identifier;
    // "AXValue": a string for text inputs, a number for sliders, absent for most.
    ax::Value value;
    // A value that changes by itself (the playhead while Logic plays), computed at each read in
    // place of `value`.
    std::function<ax::Value()> liveValue;
    bool enabled = true;
    // Missing from Logic's tree (fault injection).
    bool hidden = false;
    // Screen coordinates.
    QRectF frame;
    // Selected text of a text input, in UTF-16 units.
    ax::Range selection;
    // Called by the "AXPress" action and by a click.
    std::function<void()> onPress;
    // Called by "AXConfirm" and the Return key in a text input, by "AXCancel" and Escape.
    std::function<void()> onConfirm;
    std::function<void()> onCancel;
    // A click with the platform's modifier flags. Takes precedence over `onPress` for clicks, and
    // catches the clicks on the view's children that have no handler of their own.
    std::function<void(std::uint64_t flags)> onClick;
    // The second click of a double-click that came within the double-click interval (the first
    // went to `onClick`).
    std::function<void()> onDoubleClick;
    // A press dragged away and released at a screen point (a press released where it began is a
    // click).
    std::function<void(QPointF to)> onDrop;
    // A scroll-wheel event over the view or its children: the vertical delta in pixels.
    std::function<void(double pixels)> onScroll;
    // Called by the "AXShowMenu" action (which does nothing without it) and by a right click.
    std::function<void()> onShowMenu;
    // While it answers true, "AXShowMenu" fails (a right click still opens the menu).
    std::function<bool()> refusesShowMenu;
    // Further attributes, read as they are ("AXSelected", "AXExpanded", "AXHelp"…).
    QHash<QString, ax::Value> extra;
    // Attributes that a client may set (beyond focus and the text of text inputs); `onSet` applies
    // a new value and tells whether it was accepted.
    QStringList settable;
    std::function<bool(const QString& attribute, const ax::Value& value)> onSet;

    View* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<View>>& children() const { return m_children; }
    View& add(std::unique_ptr<View> child);
    // Adds a child and returns it.
    View& add(const QString& role, const QString& title = {}, const QString& description = {});
    std::unique_ptr<View> remove(View* child);

    // The window this view belongs to (itself for a window).
    View* window();
    bool isWindow() const { return role == ax::role::kWindow; }
    bool isTextInput() const;
    bool isFocusable() const;
    // The string value, empty when it is not a string.
    QString text() const;

    // First view in depth-first pre-order (itself included) for which `match` holds.
    View* findFirst(const std::function<bool(const View&)>& match);
    // The deepest visible view containing `point`, itself when no child does; null outside.
    View* hit(QPointF point);

private:
    ax::NodeId m_id = newId();
    View* m_parent = nullptr;
    std::vector<std::unique_ptr<View>> m_children;
};

// A window of Logic. `kind` names what it shows ("main", "mixer", "dialog:saveAs"…).
class Window final : public View {
public:
    explicit Window(QString kind) : View(ax::role::kWindow), kind(std::move(kind)) {
        subrole = ax::subrole::kStandardWindow;
    }
    QString kind;
    // The title whatever the language (a plug-in window shows its strip's name); empty: by kind.
    QString ownTitle;
    bool minimized = false;
    bool modal = false;
};

} // namespace vl::sim
