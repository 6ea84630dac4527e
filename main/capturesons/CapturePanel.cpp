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
std::unique_ptr<FloatingPanel>& held() {
    static auto* panel = new std::unique_ptr<FloatingPanel>;
    return *panel;
}
} // namespace

QPointF placement(const QSizeF& panel, const Screen& screen, const std::optional<QRectF>& instrument) {
    const QRectF& v = screen.visibleFrame;
    const double w = panel.width();
    const double h = panel.height();
    if (!instrument) return {v.center().x() - w / 2, v.top() + 30};
    // `v` is in platform coordinates: top() is its lowest edge, bottom() its highest.
    const double hauteurEcran = screen.frame.height();
    double x = std::max(v.left() + 10, instrument->center().x() - w / 2);
    x = std::min(v.right() - w - 10, x);
    double y = (hauteurEcran - instrument->top()) + 12;
    if (y + h > v.bottom()) y = std::max(v.top() + 10, (hauteurEcran - instrument->bottom()) - h - 12);
    return {x, y};
}

void montrerPanneau() {
    std::unique_ptr<FloatingPanel>& panel = held();
    if (!panel) {
        panel = std::make_unique<FloatingPanel>();
        panel->setContent(new CaptureSonsVue(CaptureSons::shared()));
        panel->setFrame(QRectF(0, 0, CaptureSonsVue::largeur, CaptureSonsVue::hauteur));
    }
    const QList<Screen> ecrans = ScreenSpace::screens();
    if (!ecrans.isEmpty()) {
        std::optional<QRectF> instrument;
        if (CaptureSons::shared().consigne()) instrument = KontaktLecture::cadreLaisse();
        QRectF cadre = panel->frame();
        cadre.moveTo(placement(cadre.size(), ecrans.first(), instrument));
        panel->setFrame(cadre);
    }
    panel->orderFront();
}

void cacher() {
    if (held()) held()->orderOut();
}

FloatingPanel* panneau() {
    return held().get();
}

void alerte(const QString& titre, const QString& texte) {
    KontaktLecture::vider();
    Alerts::run(Alert{titre, texte, {QStringLiteral("OK")}});
}

} // namespace vl::CapturePanel
