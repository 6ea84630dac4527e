#include "PictureFile.h"

#include "app/SimulationControl.h"
#include "desktop/Alerts.h"
#include "widgets/Theme.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLayout>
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

namespace {

// Every layout measures its items again, the inner widgets' first: a widget whose layout changed
// tells the outer layouts its new size only once its own layout is done, which the event loop
// would do later, and only for a shown window.
void layOutAgain(QWidget& widget) {
    const QList<QWidget*> inner = widget.findChildren<QWidget*>();
    for (auto it = inner.rbegin(); it != inner.rend(); ++it)
        if (QLayout* layout = (*it)->layout()) layout->activate();
    if (QLayout* layout = widget.layout()) {
        layout->invalidate();
        layout->activate();
    }
}

} // namespace

void fitWrappedRows(QWidget& widget) {
    widget.ensurePolished();
    layOutAgain(widget);
    widget.adjustSize();
    layOutAgain(widget);
    if (const int h = widget.heightForWidth(widget.width()); h > widget.height()) {
        widget.resize(widget.width(), h);
        layOutAgain(widget);
    }
}

bool saveAsShown(QWidget* widget, const QString& path) {
    if (!widget) return false;
    widget->ensurePolished();
    const bool ok = widget->grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

bool saveAlert(const Alert& alert, const QString& path) {
    const std::unique_ptr<QWidget> box = Alerts::preview(alert);
    box->adjustSize();
    return box->grab().save(path, "PNG");
}

bool saveRendered(QWidget& widget, const QString& path) {
    QCoreApplication::processEvents();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Color::tbrBg());
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image.save(path);
}

void waitForPanelList(QWidget& panel, int entries) {
    panel.show();
    auto* list = panel.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (!list || !list->model()) return;
    const QDeadlineTimer deadline(5000);
    while (list->model()->rowCount(list->rootIndex()) < entries && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The rows are sorted and laid out by posted events.
    QCoreApplication::processEvents();
}

} // namespace vl
