/*
 * Turns a click on a bounce notification into a jump to the file whose path the request carries
 * under "chemin". The jump is queued, so the completion is called before it runs.
 */
#include "DelegueNotif.h"

#include "Bounces.h"
#include "desktop/Reveal.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace vl {

int DelegueNotif::willPresent(const NotificationRequest&) {
    return NotificationPresentation::banner | NotificationPresentation::sound;
}

void DelegueNotif::didReceive(const NotificationRequest& request, std::function<void()> completion) {
    const QVariant chemin = request.userInfo.value(QStringLiteral("chemin"));
    // A request without this key gives an invalid variant, which fails the type test: nothing is
    // queued and the click is just completed.
    if (chemin.typeId() == QMetaType::QString) {
        const QString path = chemin.toString();
        // Runs on the main thread once this answer has returned.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [path] {
                if (QFileInfo::exists(path)) {
                    Reveal::files({path});
                    Bounces::finderDevant();
                } else {
                    Workspace::current().openURL(QUrl::fromLocalFile(QFileInfo(path).path()));
                }
            },
            Qt::QueuedConnection);
    }
    completion();
}

} // namespace vl
