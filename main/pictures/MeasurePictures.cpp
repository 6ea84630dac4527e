/*
 * Builds the alerts, the file panel and the "several tracks" window from sample data and saves a
 * picture of each; no measurement is run. Alerts and panels come from preview functions, and the
 * window is drawn from a MesureLot that is handed a finished state. The sample rows, phase texts
 * and progress lines are written by hand and have to agree with one another when one of them is
 * edited. The files the panel lists live in a temporary folder that is removed at the end.
 */
#include "MeasurePictures.h"

#include "PictureFile.h"
#include "measure/Mesure.h"
#include "measure/MesureLot.h"
#include "measure/MesureLotVue.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

namespace vl {

namespace {

// The "Measure several tracks" window empty, after reading a project (green, yellow and grey rows,
// a missing set file, results of an earlier job), while it measures, and when done.
bool saveLotPictures(const QDir& dir) {
    using Piste = MesureLot::Piste;
    // Makes one sample row; the texts are read as UTF-8, and the earlier result and the
    // missing-file mark are added afterwards where a row needs them.
    auto piste = [](int id, const char* nom, const char* instrument, const char* jeu, int nArt,
                    EtatArticulations etat, bool coche) {
        Piste p;
        p.id = id;
        p.nom = QString::fromUtf8(nom);
        // The index counts from 1 and the id from 0, so the row with id 0 has index 1.
        p.index = id + 1;
        p.instrument = QString::fromUtf8(instrument);
        p.jeu = QString::fromUtf8(jeu);
        p.nArt = nArt;
        p.etat = etat;
        p.coche = coche;
        return p;
    };
    // Rows 0, 2 and 4 are ticked: these are the three without complete delays named in the
    // "analysed" phase text. "Altos" is complete and "Harpe" has no set, so neither is ticked.
    QList<Piste> lues{
        piste(0, "Violons 1", "Kontakt 7", "CSS Violins", 14, EtatArticulations::partiel({"Marcato"}, 14),
              true),
        piste(1, "Altos", "Kontakt 7", "CSS Violas", 12, EtatArticulations::complet(12), false),
        piste(2, "Violoncelles", "Spitfire Audio", "BBCSO Celli", 9, EtatArticulations::inconnu(), true),
        piste(3, "Harpe", "Harp", "", 0, EtatArticulations::aucunJeu(), false),
        piste(4, "Cors", "Kontakt 7", "Berlin Horns", 8, EtatArticulations::inconnu(), true),
    };
    lues[4].jeuAbsent = true;
    // This row carries a result although it is not ticked, as after an earlier job. Its 12 matches
    // the row's number of articulations.
    lues[1].resultat = vl::trCount("%ld articulations measured", qint64(12), qint64(12));
    lues[1].ok = true;

    // Each later stage starts as a copy of the one before, so changing it leaves the earlier
    // pictures' rows as they were. Here the first row is measured and loses its tick.
    QList<Piste> enCours = lues;
    enCours[0].coche = false;
    enCours[0].ok = true;
    enCours[0].resultat = vl::trCount("%ld articulations measured", qint64(14), qint64(14));

    QList<Piste> finies = enCours;
    finies[2].coche = false;
    finies[2].ok = true;
    finies[2].resultat = vl::trCount("%ld articulations measured", qint64(9), qint64(9));
    // The one failure of the job: with "Violons 1" and "Violoncelles" measured, it makes the "2 of
    // 3" of the final phase text.
    finies[4].ok = false;
    finies[4].resultat = vl::tr("Track not found (selection is on “%@”)", QStringLiteral("Violoncelles"));

    // The running state fits its rows: it names "Violoncelles", whose nine articulations give both
    // the estimated time and the "[7/9]" of the line.
    const struct {
        const char* file;
        QList<Piste> pistes;
        QString phase;
        bool occupe;
        double progres;
        QString ligne;
    } states[] = {
        {"measure-lot-empty.png", {}, {}, false, 0, {}},
        {"measure-lot-analysed.png",
         lues,
         vl::tr("%ld tracks read, %ld without complete delays.", qint64(5), qint64(3)),
         false,
         0,
         {}},
        {"measure-lot-running.png", enCours,
         vl::tr("Measuring “%@”… (about %ld min)", QStringLiteral("Violoncelles"), qint64(dureeMesure(9))),
         true, 0.45, QStringLiteral("[7/9] Pizzicato : cc64 = 38 ms, cc110 = 31 ms")},
        {"measure-lot-done.png",
         finies,
         vl::tr("Done: %ld of %ld tracks measured.", qint64(2), qint64(3)),
         false,
         1.0,
         {}},
    };
    bool ok = true;
    for (const auto& e : states) {
        // A new lot for each state keeps anything from carrying over. It is declared before the
        // view, so it is destroyed after the view that refers to it.
        MesureLot lot;
        lot.showState(e.pistes, e.phase, e.occupe, e.progres, e.ligne);
        MesureLotVue vue(lot);
        ok = savePicture(&vue, dir.filePath(QString::fromLatin1(e.file)), QSize(760, 640)) && ok;
    }
    return ok;
}

} // namespace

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
    // `m64` fills two fields of the entry and `m110` one: "Long" becomes -42, none, -42, -31,
    // none, none. "Pizzicato" has no second value, so the final alert is also tried with a gap.
    for (const auto& row : rows)
        mesure.articulations.append({QString::fromLatin1(row.nom), row.m64, std::nullopt, row.m64, row.m110,
                                     std::nullopt, std::nullopt});

    // The second confirmation gets empty names and a count of 0, which is the case of a track
    // without a set.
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
         Alertes::notSaved(QStringLiteral("The Library's Save… button was not found."))},
    };
    bool ok = true;
    // The preview is held by a temporary that lives until the end of the whole statement, so the
    // raw pointer stays valid while the picture is saved.
    for (const auto& a : alerts)
        ok = savePicture(Alerts::preview(a.alert).get(), dir.filePath(QString::fromLatin1(a.file))) && ok;

    // The panel over a folder of patches, having refused a text file.
    QTemporaryDir patches;
    // The patches are made as directories. With "Strings" and "notes.txt" the folder holds four
    // entries, the number waited for below.
    QDir(patches.path()).mkpath(QStringLiteral("Strings"));
    QDir(patches.path()).mkpath(QStringLiteral("Violons 1.patch"));
    QDir(patches.path()).mkpath(QStringLiteral("Cellos.patch"));
    QFile notes(patches.path() + QStringLiteral("/notes.txt"));
    if (notes.open(QIODevice::WriteOnly)) notes.write("notes");
    notes.close();
    OpenRequest request = Alertes::patchChoice();
    request.startFolder = patches.path();
    // The result is dereferenced without a test, which relies on a text file being refused. The
    // panel then shows the real refusal text instead of a copy of it.
    request.refusal = *FiltrePatch::validate(notes.fileName());
    const std::unique_ptr<QWidget> panel = OpenPanel::preview(request);
    panel->resize(720, 460);
    waitForPanelList(*panel, 4);
    ok = savePicture(panel.get(), dir.filePath(QStringLiteral("measure-open-panel.png")), QSize(720, 460)) &&
         ok;
    // The call stands first so that the lot's pictures are made even when an earlier one failed.
    return saveLotPictures(dir) && ok;
}

} // namespace vl
