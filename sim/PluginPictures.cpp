/*
 * Renders the simulated windows as images for the screen capture. draw finds the plug-in behind a
 * window id, gets its picture from the model, counts the capture and hands over to paintWindow,
 * which adds a header row where the picture has one and leaves the face to paint. The model's lock
 * and the lock on the capture counts are taken one after the other, never together.
 */
#include "PluginPictures.h"

#include "LogicModel.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vl::sim {

// The name is what follows the last line break in the window's kind. An unknown id and a window of
// another kind both give an empty string.
QString PluginPictures::pluginOf(std::uint32_t window) const {
    std::lock_guard guard(m_model.mutex());
    for (const auto& w : m_model.windows()) {
        if (std::uint32_t(w->id()) != window) continue;
        if (!w->kind.startsWith(PluginWindows::kindPrefix)) return {};
        return w->kind.section(QLatin1Char('\n'), -1);
    }
    return {};
}

bool PluginPictures::listed(std::uint32_t window) const {
    const QString plugin = pluginOf(window);
    return plugin.isEmpty() || !m_model.pluginWindows().look(plugin).picture.unlisted;
}

QImage PluginPictures::draw(std::uint32_t window, QSize pixels) const {
    const QString plugin = pluginOf(window);
    QRectF frame;
    {
        std::lock_guard guard(m_model.mutex());
        for (const auto& w : m_model.windows())
            if (std::uint32_t(w->id()) == window) frame = w->frame;
    }
    // Also covers a window that closed after pluginOf released the lock; returning here leaves its
    // capture count alone.
    if (frame.isEmpty()) return {};
    if (plugin.isEmpty()) {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(QColor(210, 210, 210));
        return image;
    }
    const PluginPicture picture = m_model.pluginWindows().look(plugin).picture;
    int capture = 0;
    {
        std::lock_guard guard(m_mutex);
        // A new entry starts at 0, so the first capture counts as 1. With textsFromCapture at 3,
        // captures 1 and 2 show only the background.
        capture = ++m_captures[window];
    }
    return paintWindow(picture, pixels, frame.size(), capture >= picture.textsFromCapture);
}

QImage PluginPictures::paintWindow(const PluginPicture& picture, QSize pixels, QSizeF points,
                                   bool withTexts) {
    if (picture.logicHeader <= 0 || points.height() <= picture.logicHeader || pixels.isEmpty())
        return paint(picture, pixels, points.width(), withTexts);
    // For 500 points drawn on 1000 pixels the scale is 2: a 30 point header takes 60 pixels and
    // leaves 940 to the face, whose text fractions refer to those 940.
    const double scale = pixels.height() / points.height();
    const int header = std::clamp(int(std::lround(picture.logicHeader * scale)), 0, pixels.height());
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(52, 52, 56));
    QPainter painter(&image);
    painter.fillRect(QRectF(6 * scale, 6 * scale, 14 * scale, 14 * scale), QColor(236, 95, 90));
    painter.fillRect(QRectF(200 * scale, 4 * scale, 70 * scale, 20 * scale), QColor(90, 90, 96));
    const QSize face(pixels.width(), pixels.height() - header);
    if (!face.isEmpty())
        painter.drawImage(QPoint(0, header), paint(picture, face, points.width(), withTexts));
    return image;
}

QImage PluginPictures::paint(const PluginPicture& picture, QSize pixels, double pointsWide, bool withTexts) {
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(picture.background);
    // Leaves before the panel as well, and keeps a zero width out of the division below.
    if (!withTexts || pointsWide <= 0) return image;
    const double scale = pixels.width() / pointsWide;
    QPainter painter(&image);
    if (picture.panel.isValid())
        painter.fillRect(QRectF(pixels.width() * 0.08, pixels.height() * 0.55, pixels.width() * 0.84,
                                pixels.height() * 0.35),
                         picture.panel);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PictureText& t : picture.texts) {
        QFont font(QStringLiteral("DejaVu Sans"));
        // Truncated to whole pixels, and kept at 1 or more because Qt rejects a pixel size of 0.
        font.setPixelSize(std::max(1, int(t.size * scale)));
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const double x = t.x * pixels.width();
        const double top = t.y * pixels.height();
        // The band reaches a quarter of the line height above and below the text, and is filled
        // first so the text stays on top.
        if (t.band.isValid())
            painter.fillRect(QRectF(t.bandX * pixels.width(), top - metrics.height() * 0.25,
                                    t.bandWidth * pixels.width(), metrics.height() * 1.5),
                             t.band);
        painter.setPen(picture.ink);
        // drawText places the baseline, so the ascent is added to make the text's y its top edge.
        painter.drawText(QPointF(x, top + metrics.ascent()), t.text);
    }
    return image;
}

} // namespace vl::sim
