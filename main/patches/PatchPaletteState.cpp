/*
 * Holds the shared choices and announces a setter's change only when the value differs. Without
 * that test, a view that writes back a value from its changed() slot would set off another round.
 */
#include "PatchPaletteState.h"

namespace vl {

void PatchPaletteState::setVendor(std::optional<QString> vendor) {
    if (vendor == m_vendor) return;
    m_vendor = std::move(vendor);
    emit changed();
}

void PatchPaletteState::setBank(std::optional<QString> bank) {
    if (bank == m_bank) return;
    m_bank = std::move(bank);
    emit changed();
}

void PatchPaletteState::setSection(std::optional<QString> section) {
    if (section == m_section) return;
    m_section = std::move(section);
    emit changed();
}

void PatchPaletteState::setPicked(QStringList picked) {
    if (picked == m_picked) return;
    m_picked = std::move(picked);
    emit changed();
}

// Announces the three resets once; the picked paths and the anchor stay.
void PatchPaletteState::resetSelection() {
    if (!m_vendor && !m_bank && !m_section) return;
    m_vendor.reset();
    m_bank.reset();
    m_section.reset();
    emit changed();
}

} // namespace vl

#include "moc_PatchPaletteState.cpp"
