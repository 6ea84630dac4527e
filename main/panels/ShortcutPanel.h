#pragma once

#include "Debounce.h"
#include "PanelView.h"
#include "desktop/FloatingPanel.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <memory>

namespace vl {

class Live;
class Store;
struct Raccourci;

// The floating shortcut panel: built once at launch, kept exactly as large as its content while
// the content changes (measured on an off-screen copy, changes coalesced over 20 ms on the
// clock), its position remembered under "panelX" and "panelTop" (platform coordinates). The main
// loop shows and hides it. Main thread.
class ShortcutPanel final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const Raccourci&)> onRun;
        std::function<void()> onEdit;
        // The remember-position button's sentence; unset: the button does nothing.
        std::function<QString()> rememberSpot;
    };

    ShortcutPanel(Store& store, Live& live, Hooks hooks, QObject* parent = nullptr);
    ~ShortcutPanel() override;

    // Creates the panel, its content and the measuring copy, and places the panel at its saved
    // position (or the top right of the main screen). Once; the panel is not shown.
    void buildPanel();

    FloatingPanel* panel() const { return m_panel; }
    PanelView* host() const { return m_host; }

    // Measures the content at `Live::width` and fits the panel to it.
    void refit();
    // Fits the panel to a content size, keeping its left and top edges.
    void fit(QSizeF size);
    // Stores the panel's left and top edges.
    void panelMoved();

    // A window that is not visible or not on the active space must be brought to the front.
    static bool needsFront(const FloatingPanel* window);

    // Measurements made so far.
    int measurements() const { return m_measurements; }

    static constexpr double debounceDelay = 0.02;

private:
    Store& m_store;
    Live& m_live;
    Hooks m_hooks;
    QPointer<FloatingPanel> m_panel;
    QPointer<PanelView> m_host;
    std::unique_ptr<PanelView> m_measure;
    Debounce m_refit;
    int m_measurements = 0;
};

} // namespace vl
