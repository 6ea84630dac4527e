#pragma once

#include "core/Installed.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vl {

struct WindowInfo;

// One on-screen window that can be captured. Frames are in screen points, origin at the top
// left of the main display, y growing downwards.
struct ShareableWindow {
    std::uint32_t id = 0;
    std::int32_t pid = 0;
    // Absent for a window without a title.
    std::optional<QString> title;
    QRectF frame;
};

struct ShareableDisplay {
    std::uint32_t id = 0;
    QRectF frame;
};

// What the screen shows: its windows front to back and its displays.
struct ShareableContent {
    QList<ShareableWindow> windows;
    QList<ShareableDisplay> displays;
};

// What one process draws in its windows.
class WindowPictures {
public:
    virtual ~WindowPictures() = default;
    // The window's picture at `pixels`, without cursor; a null image when it cannot be drawn.
    virtual QImage draw(std::uint32_t window, QSize pixels) const = 0;
    // Whether the window is offered for capture (a window can be on screen and still missing).
    virtual bool listed(std::uint32_t) const { return true; }
};

// Pictures of windows and of parts of displays. Main thread.
class WindowCapture {
public:
    virtual ~WindowCapture() = default;

    // The installed capture, else the in-process one.
    static WindowCapture& current();

    // Nothing when the capture is refused (no permission).
    virtual std::optional<ShareableContent> shareableContent() = 0;
    // One window alone at `pixels`; nothing when the screenshot fails.
    virtual std::optional<QImage> captureWindow(std::uint32_t window, QSize pixels) = 0;
    // `source` of the display (in points from the display's own origin) at `pixels`, without the
    // windows of `excludedPid`; nothing when the screenshot fails.
    virtual std::optional<QImage> captureDisplay(std::uint32_t display, const QRectF& source, QSize pixels,
                                                 std::int32_t excludedPid) = 0;
    // `source` of one window alone (in points from the window's own top left) at `pixels`.
    virtual std::optional<QImage> captureWindowRegion(std::uint32_t window, const QRectF& source,
                                                      QSize pixels) = 0;
    // `source` of the display showing only `window` (nothing else, black around it) at `pixels`.
    virtual std::optional<QImage> captureDisplayWindow(std::uint32_t display, std::uint32_t window,
                                                       const QRectF& source, QSize pixels) = 0;
    // The description of the last refusal or failure, as the system words it.
    virtual QString errorText() const = 0;
};

// The capture of this machine: the workspace's window list and screens, and the pictures each
// process registered. Windows of a process without pictures cannot be captured alone and show
// as plain grey on a display.
class InProcessWindowCapture final : public WindowCapture {
public:
    // The installed in-process capture, else the process's own.
    static InProcessWindowCapture& current();

    void setPictures(std::int32_t pid, std::shared_ptr<WindowPictures> pictures);
    void removePictures(std::int32_t pid);

    // Faults: the content request refused; every screenshot failing; screenshots of a window
    // alone failing while displays still work; window frames listed `offset` points away from
    // where the windows are.
    void setRefused(bool refused) { m_refused = refused; }
    void setFailing(bool failing) { m_failing = failing; }
    void setWindowFailing(bool failing) { m_windowFailing = failing; }
    void setFrameOffset(QPointF offset) { m_offset = offset; }
    // The screenshots taken so far.
    int screenshots() const { return m_screenshots; }

    std::optional<ShareableContent> shareableContent() override;
    std::optional<QImage> captureWindow(std::uint32_t window, QSize pixels) override;
    std::optional<QImage> captureDisplay(std::uint32_t display, const QRectF& source, QSize pixels,
                                         std::int32_t excludedPid) override;
    std::optional<QImage> captureWindowRegion(std::uint32_t window, const QRectF& source,
                                              QSize pixels) override;
    std::optional<QImage> captureDisplayWindow(std::uint32_t display, std::uint32_t window,
                                               const QRectF& source, QSize pixels) override;
    QString errorText() const override { return m_error; }

private:
    std::optional<QImage> fail(const QString& error);
    std::optional<WindowInfo> windowInfo(std::uint32_t window) const;

    std::shared_ptr<WindowPictures> picturesOf(std::int32_t pid) const;

    std::vector<std::pair<std::int32_t, std::shared_ptr<WindowPictures>>> m_pictures;
    bool m_refused = false;
    bool m_failing = false;
    bool m_windowFailing = false;
    QPointF m_offset;
    QString m_error;
    int m_screenshots = 0;
};

// The process's own in-process capture, made on first use, unless a scope installs another.
template <> struct ProcessDefault<InProcessWindowCapture> { static InProcessWindowCapture& object(); };
// The in-process capture in use, unless a scope installs another capture.
template <> struct ProcessDefault<WindowCapture> { static WindowCapture& object(); };

inline InProcessWindowCapture& InProcessWindowCapture::current() {
    return Installed<InProcessWindowCapture>::get();
}

inline WindowCapture& WindowCapture::current() {
    return Installed<WindowCapture>::get();
}

// Installs a capture for the lifetime of the scope.
using ScopedWindowCapture = Installed<WindowCapture>::Scope;

} // namespace vl
