/*
 * Turns the figures of an Automatic Rename into the alerts and the log line shown around it. sujet
 * phrases the selection and decides whether the rapid route is offered, and confirmation builds
 * its question on that result. After the run, one Bilan feeds both the log line and the summary
 * alert. No state is kept between calls.
 */
#include "AutoRenameTexts.h"

#include "texts/Texts.h"

namespace vl::AutoRenameTexts {

Sujet sujet(int n, int piles, int lus) {
    // With no Track Stack the selection size is exact, so `lus` is ignored: 59 tracks out of 200
    // headers do not offer the rapid rename, 60 do.
    if (piles == 0) return {trCount("%ld selected tracks", qint64(n), qint64(n)), n >= 60};
    const bool rapide = n >= 60 || lus >= 150;
    if (piles == n) return {trCount("the tracks of %ld Track Stacks", qint64(piles), qint64(piles)), rapide};
    if (n - piles == 1)
        return {trCount("1 track and the tracks of %ld Track Stacks", qint64(piles), qint64(piles)), rapide};
    // The stack count picks the plural form, since at least two plain tracks remain here: 5
    // selected with 2 stacks gives 3 tracks and 2 Track Stacks.
    return {trCount("%ld tracks and the tracks of %ld Track Stacks", qint64(piles), qint64(n - piles),
                    qint64(piles)),
            rapide};
}

Alert confirmation(const Sujet& s, bool creerPatches) {
    Alert alert;
    alert.message = tr("Automatic Rename: %@?", s.texte);
    alert.informative =
        tr("Each track with a generic name (Inst 12, Kontakt 7…) takes the name of its patch. Tracks you "
           "already named keep their name. Done directly in the project: ⌘Z in Logic undoes it. Do not "
           "touch the mouse or the keyboard meanwhile.");
    if (s.rapide)
        alert.informative += QStringLiteral("\n\n") +
                             tr("Large template: the rapid rename by analysis handles the whole project in a "
                                "few seconds, on a renamed copy.");
    // Cancel moves from index 1 to index 2 when the rapid rename is offered, so index 1 must be
    // read together with `rapide`.
    alert.buttons = s.rapide ? QStringList{tr("Rename"), tr("Rapid rename by analysis"), tr("Cancel")}
                             : QStringList{tr("Rename"), tr("Cancel")};
    // Two lines high: the French and Spanish titles wrap.
    alert.accessorySize = QSizeF(460, 36);
    AlertAccessory patches{AlertAccessory::Kind::checkBox, QRectF(0, 0, 460, 36),
                           tr("Also save each renamed track as a patch in Logic’s Library")};
    patches.checked = creerPatches;
    alert.accessories = {patches};
    alert.modalPanel = true;
    return alert;
}

Alert erreur(const QString& texte) {
    Alert alert{tr("Automatic Rename"), texte, {QStringLiteral("OK")}};
    alert.modalPanel = true;
    return alert;
}

QString endLine(const Bilan& b, const QString& duree) {
    return QStringLiteral("—— fin : ") + QString::number(b.renommees) + QStringLiteral(" renommée(s), ") +
           QString::number(b.gardees) + QStringLiteral(" gardée(s), ") + QString::number(b.nonLues.size()) +
           QStringLiteral(" non lue(s) en ") + duree + (b.arret ? QStringLiteral(" (arrêté)") : QString());
}

QString summaryText(const Bilan& b) {
    QString texte = trCount("%ld track(s) renamed, %ld already named kept.", b.renommees, qint64(b.renommees),
                            qint64(b.gardees));
    // Tied to the request, not to the count, so a run that saved nothing still reports 0 patches.
    if (b.creerPatches)
        texte += QLatin1Char('\n') + trCount("%ld patch(es) saved in Logic’s Library.",
                                             qint64(b.patchesEnregistres), qint64(b.patchesEnregistres));
    // The count is the full total while the list stops at 12 names: 15 unread tracks show 15 and
    // the first 12.
    if (!b.nonLues.isEmpty())
        texte += QStringLiteral("\n\n") +
                 tr("Not read (%ld): %@", qint64(b.nonLues.size()),
                    b.nonLues.mid(0, 12).join(QStringLiteral(", "))) +
                 QLatin1Char('\n') + tr("Details: renommage-kontakt.txt (Tarnly’s reports folder).");
    return texte;
}

QString summaryTitle(const Bilan& b) {
    // A stop outranks unread tracks when a run has both.
    if (b.arret) return tr("Renaming stopped");
    if (!b.nonLues.isEmpty()) return tr("Renaming done");
    return tr("Success!");
}

Alert resume(const Bilan& b) {
    Alert alert{summaryTitle(b), summaryText(b), {QStringLiteral("OK")}};
    alert.modalPanel = true;
    return alert;
}

} // namespace vl::AutoRenameTexts
