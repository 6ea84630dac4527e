#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace vl {

struct Alert;

// Shows `widget` at `size` (its size hint when invalid), saves its picture as PNG at `path`, hides it
// again and says so on the standard output. False when it could not be written.
bool savePicture(QWidget* widget, const QString& path, QSize size = {});

// Saves the picture of `widget` as it is shown, at its own size, and says so on the standard output.
// False when it could not be written.
bool saveAsShown(QWidget* widget, const QString& path);

// Gives `widget` the height its wrapped rows take at its width. Texts set since the last layout
// count even before the event loop runs: a layout nested in another keeps the heights it measured
// for the old texts until then.
void fitWrappedRows(QWidget& widget);

// Saves the alert's box at the size its texts ask for.
bool saveAlert(const Alert& alert, const QString& path);

// Shows an open panel and waits until its list holds `entries` items: Qt reads the folder on a worker
// thread, so a picture taken at once may show it empty. Gives up after a few seconds.
void waitForPanelList(QWidget& panel, int entries);

// Renders `widget` at its current size, twice the pixels, on the program's dark background.
bool saveRendered(QWidget& widget, const QString& path);

} // namespace vl
