/*
 * Holds the shell's four on/off switches and mirrors them in the user defaults. The constructor
 * fills the fields directly, which keeps loading free of writes and signals, while the setters all
 * go through assign().
 */
#include "ShellSwitches.h"

#include "core/Defaults.h"

namespace vl {

namespace {
const QString kHiddenByUser = QStringLiteral("hiddenByUser");
const QString kRackOn = QStringLiteral("rackOn");
const QString kLibraryOn = QStringLiteral("libraryOn");
const QString kPinned = QStringLiteral("pinned");
} // namespace

ShellSwitches::ShellSwitches(QObject* parent) : QObject(parent) {
    const Defaults& d = Defaults::current();
    m_hiddenByUser = d.boolValue(kHiddenByUser);
    m_libraryOn = d.boolValue(kLibraryOn);
    // Absent means on; a stored value is read as it is.
    m_pinned = d.boolValue(kPinned, true);
    m_rackOn = d.boolValue(kRackOn, true);
}

// Field and stored value are both updated before the signals, so a slot sees the new state either
// way. Setting the value already held stops at the first test, which also ends a loop of slots
// that set the switch back to the same value.
void ShellSwitches::assign(bool& field, bool value, const QString& key, void (ShellSwitches::*signal)()) {
    if (field == value) return;
    field = value;
    Defaults::current().setValue(key, value);
    emit(this->*signal)();
    emit changed();
}

void ShellSwitches::setHiddenByUser(bool hidden) {
    assign(m_hiddenByUser, hidden, kHiddenByUser, &ShellSwitches::hiddenByUserChanged);
}
void ShellSwitches::setRackOn(bool on) {
    assign(m_rackOn, on, kRackOn, &ShellSwitches::rackOnChanged);
}
void ShellSwitches::setLibraryOn(bool on) {
    assign(m_libraryOn, on, kLibraryOn, &ShellSwitches::libraryOnChanged);
}
void ShellSwitches::setPinned(bool pinned) {
    assign(m_pinned, pinned, kPinned, &ShellSwitches::pinnedChanged);
}

} // namespace vl

#include "moc_ShellSwitches.cpp"
