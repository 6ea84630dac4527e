#pragma once

#include "desktop/Alerts.h"

#include <QString>
#include <QStringList>

namespace vl::AutoRenameTexts {

// What a run will rename, and whether the confirmation offers the rapid rename by analysis:
// `n` selected headers of which `piles` are Track Stacks, out of `lus` headers read.
struct Sujet {
    QString texte;
    bool rapide = false;
    bool operator==(const Sujet&) const = default;
};
Sujet sujet(int n, int piles, int lus);

// The confirmation: Rename first, the rapid rename second when offered, Cancel last; its one
// accessory is the patch check box.
Alert confirmation(const Sujet& sujet, bool creerPatches);

// An alert that ends the run before it starts: the rename's title, `texte`, "OK".
Alert erreur(const QString& texte);

// The counts the summary tells.
struct Bilan {
    int renommees = 0;
    int gardees = 0;
    int patchesEnregistres = 0;
    bool creerPatches = false;
    QStringList nonLues;
    bool arret = false;
};
// The report log's last line; `duree` is the run's time as a text.
QString endLine(const Bilan& bilan, const QString& duree);
QString summaryText(const Bilan& bilan);
QString summaryTitle(const Bilan& bilan);
// The summary alert: title, text and "OK".
Alert resume(const Bilan& bilan);

} // namespace vl::AutoRenameTexts
