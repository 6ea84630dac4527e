/*
 * Holds the rename's step text and busy state, signals their changes, and owns the floating panel
 * that displays the rename. The panel is built on first showing and then reused.
 */
#include "RenommageLogic.h"

#include "RenommageLogicVue.h"
#include "desktop/FloatingPanel.h"
#include "desktop/ScreenSpace.h"

namespace vl {

namespace {} // namespace

RenommageLogic::RenommageLogic(QObject* parent) : QObject(parent) {}

RenommageLogic::~RenommageLogic() = default;

void RenommageLogic::setEtape(const QString& etape) {
    if (etape == m_etape) return;
    // Set before the signal, so that a slot reading it sees the new step.
    m_etape = etape;
    emit etapeChanged();
}

void RenommageLogic::setOccupe(bool occupe) {
    if (occupe == m_occupe) return;
    m_occupe = occupe;
    emit occupeChanged();
}

Task<void> RenommageLogic::pause(double secondes) {
    co_await sleep(secondes);
}

void RenommageLogic::montrerPanneau() {
    if (!m_panneau) {
        m_panneau = std::make_unique<FloatingPanel>();
        m_panneau->setContent(new RenommageLogicVue(*this));
        m_panneau->setFrame(QRectF(0, 0, RenommageLogicVue::kWidth, RenommageLogicVue::kHeight));
    }
    // Centred again at each showing on the first listed screen; with no screen the panel keeps its
    // last frame.
    const QList<Screen> ecrans = ScreenSpace::screens();
    if (!ecrans.isEmpty()) {
        const QRectF visible = ecrans.first().visibleFrame;
        QRectF cadre = m_panneau->frame();
        cadre.moveTo(visible.center().x() - cadre.width() / 2, visible.center().y() - cadre.height() / 2);
        m_panneau->setFrame(cadre);
    }
    m_panneau->orderFront();
}

void RenommageLogic::hidePanel() {
    if (m_panneau) m_panneau->orderOut();
}

} // namespace vl

#include "moc_RenommageLogic.cpp"
