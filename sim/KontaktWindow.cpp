/*
 * Draws a plug-in window with a clickable menu and a file dialog, and runs scripts from them. A
 * few flags hold the state (menu, submenu, dialog); clicks and keys change them inside later(),
 * which then has redraw() rebuild the picture and the views from them. The go-to field works
 * differently: it is shown, confirmed and hidden at once, and it sits outside the layer that
 * redraw() replaces. The window receives keys from construction until destruction.
 */
#include "KontaktWindow.h"

#include "LogicModel.h"
#include "PluginWindows.h"
#include "SimulatedLogic.h"
#include "View.h"
#include "core/Clock.h"
#include "input/Input.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>

#include <memory>

namespace vl::sim {

namespace {
// Heights are fractions of the window's frame: in a frame 480 high, a rowStep of 0.075 puts the
// menu rows 36 apart. itemSize is a font size in pixels.
constexpr double logoY = 0.09;
constexpr double firstItemY = 0.18;
constexpr double rowStep = 0.075;
constexpr double itemSize = 14;

} // namespace

KontaktWindow::KontaktWindow(SimulatedLogic& logic, const QString& strip)
    : KontaktWindow(logic, strip, Options{}) {}

KontaktWindow::KontaktWindow(SimulatedLogic& logic, const QString& strip, Options options)
    : m_logic(logic), m_strip(strip), m_options(std::move(options)) {
    PluginWindows& windows = m_logic.model().pluginWindows();
    // The current look is read first, so that only its size and header are replaced.
    PluginLook look = windows.look(m_options.plugin);
    look.size = m_options.frame.size();
    look.header = PluginLook::Header::none;
    windows.setLook(m_options.plugin, look);
    m_window = &windows.open(m_strip, m_options.plugin);
    m_window->frame = m_options.frame;
    InProcessInput::current().addSink(this);
    redraw();
}

KontaktWindow::~KontaktWindow() {
    // Changes still queued on the clock share m_alive; once it is false they return before they
    // touch the destroyed window.
    InProcessInput::current().removeSink(this);
    *m_alive = false;
    m_logic.model().pluginWindows().close(m_strip, m_options.plugin);
}

// x and y are fractions of the frame. With the default frame, the logo at 0.03 and 0.09 gets a
// view that starts at 200 + 22.8 - 2 = 220.8 across and 150 + 43.2 - 2 = 191.2 down, a margin of 2
// around the text.
View& KontaktWindow::clickable(const QString& text, double x, double y, double size, PluginPicture& picture) {
    picture.texts.append(PictureText::at(text, x, y, size));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(int(size));
    const QFontMetricsF metrics(font);
    const QRectF f = m_window->frame;
    View& v = m_layer->add(ax::role::kStaticText, text);
    v.frame = QRectF(f.left() + x * f.width() - 2, f.top() + y * f.height() - 2,
                     metrics.horizontalAdvance(text) + 4, metrics.height() + 4);
    return v;
}

void KontaktWindow::later(std::function<void()> change) {
    // The shared flag is captured by value, so it can still be read after the window is gone.
    Clock::current().schedule(0, [alive = m_alive, this, change = std::move(change)] {
        if (!*alive) return;
        change();
        redraw();
    });
}

void KontaktWindow::redraw() {
    std::lock_guard guard(m_logic.model().mutex());
    // Views from the previous drawing go with the old layer, so no reference to them may be kept
    // across a redraw.
    if (m_layer) m_window->remove(m_layer);
    m_layer = &m_window->add(ax::role::kGroup);
    m_layer->frame = m_window->frame;
    PluginPicture picture;
    picture.background = QColor(40, 42, 46);
    picture.ink = QColor(235, 235, 235);

    View& logo = clickable(m_options.logo, 0.03, logoY, 18, picture);
    logo.onClick = [this](std::uint64_t) {
        later([this] {
            // Tested when the change runs, not at the click: the menu does not open over the
            // dialog.
            if (!m_dialog) m_menu = true;
        });
    };
    if (scripting.instrument)
        picture.texts.append(PictureText::at(scripting.instrument->name, 0.42, logoY, 16));

    if (m_menu) {
        // Rows move down by one when the rerun line is present: 0.18, 0.255 and 0.33 with it, 0.18
        // and 0.255 without.
        double y = firstItemY;
        if (!m_last.isEmpty()) {
            View& rerun = clickable(m_options.menu[0], 0.03, y, itemSize, picture);
            rerun.onClick = [this](std::uint64_t) {
                later([this] {
                    m_menu = m_submenu = false;
                    runScript(m_last);
                });
            };
            y += rowStep;
        }
        View& runRecent = clickable(m_options.menu[1], 0.03, y, itemSize, picture);
        runRecent.onClick = [this](std::uint64_t) { later([this] { m_submenu = true; }); };
        if (m_submenu) {
            for (qsizetype i = 0; i < recent.size(); ++i) {
                // A copy, because runScript() reorders the recent list.
                const QString path = recent[i];
                // The first entry is level with the line that opened the submenu, since y has not
                // moved on yet.
                View& entry =
                    clickable(QFileInfo(path).fileName(), 0.45, y + double(i) * rowStep, itemSize, picture);
                entry.onClick = [this, path](std::uint64_t) {
                    later([this, path] {
                        m_menu = m_submenu = false;
                        runScript(path);
                    });
                };
            }
        }
        y += rowStep;
        View& run = clickable(m_options.menu[2], 0.03, y, itemSize, picture);
        run.onClick = [this](std::uint64_t) {
            later([this] {
                m_menu = m_submenu = false;
                m_dialog = true;
                // A path confirmed in an earlier dialog must not be run by this one.
                m_confirmed.clear();
            });
        };
    }
    if (m_dialog) picture.texts.append(PictureText::at(QStringLiteral("Open"), 0.45, 0.5, itemSize));

    PluginWindows& windows = m_logic.model().pluginWindows();
    // Reads the look again and replaces only the picture, which keeps the size and header set by
    // the constructor.
    PluginLook look = windows.look(m_options.plugin);
    look.picture = picture;
    windows.setLook(m_options.plugin, look);
    m_logic.model().touch();
}

void KontaktWindow::keyEvent(const KeyEvent& event) {
    if (!event.down || event.pid || !m_logic.application().isActive()) return;
    key(event.keyCode, event.flags);
}

void KontaktWindow::showMenu(bool submenu) {
    m_menu = true;
    m_submenu = submenu;
    redraw();
}

PluginPicture KontaktWindow::picture() const {
    return m_logic.model().pluginWindows().look(m_options.plugin).picture;
}

// Returns true when the key was used. Escape closes the dialog before the menu; the other keys
// count only while the dialog is open.
bool KontaktWindow::key(std::uint16_t code, std::uint64_t flags) {
    const std::uint64_t mods = flags & EventFlags::keyMask;
    if (code == KeyCode::escape) {
        if (m_dialog) {
            later([this] { closeDialog(); });
            return true;
        }
        if (m_menu) {
            later([this] { m_menu = m_submenu = false; });
            return true;
        }
        return false;
    }
    if (!m_dialog) return false;
    // The modifiers must match exactly, so a further one within keyMask makes the shortcut fail.
    if (code == 5 && mods == (EventFlags::command | EventFlags::shift)) {
        std::lock_guard guard(m_logic.model().mutex());
        // Created on first use and added to the window itself, so it survives redraws; afterwards
        // it is only hidden and shown.
        if (!m_field) {
            m_field = &m_window->add(ax::role::kTextField);
            m_field->frame = QRectF(m_window->frame.left() + 200, m_window->frame.top() + 300, 300, 22);
            m_field->onConfirm = [this] {
                // The field is already hidden when key() sees this same Return. Without the flag,
                // that one key press would also pass the dialog's test below and run the script.
                m_fieldTookReturn = true;
                m_confirmed = m_field->text();
                m_field->hidden = true;
                m_logic.model().focus().set(nullptr);
            };
        }
        m_field->hidden = false;
        m_field->value = QString();
        m_logic.model().focus().set(m_field);
        return true;
    }
    if (code == KeyCode::returnKey && m_fieldTookReturn) {
        m_fieldTookReturn = false;
        return true;
    }
    const bool fieldShown = m_field && !m_field->hidden;
    if (code == KeyCode::returnKey && !fieldShown) {
        // Copied before closeDialog() clears it. An empty path closes the dialog and runs nothing.
        const QString path = m_confirmed;
        later([this, path] {
            closeDialog();
            if (!path.isEmpty()) runScript(path);
        });
        return true;
    }
    return false;
}

void KontaktWindow::closeDialog() {
    m_dialog = false;
    m_confirmed.clear();
    if (m_field) {
        m_field->hidden = true;
        // Focus is released only if the field holds it, so that another view keeps its own.
        if (m_logic.model().focus().view() == m_field) m_logic.model().focus().set(nullptr);
    }
}

void KontaktWindow::runScript(const QString& path) {
    ++m_runs;
    // A refused script is counted in m_runs but leaves the rerun line and the recent list as they
    // were. After a successful run of b, a list of a, b, c becomes b, a, c.
    if (!scripting.run(path)) return;
    m_last = path;
    recent.removeAll(path);
    recent.prepend(path);
}

} // namespace vl::sim
