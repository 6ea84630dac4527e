/*
 * Moves plug-in windows into rows on the screen and keeps the spot where those rows begin. The
 * spot lives in the user defaults: rememberSpot writes it, forgetSpot removes it and anchor reads
 * it back for each layout, so nothing is cached here. The first tile picks a start and an area and
 * hands both to the second, which sets the positions; sizes are read and left as they are.
 */
#include "PluginPlacement.h"

#include "ax/Attributes.h"
#include "core/Defaults.h"
#include "logic/LogicAX.h"
#include "logic/PluginOpener.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace vl::PluginOpener {

namespace {
using namespace vl::ax::attr;

const QString kAnchorX = QStringLiteral("pluginAnchorX");
const QString kAnchorY = QStringLiteral("pluginAnchorY");
constexpr double gap = 10;

double number(const QVariant& value) {
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

QSizeF sizeOf(const ax::Element& window) {
    // An unreadable size gives QSizeF(), which is -1 by -1 rather than 0 by 0; the size test in
    // rememberSpot then rejects the window.
    return LogicAX::attr(window, kSize).toSize().value_or(QSizeF());
}
} // namespace

QList<ax::Element> windows(const ax::Element& app) {
    return LogicAX::attr(app, kWindows).toElements().value_or(QList<ax::Element>{});
}

QList<OwnWindow> ownWindows() {
    const auto own = std::int32_t(QCoreApplication::applicationPid());
    QList<OwnWindow> out;
    for (const WindowInfo& w : Workspace::current().windowList(false))
        if (w.ownerPid == own) out.append({w.bounds, w.onScreen, w.alpha, w.layer > 0});
    return out;
}

QList<QRectF> axScreens() {
    // The workspace's screens are already in top-left coordinates, the first screen's corner at
    // the origin.
    QList<QRectF> out;
    for (const Screen& screen : Workspace::current().screens())
        out.append(screen.visibleFrame);
    return out;
}

std::optional<QPointF> anchor() {
    const Defaults& defaults = Defaults::current();
    if (!defaults.contains(kAnchorX)) return std::nullopt;
    return QPointF(number(defaults.value(kAnchorX)), number(defaults.value(kAnchorY)));
}

void tile(const QList<ax::Element>& windows, const QRectF& logicWindow) {
    QPointF start(logicWindow.left() + 20, logicWindow.top() + 70);
    QRectF area = logicWindow;
    if (const auto spot = anchor()) {
        start = *spot;
        // The 2 pt margin accepts a spot just outside a visible frame. When no screen holds the
        // spot, the rows still start there but wrap at the right edge of Logic's window.
        for (const QRectF& screen : axScreens())
            if (screen.adjusted(-2, -2, 2, 2).contains(start)) {
                area = screen;
                break;
            }
    }
    tile(windows, area, start);
}

void tile(const QList<ax::Element>& windows, const QRectF& area, QPointF start) {
    double x = start.x(), y = start.y(), rowHeight = 0;
    for (const ax::Element& window : windows) {
        const QSizeF size = sizeOf(window);
        // With a start at x = 20, a right edge of 1000 and two windows 500 wide and 300 tall, the
        // first ends at 520; the second would reach 1030, past 990, so it goes back to x = 20, 310
        // lower.
        if (x + size.width() > area.right() - gap && x > start.x()) {
            y += rowHeight + gap;
            rowHeight = 0;
            x = start.x();
        }
        window.setAttributeValue(kPosition, QPointF(x, y));
        x += size.width() + gap;
        rowHeight = std::max(rowHeight, size.height());
    }
}

QString rememberSpot() {
    const auto logic = LogicAX::app();
    if (!logic) return QStringLiteral("Logic n'est pas ouvert.");
    const ax::Element app = ax::Element::application(logic->processIdentifier());
    const ax::Element main = LogicAX::el(LogicAX::attr(app, kMainWindow));
    for (const ax::Element& window : windows(app)) {
        // Logic's main window can be in the same list and would pass the size test below.
        if (main && window == main) continue;
        const QSizeF size = sizeOf(window);
        if (size.width() <= 100 || size.height() <= 80) continue;
        const QRectF f = frame(window);
        Defaults& defaults = Defaults::current();
        defaults.setValue(kAnchorX, f.left());
        defaults.setValue(kAnchorY, f.top());
        return QStringLiteral("✓ Emplacement mémorisé (« ") + LogicAX::str(window, kTitle) +
               QStringLiteral(" »). Les plugins s'ouvriront à partir de là.");
    }
    return QStringLiteral("Ouvrez un plugin et placez sa fenêtre où vous voulez, puis recommencez.");
}

QString forgetSpot() {
    Defaults& defaults = Defaults::current();
    defaults.remove(kAnchorX);
    defaults.remove(kAnchorY);
    return QStringLiteral("✓ Les plugins se rangeront de nouveau en haut à gauche de la fenêtre de Logic.");
}

} // namespace vl::PluginOpener
