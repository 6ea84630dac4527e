/*
 * Saves two alerts and a menu, filled with sample articulation names, as pictures in a folder it
 * creates if needed. If the folder cannot be made it returns false at once; after that, each
 * picture is tried even when an earlier one failed.
 */
#include "DecoupagePictures.h"

#include "delays/Decoupage.h"
#include "delays/MenuDecoupage.h"

#include <QDir>
#include <QMenu>
#include <QWidget>

namespace vl {

namespace {

bool saveSplitPicture(QWidget* widget, const QString& path) {
    // A preview that gives no widget counts as a failed picture.
    if (!widget) return false;
    widget->adjustSize();
    // Really shown for the time of the grab, then hidden again, so the caller can destroy it while
    // it is closed.
    widget->show();
    const bool ok = widget->grab().save(path, "PNG");
    widget->hide();
    return ok;
}

} // namespace

bool saveDecoupagePictures(const QString& folder) {
    if (!QDir().mkpath(folder)) return false;
    const QDir dir(folder);
    const QStringList parts{QStringLiteral("Legato"), QStringLiteral("Staccato"),
                            QStringLiteral("Pizzicato")};
    bool ok = saveSplitPicture(Alerts::preview(Decoupage::alerteProposition(parts)).get(),
                               dir.filePath(QStringLiteral("decoupage-alert.png")));
    ok = saveSplitPicture(Alerts::preview(Decoupage::lastTakeAlert(parts, QStringLiteral("Violons 1"))).get(),
                          dir.filePath(QStringLiteral("decoupage-last-take.png"))) &&
         ok;
    // Shown as a plain widget by the helper, not run as a popup, so the call does not wait for a
    // choice.
    QMenu menu(MenuDecoupage::titre());
    MenuDecoupage::remplir(&menu, MenuDecoupage::elements(true, QStringLiteral("oui")));
    ok = saveSplitPicture(&menu, dir.filePath(QStringLiteral("decoupage-menu.png"))) && ok;
    return ok;
}

} // namespace vl
