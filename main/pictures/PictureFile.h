#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace vl {

// Shows `widget` at `size` (its size hint when invalid), saves its picture as PNG at `path`, hides it
// again and says so on the standard output. False when it could not be written.
bool savePicture(QWidget* widget, const QString& path, QSize size = {});

// Saves the picture of `widget` as it is shown, at its own size, and says so on the standard output.
// False when it could not be written.
bool saveAsShown(QWidget* widget, const QString& path);

} // namespace vl
