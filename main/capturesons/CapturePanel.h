#pragma once

#include "workspace/Workspace.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace vl {

class FloatingPanel;

// The capture's floating progress panel over the current controller (made on its first showing,
// kept until that controller goes) and its alert. Main thread.
namespace CapturePanel {

// Where the panel's origin goes on `screen` (platform coordinates, y up): centred 30 points above
// the bottom of the visible frame; or, given the instrument window's frame (Accessibility's, origin
// top left), 12 points above that window, or 12 points below it when it does not fit above, kept
// 10 points inside the visible frame (the right and bottom margins win).
QPointF placement(const QSizeF& panel, const Screen& screen, const std::optional<QRectF>& instrument);

// Makes the panel when needed, places it (beside the instrument window while the controller holds
// an instruction) and brings it to the front without activating the program.
void montrerPanneau();
// Orders the panel out; it is kept.
void hide();
// The panel; null before its first showing.
FloatingPanel* panneau();

// A modal alert with one "OK" button, the report log written out first.
void alerte(const QString& titre, const QString& texte);

} // namespace CapturePanel
} // namespace vl
