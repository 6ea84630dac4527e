/*
 * Follows the window manager's current desktop over an X connection of its own, apart from Qt's,
 * and passes each valid reading to setCurrentDesktop. followSystemDesktops takes a first reading,
 * then a socket notifier triggers a new one when the root window's property changes. It answers
 * with an empty string on success and with the reason otherwise.
 */
#include "InProcessWorkspace.h"

#include <QGuiApplication>

#ifdef VL_HAVE_X11
#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace vl {

#ifdef VL_HAVE_X11
namespace {

struct DesktopWatch {
    Display* display = nullptr;
    Atom current = 0;
};

// Null until following has begun. It is shared by the whole process, so a second call of
// followSystemDesktops finds it set and returns at once.
DesktopWatch* desktopWatch = nullptr;

// The root window's "_NET_CURRENT_DESKTOP", or -1 when the window manager does not set it.
long readCurrentDesktop() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long desktop = -1;
    // Xlib hands 32-bit items over as an array of long, whatever the size of long, hence the cast
    // below.
    if (XGetWindowProperty(desktopWatch->display, DefaultRootWindow(desktopWatch->display),
                           desktopWatch->current, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        desktop = *reinterpret_cast<const long*>(data);
    if (data) XFree(data);
    return desktop;
}

} // namespace

QString InProcessWorkspace::followSystemDesktops() {
    if (desktopWatch) return {};
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("the display is not X11 (%1)").arg(QGuiApplication::platformName());
    Display* display = XOpenDisplay(nullptr);
    if (!display) return QStringLiteral("the X display does not open");
    desktopWatch = new DesktopWatch{display, XInternAtom(display, "_NET_CURRENT_DESKTOP", False)};
    const long first = readCurrentDesktop();
    if (first < 0) {
        XCloseDisplay(display);
        delete desktopWatch;
        desktopWatch = nullptr;
        return QStringLiteral("the window manager does not tell the current desktop");
    }
    setCurrentDesktop(int(first));
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    // Without the flush the event request could stay in Xlib's output buffer, and the notifier
    // would have nothing to wake for.
    XFlush(display);
    // Read on the main thread whenever the connection has something; it lives with the process.
    auto* notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        bool changed = false;
        // One read of the socket can queue several events, so the queue is emptied here; several
        // changes then cost one reading.
        while (XPending(desktopWatch->display)) {
            XEvent event;
            XNextEvent(desktopWatch->display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == desktopWatch->current) changed = true;
        }
        if (!changed) return;
        if (const long desktop = readCurrentDesktop(); desktop >= 0) setCurrentDesktop(int(desktop));
    });
    return {};
}
#else
QString InProcessWorkspace::followSystemDesktops() {
    return QStringLiteral("this build has no X11");
}
#endif

} // namespace vl
