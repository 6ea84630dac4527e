/*
 * Pictures windows that the program normally hands to the system or shows for a moment: alerts, a
 * text document, a mail draft, the main menu and progress views caught while turning. Alerts come
 * as previews, the document and the draft are imitated by small Qt windows, and the turning views
 * are shown and captured twice with the event loop running in between. Every picture is attempted
 * even after a failure, except where its content could not be obtained. Shared state touched on
 * the way, such as the mail handler, the date of the last sending and the capture's step, is reset
 * afterwards.
 */
#include "ShellPictures.h"

#include "PictureFile.h"
#include "capturesons/CapturePanel.h"
#include "capturesons/CaptureSons.h"
#include "core/Defaults.h"
#include "desktop/Alerts.h"
#include "desktop/FloatingPanel.h"
#include "desktop/MailComposer.h"
#include "finishing/Finition.h"
#include "finishing/FinitionWindows.h"
#include "panels/PanelStyle.h"
#include "patches/PatchRow.h"
#include "recognition/Archive.h"
#include "rename/RenommageLogic.h"
#include "shell/AppDelegate.h"
#include "shell/DisplayDiagnostic.h"
#include "shell/LangueLogic.h"
#include "shell/ShellCommands.h"
#include "texts/Texts.h"
#include "texts/UiLanguage.h"
#include "widgets/ProgressRing.h"
#include "widgets/Theme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vl {

namespace {

// A plain text document as a text viewer opens it.
std::unique_ptr<QWidget> textViewer(const QString& title, const QString& text) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new QPlainTextEdit(text, window.get());
    page->setReadOnly(true);
    // Long lines are not folded; they run past the right edge of the picture instead.
    page->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(page);
    return window;
}

// A new message of the mail program: its header fields, then the body.
std::unique_ptr<QWidget> mailDraft(const MailComposer::Message& m) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(m.subject);
    auto* column = new QVBoxLayout(window.get());
    // Created without a parent: addLayout() below hands it to the window's layout, which then owns
    // it, and its labels become children of the window.
    auto* form = new QFormLayout;
    form->addRow(L(QStringLiteral("To:"), QStringLiteral("À :"), QStringLiteral("Para:")),
                 new QLabel(m.address));
    form->addRow(L(QStringLiteral("Subject:"), QStringLiteral("Objet :"), QStringLiteral("Asunto:")),
                 new QLabel(m.subject));
    // The file name alone is shown, so that the picture does not depend on the folder the
    // attachment was written to.
    form->addRow(
        L(QStringLiteral("Attachment:"), QStringLiteral("Pièce jointe :"), QStringLiteral("Adjunto:")),
        new QLabel(QFileInfo(m.attachment).fileName()));
    column->addLayout(form);
    auto* body = new QPlainTextEdit(m.body, window.get());
    // The stretch of 1 gives the body all the height the header fields leave.
    column->addWidget(body, 1);
    return window;
}

// Lets Qt's event loop run until the view's first ring has turned a quarter (a quarter of a
// second where the view paints its ring itself).
void quarterTurn(QWidget* view) {
    // The target wraps at a full circle: from 300 degrees it is (300 + 90) % 360 = 30. The loop
    // compares for equality, so the ring's steps have to land exactly on the target; otherwise the
    // wait ends at the 2 second deadline. Without a ring the target is not used and the 250 ms
    // deadline alone ends the loop.
    const ProgressRing* ring = view->findChild<ProgressRing*>();
    const int target = ring ? (ring->angle() + 90) % 360 : 0;
    QDeadlineTimer deadline(ring ? 2000 : 250);
    while (!deadline.hasExpired() && !(ring && ring->angle() == target))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool twoFrames(QWidget* view, const QDir& dir, const QString& stem) {
    // A hidden view is refused as well as a null one, so callers have to show it first.
    if (!view || !view->isVisible()) return false;
    bool ok = saveAsShown(view, dir.filePath(stem + QStringLiteral("-1.png")));
    quarterTurn(view);
    // The second frame is taken even when the first could not be written; the file on disk then
    // tells which one failed.
    return saveAsShown(view, dir.filePath(stem + QStringLiteral("-2.png"))) && ok;
}

} // namespace

bool saveShellPictures(const QString& folder) {
    const QDir dir(folder);
    bool ok = true;

    // A rack that is switched on but not visible, with its reason, so that the alert has something
    // to explain.
    DisplayDiagnostic::Etat etat;
    etat.rackOn = true;
    etat.libraryOn = true;
    etat.rackVisible = false;
    etat.rackMessage = QStringLiteral("Show the inspector in Logic (View menu › Show Inspector): the rack "
                                      "reads the track's plugins from it.");
    ok = savePicture(Alerts::preview(DisplayDiagnostic::alerte(etat)).get(),
                     dir.filePath(QStringLiteral("display-diagnostic.png"))) &&
         ok;

    ok = savePicture(Alerts::aboutPreview(QStringLiteral("VelmorTarnly"), ShellCommands::credits()).get(),
                     dir.filePath(QStringLiteral("about.png"))) &&
         ok;

    // The document is chosen by the code of the interface language and read from the resources
    // built into the program. A language without one makes the result false.
    const QString ideas =
        QStringLiteral("Idees-raccourcis-") + UiLanguage::chosen().exactCode() + QStringLiteral(".txt");
    QFile document(QStringLiteral(":/docs/") + ideas);
    if (document.open(QIODevice::ReadOnly))
        ok = savePicture(textViewer(ideas, QString::fromUtf8(document.readAll())).get(),
                         dir.filePath(QStringLiteral("shortcut-ideas.png")), QSize(720, 560)) &&
             ok;
    else
        ok = false;

    ok = savePicture(Alerts::preview(LangueLogic::alerte()).get(),
                     dir.filePath(QStringLiteral("logic-language.png"))) &&
         ok;

    // The improvement data as sent: the message reaches a stand-in mail program; the date of the
    // last sending is put back.
    const QVariant lastSent = Defaults::current().value(QStringLiteral("amelioDernierEnvoi"));
    std::optional<MailComposer::Message> mail;
    // Answering true tells the sender that the message was accepted. The handler captures a local
    // variable by reference, so it has to be removed before this function returns; reset() does so
    // right after the sending.
    MailComposer::setHandler([&mail](const MailComposer::Message& m) {
        mail = m;
        return true;
    });
    Amelioration::envoyer({Amelioration::Sorte::mesures, Amelioration::Sorte::plugins});
    MailComposer::reset();
    // An invalid value means the key did not exist, so it is removed again rather than stored
    // empty.
    if (lastSent.isValid())
        Defaults::current().setValue(QStringLiteral("amelioDernierEnvoi"), lastSent);
    else
        Defaults::current().remove(QStringLiteral("amelioDernierEnvoi"));
    // The message is tested first: when the handler was not called, the picture is skipped and the
    // result is false instead of an empty optional being read.
    ok = mail &&
         savePicture(mailDraft(*mail).get(), dir.filePath(QStringLiteral("improvement-mail.png")),
                     QSize(560, 360)) &&
         ok;
    return ok;
}

bool saveMainMenuPictures(AppDelegate& delegate, const QString& folder) {
    const QDir dir(folder);
    QMenuBar* bar = delegate.mainMenu();
    if (!bar) return false;
    bool ok = true;
    int index = 0;
    for (QAction* item : bar->actions()) {
        QMenu* menu = item->menu();
        // Plain actions in the bar have no menu and take no number.
        if (!menu) continue;
        menu->adjustSize();
        ok = saveAsShown(menu, dir.filePath(QStringLiteral("main-menu-%1.png").arg(++index))) && ok;
    }
    // Exactly two menus are expected: with one or three the pictures are still written, but the
    // result is false.
    return ok && index == 2;
}

bool saveTurningRingPictures(const QString& folder, const Finition::Fiche& record) {
    const QDir dir(folder);
    bool ok = true;

    RenommageLogic rename;
    rename.setEtape(tr("Preparing…"));
    rename.montrerPanneau();
    ok = twoFrames(rename.panneau(), dir, QStringLiteral("turning-rename")) && ok;
    rename.hidePanel();

    // This object is shared by the process, unlike the local rename and finishing objects, so its
    // step is cleared once the frames are taken.
    CaptureSons& capture = CaptureSons::current();
    capture.setEtape(vl::tr("Sound %ld of %ld: %@", 3, 50, QStringLiteral("Violins Long")));
    CapturePanel::montrerPanneau();
    ok = twoFrames(CapturePanel::panneau(), dir, QStringLiteral("turning-capture")) && ok;
    CapturePanel::hide();
    capture.setEtape({});

    Finition finition;
    FinitionWindows windows(finition);
    finition.setFiche(record);
    finition.setOccupe(true);
    finition.setEtape(tr("Stack %lld/%lld: %@", qint64(2), qint64(6), QStringLiteral("Symphonic Brass")));
    windows.montrerPanneau();
    ok = twoFrames(windows.panneau(), dir, QStringLiteral("turning-finishing")) && ok;
    // The overlay uses the same running Finition, so both views show the same step.
    windows.showWarning();
    ok = twoFrames(windows.avertissement(), dir, QStringLiteral("turning-finishing-overlay")) && ok;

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
    layout->addWidget(new PatchRow({patch, true, false, true, false}, Color::tbrBlue(), {}, &list));
    // Sized by hand, then shown, because twoFrames() refuses a view that is not visible.
    list.resize(300, 42);
    list.show();
    ok = twoFrames(&list, dir, QStringLiteral("turning-patch-row")) && ok;
    return ok;
}

} // namespace vl
