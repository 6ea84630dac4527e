#pragma once

#include "AudioUnitNode.h"

#include <QWidget>

#include <memory>

class QFormLayout;
class QLabel;
class QTimer;

namespace vl {

// The window of a hosted unit: its name and maker, and its parameters read again while it is shown.
// Closing it hides it; the owner sees that through isVisible().
class InstrumentWindow final : public QWidget {
public:
    // Shown at once; nothing when the unit has no window or the program runs without a display.
    static std::unique_ptr<InstrumentWindow> open(std::shared_ptr<AudioUnitNode> node, const QString& title);
    // Whether the program can show windows (a GUI application runs).
    static bool displayAvailable();
    // Whether any such window is open: the waits of the program then serve its events.
    static bool anyOpen();

    ~InstrumentWindow() override;

    // Reads the unit's parameters again.
    void refresh();

private:
    InstrumentWindow(std::shared_ptr<AudioUnitNode> node, const QString& title);

    std::shared_ptr<AudioUnitNode> m_node;
    QLabel* m_name = nullptr;
    QLabel* m_manufacturer = nullptr;
    QFormLayout* m_parameters = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace vl
