#pragma once

#include "windowpictures/WindowCapture.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>

#include <mutex>

namespace vl::sim {

class LogicModel;

// One text a plug-in window shows, placed in window fractions from its top left.
struct PictureText {
    QString text;
    double x = 0;
    double y = 0;
    // Font size in points (DejaVu Sans).
    double size = 13;
    // A band filled behind the text from `bandX` to `bandX + bandWidth` (the row of a list);
    // none when invalid.
    QColor band = {};
    double bandX = 0;
    double bandWidth = 0;

    // A text without a band.
    static PictureText at(const QString& text, double x, double y, double size) {
        PictureText t;
        t.text = text;
        t.x = x;
        t.y = y;
        t.size = size;
        return t;
    }
};

// What a plug-in draws in its window.
struct PluginPicture {
    QColor background{236, 236, 236};
    QColor ink{20, 20, 20};
    QList<PictureText> texts;
    // The texts appear from this capture of the window on (1: the first); before, only the
    // background.
    int textsFromCapture = 1;
    // On screen, but missing from the capture's list of windows.
    bool unlisted = false;
    // Logic's own row of controls drawn this many points high above the face (0: none); the
    // texts are then placed in the face below it.
    double logicHeader = 0;
    // A panel drawn in the lower part of the face along with the texts (none when invalid).
    QColor panel;
};

// The pictures of the simulated Logic's plug-in windows, for the screen capture. Other windows
// draw as a plain grey frame.
class PluginPictures final : public WindowPictures {
public:
    explicit PluginPictures(LogicModel& model) : m_model(model) {}

    QImage draw(std::uint32_t window, QSize pixels) const override;
    bool listed(std::uint32_t window) const override;

    // The picture drawn at `pixels` (window-independent): the sim's own screenshots use it too.
    static QImage paint(const PluginPicture& picture, QSize pixels, double pointsWide, bool withTexts = true);
    // The drawing of `paint` under Logic's header row when the picture has one.
    static QImage paintWindow(const PluginPicture& picture, QSize pixels, QSizeF points,
                              bool withTexts = true);

private:
    // The plug-in shown in `window`, empty when it is no plug-in window.
    QString pluginOf(std::uint32_t window) const;

    LogicModel& m_model;
    mutable std::mutex m_mutex;
    mutable QHash<std::uint32_t, int> m_captures;
};

} // namespace vl::sim
