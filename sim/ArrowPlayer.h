#pragma once

#include "PluginPictures.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

namespace vl::sim {

class SimulatedLogic;
class Window;

// A sample player stepped through with its own "next sound" arrow: its window draws the current
// sound on the arrow's row and the arrow itself; a click inside the arrow moves to the next sound
// (by `Arrow`). Main thread.
class ArrowPlayer {
public:
    enum class Arrow {
        advances, // to the next sound, staying on the last
        nothing,  // the press does nothing
        wraps,    // from the last sound back to the first
    };
    struct Options {
        QString plugin = QStringLiteral("Kontakt 8");
        QRectF frame{240, 160, 720, 420};
        // A name may come twice in a row.
        QStringList sounds;
        Arrow arrow = Arrow::advances;
        // The arrow's centre in window fractions from the top left.
        QPointF arrowAt{0.8, 0.3};
        // The first presses do nothing, as while the player is still loading its sound.
        int deadPresses = 0;
    };

    ArrowPlayer(SimulatedLogic& logic, const QString& strip, Options options);
    // Closes its window.
    ~ArrowPlayer();
    ArrowPlayer(const ArrowPlayer&) = delete;
    ArrowPlayer& operator=(const ArrowPlayer&) = delete;

    Window& window() const { return *m_window; }
    int current() const { return m_current; }
    // The arrow's centre on screen (origin top left).
    QPointF arrowOnScreen() const;
    // Presses on the arrow so far, whether or not they moved the sound.
    int presses() const { return m_presses; }

private:
    void redraw();

    SimulatedLogic& m_logic;
    QString m_strip;
    Options m_options;
    Window* m_window = nullptr;
    int m_current = 0;
    int m_presses = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vl::sim
