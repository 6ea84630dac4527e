#pragma once

#include "PluginPictures.h"
#include "View.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace vl::sim {

class LogicModel;

// How one plug-in's window looks and behaves.
struct PluginLook {
    // What the window's header offers to change its size: Logic's size pop-up ("100%"), a view
    // menu button ("View") whose menu holds the sizes, or nothing (another maker's plug-in).
    enum class Header { sizePopUp, viewMenu, none };
    Header header = Header::sizePopUp;
    // The view menu lists sizes beside its other items.
    bool viewMenuSizes = true;
    // The size menu opens as a child of the application rather than of the control.
    bool menuUnderApplication = false;
    // "AXCancel" leaves the menu open; only Escape sent to Logic closes it.
    bool stuckMenu = false;
    // Seconds on the clock between the press on Open and the window.
    double openDelay = 0;
    // How the window opens: by the strip's Open button (and by the key K), only by the key K
    // (the button does nothing), or never.
    enum class Opening { button, keyOnly, never };
    Opening opening = Opening::button;
    // Kontakt's browser panel: a "Close Browser" button that closes it.
    bool browser = false;
    // The window at 100 %.
    QSizeF size{600, 400};
    // The window's title when it is not the strip's name (the instrument's own name, say).
    QString title = {};
    // What the window shows, for the screen capture.
    PluginPicture picture = {};
};

// Logic's plug-in windows: a press on a slot's Open button shows or hides the window of that
// plug-in on that strip; the window is titled with the strip's name, has a close button and a
// header whose size control opens a menu of sizes; a chosen size resizes the window.
// Menus left open are closed by "AXCancel" (unless stuck) or by Escape.
// Every member takes the model's lock.
class PluginWindows {
public:
    static inline const QString kindPrefix = QStringLiteral("plugin:");

    explicit PluginWindows(LogicModel& model);

    void setLook(const QString& plugin, const PluginLook& look);
    PluginLook look(const QString& plugin) const;

    // The Open button: closes the window when it is open, else opens it after the look's delay.
    void toggle(const QString& strip, const QString& plugin);
    // The key K: opens the window of the inspected track's instrument at once (unless its look
    // never opens). False when there is nothing to open.
    bool keyK();
    // How often "Close Browser" was pressed.
    int browsersClosed() const { return m_browsersClosed; }
    // Opens the window at once (as the user does by hand), or brings it forward.
    Window& open(const QString& strip, const QString& plugin);
    void close(const QString& strip, const QString& plugin);
    Window* window(const QString& strip, const QString& plugin) const;
    // The open plug-in windows, front to back.
    QList<Window*> windows() const;
    // The size a window shows, in percent.
    int percent(const QString& strip, const QString& plugin) const;

    // Menus opened as children of the application.
    const std::vector<std::unique_ptr<View>>& applicationMenus() const { return m_appMenus; }
    // A context menu of Logic's own shown at the application level (Escape closes it too).
    void addApplicationMenu(std::unique_ptr<View> menu);
    void removeApplicationMenu(ax::NodeId id);
    // Open menus, wherever they hang.
    int openMenus() const;
    // Escape reached Logic: every open menu closes. True when one was open.
    bool escape();

private:
    struct Shown {
        QString strip;
        QString plugin;
        ax::NodeId window = 0;
        ax::NodeId control = 0;
        ax::NodeId menu = 0;
        bool menuOnApplication = false;
        int percent = 100;
    };
    QString kindOf(const QString& strip, const QString& plugin) const;
    Shown* shown(const QString& strip, const QString& plugin);
    void build(Window& window, Shown& shown);
    void openMenu(Shown& shown);
    void closeMenu(Shown& shown);
    void choose(Shown& shown, int percent);
    QString percentText(int percent) const;

    LogicModel& m_model;
    QHash<QString, PluginLook> m_looks;
    QList<Shown> m_shown;
    QList<QString> m_pending;
    std::vector<std::unique_ptr<View>> m_appMenus;
    int m_browsersClosed = 0;
};

} // namespace vl::sim
