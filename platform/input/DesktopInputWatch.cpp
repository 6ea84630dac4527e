/*
 * Listens to key and button events of the whole X11 desktop and feeds them into the program as
 * user events. start() opens an X connection of its own, selects raw XInput 2 events on the root
 * window and lets a socket notifier call readEvents(), which passes each raw event to handle().
 * The state sits in a single Watch, whose existence also tells whether the watch runs. Built
 * without XInput 2, start() only returns a reason and running() is false.
 */
#include "DesktopInputWatch.h"

#ifdef VL_HAVE_XINPUT2
#include "GlobalMonitor.h"
#include "UserEventFeed.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <set>
#endif

namespace vl::DesktopInputWatch {

#ifdef VL_HAVE_XINPUT2
namespace {

struct Watch {
    Display* display = nullptr;
    int opcode = 0;
    std::set<int> modifierKeys;
    QSocketNotifier* notifier = nullptr;
};

// Null until start() has succeeded; handle() and readEvents() use it without a test, so it must be
// set before they run.
Watch* watch = nullptr;

// The key codes bound to modifiers (Shift, Control, Alt…), whose presses change the flags.
std::set<int> modifierKeys(Display* display) {
    std::set<int> keys;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return keys;
    // The map holds 8 modifiers with max_keypermod codes each, so 4 per modifier gives 32 entries;
    // a zero marks an unused slot.
    for (int i = 0; i < 8 * map->max_keypermod; ++i)
        if (map->modifiermap[i]) keys.insert(map->modifiermap[i]);
    XFreeModifiermap(map);
    return keys;
}

void handle(const XIRawEvent& raw) {
    // A raw event carries no pointer position, so the current one at the time of reading is used.
    const QPointF pointer = QCursor::pos();
    switch (raw.evtype) {
    case XI_RawKeyPress:
    case XI_RawKeyRelease:
        // A modifier's press and release both become flagsChanged, never keyDown or keyUp.
        if (watch->modifierKeys.count(raw.detail))
            feedUserEvent(EventType::flagsChanged, pointer);
        else if (raw.evtype == XI_RawKeyRelease)
            feedUserEvent(EventType::keyUp, pointer);
        else
            feedUserEvent(EventType::keyDown, pointer);
        break;
    case XI_RawButtonPress:
    case XI_RawButtonRelease: {
        const bool down = raw.evtype == XI_RawButtonPress;
        // Buttons 4 to 7 are the wheel's steps, each a press and a release.
        if (raw.detail >= 4 && raw.detail <= 7) {
            // Only the press counts: three wheel steps arrive as six raw events and give three
            // scrollWheel events.
            if (down) feedUserEvent(EventType::scrollWheel, pointer);
        } else if (raw.detail == 1) {
            feedUserEvent(down ? EventType::leftMouseDown : EventType::leftMouseUp, pointer);
        } else if (raw.detail == 3) {
            feedUserEvent(down ? EventType::rightMouseDown : EventType::rightMouseUp, pointer);
        } else {
            feedUserEvent(down ? EventType::otherMouseDown : EventType::otherMouseUp, pointer);
        }
        break;
    }
    default:
        break;
    }
}

void readEvents() {
    // Drains the queue completely, because events Xlib has already read from the socket would not
    // make the notifier fire again.
    while (XPending(watch->display)) {
        XEvent event;
        XNextEvent(watch->display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // The keyboard mapping can change while the program runs, and the stored modifier codes
        // would then be out of date.
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            watch->modifierKeys = modifierKeys(watch->display);
            continue;
        }
        // The event's data must be fetched with XGetEventData before it can be read, and is freed
        // only when that succeeded.
        if (cookie->type != GenericEvent || cookie->extension != watch->opcode ||
            !XGetEventData(watch->display, cookie))
            continue;
        handle(*static_cast<const XIRawEvent*>(cookie->data));
        XFreeEventData(watch->display, cookie);
    }
}

} // namespace

QString start() {
    // An empty string means success, so a second call while running reports success and opens no
    // further connection.
    if (watch) return {};
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("the display is not X11 (%1)").arg(QGuiApplication::platformName());
    Display* display = XOpenDisplay(nullptr);
    if (!display) return QStringLiteral("the X display does not open");
    int opcode = 0, firstEvent = 0, firstError = 0;
    // 2.1 or later: raw events come during grabs too, the release of a click included.
    int major = 2, minor = 2;
    // XIQueryVersion writes the server's version back into major and minor: an answer of 2.0 is
    // refused, 2.1 accepted.
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
        XIQueryVersion(display, &major, &minor) != Success || (major == 2 && minor < 1)) {
        XCloseDisplay(display);
        return QStringLiteral("the X server has no XInput 2.1");
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask;
    // Master devices only, so that a press is not delivered a second time for the physical device
    // behind the master.
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);

    watch = new Watch{display, opcode, modifierKeys(display), nullptr};
    // Read on the main thread whenever the connection has something; the connection lives as
    // long as the process.
    watch->notifier =
        new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(watch->notifier, &QSocketNotifier::activated, watch->notifier, [] { readEvents(); });
    GlobalMonitor::setFedByDesktop(true);
    // The round trip for the modifier map may already have pulled events into Xlib's queue, where
    // the notifier cannot see them.
    readEvents();
    return {};
}

bool running() {
    return watch != nullptr;
}
#else
QString start() {
    return QStringLiteral("this build has no XInput 2");
}

bool running() {
    return false;
}
#endif

} // namespace vl::DesktopInputWatch
