#pragma once

#include "KontaktScripting.h"
#include "PluginPictures.h"

#include "input/InProcessInput.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace vl::sim {

class SimulatedLogic;
class View;
class Window;

// Kontakt's plug-in window in the simulated Logic. It draws its logo and the loaded instrument's
// name; a click on the logo opens its main menu, drawn in the window ("Rerun last Lua Script" once
// a script ran, "Run recent Lua script" with a submenu of the recent scripts, "Run Lua Script…");
// Escape closes it. "Run Lua Script…" opens a file dialog: Command-Shift-G brings its go-to field
// (focused), the first Return confirms the typed path and the second runs that script. Scripts run
// through `scripting`. Main thread; the views and the picture follow every change.
class KontaktWindow final : public EventSink {
public:
    struct Options {
        // The logo as drawn ("KONTAKT 8"; other versions draw "KONTAKT PLAYER" or "Kontakt").
        QString logo = QStringLiteral("KONTAKT 8");
        // The menu's three lines as drawn (another language or version uses other words).
        std::array<QString, 3> menu{QStringLiteral("Rerun last Lua Script"),
                                    QStringLiteral("Run recent Lua script"),
                                    QStringLiteral("Run Lua Script…")};
        QString plugin = QStringLiteral("Kontakt 8");
        QRectF frame{200, 150, 760, 480};
    };

    // Opens the window of `plugin` on the strip `strip`; listens to the posted keys.
    KontaktWindow(SimulatedLogic& logic, const QString& strip, Options options);
    KontaktWindow(SimulatedLogic& logic, const QString& strip);
    // Closes its window.
    ~KontaktWindow() override;
    KontaktWindow(const KontaktWindow&) = delete;
    KontaktWindow& operator=(const KontaktWindow&) = delete;

    KontaktScripting scripting;
    // Scripts run from the menu, most recent first.
    QStringList recent;

    Window& window() const { return *m_window; }
    bool menuOpen() const { return m_menu; }
    bool submenuOpen() const { return m_submenu; }
    bool dialogOpen() const { return m_dialog; }
    // Scripts started from the menu or the dialog, run or refused.
    int runs() const { return m_runs; }

    // Draws the picture and places the views again (after a change made from outside).
    void redraw();
    // Opens the main menu, and its submenu of recent scripts, as clicks would (pictures).
    void showMenu(bool submenu);
    // What the window draws now.
    PluginPicture picture() const;

    // Keys reach Logic first, then the window's own menu and dialog while Logic is in front.
    void keyEvent(const KeyEvent& event) override;

private:
    bool key(std::uint16_t code, std::uint64_t flags);
    void runScript(const QString& path);
    void closeDialog();
    // A text of the picture with a view over it that takes clicks.
    View& clickable(const QString& text, double x, double y, double size, PluginPicture& picture);
    // Applies a change once the current event is handled (a view's handler never removes its own
    // view), then redraws.
    void later(std::function<void()> change);

    SimulatedLogic& m_logic;
    QString m_strip;
    Options m_options;
    Window* m_window = nullptr;
    View* m_layer = nullptr;
    View* m_field = nullptr;
    bool m_menu = false;
    bool m_submenu = false;
    bool m_dialog = false;
    QString m_confirmed;
    // The Return that Logic's routing gave the go-to field: not the dialog's own.
    bool m_fieldTookReturn = false;
    // The last script that ran.
    QString m_last;
    int m_runs = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vl::sim
