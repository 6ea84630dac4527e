/*
 * Puts one card in a fixed-size translucent widget and wires it both ways to the engine: its
 * button calls `arreter`, and `etapeChanged` makes it read `etape` again.
 */
#include "RenommageLogicVue.h"

#include "RenommageLogic.h"
#include "texts/Texts.h"
#include "widgets/DoNotTouchCard.h"

#include <QVBoxLayout>

namespace vl {

RenommageLogicVue::RenommageLogicVue(RenommageLogic& r, QWidget* parent) : QWidget(parent), m_r(r) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    m_card = new DoNotTouchCard(vl::tr("VelmorTarnly is renaming the tracks in Logic."),
                                [this] { m_r.arreter(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);
    connect(&m_r, &RenommageLogic::etapeChanged, this, [this] { m_card->setStep(m_r.etape()); });
    // The signal only tells of later changes, so a step set before this widget existed is read
    // here.
    m_card->setStep(m_r.etape());
}

QString RenommageLogicVue::displayedStep() const {
    return m_card->shownStep();
}

} // namespace vl

#include "moc_RenommageLogicVue.cpp"
