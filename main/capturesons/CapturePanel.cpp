/*
 * Keeps one floating panel for the current capture controller and decides where it stands on the
 * first screen. Showing it builds or rebuilds the panel when the controller has changed, then
 * places it and brings it to the front; hiding leaves it built for the next showing. The shared
 * state is one `Held`, emptied when its controller is destroyed.
 */
#include "CapturePanel.h"

#include "CaptureSons.h"
#include "CaptureSonsVue.h"
#include "desktop/Alerts.h"
#include "desktop/FloatingPanel.h"
#include "desktop/ScreenSpace.h"
#include "logic/KontaktLecture.h"
#include "recognition/LireNom.h"

#include <algorithm>
#include <memory>

namespace vl::CapturePanel {

namespace {
// The panel and the controller its view shows; it goes with that controller.
struct Held {
    std::unique_ptr<FloatingPanel> panel;
    const CaptureSons* controller = nullptr;
};

// The holder is allocated once and never deleted, so no panel is destroyed during static
// destruction at exit.
Held& held() {
    static auto* h = new Held;
    return *h;
}
} // namespace

QPointF placement(const QSizeF& panel, const Screen& screen, const std::optional<QRectF>& instrument) {
    const QRectF& v = screen.visibleFrame;
    const double w = panel.width();
    const double h = panel.height();
    if (!instrument) return {v.center().x() - w / 2, v.top() + 30};
    // `v` is in platform coordinates: top() is its lowest edge, bottom() its highest.
    const double screenHeight = screen.frame.height();
    double x = std::max(v.left() + 10, instrument->center().x() - w / 2);
    x = std::min(v.right() - w - 10, x);
    // The instrument's frame counts y downwards, so it is flipped with the screen height. On a
    // screen 1000 high, a window from 300 to 600 gives y = 712; a panel 300 high would end at
    // 1012, above a visible limit of 975, and goes below at 1000 - 600 - 300 - 12 = 88.
    double y = (screenHeight - instrument->top()) + 12;
    if (y + h > v.bottom()) y = std::max(v.top() + 10, (screenHeight - instrument->bottom()) - h - 12);
    return {x, y};
}

void montrerPanneau() {
    CaptureSons& c = CaptureSons::current();
    std::unique_ptr<FloatingPanel>& panel = held().panel;
    if (!panel || held().controller != &c) {
        panel = std::make_unique<FloatingPanel>();
        panel->setContent(new CaptureSonsVue(c));
        panel->setFrame(QRectF(0, 0, CaptureSonsVue::kWidth, CaptureSonsVue::kHeight));
        held().controller = &c;
        // The old address is compared, never dereferenced: if the panel now belongs to another
        // controller, the end of the old one must leave it alone.
        QObject::connect(&c, &QObject::destroyed, &c, [gone = &c] {
            if (held().controller != gone) return;
            held().panel.reset();
            held().controller = nullptr;
        });
    }
    const QList<Screen> ecrans = ScreenSpace::screens();
    if (!ecrans.isEmpty()) {
        std::optional<QRectF> instrument;
        if (c.consigne()) instrument = KontaktLecture::cadreLaisse();
        QRectF cadre = panel->frame();
        cadre.moveTo(placement(cadre.size(), ecrans.first(), instrument));
        panel->setFrame(cadre);
    }
    panel->orderFront();
}

void hide() {
    if (held().panel) held().panel->orderOut();
}

FloatingPanel* panneau() {
    return held().panel.get();
}

void alerte(const QString& titre, const QString& texte) {
    KontaktLecture::vider();
    Alerts::run(Alert{titre, texte, {QStringLiteral("OK")}});
}

} // namespace vl::CapturePanel
