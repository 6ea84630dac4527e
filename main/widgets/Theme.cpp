/*
 * Defines the theme's fixed colours and a helper that changes a colour's alpha.
 */
#include "Theme.h"

namespace vl::Color {

// Each function builds its colour on the first call, so it also works during the static
// initialisation of other files. Later calls return a reference to the same object.
#define VL_THEME_COLOUR(name, r, g, b)                                                                       \
    const QColor& name() {                                                                                   \
        static const QColor colour = QColor::fromRgb(r, g, b).toRgb();                                       \
        return colour;                                                                                       \
    }

VL_THEME_COLOUR(tbrBlue, 10, 132, 255)
VL_THEME_COLOUR(tbrAccent, 8, 88, 164)
VL_THEME_COLOUR(tbrToolbar, 28, 28, 28)
VL_THEME_COLOUR(tbrButton, 50, 50, 50)
VL_THEME_COLOUR(tbrSelect, 56, 56, 56)
VL_THEME_COLOUR(tbrBg, 20, 20, 20)
VL_THEME_COLOUR(tbrPanel, 34, 34, 34)
VL_THEME_COLOUR(tbrLine, 46, 46, 46)
VL_THEME_COLOUR(tbrText, 235, 235, 235)
VL_THEME_COLOUR(tbrMuted, 160, 160, 160)
VL_THEME_COLOUR(tbrGreen, 59, 209, 111)
VL_THEME_COLOUR(tbrAmber, 240, 180, 76)
VL_THEME_COLOUR(tbrRed, 229, 72, 77)

#undef VL_THEME_COLOUR

QColor withAlpha(QColor color, double alpha) {
    // The parameter is a copy, so passing a theme colour leaves the shared one unchanged.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace vl::Color
