#pragma once

#include <QColor>

namespace vl {

// The program's colour theme, used by every view.
namespace Color {
const QColor& tbrBlue();
const QColor& tbrAccent();
const QColor& tbrToolbar();
const QColor& tbrButton();
const QColor& tbrSelect();
const QColor& tbrBg();
const QColor& tbrPanel();
const QColor& tbrLine();
const QColor& tbrText();
const QColor& tbrMuted();
const QColor& tbrGreen();
const QColor& tbrAmber();
const QColor& tbrRed();
// `color` with its alpha set to `alpha` (0 to 1).
QColor withAlpha(QColor color, double alpha);
} // namespace Color

} // namespace vl
