/*
 * Joins the engine, the listener and the floating window for the views, and passes measuring calls
 * to the `MeasureAccess` set by `setMesure`. Until one is set, those calls only leave a message on
 * the engine.
 */
#include "ArtViews.h"

#include "ArticulationsFenetre.h"
#include "DelaisView.h"

#include "delays/Delais.h"
#include "texts/Texts.h"

namespace vl {

ArtViews::ArtViews(Delais& delais, ArtListener& art)
    : m_delais(delais), m_art(art), m_fenetre(std::make_unique<ArticulationsFenetre>(*this)) {}

// Defined here because destroying the window through its `unique_ptr` needs the complete type,
// which the header only declares.
ArtViews::~ArtViews() = default;

void ArtViews::indisponible() {
    m_delais.setMessage(tr("Measuring is not available in this version."));
}

bool ArtViews::measuringInProgress() const {
    return m_mesure && m_mesure->enCours();
}

void ArtViews::startMeasuring() {
    if (m_mesure)
        m_mesure->demarrer();
    else
        indisponible();
}

void ArtViews::associer(const QString& track, const QString& instrument) {
    if (m_mesure)
        m_mesure->associer(track, instrument);
    else
        indisponible();
}

void ArtViews::openLot() {
    if (m_mesure)
        m_mesure->openLot();
    else
        indisponible();
}

QWidget* ArtViews::delaisView(const QString& track, QWidget* parent) {
    return new DelaisView(track, *this, parent);
}

} // namespace vl
