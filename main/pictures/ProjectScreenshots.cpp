/*
 * Takes pictures of the rename and optimisation windows as their models move from state to state,
 * then of the success alerts. In each block a single view stays on its model while the model is
 * changed between calls to savePicture, so every state builds on the one before and the order of
 * the steps decides what is seen. The tracks and sizes are made up here and handed to the models
 * directly. For the reading state a load is started under a clock that stands still.
 */
#include "ProjectScreenshots.h"

#include "PictureFile.h"
#include "core/Clock.h"
#include "desktop/Alerts.h"
#include "projectwindows/FluxCopie.h"
#include "projectwindows/OptimisationVue.h"
#include "projectwindows/RenommageVue.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

namespace vl {

namespace {

// The object number is derived from the track number: track 5 gets 1005, so objects stay distinct
// as long as the track numbers do. `titre` is filled for the SINE Player rows only, and `jeu` for
// some of the other players.
ProjetLogic::Piste piste(qint64 numero, const char* nom, const char* instrument, const char* jeu,
                         const char* titre, qint64 tranche, std::uint8_t type, int regions,
                         bool desactivee = false) {
    ProjetLogic::Piste p;
    p.numero = numero;
    p.objet = 1000 + numero;
    p.nom = QString::fromUtf8(nom);
    p.instrument = QString::fromUtf8(instrument);
    p.jeu = QString::fromUtf8(jeu);
    p.titreSine = QString::fromUtf8(titre);
    p.trancheId = tranche;
    p.typeTranche = type;
    p.regions = regions;
    p.desactivee = desactivee;
    return p;
}

// An orchestral template: sample-player titles, articulation sets, Kontakt strips, tracks without
// regions and audio tracks.
ProjetLogic::Lecture sampleReading() {
    constexpr std::uint8_t I = 0x43, A = 0x40;
    // Seven tracks have no regions: 5, 7, 8 and 10 to 13. Number 10 is also the one passed as
    // deactivated, which leaves 5, 7, 8, 11 and 12 as active instrument tracks without regions,
    // the five the optimisation alert speaks of.
    ProjetLogic::Lecture l;
    l.pistes = {
        piste(1, "Inst 1", "SINE Player", "", "Violins I Legato", 1, I, 4),
        piste(2, "Inst 2", "SINE Player", "", "Violins II Legato", 2, I, 3),
        piste(3, "Violas", "SINE Player", "", "Violas Legato", 3, I, 2),
        piste(4, "Celli", "Synchron Player", "03 Celli [Sustain]", "", 4, I, 2),
        piste(5, "Software Instrument 5", "Synchron Player", "~Basses [KS] Long", "", 5, I, 0),
        piste(6, "Horns a4", "Kontakt 7", "", "", 6, I, 3),
        piste(7, "Kontakt 7", "Kontakt 7", "", "", 7, I, 0),
        piste(8, "Trumpets", "Spitfire Audio", "Trumpets a3", "", 8, I, 0),
        piste(9, "Flute", "SINE Player", "", "Flute Solo Legato", 9, I, 1),
        piste(10, "Harp", "Kontakt 7", "", "", 10, I, 0, true),
        piste(11, "Timpani", "Alchemy", "", "", 11, I, 0),
        piste(12, "Choir Pad", "SINE Player", "", "Choir Aahs", 12, I, 0),
        piste(13, "Room Tone", "", "", "", 13, A, 0),
        piste(14, "Vocal Take", "", "", "", 14, A, 5),
    };
    return l;
}

// The last size is the sum of the others, in millions: 184.3 + 42.7 + 0 + 12.4 + 1250 = 1489.4.
// The lines flagged true add up to 227.0, the amount the success alert quotes as saved. Change one
// size and both figures have to follow.
std::vector<Optimisation::Poids> poidsExemple() {
    return {
        {vl::tr("Undo history"), 184'300'000,
         vl::tr("Logic rebuilds it; emptying it makes saving and opening faster"), true},
        {vl::tr("Project file backups"), 42'700'000,
         vl::tr("older versions of the project (File › Revert to)"), true},
        {vl::tr("Autosave"), 0, vl::tr("never copied"), true},
        {vl::tr("Project data"), 12'400'000, vl::trCount("%ld alternative(s)", qint64(2), qint64(2)), false},
        {vl::tr("Audio files"), 1'250'000'000, vl::tr("audio recordings and imports"), false},
        {vl::tr("Whole project"), 1'489'400'000, QString(), false}};
}

const QString paquet = QStringLiteral("/Users/demo/Music/Logic/Film Score.logicx");

} // namespace

bool saveProjectScreenshots(const QString& folder) {
    const QDir dir(folder);
    // Shared by the window pictures so that the states can be compared; the alerts pass no size
    // and take their size hint.
    const QSize fenetre(1000, 720);
    bool ok = true;
    {
        // A load in progress: its end waits on a clock that does not run while its picture is taken.
        ManualClock held;
        // The model is declared before its view and after the clock, so destruction runs the other
        // way: the view, then the model it refers to, then the clock its load waits on.
        Renommage r;
        RenommageVue vue(r);
        vue.setWindowTitle(vl::tr("Rename the tracks"));
        ok = savePicture(&vue, dir.filePath(QStringLiteral("rename-empty.png")), fenetre) && ok;
        r.appliquer(paquet, sampleReading(), 0.3);
        ok = savePicture(&vue, dir.filePath(QStringLiteral("rename-rapid.png")), fenetre) && ok;
        // The reading applied above stays loaded; only the mode, the filter, two ticks and one
        // name change for this picture.
        r.setMode(Renommage::Mode::manuel);
        r.setFiltre(Renommage::Filtre::toutes);
        r.cocher(1, true);
        r.cocher(2, true);
        r.editName(5, QStringLiteral("Basses Long"));
        ok = savePicture(&vue, dir.filePath(QStringLiteral("rename-manual.png")), fenetre) && ok;
        {
            // The held clock is current only while the load starts. The scope closes before
            // savePicture, whose pass of the event loop therefore cannot bring the load to its
            // end.
            const ScopedClock clock(held);
            r.charger(QDir(folder).filePath(QStringLiteral("Film Score.logicx")));
        }
        ok = savePicture(&vue, dir.filePath(QStringLiteral("rename-reading.png")), fenetre) && ok;
    }
    {
        ManualClock held;
        Optimisation o;
        OptimisationVue vue(o);
        ok = savePicture(&vue, dir.filePath(QStringLiteral("optimise-empty.png")), fenetre) && ok;
        // This model takes the sizes as well as the same tracks as the rename window.
        o.appliquer(paquet, sampleReading(), poidsExemple());
        o.setFiltre(Optimisation::Filtre::toutes);
        ok = savePicture(&vue, dir.filePath(QStringLiteral("optimise-loaded.png")), fenetre) && ok;
        {
            const ScopedClock clock(held);
            o.charger(QDir(folder).filePath(QStringLiteral("Film Score.logicx")));
        }
        ok = savePicture(&vue, dir.filePath(QStringLiteral("optimise-reading.png")), fenetre) && ok;
    }
    // Only the suffix is translated; untranslated, the name reads "Film Score renamed.logicx".
    const QString renamedCopy =
        QStringLiteral("/Users/demo/Music/Logic/Film Score ") + vl::tr("renamed") + ".logicx";
    const QString copieOptimisee =
        QStringLiteral("/Users/demo/Music/Logic/Film Score ") + vl::tr("optimised") + ".logicx";
    const QString titre = vl::trCount("Project optimised: %ld tracks deactivated, %@ lighter.", qint64(5),
                                      qint64(5), Optimisation::texteTaille(227'000'000));
    // Each success alert comes twice with the same texts passed in; only the last argument
    // differs, matching the "opened" and "ready" file names.
    const struct {
        const char* fichier;
        Alert alerte;
    } alertes[] = {
        {"rename-alert-opened.png", Renommage::resultAlert(6, renamedCopy, true)},
        {"rename-alert-ready.png", Renommage::resultAlert(6, renamedCopy, false)},
        {"optimise-alert-opened.png", FluxCopie::alerteSucces(titre, copieOptimisee, true)},
        {"optimise-alert-ready.png", FluxCopie::alerteSucces(titre, copieOptimisee, false)},
    };
    // The box returned by preview() is a temporary that lives until the end of the full
    // expression, so it is still there while savePicture works and is deleted right after.
    for (const auto& a : alertes)
        ok = savePicture(Alerts::preview(a.alerte).get(), dir.filePath(QString::fromLatin1(a.fichier))) && ok;
    return ok;
}

} // namespace vl
