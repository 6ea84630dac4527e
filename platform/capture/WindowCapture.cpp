/*
 * Lists and captures windows by combining the workspace's window list with picture sources
 * registered per process. A process-wide pointer selects the capture in force, and the shared
 * in-process one stands in when it is null. Both capture calls count the attempt before any check
 * can fail, then reach a window's pictures through its owner's process id.
 */
#include "WindowCapture.h"

#include "workspace/Workspace.h"

#include <QPainter>

#include <algorithm>

namespace vl {

namespace {
WindowCapture* g_current = nullptr;
} // namespace

WindowCapture& WindowCapture::current() {
    return g_current ? *g_current : InProcessWindowCapture::shared();
}

void WindowCapture::setCurrent(WindowCapture* capture) {
    // The pointer is borrowed, not owned: `capture` must stay alive until another call replaces
    // it, and null brings back the shared capture.
    g_current = capture;
}

InProcessWindowCapture& InProcessWindowCapture::shared() {
    static InProcessWindowCapture capture;
    return capture;
}

void InProcessWindowCapture::setPictures(std::int32_t pid, std::shared_ptr<WindowPictures> pictures) {
    removePictures(pid);
    m_pictures.emplace_back(pid, std::move(pictures));
}

void InProcessWindowCapture::removePictures(std::int32_t pid) {
    std::erase_if(m_pictures, [pid](const auto& entry) { return entry.first == pid; });
}

std::shared_ptr<WindowPictures> InProcessWindowCapture::picturesOf(std::int32_t pid) const {
    for (const auto& [owner, pictures] : m_pictures)
        if (owner == pid) return pictures;
    return nullptr;
}

std::optional<ShareableContent> InProcessWindowCapture::shareableContent() {
    if (m_refused) return std::nullopt;
    ShareableContent content;
    for (const WindowInfo& w : Workspace::current().windowList(true)) {
        const auto pictures = picturesOf(w.ownerPid);
        // Only a registered picture source can hide a window; windows of processes without one are
        // still listed.
        if (pictures && !pictures->listed(w.number)) continue;
        ShareableWindow window{w.number, w.ownerPid, std::nullopt, w.bounds};
        if (!w.name.isEmpty()) window.title = w.name;
        content.windows.append(window);
    }
    // Display ids are positions in `screens()` counted from 1. `captureDisplay` subtracts 1 to
    // find the screen again, which is why it refuses 0.
    std::uint32_t id = 1;
    for (const Screen& s : Workspace::current().screens())
        content.displays.append({id++, s.frame});
    return content;
}

std::optional<QImage> InProcessWindowCapture::captureWindow(std::uint32_t window, QSize pixels) {
    ++m_screenshots;
    if (m_failing || pixels.isEmpty()) return std::nullopt;
    for (const WindowInfo& w : Workspace::current().windowList(true)) {
        if (w.number != window) continue;
        const auto pictures = picturesOf(w.ownerPid);
        // An owner without pictures fails the request here, whereas `captureDisplay` paints a
        // plain block for such a window.
        if (!pictures) return std::nullopt;
        QImage image = pictures->draw(window, pixels);
        if (image.isNull()) return std::nullopt;
        return image;
    }
    return std::nullopt;
}

std::optional<QImage> InProcessWindowCapture::captureDisplay(std::uint32_t display, const QRectF& source,
                                                             QSize pixels, std::int32_t excludedPid) {
    ++m_screenshots;
    if (m_failing || pixels.isEmpty() || source.isEmpty()) return std::nullopt;
    const QList<Screen> screens = Workspace::current().screens();
    if (display == 0 || display > std::uint32_t(screens.size())) return std::nullopt;
    // `source` is relative to the display's own corner while window bounds share the screens'
    // coordinates: on a display whose left edge is 1920, a source x of 100 becomes 2020.
    const QRectF area = source.translated(screens[int(display - 1)].frame.topLeft());
    // Pixels per unit of the source, separately for each axis: 400 pixels across a source 200 wide
    // give `sx` = 2, so a window starting 50 units into the area is drawn at pixel 100.
    const double sx = pixels.width() / area.width();
    const double sy = pixels.height() / area.height();
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(90, 90, 96));
    QPainter painter(&image);
    QList<WindowInfo> windows = Workspace::current().windowList(true);
    // Later painting covers earlier, so the reversal leaves the first window of the list on top.
    std::reverse(windows.begin(), windows.end());
    for (const WindowInfo& w : windows) {
        if (w.ownerPid == excludedPid || !w.bounds.intersects(area)) continue;
        const QRectF target((w.bounds.x() - area.x()) * sx, (w.bounds.y() - area.y()) * sy,
                            w.bounds.width() * sx, w.bounds.height() * sy);
        const auto pictures = picturesOf(w.ownerPid);
        // The picture is requested at the target size rounded to whole pixels; drawing it into the
        // fractional `target` then takes up the difference.
        const QImage picture = pictures ? pictures->draw(w.number, target.size().toSize()) : QImage();
        if (picture.isNull())
            painter.fillRect(target, QColor(200, 200, 200));
        else
            painter.drawImage(target, picture);
    }
    return image;
}

} // namespace vl
