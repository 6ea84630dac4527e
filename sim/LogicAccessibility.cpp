/*
 * Answers accessibility requests by turning node ids into menu items and views of a LogicModel,
 * then reading or changing those. A request passes through begin, which counts it and asks the
 * model's faults for a latency and an error; after that the model lock is taken, the node resolved
 * to a Ref and the work chosen by its kind. Batches do their own counting and share one pass over
 * the names. Refs hold raw pointers into the model, so they must not outlive the lock or a change
 * of revision. The counters have their own lock, released before the model lock is taken.
 */
#include "LogicAccessibility.h"

#include "ax/Attributes.h"
#include "core/Clock.h"

#include <functional>

namespace vl::sim {

using ax::Error;
using ax::Reply;
using ax::Value;

namespace {
using namespace vl::ax::attr;

// Drops the two-letter prefix, puts a space before a capital and lowers the letters: "AXTextField"
// becomes "text field". Capitals in a row are split too, so "AXURLField" would give "u r l field".
// A role of two characters or fewer gives an empty string.
QString roleDescription(const QString& role) {
    QString r = role.mid(2);
    QString out;
    for (QChar c : r) {
        // The check for an empty result keeps the first capital from putting a space at the front.
        if (c.isUpper() && !out.isEmpty()) out += u' ';
        out += c.toLower();
    }
    return out;
}
} // namespace

// The model is held by reference and has to outlive this object.
LogicAccessibility::LogicAccessibility(LogicModel& model, ax::Pid pid, QString name)
    : m_model(model), m_pid(pid), m_name(std::move(name)) {}

// Batches wait as a run count until their list of names changes, so they are added to the table
// first; otherwise the latest ones would be missing here. A key that was not asked for gives 0.
int LogicAccessibility::requests(const QString& key) const {
    std::lock_guard guard(m_countLock);
    spreadBatchCounts();
    return m_counts.value(key);
}

// Pending batch runs are dropped with the table, or the next spreadBatchCounts would bring the old
// requests back. The remembered list of names may stay: with no runs it adds nothing, and the next
// batch with it starts from one.
void LogicAccessibility::resetCounts() {
    std::lock_guard guard(m_countLock);
    m_counts.clear();
    m_batchRuns = 0;
    m_requests = 0;
}

// Three pending runs of a list with role and title add 3 to both counts. A name that stands twice
// in the list is raised twice.
void LogicAccessibility::spreadBatchCounts() const {
    if (m_batchRuns > 0)
        for (const QString& name : std::as_const(m_batchNames))
            m_counts[name] += m_batchRuns;
    // Clearing the runs makes a second call harmless: the same batches are not added again.
    m_batchRuns = 0;
}

// Called without the model lock. The latency is handed back in the reply rather than waited for
// here, and callers return at once on an error, so a fault set for a key comes before the check
// whether the node still exists.
Reply LogicAccessibility::begin(const QString& key, ax::NodeId node) {
    ++m_requests;
    {
        // The lock covers just the table; m_requests is atomic and is raised outside it.
        std::lock_guard guard(m_countLock);
        ++m_counts[key];
    }
    Reply reply;
    reply.seconds = m_model.faults().latencyFor(key);
    if (auto e = m_model.faults().errorFor(key, Clock::current().now(), node)) reply.error = *e;
    return reply;
}

// Rebuilds the map from node ids to model objects from scratch, which also drops pointers to
// objects that are gone. Needs the model lock, because it walks menus and views.
void LogicAccessibility::reindex() {
    m_index.clear();
    m_index.insert(m_model.menuBar().id(), Ref{Kind::menuBar});
    std::function<void(MenuItem&, bool)> addItem = [&](MenuItem& item, bool top) {
        // Returning here leaves out the children as well, so nothing below a hidden item can be
        // resolved.
        if (item.hidden) return;
        m_index.insert(item.id, Ref{top ? Kind::menuBarItem : Kind::menuItem, &item});
        if (item.submenu) {
            // An item with a submenu stands for two nodes: its own id and that of the menu it
            // opens. Both Refs point to the same MenuItem and differ in kind, which is how read
            // tells them apart.
            m_index.insert(item.menuId, Ref{Kind::menu, &item});
            for (auto& child : item.children)
                addItem(*child, false);
        }
    };
    for (auto& menu : m_model.menuBar().menus())
        addItem(*menu, true);
    std::function<void(View&)> addView = [&](View& view) {
        if (view.hidden) return;
        m_index.insert(view.id(), Ref{Kind::view, nullptr, &view});
        for (const auto& child : view.children())
            addView(*child);
    };
    for (const auto& w : m_model.windows())
        addView(*w);
    for (const auto& menu : m_model.pluginWindows().applicationMenus())
        addView(*menu);
    // Indexed whether or not readApplication lists them as children, so a node of such a menu can
    // be resolved in both cases.
    for (const auto& menu : m_model.insertMenu().floating())
        addView(*menu);
    // Stored last, to mark the index as matching the model; resolve compares it to decide on a
    // rebuild.
    m_indexRevision = m_model.revision();
}

// The application has no entry in the index and is answered directly. For other nodes the Ref is a
// copy of the entry, but its pointers still lead into the model.
bool LogicAccessibility::resolve(ax::NodeId node, Ref& ref) {
    if (node == ax::applicationNode) {
        ref = Ref{Kind::application};
        return true;
    }
    // A stale index could hold pointers to deleted views or items, so this check has to come
    // before the lookup.
    if (m_indexRevision != m_model.revision()) reindex();
    auto it = m_index.find(node);
    if (it == m_index.end()) return false;
    ref = *it;
    return true;
}

// Leaves out hidden children, as reindex does, so that the listed elements can be resolved
// afterwards.
QList<ax::Element> LogicAccessibility::menuChildren(const MenuItem& item) const {
    QList<ax::Element> list;
    for (const auto& child : item.children)
        if (!child->hidden) list.append(element(child->id));
    return list;
}

QList<ax::Element> LogicAccessibility::viewChildren(const View& view) const {
    QList<ax::Element> list;
    list.reserve(qsizetype(view.children().size()));
    for (const auto& child : view.children())
        if (!child->hidden) list.append(element(child->id()));
    return list;
}

// The kind says which pointer of the Ref may be used: item for the menu kinds, view for views,
// neither for the application and the menu bar. An absent Value means that there is nothing to
// return, and attribute turns that into an error.
Value LogicAccessibility::read(const Ref& ref, const QString& name) {
    switch (ref.kind) {
    case Kind::application:
        return readApplication(name);
    case Kind::menuBar:
        return readMenuBar(name);
    case Kind::menuBarItem:
    case Kind::menuItem:
        return readMenuItem(*ref.item, ref.kind == Kind::menuBarItem, name);
    case Kind::menu:
        return readMenu(*ref.item, name);
    case Kind::view:
        return readView(*ref.view, name);
    }
    return {};
}

Value LogicAccessibility::readApplication(const QString& name) {
    if (name == kRole) return ax::role::kApplication;
    if (name == kTitle) return m_name;
    if (name == kMenuBar) return element(m_model.menuBar().id());
    if (name == kWindows) {
        QList<ax::Element> list;
        for (const auto& w : m_model.windows())
            if (!w->hidden) list.append(element(w->id()));
        return list;
    }
    if (name == kChildren) {
        // The menu bar comes first, followed by the visible windows in the model's order and then
        // the floating menus.
        QList<ax::Element> list{element(m_model.menuBar().id())};
        for (const auto& w : m_model.windows())
            if (!w->hidden) list.append(element(w->id()));
        for (const auto& menu : m_model.pluginWindows().applicationMenus())
            list.append(element(menu->id()));
        // An insert menu shown only as a window of its own is no child of the application.
        if (m_model.insertMenu().listedUnderApplication())
            for (const auto& menu : m_model.insertMenu().floating())
                list.append(element(menu->id()));
        return list;
    }
    if (name == kFocusedWindow || name == kMainWindow) {
        // For the focused window this is the answer as it stands. For the main window a floating
        // one is passed over in favour of the first window in the model's order that neither
        // floats nor is minimized or hidden.
        Window* w = m_model.focusedWindow();
        // Dialogs and plug-in windows float above the main window without becoming it.
        auto floats = [](const Window& x) { return x.modal || x.kind.startsWith(PluginWindows::kindPrefix); };
        if (w && name == kMainWindow && floats(*w)) {
            for (const auto& other : m_model.windows())
                if (!floats(*other) && !other->minimized && !other->hidden) return element(other->id());
            return {};
        }
        return w ? Value(element(w->id())) : Value();
    }
    if (name == kFocusedUIElement) {
        View* v = m_model.focusedView();
        return v ? Value(element(v->id())) : Value();
    }
    // Without a callback the application counts as not frontmost.
    if (name == kFrontmost) return isFrontmost ? isFrontmost() : false;
    if (name == kHidden) return false;
    return {};
}

Value LogicAccessibility::readMenuBar(const QString& name) {
    if (name == kRole) return ax::role::kMenuBar;
    if (name == kChildren) {
        QList<ax::Element> list;
        for (const auto& menu : m_model.menuBar().menus())
            if (!menu->hidden) list.append(element(menu->id));
        return list;
    }
    if (name == kParent) return element(ax::applicationNode);
    if (name == kEnabled) return true;
    if (name == kPosition) return QPointF(0, 0);
    if (name == kSize) return QSizeF(1440, 25);
    if (name == kFrame) return QRectF(0, 0, 1440, 25);
    return {};
}

// Serves both the titles in the menu bar and the items inside menus; top tells which, and changes
// the role, the parent and whether shortcut and mark can be read.
Value LogicAccessibility::readMenuItem(const MenuItem& item, bool top, const QString& name) {
    if (name == kRole) return top ? ax::role::kMenuBarItem : ax::role::kMenuItem;
    if (name == kTitle) return m_model.titleOf(item);
    if (name == kDescription) return item.description.isEmpty() ? Value() : Value(item.description);
    if (name == kEnabled) return item.enabled && !item.separator;
    if (name == kChildren) {
        // The single child is the menu, not its items; those are the children of that menu, read
        // through readMenu.
        if (item.submenu) return QList<ax::Element>{element(item.menuId)};
        return QList<ax::Element>{};
    }
    if (name == kParent) {
        if (top) return element(m_model.menuBar().id());
        // The parent is the menu that holds the item, not the item that opens it, so walking up
        // passes through the same nodes as walking down. An item below the top level must have a
        // parent pointer.
        return element(item.parent->menuId);
    }
    if (name == kSelected) return false;
    // Items without a shortcut fall through to an absent value, which attribute reports as noValue
    // because names lists both shortcut attributes.
    if (!top && !item.separator && !item.keyChar.isEmpty()) {
        if (name == kMenuItemCmdChar) return item.keyChar;
        if (name == kMenuItemCmdModifiers) return item.keyModifiers;
    }
    if (!top && name == kMenuItemMarkChar) {
        const QString mark = m_model.markOf(item);
        return mark.isEmpty() ? Value() : Value(mark);
    }
    return {};
}

// The item is the one that owns the menu, so it is the menu's parent and its children are the
// menu's entries.
Value LogicAccessibility::readMenu(const MenuItem& item, const QString& name) {
    if (name == kRole) return ax::role::kMenu;
    if (name == kChildren) return menuChildren(item);
    if (name == kParent) return element(item.id);
    if (name == kEnabled) return true;
    return {};
}

Value LogicAccessibility::readView(View& v, const QString& name) {
    // Values set apart on the view win over the built-in ones below, the role included. readBatch
    // relies on this order when it takes its short path for views without such values.
    if (auto it = v.extra.constFind(name); it != v.extra.constEnd()) return *it;
    if (name == kRole) return v.role;
    if (name == kSubrole) return v.subrole.isEmpty() ? Value() : Value(v.subrole);
    if (name == kRoleDescription) return roleDescription(v.role);
    if (name == kTitle) {
        // A window reports an empty title as an empty string, while for other views an empty title
        // counts as no value.
        if (v.isWindow()) return v.title;
        return v.title.isEmpty() ? Value() : Value(v.title);
    }
    if (name == kDescription) return v.description.isEmpty() ? Value() : Value(v.description);
    if (name == kHelp) return v.help.isEmpty() ? Value() : Value(v.help);
    if (name == kIdentifier) return v.identifier.isEmpty() ? Value() : Value(v.identifier);
    // A live value is computed at the time of the request and hides the stored one.
    if (name == kValue) return v.liveValue ? v.liveValue() : v.value;
    if (name == kEnabled) return v.enabled;
    if (name == kChildren) return viewChildren(v);
    if (name == kParent)
        return v.parent() ? Value(element(v.parent()->id())) : Value(element(ax::applicationNode));
    if (name == kPosition) return v.frame.topLeft();
    if (name == kSize) return v.frame.size();
    if (name == kFrame) return v.frame;
    if (name == kWindow || name == kTopLevelUIElement) return element(v.window()->id());
    if (name == QStringLiteral("AXDefaultButton") && (v.isWindow() || v.role == QStringLiteral("AXSheet"))) {
        View* button =
            v.findFirst([](const View& x) { return x.identifier == QStringLiteral("defaultButton"); });
        return button ? Value(element(button->id())) : Value();
    }
    // Windows and other views have separate focus in the model, so a window and a field can both
    // report true.
    if (name == kFocused) {
        if (v.isWindow()) return &v == m_model.focusedWindow();
        return &v == m_model.focusedView();
    }
    if (v.isWindow()) {
        auto& w = static_cast<Window&>(v);
        if (name == kMain) return &v == m_model.focusedWindow() && !w.modal;
        if (name == kMinimized) return w.minimized;
        if (name == kModal) return w.modal;
        if (name == kCloseButton) {
            // The button is recognised by a subrole equal to the name of the attribute itself.
            View* button = w.findFirst([](const View& x) { return x.subrole == kCloseButton; });
            return button ? Value(element(button->id())) : Value();
        }
        // The project's main window shows the open package; other windows show no document.
        if (name == kDocument) {
            if (&w != m_model.mainWindow()) return {};
            const QString url = m_model.documentURL();
            return url.isEmpty() ? Value() : Value(url);
        }
    }
    if (v.isTextInput()) {
        if (name == kSelectedTextRange) return v.selection;
        // Location and length count UTF-16 units: for the text "Piano" a selection of location 1
        // and length 3 gives "ian".
        if (name == kSelectedText) return v.text().mid(v.selection.location, v.selection.length);
        if (name == kNumberOfCharacters) return std::int64_t(v.text().size());
    }
    return {};
}

// Besides answering attributeNames, this list decides the error for a value that is absent or
// cannot be set: a listed name is known to the element, others are unsupported. A new attribute
// that may be empty therefore belongs here as well as in read.
QStringList LogicAccessibility::names(const Ref& ref) const {
    QStringList common{kRole, kChildren, kParent, kEnabled};
    switch (ref.kind) {
    case Kind::application:
        return {kRole,          kTitle,      kChildren,         kMenuBar,   kWindows,
                kFocusedWindow, kMainWindow, kFocusedUIElement, kFrontmost, kHidden};
    case Kind::menuBar:
        return common + QStringList{kPosition, kSize, kFrame};
    case Kind::menu:
        return common;
    case Kind::menuBarItem:
    case Kind::menuItem:
        return common + QStringList{kTitle,           kDescription,          kSelected,
                                    kMenuItemCmdChar, kMenuItemCmdModifiers, kMenuItemMarkChar};
    case Kind::view: {
        QStringList list = common + QStringList{kSubrole,  kTitle, kDescription, kValue,  kFocused,
                                                kPosition, kSize,  kFrame,       kWindow, kTopLevelUIElement};
        list << kHelp;
        // Names set apart on the view may repeat common ones, so they are added just when not yet
        // present.
        for (auto it = ref.view->extra.constBegin(); it != ref.view->extra.constEnd(); ++it)
            if (!list.contains(it.key())) list << it.key();
        for (const QString& s : ref.view->settable)
            if (!list.contains(s)) list << s;
        if (ref.view->isWindow()) list << kMain << kMinimized << kModal << kDocument << kCloseButton;
        if (ref.view->isTextInput()) list << kSelectedTextRange << kSelectedText << kNumberOfCharacters;
        return list;
    }
    }
    return {};
}

// performAction refuses what is not in this list, so an action has to be offered here before its
// handling there can be reached.
QStringList LogicAccessibility::actions(const Ref& ref) const {
    switch (ref.kind) {
    case Kind::menuBarItem:
    case Kind::menuItem:
        return {ax::action::kPress, ax::action::kCancel};
    case Kind::view: {
        const View& v = *ref.view;
        if (v.isWindow()) return {ax::action::kRaise};
        QStringList list;
        if (v.onPress) list << ax::action::kPress;
        if (v.isTextInput())
            list << ax::action::kConfirm << ax::action::kCancel;
        else if (v.onCancel)
            list << ax::action::kCancel;
        // The menu is offered unless the view has a refusal callback and that callback returns
        // true at this moment.
        if (!v.refusesShowMenu || !v.refusesShowMenu()) list << ax::action::kShowMenu;
        return list;
    }
    default:
        return {};
    }
}

// setAttribute checks this first and later casts to Window on the strength of it: main, minimized,
// position and size pass for windows alone, unless the view brings its own setter.
bool LogicAccessibility::settable(const Ref& ref, const QString& name) const {
    switch (ref.kind) {
    case Kind::application:
        return name == kFrontmost;
    case Kind::view: {
        const View& v = *ref.view;
        // A name listed as settable needs a setter too; without one the built-in rules below
        // decide.
        if (v.settable.contains(name) && v.onSet) return true;
        if (v.isWindow())
            return name == kMain || name == kMinimized || name == kFocused || name == kPosition ||
                   name == kSize;
        if (v.isTextInput()) return name == kValue || name == kFocused || name == kSelectedTextRange;
        return name == kFocused && v.isFocusable();
    }
    default:
        return false;
    }
}

Reply LogicAccessibility::attribute(ax::NodeId node, const QString& name) {
    Reply reply = begin(name, node);
    if (reply.error != Error::success) return reply;
    std::lock_guard guard(m_model.mutex());
    Ref ref;
    if (!resolve(node, ref)) return Reply::fail(Error::invalidElement, reply.seconds);
    reply.value = read(ref, name);
    // An absent value becomes noValue if the element lists the name and attributeUnsupported if
    // not.
    if (reply.value.isAbsent())
        reply.error = names(ref).contains(name) ? Error::noValue : Error::attributeUnsupported;
    return reply;
}

// Answers with one value per name, in the order of the names. Failed or missing attributes leave
// an absent Value in their place, with no error of their own, so positions stay matched.
Reply LogicAccessibility::attributes(ax::NodeId node, const QStringList& names) {
    ++m_requests;
    {
        std::lock_guard guard(m_countLock);
        // The same list (shared, not merely equal) as the batches before: counted once more.
        if (names.constData() != m_batchNames.constData() || names.size() != m_batchNames.size()) {
            // The pending runs belong to the old names, so they must be added before the list is
            // replaced.
            spreadBatchCounts();
            // This copy shares the caller's buffer and keeps it alive, so another list cannot turn
            // up at the same address and be taken for this one.
            m_batchNames = names;
        }
        ++m_batchRuns;
    }
    Reply reply;
    // Holds an error per name, or stays empty if no single name fails; an error for the request as
    // a whole comes back from errorFor instead.
    QList<std::optional<Error>> failed;
    reply.seconds = m_model.faults().latencyFor(names);
    if (auto e = m_model.faults().errorFor(names, Clock::current().now(), node, failed)) {
        reply.error = *e;
        return reply;
    }
    std::lock_guard guard(m_model.mutex());
    Ref ref;
    if (!resolve(node, ref)) return Reply::fail(Error::invalidElement, reply.seconds);
    readBatch(ref, names, failed, reply.values);
    return reply;
}

void LogicAccessibility::readBatch(const Ref& ref, const QStringList& names,
                                   const QList<std::optional<Error>>& failed, QList<Value>& values) {
    values.reserve(names.size());
    // Attributes set apart on the view take precedence over every common one: read by name.
    if (ref.kind != Kind::view || !ref.view->extra.isEmpty()) {
        for (qsizetype i = 0; i < names.size(); ++i)
            values.append(failed.isEmpty() || !failed.at(i) ? read(ref, names.at(i)) : Value());
        return;
    }
    // The sorting of names is kept between calls and redone when another list arrives. Comparing
    // the address and size costs the same for long and short lists, and the kept copy holds the
    // buffer alive.
    if (names.constData() != m_commonNames.constData() || names.size() != m_commonNames.size()) {
        m_commonNames = names;
        m_common.clear();
        // Entry i belongs to name i: role, window, title become role, other, title.
        for (const QString& name : names)
            m_common.push_back(name == kRole          ? Common::role
                               : name == kTitle       ? Common::title
                               : name == kDescription ? Common::description
                               : name == kValue       ? Common::value
                               : name == kChildren    ? Common::children
                               : name == kPosition    ? Common::position
                               : name == kSize        ? Common::size
                                                      : Common::other);
    }
    const View& v = *ref.view;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!failed.isEmpty() && failed.at(i)) {
            values.append(Value());
            continue;
        }
        // These cases repeat what readView does for the same names, so a change there has to be
        // made here too, or single and batched requests would differ.
        switch (m_common[size_t(i)]) {
        case Common::role:
            values.append(v.role);
            break;
        case Common::title:
            values.append(v.title.isEmpty() && !v.isWindow() ? Value() : Value(v.title));
            break;
        case Common::description:
            values.append(v.description.isEmpty() ? Value() : Value(v.description));
            break;
        case Common::value:
            values.append(v.liveValue ? v.liveValue() : v.value);
            break;
        case Common::children:
            values.append(viewChildren(v));
            break;
        case Common::position:
            values.append(v.frame.topLeft());
            break;
        case Common::size:
            values.append(v.frame.size());
            break;
        case Common::other:
            // Names without a case of their own take the ordinary way through read.
            values.append(read(ref, names.at(i)));
            break;
        }
    }
}

Reply LogicAccessibility::attributeNames(ax::NodeId node) {
    Reply reply = begin(QString(), node);
    if (reply.error != Error::success) return reply;
    std::lock_guard guard(m_model.mutex());
    Ref ref;
    if (!resolve(node, ref)) return Reply::fail(Error::invalidElement, reply.seconds);
    reply.names = names(ref);
    return reply;
}

Reply LogicAccessibility::isSettable(ax::NodeId node, const QString& name) {
    Reply reply = begin(name, node);
    if (reply.error != Error::success) return reply;
    std::lock_guard guard(m_model.mutex());
    Ref ref;
    if (!resolve(node, ref)) return Reply::fail(Error::invalidElement, reply.seconds);
    reply.flag = settable(ref, name);
    return reply;
}

// Checks run from general to particular: fault, node, settable, then the type of the value. A
// known attribute that cannot be set gives illegalArgument, an unknown one attributeUnsupported.
Reply LogicAccessibility::setAttribute(ax::NodeId node, const QString& name, const Value& value) {
    Reply reply = begin(name, node);
    if (reply.error != Error::success) return reply;
    std::lock_guard guard(m_model.mutex());
    Ref ref;
    if (!resolve(node, ref)) return Reply::fail(Error::invalidElement, reply.seconds);
    if (!settable(ref, name)) {
        reply.error = names(ref).contains(name) ? Error::illegalArgument : Error::attributeUnsupported;
        return reply;
    }
    // Changes just the error, so the latency found by begin stays in the reply.
    auto fail = [&](Error e) {
        reply.error = e;
        return reply;
    };
    if (ref.kind == Kind::application) {
        const auto on = value.toBool();
        if (!on) return fail(Error::illegalArgument);
        // Setting it to false is accepted and does nothing.
        if (*on && onActivate) onActivate();
        return reply;
    }
    View& v = *ref.view;
    // The view's own setter goes before the built-in handling, even for names such as the value or
    // the focus. It runs with the model lock held.
    if (v.settable.contains(name) && v.onSet) {
        auto fn = v.onSet; // a copy: it may rebuild its own view
        if (!fn(name, value)) reply.error = Error::illegalArgument;
        return reply;
    }
    if (name == kFocused) {
        const auto on = value.toBool();
        if (!on) return fail(Error::illegalArgument);
        if (v.isWindow()) {
            if (*on) m_model.raise(static_cast<Window*>(&v));
        } else if (*on) {
            m_model.setFocus(&v);
        } else if (m_model.focusedView() == &v) {
            // Focus is cleared just if this view has it, so switching one field off does not take
            // the focus from another.
            m_model.setFocus(nullptr);
        }
        return reply;
    }
    if (name == kMain) {
        const auto on = value.toBool();
        if (!on) return fail(Error::illegalArgument);
        if (*on) m_model.raise(static_cast<Window*>(&v));
        return reply;
    }
    if (name == kMinimized) {
        const auto on = value.toBool();
        if (!on) return fail(Error::illegalArgument);
        m_model.setMinimized(static_cast<Window*>(&v), *on);
        return reply;
    }
    if (name == kPosition) {
        const auto p = value.toPoint();
        if (!p) return fail(Error::illegalArgument);
        v.frame.moveTopLeft(*p);
        return reply;
    }
    if (name == kSize) {
        const auto s = value.toSize();
        if (!s) return fail(Error::illegalArgument);
        v.frame.setSize(*s);
        return reply;
    }
    if (name == kValue) {
        const auto text = value.toString();
        if (!text) return fail(Error::illegalArgument);
        v.value = *text;
        // Puts the caret behind the new text: after "Bass" the selection is location 4, length 0.
        // A selection kept from longer text could reach past the end.
        v.selection = {text->size(), 0};
        return reply;
    }
    if (name == kSelectedTextRange) {
        const auto range = value.toRange();
        const std::int64_t size = v.text().size();
        // The end itself is a valid place: with 4 characters, location 4 and length 0 pass, while
        // location 3 and length 2 reach 5 and are refused.
        if (!range || range->location < 0 || range->length < 0 || range->location + range->length > size)
            return fail(Error::illegalArgument);
        v.selection = *range;
        return reply;
    }
    return fail(Error::attributeUnsupported);
}

Reply LogicAccessibility::actionNames(ax::NodeId node) {
    Reply reply = begin(QString(), node);
    if (reply.error != Error::success) return reply;
    std::lock_guard guard(m_model.mutex());
    Ref ref;
    if (!resolve(node, ref)) return Reply::fail(Error::invalidElement, reply.seconds);
    reply.names = actions(ref);
    return reply;
}

Reply LogicAccessibility::performAction(ax::NodeId node, const QString& action) {
    Reply reply = begin(action, node);
    if (reply.error != Error::success) return reply;
    std::lock_guard guard(m_model.mutex());
    Ref ref;
    if (!resolve(node, ref)) return Reply::fail(Error::invalidElement, reply.seconds);
    // After this check a press on a view implies that it has onPress, and a raise implies that the
    // view is a window, which the cast below needs.
    if (!actions(ref).contains(action)) {
        reply.error = Error::actionUnsupported;
        return reply;
    }
    if (action == ax::action::kCancel || action == ax::action::kShowMenu) {
        // Menu items accept cancel without effect, and a view without the matching callback also
        // reports success.
        if (ref.kind == Kind::view && action == ax::action::kCancel)
            if (auto fn = ref.view->onCancel) fn(); // copies: a callback may close its own window
        if (ref.kind == Kind::view && action == ax::action::kShowMenu)
            if (auto fn = ref.view->onShowMenu) fn();
        return reply;
    }
    switch (ref.kind) {
    case Kind::menuBarItem:
        // Opens the menu; nothing to model while menus stay closed.
        return reply;
    case Kind::menuItem:
        // An item that opens a submenu has no command to run, so pressing it succeeds without
        // reaching the model.
        if (ref.item->submenu) return reply;
        // Pressing a greyed-out or separator item does nothing and reports it.
        if (!m_model.press(*ref.item)) reply.error = Error::failure;
        return reply;
    case Kind::view: {
        View& v = *ref.view;
        if (action == ax::action::kRaise)
            m_model.raise(static_cast<Window*>(&v));
        else if (action == ax::action::kPress) {
            // Disabled views still offer the press action; it is here that pressing them fails.
            if (!v.enabled)
                reply.error = Error::failure;
            else if (auto fn = v.onPress)
                fn();
        } else if (action == ax::action::kConfirm) {
            if (auto fn = v.onConfirm) fn();
        }
        return reply;
    }
    default:
        return reply;
    }
}

Reply LogicAccessibility::elementAt(QPointF point) {
    Reply reply = begin(Faults::hitTest);
    if (reply.error != Error::success) return reply;
    std::lock_guard guard(m_model.mutex());
    // The insert menu is asked first, so it wins where it lies over a window.
    View* v = m_model.insertMenu().hit(point);
    if (!v) v = m_model.hit(point);
    if (!v) {
        reply.error = Error::noValue;
        return reply;
    }
    reply.value = element(v->id());
    return reply;
}

} // namespace vl::sim
