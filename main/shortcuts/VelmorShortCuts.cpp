/*
 * Builds the engine's parts in the header's declaration order, so that the store and the live
 * state exist before the parts that receive them; only the confirmation hook gets its fallback
 * here.
 */
#include "VelmorShortCuts.h"

#include "AlerteNettoyage.h"

namespace vl {

VelmorShortCuts::VelmorShortCuts(Hooks hooks, QObject* parent)
    : QObject(parent), m_nettoyage(hooks.confirmer ? std::move(hooks.confirmer)
                                                   : Nettoyage::Confirmation(AlerteNettoyage::demander)),
      m_runner(m_live, m_nettoyage, std::move(hooks.openAll)),
      m_defaults(m_store, std::move(hooks.isOrwenSetup)), m_detection(m_store, m_live, m_defaults) {}

} // namespace vl

#include "moc_VelmorShortCuts.cpp"
