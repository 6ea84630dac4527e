/*
 * Pictures the main menu and the progress rings of several panels. For a ring, the owner of the
 * panel is put in its busy state by hand, with no real work started, and the view is saved, left
 * to the event loop for a quarter turn and saved again. A failed picture makes the result false,
 * but the ones after it are still taken.
 */
#include "ShellPictures.h"

#include "PictureFile.h"
#include "capturesons/CapturePanel.h"
#include "capturesons/CaptureSons.h"
#include "desktop/FloatingPanel.h"
#include "finishing/Finition.h"
#include "finishing/FinitionFenetres.h"
#include "logic/ProgressRing.h"
#include "logic/Texts.h"
#include "logic/Theme.h"
#include "panels/PanelStyle.h"
#include "patches/PatchRow.h"
#include "rename/RenommageLogic.h"
#include "shell/AppDelegate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QVBoxLayout>

namespace vl {

namespace {

// Lets Qt's event loop run until the view's first ring has turned a quarter (a quarter of a
// second where the view paints its ring itself).
void quarterTurn(QWidget* view) {
    const ProgressRing* ring = view->findChild<ProgressRing*>();
    // The angle wraps at 360: a ring at 300 is awaited at 30. The wait asks for exactly that
    // angle, so the two-second deadline ends it when the ring stands still or steps past the
    // target.
    const int target = ring ? (ring->angle() + 90) % 360 : 0;
    QDeadlineTimer deadline(ring ? 2000 : 250);
    while (!deadline.hasExpired() && !(ring && ring->angle() == target))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool twoFrames(QWidget* view, const QDir& dir, const QString& stem) {
    // A missing or hidden view gives false and writes no file.
    if (!view || !view->isVisible()) return false;
    bool ok = saveAsShown(view, dir.filePath(stem + QStringLiteral("-1.png")));
    quarterTurn(view);
    return saveAsShown(view, dir.filePath(stem + QStringLiteral("-2.png"))) && ok;
}

} // namespace

bool saveMainMenuPictures(AppDelegate& delegate, const QString& folder) {
    const QDir dir(folder);
    QMenuBar* bar = delegate.mainMenu();
    if (!bar) return false;
    bool ok = true;
    int index = 0;
    for (QAction* item : bar->actions()) {
        QMenu* menu = item->menu();
        if (!menu) continue;
        menu->adjustSize();
        ok = saveAsShown(menu, dir.filePath(QStringLiteral("main-menu-%1.png").arg(++index))) && ok;
    }
    // Items without a menu are not counted. A bar with one menu or three gives false even when
    // each picture was written.
    return ok && index == 2;
}

bool saveTurningRingPictures(const QString& folder) {
    const QDir dir(folder);
    bool ok = true;

    RenommageLogic rename;
    rename.setEtape(tr("Preparing…"));
    rename.montrerPanneau();
    ok = twoFrames(rename.panneau(), dir, QStringLiteral("turning-rename")) && ok;
    rename.cacherPanneau();

    // The capture controller is the shared one, unlike the local rename and finishing objects
    // here, so its step text is emptied again once the pictures are taken.
    CaptureSons& capture = CaptureSons::shared();
    capture.setEtape(vl::tr("Sound %ld of %ld: %@", 3, 50, QStringLiteral("Violins Long")));
    CapturePanel::montrerPanneau();
    ok = twoFrames(CapturePanel::panneau(), dir, QStringLiteral("turning-capture")) && ok;
    CapturePanel::cacher();
    capture.setEtape({});

    Finition finition;
    FinitionFenetres fenetres(finition);
    // Occupied is set before the panel is shown, so that its first frame already belongs to a run
    // in progress.
    finition.setOccupe(true);
    finition.setEtape(tr("Stack %lld/%lld: %@", qint64(2), qint64(6), QStringLiteral("Symphonic Brass")));
    fenetres.montrerPanneau();
    ok = twoFrames(fenetres.panneau(), dir, QStringLiteral("turning-finishing")) && ok;
    fenetres.montrerAvertissement();
    ok = twoFrames(fenetres.avertissement(), dir, QStringLiteral("turning-finishing-overlay")) && ok;

    QWidget list;
    PanelStyle::darkAppearance(&list);
    list.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&list);
    layout->setContentsMargins(6, 6, 6, 6);
    const TarnlyPatch patch{QStringLiteral("/Patches/Violins Long.patch"),
                            QStringLiteral("Spitfire Audio"),
                            QStringLiteral("Symphonic Strings"),
                            QStringLiteral("Violins Long"),
                            QStringLiteral("cordes"),
                            1,
                            QString()};
    // The row is a child of the local list and goes with it at the end of the function.
    layout->addWidget(new PatchRow({patch, true, false, true, false}, Color::tbrBlue(), {}, &list));
    list.resize(300, 42);
    list.show();
    ok = twoFrames(&list, dir, QStringLiteral("turning-patch-row")) && ok;
    return ok;
}

} // namespace vl
