/*
 * Opens the insert menu of an effect slot and finds the menu element that appears. Three methods
 * exist, two accessibility actions and a real mouse click; openMenu begins with the one that
 * worked last and stores another when it has to change. Each attempt by tryOpen is followed by
 * waitMenu, which polls findMenu until a menu shows or the tries run out. Failure is reported as a
 * null element.
 */
#include "SlotMenu.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "input/Input.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "workspace/Workspace.h"

#include <algorithm>
#include <array>

namespace vl::SlotMenu {

namespace {
using namespace vl::ax::attr;

const QString kMethodKey = QStringLiteral("libMenuMethod");
constexpr int rememberedTries = 80;
constexpr int clickTries = 80;
constexpr int actionTries = 15;
constexpr double lookGap = 0.010;
constexpr double clickGap = 0.030;
constexpr int probeClimb = 8;

LetClicksThrough& letClicksThrough() {
    static LetClicksThrough hook;
    return hook;
}

QString number(double v) {
    return QString::number(v, 'g', 15);
}
} // namespace

// A missing or non-numeric setting gives method 0.
int menuMethod() {
    const QVariant v = Defaults::current().value(kMethodKey);
    if (!v.isValid()) return 0;
    bool ok = false;
    const int method = v.toString().toInt(&ok);
    return ok ? method : 0;
}

void setMenuMethod(int method) {
    Defaults::current().setValue(kMethodKey, method);
}

QString methodName(int method) {
    static const std::array<QString, 3> names{QStringLiteral("AXShowMenu"), QStringLiteral("AXPress"),
                                              QStringLiteral("clic")};
    // The clamp keeps at() from throwing on an unexpected stored number: 7 gives "clic", which is
    // also how tryOpen handles it.
    return names.at(std::size_t(std::clamp(method, 0, 2)));
}

void setLetClicksThrough(LetClicksThrough hook) {
    letClicksThrough() = std::move(hook);
}

Task<ax::Element> openMenu(ax::Element slot, ax::Element app, std::function<void(const QString&)> note) {
    const int remembered = menuMethod();
    ax::Element menu = co_await tryOpen(remembered, slot, app, rememberedTries);
    if (menu) {
        note(QStringLiteral("menu ouvert par ") + methodName(remembered));
        co_return menu;
    }
    note(methodName(remembered) + QStringLiteral(" sans effet"));
    // The click comes first among the fallbacks. With 0 remembered, the order is 2 then 1; the
    // remembered method is not tried twice.
    for (int method : {2, 0, 1}) {
        if (method == remembered) continue;
        menu = co_await tryOpen(method, slot, app, method == 2 ? clickTries : actionTries);
        if (menu) {
            setMenuMethod(method);
            note(QStringLiteral("menu ouvert par ") + methodName(method) +
                 QStringLiteral(" (retenu pour la suite)"));
            co_return menu;
        }
        note(methodName(method) + QStringLiteral(" sans effet"));
    }
    co_return ax::Element();
}

// The elements are taken by value, because the coroutine suspends and must not depend on the
// caller's variables.
Task<ax::Element> tryOpen(int method, ax::Element slot, ax::Element app, int tries) {
    if (method == 0 || method == 1) {
        slot.performAction(method == 0 ? ax::action::kShowMenu : ax::action::kPress);
        ax::Element menu = co_await waitMenu(slot, app, tries);
        co_return menu;
    }
    const QRectF frame = PluginOpener::frame(slot);
    if (frame.width() <= 0) co_return ax::Element();
    // Saved before click moves the pointer, and put back once the wait is over, whether or not a
    // menu appeared.
    const QPointF pointer = Input::current().pointer();
    std::function<void()> restore;
    // The hook returns the function that undoes its effect, so it has to be called before the
    // click and its result after the wait.
    if (letClicksThrough()) restore = letClicksThrough()();
    click(frame.center());
    ax::Element menu = co_await waitMenu(slot, app, tries);
    if (restore) restore();
    Input::current().warpPointer(pointer);
    co_return menu;
}

Task<ax::Element> waitMenu(ax::Element slot, ax::Element app, int tries) {
    for (int i = 0; i < tries; ++i) {
        if (ax::Element menu = findMenu(slot, app)) co_return menu;
        co_await sleep(lookGap);
    }
    co_return ax::Element();
}

// Looks from the most direct evidence to the broadest: Logic's windows on screen, then the slot's
// children, the application's, and those of its windows. The later places serve when no probe hits
// a menu.
ax::Element findMenu(const ax::Element& slot, const ax::Element& app) {
    if (app.pid() > 0)
        if (ax::Element menu = menuByWindow(app.pid())) return menu;
    for (const ax::Element& child : LogicAX::kids(slot))
        if (LogicAX::role(child) == ax::role::kMenu) return child;
    const QList<ax::Element> top = LogicAX::kids(app);
    for (const ax::Element& child : top)
        if (LogicAX::role(child) == ax::role::kMenu) return child;
    for (const ax::Element& window : top) {
        if (LogicAX::role(window) != ax::role::kWindow) continue;
        for (const ax::Element& child : LogicAX::kids(window))
            if (LogicAX::role(child) == ax::role::kMenu) return child;
    }
    return ax::Element();
}

ax::Element menuByWindow(ax::Pid pid) {
    const ax::Element system = ax::Element::systemWide();
    for (const WindowInfo& w : Workspace::current().windowList(true)) {
        if (w.ownerPid != pid || w.layer <= 99) continue;
        const QRectF b = w.bounds;
        if (!(b.width() > 20 && b.height() > 20)) continue;
        // Two points are tried, near the top left and at the centre. A window of 200 by 400 at
        // (100, 50) is probed at (140, 64) and (200, 250).
        const QPointF probes[] = {
            QPointF(b.x() + std::min(b.width() / 2, 40.0), b.y() + std::min(b.height() / 2, 14.0)),
            b.center()};
        for (const QPointF probe : probes) {
            ax::Element hit;
            if (system.elementAtPosition(probe, hit) != ax::Error::success || !hit) continue;
            ax::Element e = hit;
            // The hit is usually an item inside the menu, so its parents are climbed; the limit of
            // eight elements, the hit included, bounds the number of reads.
            for (int i = 0; i < probeClimb && e; ++i) {
                if (LogicAX::role(e) == ax::role::kMenu) return e;
                e = LogicAX::el(LogicAX::attr(e, kParent));
            }
        }
    }
    return ax::Element();
}

QString rectText(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

QString menuWindowsText(ax::Pid pid) {
    QStringList parts;
    for (const WindowInfo& w : Workspace::current().windowList(true))
        if (w.ownerPid == pid)
            parts.append(QStringLiteral("niveau %1 %2").arg(w.layer).arg(rectText(w.bounds)));
    return parts.join(QStringLiteral(" | "));
}

// Waits in place instead of suspending, so the call takes at least 60 ms. The move comes first so
// that the pointer is already over the slot when the button goes down.
void click(QPointF at) {
    Input& input = Input::current();
    input.postMouse(EventType::mouseMoved, at);
    Clock::current().block(clickGap);
    input.postMouse(EventType::leftMouseDown, at);
    Clock::current().block(clickGap);
    input.postMouse(EventType::leftMouseUp, at);
}

void closeMenu(const ax::Element& menu) {
    menu.performAction(ax::action::kCancel);
}

} // namespace vl::SlotMenu
