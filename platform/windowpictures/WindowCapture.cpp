/*
 * Makes window and display captures in memory, from the workspace's window list and picture
 * sources registered per process. A capture finds the window, asks its owner's source to draw it
 * at the size needed, then crops it or paints it onto a display image. Sources are registered by
 * pid beforehand; a window without one makes some captures fail and is a grey block in the others.
 * Some of the methods also leave an error text in `m_error`, while the others only return nothing.
 */
#include "WindowCapture.h"

#include "workspace/Workspace.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vl {

namespace {
const QString kDeclined = QStringLiteral("The user declined TCCs for application, window, display capture");
const QString kFailed = QStringLiteral("Failed to start the stream");
} // namespace

InProcessWindowCapture& ProcessDefault<InProcessWindowCapture>::object() {
    static InProcessWindowCapture capture;
    return capture;
}

WindowCapture& ProcessDefault<WindowCapture>::object() {
    return InProcessWindowCapture::current();
}

// Removing first keeps one entry per pid, so a second call replaces the source.
void InProcessWindowCapture::setPictures(std::int32_t pid, std::shared_ptr<WindowPictures> pictures) {
    removePictures(pid);
    m_pictures.emplace_back(pid, std::move(pictures));
}

void InProcessWindowCapture::removePictures(std::int32_t pid) {
    std::erase_if(m_pictures, [pid](const auto& entry) { return entry.first == pid; });
}

// Null for a pid without a source; each caller decides what that means.
std::shared_ptr<WindowPictures> InProcessWindowCapture::picturesOf(std::int32_t pid) const {
    for (const auto& [owner, pictures] : m_pictures)
        if (owner == pid) return pictures;
    return nullptr;
}

std::optional<ShareableContent> InProcessWindowCapture::shareableContent() {
    if (m_refused) {
        m_error = kDeclined;
        return std::nullopt;
    }
    ShareableContent content;
    for (const WindowInfo& w : Workspace::current().windowList(true)) {
        const auto pictures = picturesOf(w.ownerPid);
        // Only a source can hide a window: those of processes without one are still listed.
        if (pictures && !pictures->listed(w.number)) continue;
        // The offset moves only the frames reported here; the captures work with the unmoved
        // bounds.
        ShareableWindow window{w.number, w.ownerPid, std::nullopt, w.bounds.translated(m_offset)};
        if (!w.name.isEmpty()) window.title = w.name;
        content.windows.append(window);
    }
    // Ids are positions in the screen list counted from 1; the display captures turn them back
    // with `display - 1`, so both must see the screens in the same order.
    std::uint32_t id = 1;
    for (const Screen& s : Workspace::current().screens())
        content.displays.append({id++, s.frame});
    return content;
}

// Returns the empty result so that a caller can record the error and leave in one statement.
std::optional<QImage> InProcessWindowCapture::fail(const QString& error) {
    m_error = error;
    return std::nullopt;
}

std::optional<WindowInfo> InProcessWindowCapture::windowInfo(std::uint32_t window) const {
    for (const WindowInfo& w : Workspace::current().windowList(true))
        if (w.number == window) return w;
    return std::nullopt;
}

std::optional<QImage> InProcessWindowCapture::captureWindowRegion(std::uint32_t window, const QRectF& source,
                                                                  QSize pixels) {
    // Counted before any check, so failed attempts count too.
    ++m_screenshots;
    if (m_failing || m_windowFailing) return fail(kDeclined);
    if (pixels.isEmpty() || source.isEmpty()) return fail(kFailed);
    const std::optional<WindowInfo> w = windowInfo(window);
    const auto pictures = w ? picturesOf(w->ownerPid) : nullptr;
    if (!pictures) return fail(kFailed);
    // The whole window at the scale of the wanted part, then the part.
    const double scale = pixels.width() / source.width();
    // At least one pixel a side, so that a tiny scale does not round the window to an empty size.
    const QSize whole(std::max(1, int(std::lround(w->bounds.width() * scale))),
                      std::max(1, int(std::lround(w->bounds.height() * scale))));
    const QImage image = pictures->draw(window, whole);
    if (image.isNull()) return fail(kFailed);
    const QRect part(int(std::lround(source.x() * scale)), int(std::lround(source.y() * scale)),
                     pixels.width(), pixels.height());
    // `copy` keeps the requested size even where the part reaches past the window, and fills the
    // excess with zero pixels.
    return image.copy(part);
}

std::optional<QImage> InProcessWindowCapture::captureDisplayWindow(std::uint32_t display,
                                                                   std::uint32_t window, const QRectF& source,
                                                                   QSize pixels) {
    ++m_screenshots;
    if (m_failing) return fail(kDeclined);
    const QList<Screen> screens = Workspace::current().screens();
    if (pixels.isEmpty() || source.isEmpty() || display == 0 || display > std::uint32_t(screens.size()))
        return fail(kFailed);
    const std::optional<WindowInfo> w = windowInfo(window);
    if (!w) return fail(kFailed);
    // `source` is relative to the display; window bounds are in workspace coordinates. On a screen
    // whose left edge is at 1920, a source at x 10 becomes 1930.
    const QRectF area = source.translated(screens[int(display - 1)].frame.topLeft());
    // Each axis has its own scale, so an output of other proportions stretches the picture.
    const double sx = pixels.width() / area.width();
    const double sy = pixels.height() / area.height();
    QImage image(pixels, QImage::Format_RGB32);
    // Only the requested window is painted, so what surrounds it stays black.
    image.fill(Qt::black);
    // With an area 200 wide from x 100 and 400 pixels, `sx` is 2 and a window at x 150 starts at
    // pixel 100. The target may reach past the image; the painter clips it.
    const QRectF target((w->bounds.x() - area.x()) * sx, (w->bounds.y() - area.y()) * sy,
                        w->bounds.width() * sx, w->bounds.height() * sy);
    const auto pictures = picturesOf(w->ownerPid);
    const QImage picture = pictures ? pictures->draw(window, target.size().toSize()) : QImage();
    QPainter painter(&image);
    // A missing picture does not fail here, unlike in `captureWindowRegion`: the window's place is
    // shown in grey.
    if (picture.isNull())
        painter.fillRect(target, QColor(200, 200, 200));
    else
        painter.drawImage(target, picture);
    return image;
}

// Draws the whole window straight at `pixels`, without a scale of its own. Failures leave
// `m_error` as it was.
std::optional<QImage> InProcessWindowCapture::captureWindow(std::uint32_t window, QSize pixels) {
    ++m_screenshots;
    if (m_failing || pixels.isEmpty()) return std::nullopt;
    for (const WindowInfo& w : Workspace::current().windowList(true)) {
        if (w.number != window) continue;
        const auto pictures = picturesOf(w.ownerPid);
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
    const QRectF area = source.translated(screens[int(display - 1)].frame.topLeft());
    const double sx = pixels.width() / area.width();
    const double sy = pixels.height() / area.height();
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(90, 90, 96));
    QPainter painter(&image);
    QList<WindowInfo> windows = Workspace::current().windowList(true);
    // Painted in reverse, so that windows earlier in the list come last and cover the later ones.
    std::reverse(windows.begin(), windows.end());
    for (const WindowInfo& w : windows) {
        // Skips the excluded process's windows and those wholly outside the area, whose pictures
        // are then not drawn for nothing.
        if (w.ownerPid == excludedPid || !w.bounds.intersects(area)) continue;
        const QRectF target((w.bounds.x() - area.x()) * sx, (w.bounds.y() - area.y()) * sy,
                            w.bounds.width() * sx, w.bounds.height() * sy);
        const auto pictures = picturesOf(w.ownerPid);
        const QImage picture = pictures ? pictures->draw(w.number, target.size().toSize()) : QImage();
        if (picture.isNull())
            painter.fillRect(target, QColor(200, 200, 200));
        else
            painter.drawImage(target, picture);
    }
    return image;
}

} // namespace vl
