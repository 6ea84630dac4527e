/*
 * Presents the model as a running application of the in-process workspace. The constructor
 * launches it and registers its accessibility, processor time, pictures and window list under the
 * process id it was given; quit() withdraws them. Input arrives through the sink methods, which
 * check that the application runs and, where it matters, that it is in front, then hand clicks,
 * keys, scrolling and text to the model. The userClick and userKey helpers feed the user event
 * stream and call those same methods directly.
 */
#include "SimulatedLogic.h"

#include "ax/Provider.h"
#include "input/KeyboardLayout.h"
#include "input/UserEventFeed.h"
#include "workspace/InProcessWorkspace.h"
#include "workspace/ProcessorTime.h"

#include <cmath>

namespace vl::sim {

// The launch comes first because the later registrations need its process id. The callbacks
// capture this object, so it must stay at its address while they are registered.
SimulatedLogic::SimulatedLogic(const QString& bundleID, const QString& name) {
    m_workspace = &InProcessWorkspace::current();
    m_app = m_workspace->launch(bundleID, name);
    m_pid = m_app.processIdentifier();
    m_workspace->setBundleLocation(m_pid, defaultLocation);
    m_workspace->setURLHandler(m_pid, [this](const QUrl& url) {
        return url.isLocalFile() && m_model.projectFiles().open(url.toLocalFile());
    });
    m_accessibility = std::make_shared<LogicAccessibility>(m_model, m_pid, name);
    m_accessibility->onActivate = [this] { activate(); };
    m_accessibility->isFrontmost = [this] { return frontmost(); };
    ax::registerProvider(m_pid, m_accessibility);
    setProcessorTimeSource(m_pid, [this] { return m_model.load().time(); });
    InProcessInput::current().addSink(this);
    m_pictures = std::make_shared<PluginPictures>(m_model);
    InProcessWindowCapture::current().setPictures(m_pid, m_pictures);
    m_workspace->setWindowSource(m_pid, [this, name] {
        QList<WindowInfo> list;
        // The list is built anew on each query, under the model's lock. Hidden windows are left
        // out, while minimized ones stay listed as off screen.
        std::lock_guard guard(m_model.mutex());
        for (const auto& w : m_model.windows()) {
            if (w->hidden) continue;
            WindowInfo info;
            info.number = std::uint32_t(w->id());
            info.ownerName = name;
            info.name = w->title;
            info.layer = 0;
            info.onScreen = !w->minimized;
            info.bounds = w->frame;
            info.alpha = 1.0;
            list.append(info);
        }
        // An open insert menu that hangs outside the windows is a window of the menu layer.
        for (const auto& menu : m_model.insertMenu().floating()) {
            WindowInfo info;
            info.number = std::uint32_t(menu->id());
            info.ownerName = name;
            info.layer = 101;
            info.bounds = menu->frame;
            // Prepending puts menus ahead of the windows in the list.
            list.prepend(info);
        }
        return list;
    });
}

SimulatedLogic::~SimulatedLogic() {
    quit();
}

bool SimulatedLogic::running() const {
    return m_app && !m_app.isTerminated();
}

// The port is made on the first call. The returned reference holds only until quit(), which
// destroys the port.
MidiPort& SimulatedLogic::midi() {
    if (!m_midi) m_midi = std::make_unique<MidiPort>(m_model, MidiSystem::current());
    return *m_midi;
}

void SimulatedLogic::setBundleLocation(const QString& location) {
    if (m_workspace) m_workspace->setBundleLocation(m_pid, location);
}

bool SimulatedLogic::activate() {
    return m_app.activate();
}

// May be called more than once: m_accessibility doubles as the mark that the registrations still
// stand, so the destructor can follow an explicit quit.
void SimulatedLogic::quit() {
    m_midi.reset();
    if (!m_accessibility) return;
    InProcessInput::current().removeSink(this);
    ax::unregisterProvider(m_pid, m_accessibility.get());
    setProcessorTimeSource(m_pid, {});
    InProcessWindowCapture::current().removePictures(m_pid);
    if (m_workspace) m_workspace->terminate(m_pid); // also drops the window source
    m_accessibility.reset();
}

bool SimulatedLogic::frontmost() const {
    return running() && m_app.isActive();
}

void SimulatedLogic::keyEvent(const KeyEvent& event) {
    if (!event.down || !running()) return;
    // A key posted to one process reaches it whichever application is in front.
    if (event.pid ? event.pid != m_pid : !frontmost()) return;
    // Escape is offered to the plug-in windows first and reaches the model only if they don't take
    // it.
    if (event.keyCode == KeyCode::escape && m_model.pluginWindows().escape()) return;
    m_model.keyDown(event.keyCode, event.flags, event.characters, event.charactersIgnoringModifiers);
}

void SimulatedLogic::userClick(QPointF position) {
    feedUserEvent(EventType::leftMouseDown, position);
    mouseEvent({EventType::leftMouseDown, position});
    mouseEvent({EventType::leftMouseUp, position});
    feedUserEvent(EventType::leftMouseUp, position);
}

void SimulatedLogic::userKey(std::uint16_t keyCode, std::uint64_t flags) {
    KeyEvent key;
    key.keyCode = keyCode;
    key.flags = flags;
    if (const KeyboardLayout* layout = KeyboardLayout::current()) {
        key.characters = layout->translate(keyCode, flags);
        // Translating with no flags drops Shift as well. Without a current layout both strings
        // keep their defaults.
        key.charactersIgnoringModifiers = layout->translate(keyCode, 0);
    }
    const QPointF pointer = InProcessInput::current().pointer();
    feedUserEvent(EventType::keyDown, pointer);
    keyEvent(key);
    key.down = false;
    // keyEvent ignores releases, so this second call changes nothing in the model.
    keyEvent(key);
    feedUserEvent(EventType::keyUp, pointer);
}

void SimulatedLogic::mouseEvent(const MouseEvent& event) {
    if (!running()) return;
    if (event.type == EventType::leftMouseUp && m_press) {
        // A press on a view that can be dragged acts when it is released.
        const Press press = *m_press;
        // Cleared before acting, so one press leads to at most one click or drop.
        m_press.reset();
        const QPointF moved = event.position - press.at;
        // Less than 4 in both directions is still a click, made at the press point. From (100,
        // 100), a release at (103, 98) clicks; one at (104, 100) drops.
        if (std::abs(moved.x()) < 4 && std::abs(moved.y()) < 4) {
            m_model.click(press.at, press.flags, press.clickCount);
            return;
        }
        std::function<void(QPointF)> drop;
        {
            std::lock_guard guard(m_model.mutex());
            // The view is looked up again by id, since it may have gone since the press. Its
            // handler is copied so that it can run after this lock is released.
            if (View* v = m_model.view(press.view)) drop = v->onDrop;
        }
        if (drop) drop(event.position);
        return;
    }
    if (event.type == EventType::rightMouseDown) {
        if (m_model.hit(event.position)) {
            activate();
            m_model.rightClick(event.position);
        }
        return;
    }
    const bool down = event.type == EventType::leftMouseDown;
    if (!down) return;
    View* hit = m_model.hit(event.position);
    if (!hit) return;
    activate();
    {
        std::lock_guard guard(m_model.mutex());
        // The nearest view with a drop handler, from the hit one upwards, holds the click back
        // until release. The window itself is not asked.
        for (View* v = hit; v && !v->isWindow(); v = v->parent())
            if (v->onDrop) {
                m_press = Press{event.position, event.flags, event.clickCount, v->id()};
                return;
            }
    }
    m_model.click(event.position, event.flags, event.clickCount);
}

// The wheel goes to the window under the pointer, whichever application is in front. A line of
// the wheel scrolls 10 pixels.
void SimulatedLogic::scrollEvent(const ScrollEvent& event) {
    if (!running()) return;
    m_model.scroll(event.position, event.pixels ? double(event.deltaY) : event.deltaY * 10.0);
}

void SimulatedLogic::typeText(const QString& text) {
    if (frontmost()) m_model.typeText(text);
}

void SimulatedLogic::typeTextToProcess(std::int32_t pid, const QString& text) {
    // Text sent to a process id needs no front application, unlike typeText.
    if (running() && pid == m_pid) m_model.typeText(text);
}

} // namespace vl::sim
