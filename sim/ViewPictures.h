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

} // namespace ViewPictures
} // namespace vl::sim
