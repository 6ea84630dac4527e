// libFuzzer entry: the texts read from Logic through accessibility and parsed, each given the input
// as UTF-8: a track header's label, a number of the inspector, a rectangle of a panel's geometry.
// Besides not crashing: a header read writes back as a label that reads the same, a number is finite
// and not negative, a rectangle is finite and its string form reads back the same.
#include "FuzzCheck.h"

#include "delays/InspectorReaders.h"
#include "logic/EntetePiste.h"
#include "panels/PanelGeometry.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>

using namespace vl;
using fuzz::check;

namespace {

// A name the English label's quotes hold as it is: no quote, comma or control character.
bool plainName(const QString& name) {
    for (QChar c : name)
        if (c.category() == QChar::Other_Control || QStringLiteral("«»“”\",").contains(c)) return false;
    return !name.isEmpty();
}

void headerLabel(const QString& text) {
    const auto read = analyserLibelle(text);
    if (!read) return;
    check(read->index >= 0, "a track number is not negative");
    if (!plainName(read->nom)) return;
    const QString label = QStringLiteral("Track %1 “%2”").arg(read->index).arg(read->nom);
    const auto again = analyserLibelle(label);
    check(again && again->index == read->index && again->nom == read->nom,
          "a header label reads back the same");
    const auto more = analyserLibelle(label + QStringLiteral(", muted"));
    check(more && more->nom == read->nom, "what follows a comma is ignored");
}

void inspectorNumber(const QString& text) {
    const auto n = InspectorReaders::readNumber(text);
    if (!n) return;
    check(std::isfinite(*n) && *n >= 0, "a number read is finite and not negative");
}

void panelRect(const QString& text) {
    const QRectF r = PanelGeometry::parseRect(text);
    check(std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
              std::isfinite(r.height()),
          "a rectangle is finite");
    const QRectF again = PanelGeometry::parseRect(PanelGeometry::rectString(r));
    check(again.x() == r.x() && again.y() == r.y() && again.width() == r.width() &&
              again.height() == r.height(),
          "a rectangle's string reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    headerLabel(text);
    inspectorNumber(text);
    panelRect(text);
    return 0;
}
