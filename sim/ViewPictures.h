#pragma once

#include "View.h"

#include <QImage>
#include <QRectF>

namespace vl::sim {

// A drawing of the simulated Logic's views as Logic lays them out: panels, buttons, fields, texts,
// rows and sheets at their frames, in Logic's dark colours. For the pictures of the program's
// windows; the caller holds the model's lock.
namespace ViewPictures {

// The part `area` (screen coordinates) of `root` and everything inside it, at two pixels per point.
QImage draw(const View& root, const QRectF& area);

// `view` and what it holds at its frame, without the views of its window that lie under it (the
// Library lies over the Inspector).
QImage drawAlone(const View& view);

// What a control shows in `room` points of width with `font`: its label, or, for a control known
// only by its description (an icon button) that the label does not fit, a symbol as Logic draws
// one: "⋯" for a menu button, "✕" for another.
QString face(const View& control, double room, const QFont& font);

} // namespace ViewPictures
} // namespace vl::sim
