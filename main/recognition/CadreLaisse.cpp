/*
 * Holds one optional window frame for the whole process, which the setter replaces or clears with
 * nullopt.
 */
#include "CadreLaisse.h"

namespace vl::KontaktLecture {

namespace {
std::optional<QRectF>& frame() {
    static std::optional<QRectF> f;
    return f;
}
} // namespace

std::optional<QRectF> cadreLaisse() {
    return frame();
}

void setCadreLaisse(const std::optional<QRectF>& cadre) {
    frame() = cadre;
}

} // namespace vl::KontaktLecture
