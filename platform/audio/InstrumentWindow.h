#pragma once

#include "AudioUnitNode.h"
#include "WindowModule.h"

#include <QWidget>

#include <memory>

class QFormLayout;
class QLabel;
class QTimer;

namespace vl {

// The window of a hosted unit: its name and maker, and its parameters read again while it is shown.
// Closing it hides it; the owner sees that through isVisible().
// The window module's window (`WindowModule`); programs with widgets of their own may make it directly.
class InstrumentWindow final : public QWidget, public ShownWindow {
public:
    // Shown at once; nothing when `read` gives no view or the program runs without a display.
    static std::unique_ptr<InstrumentWindow> openReading(WindowModule::ViewReader read, const QString& title);
    static std::unique_ptr<InstrumentWindow> open(std::shared_ptr<AudioUnitNode> node, const QString& title) {
        if (!node) return nullptr;
        return openReading([node] { return node->auAudioUnit().view(); }, title);
    }
    // Whether any such window is open: the waits of the program then serve its events.
    static bool anyOpen();

    ~InstrumentWindow() override;

    bool shown() const override { return isVisible(); }
    // Reads the unit's parameters again.
    void refresh();

private:
    InstrumentWindow(WindowModule::ViewReader read, const QString& title);

    WindowModule::ViewReader m_read;
    QLabel* m_name = nullptr;
    QLabel* m_manufacturer = nullptr;
    QFormLayout* m_parameters = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace vl
