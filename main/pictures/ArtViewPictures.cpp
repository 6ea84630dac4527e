/*
 * Renders the articulation and delay views to PNG files, using sample data written into a
 * temporary folder. One listener, one delay table and one ArtViews serve the whole run. Each block
 * first sets the track, source, set or message it needs and then builds its views, so a block
 * inherits what earlier ones left and their order matters. A picture that fails to save does not
 * stop the rest; it only turns the final answer false.
 */
#include "ArtViewPictures.h"

#include "app/SimulationControl.h"

#include "articulations/Articulations.h"
#include "artviews/ArtViews.h"
#include "artviews/ArticulationsGrid.h"
#include "artviews/ArticulationsScene.h"
#include "artviews/DelaisView.h"
#include "artviews/VoyantDelais.h"
#include "core/AtomicWrite.h"
#include "core/Folders.h"
#include "core/Plist.h"
#include "delays/Delais.h"
#include "midi/MidiSystem.h"
#include "panels/PanelStyle.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace vl {

namespace {

// Also a key of the JSON in table(), so the two spellings must stay the same.
const QString violins = QStringLiteral("Violins 1");

// The position gives the ID, from 1 to 10. The first seven names also appear under the first
// instrument in table(); the last three do not, which the light's pictures rely on.
const char* const setNames[] = {"Sustain",    "Legato",          "Sordino Long",
                                "Staccato",   "Spiccato",        "Pizzicato",
                                "Col Legno",  "Trill Half Tone", "Tremolo Sul Ponticello Very Long Name",
                                "Bartok Snap"};

// Writes the set `name` as a property list in the listener's settings folder. Each articulation
// and its switch share an ID, which ties the two arrays together. False when the file cannot be
// written.
bool writeSet(const QString& name) {
    PlistValue::Array arts, switches;
    int id = 0;
    for (const char* n : setNames) {
        ++id;
        arts.push_back(PlistValue::Dictionary{{QStringLiteral("ID"), id},
                                              {QStringLiteral("Name"), QString::fromUtf8(n)}});
        // MB1 runs from 24 for ID 1 to 33 for ID 10, so no two articulations share a value.
        switches.push_back(PlistValue::Dictionary{{QStringLiteral("ID"), id},
                                                  {QStringLiteral("Status"), QStringLiteral("Note On")},
                                                  {QStringLiteral("MB1"), 23 + id}});
    }
    const QString path = QDir(ArtListener::settingsPath()).filePath(name + QStringLiteral(".plist"));
    QDir().mkpath(QFileInfo(path).path());
    return writePlistFile(path,
                          PlistValue::Dictionary{{QStringLiteral("Articulations"), arts},
                                                 {QStringLiteral("Switches"), switches}},
                          PlistFormat::Xml);
}

// Two instruments: the first covers the set but for its effects, some rows measured.
QByteArray table() {
    // The adjacent literals join into one JSON object with nothing put between them, so each piece
    // must bring its own commas and brackets.
    return R"({"Violins 1":[{"banque":"Berlin Strings","instrument":"Violins 1","articulations":[)"
           R"({"nom":"Sustain","ms":120,"m64":130,"m110":110},{"nom":"Legato","ms":150},)"
           R"({"nom":"Sordino Long","ms":110},{"nom":"Staccato","ms":40,"m110":35},)"
           R"({"nom":"Spiccato","ms":35,"m64":38,"m110":30},{"nom":"Pizzicato","ms":20},{"nom":"Col Legno","ms":25}]},)"
           R"({"banque":"Berlin Strings","instrument":"Violins 1 Soft","articulations":[)"
           R"({"nom":"Sustain","ms":140},{"nom":"Staccato","ms":45}]}],)"
           R"("Cellos":[{"banque":"B","instrument":"Cellos","articulations":[{"nom":"Sustain","ms":100}]}],)"
           R"("Violas Long":[{"banque":"B","instrument":"Violas Long","articulations":[{"nom":"Sustain","ms":90}]}]})";
}

bool write(const QString& path, const QByteArray& bytes) {
    return writeAtomically(path, bytes);
}

// Works on hidden widgets too, because grab() renders the widget itself and not the screen.
// Polishing first applies the style. The outcome is reported through SimulationControl whether or
// not the save succeeds.
bool grabTo(QWidget& widget, const QString& path) {
    widget.ensurePolished();
    const bool ok = widget.grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

// The rack's dark ground behind what `sheet` will hold.
void darkSheet(QWidget& sheet) {
    PanelStyle::darkAppearance(&sheet);
    sheet.setAutoFillBackground(true);
    QPalette pal = sheet.palette();
    pal.setColor(QPalette::Window, Color::tbrBg());
    sheet.setPalette(pal);
}

// `view` in a panel of the rack's width on the panel colour.
bool savePanel(QWidget* view, int height, const QString& path) {
    // The sheet lives on the stack and becomes the parent of `view` through the layout, so `view`
    // is deleted on return. Callers pass a new widget and must not touch it afterwards.
    QWidget sheet;
    darkSheet(sheet);
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(10, 4, 10, 10);
    layout->addWidget(view);
    // Takes the spare height, so the view stays at the top instead of being stretched.
    layout->addStretch(1);
    // Never shown: a shown panel would ask the simulated Logic for its inspector.
    sheet.resize(270, height);
    return grabTo(sheet, path);
}

} // namespace

bool saveArtViewPictures(const QString& folder) {
    const QDir out(folder);
    // Declared before the objects that use its files, so the folder is removed only after they are
    // destroyed.
    QTemporaryDir home;
    if (!home.isValid()) return false;
    ScopedFolders folders(home.path());
    const QString tableFile = home.filePath(QStringLiteral("delais-patches.json"));
    // Without both files there is nothing to draw, so the function gives up before making any
    // picture.
    if (!writeSet(QStringLiteral("Berlin Strings")) || !write(tableFile, table())) return false;

    // The order of these declarations matters: `delais` gets a pointer to the listener inside
    // `input`, and `views` is built on both. Destruction runs in reverse, so `views` goes first.
    Articulations input(MidiSystem::current());
    ArtListener& art = input.listener();
    Delais delais;
    // The table's path must be set before reloadIfNeeded() below can read it.
    delais.setResources(tableFile, {});
    delais.setListener(&art);
    delais.reloadIfNeeded();
    ArtViews views(delais, art);
    art.changerPiste(violins);
    art.setSource(ArtListener::Source::ipad);
    bool ok = true;

    // The faces without the grid.
    {
        art.setArticulationSet(QStringLiteral("Berlin Strings"));
        art.setCurrent(QStringLiteral("Spiccato"));
        delais.setRegionVisible(true);
        delais.setMessage(
            QStringLiteral("Spiccato · ") +
            vl::tr("Region delay: %ld ms = %ld ticks at %ld BPM", qint64(34), qint64(52), qint64(120)));
        // The picture comes before `&& ok`, here and below. The other way round, one failure would
        // short-circuit the rest and no later picture would be taken.
        ok = savePanel(new DelaisView(violins, views), 330,
                       out.filePath(QStringLiteral("delays-table.png"))) &&
             ok;
        delais.setRegionVisible(false);
        delais.setMessage({});
        ok = savePanel(new DelaisView(violins, views), 160,
                       out.filePath(QStringLiteral("delays-no-region.png"))) &&
             ok;
        // A track name that is not in table().
        ok = savePanel(new DelaisView(QStringLiteral("Horns a4"), views), 200,
                       out.filePath(QStringLiteral("delays-no-table.png"))) &&
             ok;
    }
    // The grid: Shorts open by the current articulation, Effects closed by the user, a message.
    {
        // The set and the current articulation, Spiccato, carry over from the block above.
        art.setSource(ArtListener::Source::auto_);
        delais.setRegionVisible(true);
        delais.setMessage(vl::tr("Logic window not found."));
        auto* view = new DelaisView(violins, views);
        // grid() may be null, so it is tested; the picture is taken either way.
        if (ArticulationsGrid* grid = view->grid()) {
            grid->toggleSection(QStringLiteral("Longs"));
        }
        ok = savePanel(view, 470, out.filePath(QStringLiteral("delays-grid.png"))) && ok;
        delais.setMessage({});
    }
    // The window's content, narrow and wide.
    {
        // The scene is handed only `views`, not a track, so the track is set here.
        delais.setCurrentTrack(violins);
        for (const auto& [width, name] : {std::pair{380, "articulations-window-narrow.png"},
                                          std::pair{820, "articulations-window-wide.png"}}) {
            ArticulationsScene scene(views);
            scene.resize(width, 440);
            // Unlike the panels, the scene is really shown, and pending events are run so that
            // layout is settled before the grab.
            scene.show();
            QApplication::processEvents();
            ok = grabTo(scene, out.filePath(QString::fromLatin1(name))) && ok;
            scene.hide();
        }
    }
    // The light in its four statuses, and each popover.
    {
        // Violins 1 is in the table, so the list is expected to hold at least one group; `all[0]`
        // below needs it.
        const QList<DelaiGroupe> full = delais.groupes(violins);
        QList<DelaiGroupe> all = full;
        // These three are the names of the set that table() lacks. Appending to `all` detaches it
        // from `full`, which therefore stays partial.
        all[0].articulations.append(
            DelaiArticulation{QStringLiteral("Trill Half Tone"), 60, {}, {}, {}, {}, {}});
        all[0].articulations.append(DelaiArticulation{
            QStringLiteral("Tremolo Sul Ponticello Very Long Name"), 60, {}, {}, {}, {}, {}});
        all[0].articulations.append(DelaiArticulation{QStringLiteral("Bartok Snap"), 15, {}, {}, {}, {}, {}});
        struct Shot {
            const char* name;
            QList<DelaiGroupe> groupes;
            bool withSet;
        };
        // "no-set" must stay last: it clears the listener's set, and nothing puts it back for a
        // later shot.
        const Shot shots[] = {
            {"complete", all, true}, {"partial", full, true}, {"unknown", {}, true}, {"no-set", {}, false}};
        for (const Shot& shot : shots) {
            if (!shot.withSet) art.setArticulationSet({});
            // On the rack's dark ground, where the Delays section shows it.
            QWidget sheet;
            darkSheet(sheet);
            auto* layout = new QHBoxLayout(&sheet);
            layout->setContentsMargins(8, 6, 8, 6);
            // The sheet owns the light, so both go at the end of each turn of the loop.
            auto& light = *new VoyantDelais(violins, shot.groupes, views, &sheet);
            layout->addWidget(&light);
            sheet.adjustSize();
            ok = grabTo(sheet,
                        out.filePath(QStringLiteral("light-%1.png").arg(QString::fromLatin1(shot.name)))) &&
                 ok;
            // The click opens the popover as a user's click would. popover() may still be null,
            // and then no popover picture is made.
            light.click();
            if (FenetreEtatDelais* pop = light.popover()) {
                // Wrapping the name in a QByteArray compares the text; two plain char pointers
                // would compare addresses.
                if (QByteArray(shot.name) == "unknown") pop->setChoisir(true);
                QApplication::processEvents();
                // The grab takes the popover's top-level window, resized to its content after the
                // events have run.
                QWidget* popup = pop->window();
                popup->adjustSize();
                ok = grabTo(*popup,
                            out.filePath(
                                QStringLiteral("popover-%1.png").arg(QString::fromLatin1(shot.name)))) &&
                     ok;
            }
            // Closes the popover while the light and its sheet still exist.
            light.fermer();
        }
    }
    return ok;
}

} // namespace vl
