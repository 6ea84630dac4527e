/*
 * Draws the measurement's dialogs and its patch-choosing panel with invented data and saves them
 * as PNG files in the given folder. saveMeasurePictures builds a finished measurement, a list of
 * alerts and an open request, renders each through its preview, and returns true only if each save
 * worked. The panel needs real entries to list, so they are made in a temporary folder that is
 * deleted when the function returns.
 */
#include "MeasurePictures.h"

#include "PictureFile.h"
#include "measure/Mesure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace vl {

bool saveMeasurePictures(const QString& folder) {
    using namespace MesureTarnly;
    const QDir dir(folder);
    DelaiGroupe mesure;
    mesure.instrument = QStringLiteral("Violons 1");
    const struct {
        const char* nom;
        qint64 m64;
        std::optional<qint64> m110;
    } rows[] = {
        {"Long", -42, -31}, {"Spiccato", -18, -12}, {"Pizzicato", -9, std::nullopt}, {"Legato", -96, -71}};
    // m64 fills both the second and the fourth field. Pizzicato, which has no m110, also leaves
    // the fifth one empty.
    for (const auto& row : rows)
        mesure.articulations.append({QString::fromLatin1(row.nom), row.m64, std::nullopt, row.m64, row.m110,
                                     std::nullopt, std::nullopt});

    const struct {
        const char* file;
        Alert alert;
    } alerts[] = {
        {"measure-confirm.png",
         Alertes::confirmation(QStringLiteral("Violons 1"), QStringLiteral("CSS Violins"), 14)},
        {"measure-confirm-noset.png", Alertes::confirmation(QString(), QString(), 0)},
        {"measure-suspicious.png", Alertes::suspecte(QStringLiteral("Violons 1"))},
        {"measure-done.png", Alertes::fini(mesure)},
        {"measure-failed.png", Alertes::echec()},
        {"measure-not-saved.png",
         Alertes::nonSauvegarde(QStringLiteral("The Library's Save… button was not found."))},
    };
    bool ok = true;
    // savePicture stands to the left of &&, so a failed picture turns ok false without stopping
    // the later ones.
    for (const auto& a : alerts)
        ok = savePicture(Alerts::preview(a.alert).get(), dir.filePath(QString::fromLatin1(a.file))) && ok;

    // The panel over a folder of patches, having refused a text file.
    QTemporaryDir patches;
    // mkpath makes directories, so the two .patch entries are folders carrying that suffix, not
    // files.
    QDir(patches.path()).mkpath(QStringLiteral("Strings"));
    QDir(patches.path()).mkpath(QStringLiteral("Violons 1.patch"));
    QDir(patches.path()).mkpath(QStringLiteral("Cellos.patch"));
    QFile notes(patches.path() + QStringLiteral("/notes.txt"));
    if (notes.open(QIODevice::WriteOnly)) notes.write("notes");
    notes.close();
    OpenRequest request = Alertes::choixPatch();
    request.startFolder = patches.path();
    request.refusal = *FiltrePatch::validate(notes.fileName());
    ok = savePicture(OpenPanel::preview(request).get(),
                     dir.filePath(QStringLiteral("measure-open-panel.png")), QSize(720, 460)) &&
         ok;
    return ok;
}

} // namespace vl
