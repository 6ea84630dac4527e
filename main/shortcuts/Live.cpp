/*
 * Holds panel state in memory and tells listeners when a value really changes. The setters all go
 * through assign, which compares, stores, then emits the value's own signal followed by the
 * general one. Fold state and width are read from the user defaults at construction and written
 * back after a change.
 */
#include "Live.h"

#include "core/Defaults.h"

namespace vl {

namespace {
const QString kCollapsed = QStringLiteral("collapsed");
const QString kPanelWidth = QStringLiteral("panelWidth");
} // namespace

Live::Live(QObject* parent) : QObject(parent) {
    Defaults& defaults = Defaults::current();
    m_collapsed = defaults.boolValue(kCollapsed, false);
    const double stored = defaults.doubleValue(kPanelWidth, 0);
    // A missing or too small width falls back to the default and is not raised to the minimum: 100
    // gives 250, not 180.
    m_width = stored >= minimumWidth ? stored : defaultWidth;
}

// The field is stored before the signals go out, so a directly connected slot already reads the
// new value.
template <typename T> bool Live::assign(T& field, const T& value, void (Live::*signal)()) {
    if (field == value) return false;
    field = value;
    emit(this->*signal)();
    emit changed();
    return true;
}

void Live::setHaystack(const QString& text) {
    assign(m_haystack, text, &Live::haystackChanged);
}
void Live::setDetected(std::optional<QUuid> id) {
    assign(m_detected, id, &Live::detectedChanged);
}
void Live::setManual(std::optional<QUuid> id) {
    assign(m_manual, id, &Live::manualChanged);
}
void Live::setFlashID(std::optional<QUuid> id) {
    assign(m_flashID, id, &Live::flashChanged);
}
void Live::setFlashOK(bool ok) {
    assign(m_flashOK, ok, &Live::flashChanged);
}
void Live::setStatus(const QString& status) {
    assign(m_status, status, &Live::statusChanged);
}

void Live::setCollapsed(bool collapsed) {
    if (assign(m_collapsed, collapsed, &Live::collapsedChanged))
        Defaults::current().setValue(kCollapsed, collapsed);
}

void Live::setWidth(double width) {
    if (assign(m_width, width, &Live::widthChanged)) Defaults::current().setValue(kPanelWidth, width);
}

std::optional<Contexte> Live::currentContext(const QList<Contexte>& contexts) const {
    const std::optional<QUuid> target = m_manual ? m_manual : m_detected;
    // A pinned id hides the detected one even when no context matches it; there is no second try
    // with the detected id.
    if (!target) return std::nullopt;
    for (const Contexte& c : contexts)
        if (c.id == *target && !c.toujours()) return c;
    return std::nullopt;
}

} // namespace vl

#include "moc_Live.cpp"
