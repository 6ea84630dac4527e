/*
 * Fills the rename's alerts with fixed sample values and passes each to saveAlert, which writes it
 * under its own file name. Every save is called before the running result is consulted, so one
 * failed picture does not keep the later ones from being written, and the function returns true
 * only if all succeeded.
 */
#include "AutoRenamePictures.h"

#include "PictureFile.h"
#include "desktop/Alerts.h"
#include "rename/AutoRenameTexts.h"
#include "texts/Texts.h"

#include <QDir>
#include <QWidget>

namespace vl {

bool saveAutoRenamePictures(const QString& folder) {
    using namespace AutoRenameTexts;
    const QDir dir(folder);
    bool ok = true;
    ok = saveAlert(confirmation(sujet(12, 0, 40), false),
                   dir.filePath(QStringLiteral("autorename-confirm.png"))) &&
         ok;
    ok = saveAlert(confirmation(sujet(3, 1, 180), true),
                   dir.filePath(QStringLiteral("autorename-confirm-rapid.png"))) &&
         ok;
    const char* errorTexts[] = {
        "Show the VelmorTarnly rack first (it reads the selected track).",
        "Logic is not open, or no project window.",
        "Select in Logic the tracks or Track Stacks to rename (⇧-click or ⌘-click their headers), then "
        "choose this "
        "menu again.",
        "No track found in the selected Track Stacks. Open them, select their tracks, then choose this menu "
        "again.",
    };
    // Raised before use, so the four texts give autorename-error1.png to autorename-error4.png.
    // The texts stay untranslated in the array and go through tr as each alert is built.
    int n = 0;
    for (const char* texte : errorTexts)
        ok = saveAlert(erreur(tr(texte)), dir.filePath(QStringLiteral("autorename-error%1.png").arg(++n))) &&
             ok;

    const QStringList nonLues{L(QStringLiteral("Inst 4"), QStringLiteral("Inst 4"), QStringLiteral("Inst 4")),
                              QStringLiteral("Inst 7 → Keyscape 1"), QStringLiteral("Inst 9 → Keyscape 2")};
    const Bilan bilans[] = {
        {14, 6, 14, true, {}, false},
        {11, 6, 11, true, nonLues, false},
        {5, 2, 0, false, nonLues.mid(0, 1), true},
    };
    // Paired with bilans by index: a summary added there needs a name here and a higher loop
    // bound.
    const char* files[] = {"autorename-success.png", "autorename-done.png", "autorename-stopped.png"};
    for (int i = 0; i < 3; ++i)
        ok = saveAlert(resume(bilans[i]), dir.filePath(QString::fromLatin1(files[i]))) && ok;
    return ok;
}

} // namespace vl
