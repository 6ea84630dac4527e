#pragma once

#include "View.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

namespace vl::sim {

class LogicModel;

// Logic's windows, front to back: opening a window of a kind (or bringing it forward), closing,
// raising and minimising them, their titles, and finding a view by id or under a point.
// A window's content is built by the class of its concern (the main window, a dialog, the Mixer's
// strips); a kind without one gets an empty content area.
// Every member is called with the model's lock held or takes it.
class WindowStack {
public:
    explicit WindowStack(LogicModel& model);

    const std::vector<std::unique_ptr<Window>>& all() const { return m_windows; }
    Window* byKind(const QString& kind) const;
    Window* main() const { return byKind(QStringLiteral("main")); }
    // The frontmost window that is not minimised.
    Window* focused() const;

    // Puts a built window in front.
    Window& push(std::unique_ptr<Window> window);
    // Opens a window of `kind` in front, or brings the one open forward; "dialog:<name>" opens
    // an empty modal dialog. The content area of a new window gets the focus.
    Window& open(const QString& kind);
    void close(Window* window);
    void raise(Window* window);
    void setMinimized(Window* window, bool minimized);

    // Any view by element id, in any window (hidden ones included).
    View* view(ax::NodeId id) const;
    // The deepest view at a screen point, in the frontmost window that holds it.
    View* hit(QPointF point) const;

    // Titles the windows and describes the panels and areas by their kind, in the current language.
    void retitle();

private:
    QString titleOf(const Window& window) const;
    void buildContent(Window& window);

    LogicModel& m_model;
    std::vector<std::unique_ptr<Window>> m_windows;
};

} // namespace vl::sim
