#include "PictureFile.h"

#include "app/SimulationControl.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

namespace vl {

bool savePicture(QWidget* widget, const QString& path, QSize size) {
    if (!widget) return false;
    widget->ensurePolished();
    widget->resize(size.isValid() ? size : widget->sizeHint());
    widget->show();
    QCoreApplication::processEvents();
    const bool ok = widget->grab().save(path, "PNG");
    widget->hide();
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

bool saveAsShown(QWidget* widget, const QString& path) {
    if (!widget) return false;
    widget->ensurePolished();
    const bool ok = widget->grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

} // namespace vl
