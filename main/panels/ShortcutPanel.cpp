/*
 * Keeps a floating window the size of its shortcut list. Store and Live signals and the host
 * view's resize callback all trigger one debounce, which runs refit(); that measures a second
 * PanelView and hands the size to fit(), which sets the window frame before the host's geometry.
 * buildPanel() has to come first, since refit(), fit() and panelMoved() return early while their
 * widgets are missing.
 */
#include "ShortcutPanel.h"

#include "PanelGeometry.h"
#include "PanelView.h"
#include "ScreenAreas.h"
#include "core/Defaults.h"
#include "desktop/FloatingPanel.h"
#include "shortcuts/Live.h"
#include "shortcuts/Store.h"

#include <cmath>

namespace vl {

namespace {

// Returns nullopt for a missing, non-numeric or non-finite value. The isfinite test matters
// because text such as "nan" converts to a double without an error.
std::optional<double> savedNumber(const QString& key) {
    const QVariant v = Defaults::current().value(key);
    if (!v.isValid()) return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

} // namespace

ShortcutPanel::ShortcutPanel(Store& store, Live& live, Hooks hooks, QObject* parent)
    : QObject(parent), m_store(store), m_live(live), m_hooks(std::move(hooks)),
      m_refit(debounceDelay, [this] { refit(); }) {}

ShortcutPanel::~ShortcutPanel() {
    // Cancelled first, so a pending refit cannot call into this object while it is being
    // destroyed.
    m_refit.cancel();
    delete m_panel;
}

void ShortcutPanel::buildPanel() {
    if (m_panel) return;
    PanelView::Callbacks callbacks;
    callbacks.onRun = [this](const Raccourci& item) {
        if (m_hooks.onRun) m_hooks.onRun(item);
    };
    callbacks.onEdit = [this] {
        if (m_hooks.onEdit) m_hooks.onEdit();
    };
    callbacks.rememberSpot = m_hooks.rememberSpot;
    callbacks.onResize = [this](QSizeF) { m_refit.trigger(); };

    m_panel = new FloatingPanel;
    m_panel->setObjectName(QStringLiteral("shortcutPanel"));
    m_panel->setWindowTitle(QStringLiteral("VelmorTarnly"));
    m_host = new PanelView(m_store, m_live, callbacks);
    m_panel->setContent(m_host);
    // The copy gets empty callbacks: a resize during measuring must not trigger the next refit.
    m_measure = std::make_unique<PanelView>(m_store, m_live, PanelView::Callbacks{});

    connect(&m_store, &Store::contextsChanged, this, [this] { m_refit.trigger(); });
    connect(&m_live, &Live::changed, this, [this] { m_refit.trigger(); });

    const QRectF frame = PanelGeometry::initialPanelFrame(
        savedNumber(QStringLiteral("panelX")), savedNumber(QStringLiteral("panelTop")), screenAreas());
    m_panel->setFrame(frame);
    // Connected after the first setFrame(), so the initial placement is not written back as a
    // user's move.
    connect(m_panel, &FloatingPanel::moved, this, &ShortcutPanel::panelMoved);
}

void ShortcutPanel::refit() {
    if (!m_measure) return;
    ++m_measurements;
    const double width = m_live.width();
    const double height = std::min(5000, m_measure->measuredHeight(int(width)));
    fit(QSizeF(width, std::ceil(height)));
}

void ShortcutPanel::fit(QSizeF size) {
    if (!m_panel) return;
    const PanelGeometry::Fit f = PanelGeometry::fit(m_panel->frame(), size);
    if (f.ignored) return;
    if (f.frameChanged) m_panel->setFrame(f.frame);
    if (m_host) m_host->setGeometry(0, 0, int(size.width()), int(size.height()));
}

void ShortcutPanel::panelMoved() {
    if (!m_panel) return;
    const QRectF frame = m_panel->frame();
    Defaults& defaults = Defaults::current();
    defaults.setValue(QStringLiteral("panelX"), frame.x());
    // The top edge is stored because fit() holds it still while the height changes; the lower edge
    // would depend on the content at that moment.
    defaults.setValue(QStringLiteral("panelTop"), PanelGeometry::maxY(frame));
}

// A null window gives false, as there is nothing to bring forward.
bool ShortcutPanel::needsFront(const FloatingPanel* window) {
    return window && !window->onActiveSpace();
}

} // namespace vl

#include "moc_ShortcutPanel.cpp"
