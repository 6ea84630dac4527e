#include "ShellPictures.h"

#include "PictureFile.h"
#include "core/Defaults.h"
#include "desktop/Alerts.h"
#include "desktop/MailComposer.h"
#include "logic/Texts.h"
#include "recognition/Archive.h"
#include "shell/DisplayDiagnostic.h"
#include "shell/LangueLogic.h"
#include "shell/ShellCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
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
    page->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(page);
    return window;
}

// A new message of the mail program: its header fields, then the body.
std::unique_ptr<QWidget> mailDraft(const MailComposer::Message& m) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(m.subject);
    auto* column = new QVBoxLayout(window.get());
    auto* form = new QFormLayout;
    form->addRow(L(QStringLiteral("To:"), QStringLiteral("À :"), QStringLiteral("Para:")),
                 new QLabel(m.address));
    form->addRow(L(QStringLiteral("Subject:"), QStringLiteral("Objet :"), QStringLiteral("Asunto:")),
                 new QLabel(m.subject));
    form->addRow(
        L(QStringLiteral("Attachment:"), QStringLiteral("Pièce jointe :"), QStringLiteral("Adjunto:")),
        new QLabel(QFileInfo(m.attachment).fileName()));
    column->addLayout(form);
    auto* body = new QPlainTextEdit(m.body, window.get());
    column->addWidget(body, 1);
    return window;
}

} // namespace

bool saveShellPictures(const QString& folder) {
    const QDir dir(folder);
    bool ok = true;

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

    const QString ideas = QStringLiteral("Idees-raccourcis-") +
                          ShellCommands::codeIdees(Defaults::shared().stringValue(QStringLiteral("vlLang"))) +
                          QStringLiteral(".txt");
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
    const QVariant lastSent = Defaults::shared().value(QStringLiteral("amelioDernierEnvoi"));
    std::optional<MailComposer::Message> mail;
    MailComposer::setHandler([&mail](const MailComposer::Message& m) {
        mail = m;
        return true;
    });
    Amelioration::envoyer({Amelioration::Sorte::mesures, Amelioration::Sorte::plugins});
    MailComposer::reset();
    if (lastSent.isValid())
        Defaults::shared().setValue(QStringLiteral("amelioDernierEnvoi"), lastSent);
    else
        Defaults::shared().remove(QStringLiteral("amelioDernierEnvoi"));
    ok = mail &&
         savePicture(mailDraft(*mail).get(), dir.filePath(QStringLiteral("improvement-mail.png")),
                     QSize(560, 360)) &&
         ok;
    return ok;
}

} // namespace vl
