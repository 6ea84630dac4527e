/*
 * Simulates a player's window as a drawn picture with one real button over the drawn arrow. A
 * click schedules the step on the Clock; the step counts the press, moves the current sound and
 * redraws the plug-in's look. The simulated Logic is held by reference and must outlive the
 * player.
 */
#include "ArrowPlayer.h"

#include "LogicModel.h"
#include "PluginWindows.h"
#include "SimulatedLogic.h"
#include "View.h"
#include "core/Clock.h"

namespace vl::sim {

namespace {
constexpr double textSize = 15;
constexpr double arrowSide = 24;

} // namespace

ArrowPlayer::ArrowPlayer(SimulatedLogic& logic, const QString& strip, Options options)
    : m_logic(logic), m_strip(strip), m_options(std::move(options)) {
    PluginWindows& windows = m_logic.model().pluginWindows();
    // The look is read, changed and set back, so its other fields keep their values.
    PluginLook look = windows.look(m_options.plugin);
    look.size = m_options.frame.size();
    look.header = PluginLook::Header::none;
    windows.setLook(m_options.plugin, look);
    m_window = &windows.open(m_strip, m_options.plugin);
    m_window->frame = m_options.frame;
    View& arrow = m_window->add(ax::role::kButton);
    // With the default options the centre is (240 + 0.8 × 720, 160 + 0.3 × 420) = (816, 286), so
    // the button spans 804 to 828 across and 274 to 298 down.
    arrow.frame =
        QRectF(arrowOnScreen() - QPointF(arrowSide / 2, arrowSide / 2), QSizeF(arrowSide, arrowSide));
    // The move comes once the click is handled, as a player redraws after its event.
    arrow.onClick = [this, alive = m_alive](std::uint64_t) {
        // The scheduled step can outlive the player; its own copy of the flag lets it find out
        // before it touches any member.
        Clock::current().schedule(0, [this, alive] {
            if (!*alive) return;
            // The count goes up first, so dead presses count too: with deadPresses 2, the third
            // press is the first to move.
            if (++m_presses <= m_options.deadPresses || m_options.sounds.isEmpty()) return;
            const int last = int(m_options.sounds.size()) - 1;
            switch (m_options.arrow) {
            case Arrow::advances:
                m_current = std::min(m_current + 1, last);
                break;
            case Arrow::nothing:
                break;
            case Arrow::wraps:
                m_current = m_current == last ? 0 : m_current + 1;
                break;
            }
            redraw();
        });
    };
    redraw();
}

ArrowPlayer::~ArrowPlayer() {
    *m_alive = false;
    m_logic.model().pluginWindows().close(m_strip, m_options.plugin);
}

QPointF ArrowPlayer::arrowOnScreen() const {
    const QRectF f = m_options.frame;
    return {f.left() + m_options.arrowAt.x() * f.width(), f.top() + m_options.arrowAt.y() * f.height()};
}

void ArrowPlayer::redraw() {
    PluginPicture picture;
    picture.background = QColor(34, 36, 40);
    picture.ink = QColor(230, 230, 230);
    // The name's line is centred on the arrow's row.
    const double row = m_options.arrowAt.y() - textSize * 0.6 / m_options.frame.height();
    picture.texts.append(PictureText::at(QStringLiteral("KONTAKT 8"), 0.03, 0.08, 16));
    if (!m_options.sounds.isEmpty())
        picture.texts.append(PictureText::at(m_options.sounds[m_current], 0.3, row, textSize));
    picture.texts.append(PictureText::at(QStringLiteral(">"), m_options.arrowAt.x() - 0.005, row, textSize));
    PluginWindows& windows = m_logic.model().pluginWindows();
    PluginLook look = windows.look(m_options.plugin);
    look.picture = picture;
    windows.setLook(m_options.plugin, look);
    m_logic.model().touch();
}

} // namespace vl::sim
