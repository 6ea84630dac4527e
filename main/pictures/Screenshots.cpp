/*
 * Puts the program's own menus, panels and windows into chosen states and renders them to PNG
 * files. saveScreenshots runs the helpers one after another and folds their results with the
 * picture call written before "&& ok", so a failed picture makes the whole run false without
 * stopping the later ones. Helpers that change the pinned context, the store's contexts or the
 * simulated permissions read the old values first and write them back, because later pictures use
 * the same objects. Some helpers run the event loop while they wait, so the program keeps working
 * between pictures; all of it belongs on the GUI thread.
 */
#include "Screenshots.h"

#include "ArtViewPictures.h"
#include "AutoRenamePictures.h"
#include "BounceScreenshots.h"
#include "CapturePictures.h"
#include "ClassicPictures.h"
#include "ColumnPictures.h"
#include "DecoupagePictures.h"
#include "EditorPictures.h"
#include "InsertionPictures.h"
#include "LibraryPictures.h"
#include "MeasurePictures.h"
#include "PalettePictures.h"
#include "PatchPictures.h"
#include "PictureFile.h"
#include "ProjectScreenshots.h"
#include "RackPictures.h"
#include "RecognitionScreenshots.h"
#include "ShellPictures.h"
#include "app/Program.h"
#include "app/Simulation.h"
#include "app/SimulationControl.h"
#include "app/SimulationWindow.h"
#include "articulations/Articulations.h"
#include "ax/Trust.h"
#include "core/Folders.h"
#include "delays/Delais.h"
#include "desktop/Alerts.h"
#include "desktop/Application.h"
#include "desktop/FloatingPanel.h"
#include "desktop/ScreenCapture.h"
#include "finishing/Finition.h"
#include "finishing/FinitionWindows.h"
#include "logic/RecordState.h"
#include "panels/PanelStyle.h"
#include "panels/ShortcutPanel.h"
#include "panels/ShortcutRow.h"
#include "panels/TarnlyLogo.h"
#include "rename/RenommageLogic.h"
#include "setup/AideVL.h"
#include "setup/Assistant.h"
#include "setup/Bienvenue.h"
#include "setup/Installation.h"
#include "shell/AppDelegate.h"
#include "shortcuts/VelmorShortCuts.h"
#include "sim/LogicModel.h"
#include "sim/SimulatedLogic.h"
#include "texts/Texts.h"
#include "widgets/Theme.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPixmap>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

namespace vl {

namespace {

// Sizes the widget to its content, then renders it with grab(), which also works on a widget that
// is not on screen. A null widget counts as a failed picture and returns before any line is said.
bool save(QWidget* widget, const QString& path) {
    if (!widget) return false;
    // The style has to be applied before any size hint is read, since fonts and margins come from
    // it.
    widget->ensurePolished();
    // A menu at its whole height: adjusting the size of a window keeps it to two thirds of the screen.
    if (qobject_cast<QMenu*>(widget))
        widget->resize(widget->sizeHint());
    else
        // Twice: a text that wraps settles its height once its width is known.
        for (int pass = 0; pass < 2; ++pass) {
            // Recomputes a pending layout now; otherwise adjustSize() could work from the sizes of
            // the previous pass.
            if (QLayout* layout = widget->layout()) layout->activate();
            widget->adjustSize();
        }
    const bool ok = widget->grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

// A record as the template product writes it: eight libraries in six families, a reserve.
Finition::Fiche ficheExemple() {
    // Made-up content shared by the finishing pictures here and the turning-ring pictures. The
    // counts below add up to 23 tracks: 5 + 3 + 4 + 4 + 2 + 1 + 2 + 2.
    Finition::Fiche fiche;
    fiche.version = 1;
    fiche.duree = 41.8734;
    fiche.reserve = QStringLiteral("Réserve");
    for (int i = 1; i <= 12; ++i)
        fiche.vides.append(QStringLiteral("Vide %1").arg(i));
    const struct {
        const char* famille;
        const char* editeur;
        const char* banque;
        int pistes;
    } bibliotheques[] = {
        {"Strings", "Spitfire Audio", "Symphonic Strings", 5},
        {"Strings", "Orchestral Tools", "Berlin Strings", 3},
        {"Brass", "Spitfire Audio", "Symphonic Brass", 4},
        {"Woodwinds", "Spitfire Audio", "", 4},
        {"Percussion", "Native Instruments", "Action Strikes", 2},
        {"Keys", "Native Instruments", "Noire", 1},
        {"Choir", "EastWest", "Hollywood Choirs", 2},
        {"Synths", "u-he", "Diva", 2},
    };
    // Writes one track per count, numbered from 1: Berlin Strings with a count of 3 gives "Berlin
    // Strings 1" to "Berlin Strings 3". An entry without a banque is named after its editeur,
    // while its banque field stays as it is.
    for (const auto& b : bibliotheques)
        for (int n = 1; n <= b.pistes; ++n)
            fiche.pistes.append(
                {QStringLiteral("%1 %2").arg(QString::fromUtf8(b.banque[0] ? b.banque : b.editeur)).arg(n),
                 QString::fromUtf8(b.famille), QString::fromUtf8(b.editeur), QString::fromUtf8(b.banque)});
    return fiche;
}

// The "New project" panel in each of its situations, and the overlay.
bool saveFinishing(const QDir& dir) {
    // The table pairs a file name with a function that changes a panel already filled with the
    // example record; the first entry changes nothing and so shows the record with its reserve.
    bool ok = true;
    struct Situation {
        const char* file;
        std::function<void(Finition&)> set;
    };
    const Situation situations[] = {
        {"finishing-reserve.png", [](Finition&) {}},
        {"finishing-group.png",
         [](Finition& f) {
             Finition::Fiche fiche = ficheExemple();
             // The reserve is optional in the record: with it taken out, the panel has no reserve
             // to offer for deletion.
             fiche.reserve.reset();
             f.setFiche(fiche);
         }},
        {"finishing-close.png",
         [](Finition& f) {
             // The same record without a reserve, this time with sousPiles set; that flag is the
             // only difference from the group picture.
             Finition::Fiche fiche = ficheExemple();
             fiche.reserve.reset();
             fiche.sousPiles = true;
             f.setFiche(fiche);
         }},
        {"finishing-running.png",
         [](Finition& f) {
             f.setOccupe(true);
             f.setEtape(tr("Stack %lld/%lld: %@", qint64(2), qint64(6), QStringLiteral("Symphonic Brass")));
         }},
        {"finishing-succeeded.png",
         [](Finition& f) {
             f.setEtape(tr("“%@” deleted", QStringLiteral("Réserve")) + QStringLiteral(" · ") +
                        trCount("%lld stack(s) by library", qint64(6), qint64(6)));
             f.setTermine(true);
         }},
        {"finishing-failed.png",
         [](Finition& f) {
             // The failed run reports 5 stacks where the successful one reports 6, in line with
             // the one stack named as not made.
             f.setReussi(false);
             f.setProblems(
                 {tr("The tracks of “%@” were not found in the project.", QStringLiteral("Berlin Strings")),
                  tr("The “%@” stack could not be made.", QStringLiteral("Diva"))});
             f.setEtape(tr("“%@” deleted", QStringLiteral("Réserve")) + QStringLiteral(" · ") +
                        trCount("%lld stack(s) by library", qint64(5), qint64(5)));
             f.setTermine(true);
         }},
    };
    for (const Situation& s : situations) {
        // New objects for each situation, so that flags such as setTermine or setOccupe do not
        // leak into the next picture. The windows are declared after the Finition they are built
        // on and are therefore destroyed first.
        Finition finition;
        FinitionWindows windows(finition);
        finition.setFiche(ficheExemple());
        // Applied after the example record, so that a situation can replace the record as well as
        // add to it.
        s.set(finition);
        windows.montrerPanneau();
        ok = save(windows.panneau(), dir.filePath(QString::fromLatin1(s.file))) && ok;
    }
    // The overlay gets a Finition of its own, with a waiting step and no record.
    Finition finition;
    FinitionWindows windows(finition);
    finition.setEtape(tr("Waiting for Logic to finish loading the instruments… (%lld s)", qint64(12)));
    windows.showWarning();
    ok = save(windows.avertissement(), dir.filePath(QStringLiteral("finishing-overlay.png"))) && ok;
    return ok;
}

// The rename's "Do not touch" panel with a short step, then with one too long for its line.
bool saveRename(const QDir& dir) {
    // One object serves both pictures: only the step text changes while the panel stays shown, so
    // the second picture tests how the same panel copes with a long line.
    RenommageLogic r;
    bool ok = true;
    r.setEtape(tr("Preparing…"));
    r.montrerPanneau();
    ok = saveAsShown(r.panneau(), dir.filePath(QStringLiteral("rename-panel.png"))) && ok;
    r.setEtape(
        tr("Preparing…") +
        QStringLiteral(" Spitfire Symphonic Strings Professional — Violins I Long Sul Tasto CS (12/48)"));
    ok = saveAsShown(r.panneau(), dir.filePath(QStringLiteral("rename-panel-long.png"))) && ok;
    r.hidePanel();
    return ok;
}

// The set-up assistant as the simulated machine stands, then ready, then with advice; the help,
// the welcome page and the offer to move into the applications folder.
bool saveSetup(Program& program, const QDir& dir) {
    // Three pictures of one assistant window, which needs rafraichir() after each change of the
    // simulated machine to show it. The first is taken before anything is changed.
    bool ok = true;
    Assistant& assistant = program.assistant();
    assistant.montrer();
    ok = saveAsShown(assistant.fenetre(), dir.filePath(QStringLiteral("assistant-blocking.png"))) && ok;

    // The three values read here are written back below; the help, the welcome page and later
    // pictures run on the same process-wide state.
    const QString bundle = Application::bundlePath();
    Application::setBundlePath(Folders::current().applications + QStringLiteral("/VelmorTarnly"));
    const bool trusted = ax::isProcessTrusted(false);
    const bool capture = ScreenCapture::preflightAccess();
    ax::setProcessTrusted(true);
    ScreenCapture::setAccessGranted(true);
    const QString set = Folders::current().inHome(
        QStringLiteral("Music/Audio Music Apps/Articulation Settings/Screenshots.plist"));
    // Opening a file for writing does not create missing folders, so the path comes first. The
    // temporary QFile closes at the end of its statement and leaves an empty file for the
    // assistant to find.
    QDir().mkpath(QFileInfo(set).absolutePath());
    QFile(set).open(QIODevice::WriteOnly);
    assistant.rafraichir();
    ok = saveAsShown(assistant.fenetre(), dir.filePath(QStringLiteral("assistant-ready.png"))) && ok;
    // Only the screen capture access is withdrawn; the other conditions of the ready picture still
    // hold, so the advice comes from this one change.
    ScreenCapture::setAccessGranted(false);
    assistant.rafraichir();
    ok = saveAsShown(assistant.fenetre(), dir.filePath(QStringLiteral("assistant-advice.png"))) && ok;
    QFile::remove(set);
    ax::setProcessTrusted(trusted);
    ScreenCapture::setAccessGranted(capture);
    Application::setBundlePath(bundle);
    assistant.fermer();

    program.aide().montrer();
    ok = saveAsShown(program.aide().fenetre(), dir.filePath(QStringLiteral("help.png"))) && ok;
    program.aide().fenetre()->hide();
    program.bienvenue().montrer();
    ok = saveAsShown(program.bienvenue().panneau(), dir.filePath(QStringLiteral("welcome.png"))) && ok;
    program.bienvenue().panneau()->hide();
    // The offer as a downloaded copy shows it.
    const QString downloaded = Folders::current().inHome(QStringLiteral("Downloads/VelmorTarnly"));
    // The preview is a temporary that lives until the end of the whole expression, so the pointer
    // from get() stays valid while save() renders it.
    ok = save(Alerts::preview(Installation::offre(downloaded)).get(),
              dir.filePath(QStringLiteral("move-offer.png"))) &&
         ok;
    return ok;
}

// The shortcut panel in its states: as the run left it, folded, pinned, empty, and with a status
// line and a flashing button. The live state and the store are put back afterwards.
bool saveShortcutPanel(AppDelegate& delegate, const QDir& dir) {
    // Each state is set on the live objects, pictured through shot(), and undone before the next
    // one that would clash with it. A delegate without a shortcut panel returns true: there is
    // nothing to picture, which is not a failure.
    ShortcutPanel* shortcuts = delegate.shortcutPanel();
    if (!shortcuts || !shortcuts->panel()) return true;
    Live& live = delegate.shortcuts().live();
    Store& store = delegate.shortcuts().store();
    FloatingPanel* panel = shortcuts->panel();
    // Shown for the pictures, so that the content is laid out as on screen.
    panel->orderFront();
    auto shot = [&](const char* name) {
        // The panel is fitted to the new state first, then the posted layout and paint events are
        // handled, so that the picture does not show the state before.
        shortcuts->refit();
        QCoreApplication::processEvents();
        return saveAsShown(panel, dir.filePath(QString::fromLatin1(name)));
    };
    bool ok = shot("panel.png");

    live.setCollapsed(true);
    ok = shot("panel-folded.png") && ok;
    live.setCollapsed(false);

    // Kept because the pin is changed below and has to return to what the run had, which may be no
    // pin at all.
    const auto manual = live.manual();
    // Pins the first context that has buttons and is not toujours. When there is none, the picture
    // is still taken with the pin unchanged.
    for (const Contexte& c : store.contexts()) {
        if (c.toujours() || c.items.isEmpty()) continue;
        live.setManual(c.id);
        break;
    }
    ok = shot("panel-pinned.png") && ok;

    // The reverse choice: the flash goes to the first button of the first toujours context that
    // has any.
    for (const Contexte& c : store.contexts()) {
        if (!c.toujours() || c.items.isEmpty()) continue;
        live.setFlashID(c.items.first().id);
        live.setFlashOK(true);
        break;
    }
    live.setStatus(QStringLiteral("Step 2: the menu command “Edit › Undo” was not found in Logic’s menus. "
                                  "Check the button in the editor."));
    ok = shot("panel-status.png") && ok;
    // The status and the flash are cleared and the earlier pin returns before the empty panel is
    // pictured, so that none of them shows in it.
    live.setStatus(QString());
    live.setFlashID(std::nullopt);
    live.setManual(manual);

    // The lists share their data until one is changed, so clearing the items in the second list
    // leaves the saved one whole. The contexts themselves stay; only their buttons go.
    const QList<Contexte> saved = store.contexts();
    QList<Contexte> empty = saved;
    for (Contexte& c : empty)
        c.items.clear();
    store.setContexts(empty);
    ok = shot("panel-empty.png") && ok;
    // Written back before the panel is fitted again, so that it returns to the size of its real
    // content.
    store.setContexts(saved);
    shortcuts->refit();

    // The button in both sizes and its states, and the logo.
    QWidget sheet;
    // A sheet built only for this picture. It lives on the stack and owns its layout, rows and
    // logos as their parent, so they are destroyed with it.
    PanelStyle::darkAppearance(&sheet);
    sheet.setAutoFillBackground(true);
    sheet.setFixedWidth(250);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(13, 8, 13, 8);
    column->setSpacing(3);
    Raccourci macro(QStringLiteral("Quantiser puis jouer"), Raccourci::Kind::sequence);
    macro.steps = {Raccourci(QStringLiteral("Q"), Raccourci::Kind::keys, {}, 12, 0, QStringLiteral("Q")),
                   Raccourci(QStringLiteral("Play"), Raccourci::Kind::keys, {}, 49, 0, QStringLiteral("␣"))};
    const Raccourci keys(QStringLiteral("Enregistrer"), Raccourci::Kind::keys, {}, 1, 0x100000,
                         QStringLiteral("⌘S"));
    const Raccourci longMenu(
        QStringLiteral("Ouvrir tous les plugins de la piste sélectionnée et les ranger à "
                       "l’emplacement mémorisé pour la suite"),
        Raccourci::Kind::menu, {QStringLiteral("Edit")});
    // Two passes of four rows, normal then compact, give eight rows; the long title shows how a
    // row wraps at this width.
    for (bool compact : {false, true}) {
        column->addWidget(new ShortcutRow(keys, live, {}, compact, &sheet));
        column->addWidget(new ShortcutRow(macro, live, {}, compact, &sheet));
        column->addWidget(new ShortcutRow(longMenu, live, {}, compact, &sheet));
        auto* hovered = new ShortcutRow(Raccourci(QStringLiteral("Survolé"), Raccourci::Kind::menu), live, {},
                                        compact, &sheet);
        // No pointer rests on the sheet, so the hover look is switched on by hand.
        hovered->setHover(true);
        column->addWidget(hovered);
    }
    column->addWidget(new TarnlyLogo(11.5, &sheet));
    column->addWidget(new TarnlyLogo(24, &sheet));
    sheet.adjustSize();
    // Wrapping rows make the height depend on the width, so the height for 250 is asked for. Qt
    // answers -1 when the layout has no such dependence, and the size hint is used then.
    sheet.resize(250, sheet.heightForWidth(250) > 0 ? sheet.heightForWidth(250) : sheet.sizeHint().height());
    ok = saveAsShown(&sheet, dir.filePath(QStringLiteral("rows.png"))) && ok;
    return ok;
}

// Runs the event loop until `done` holds or `seconds` of real time have passed.
bool waitFor(const std::function<bool()>& done, double seconds) {
    // The condition is tested before the time, so one that already holds returns true at once,
    // even with zero seconds. The time is looked at once per turn, so a wait can overrun by about
    // one turn. The condition runs on the calling thread between batches of events and may
    // therefore touch widgets.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > qint64(seconds * 1000)) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Without this pause the loop would spin at full speed whenever no event is pending,
        // taking time from the threads it waits for.
        QThread::msleep(10);
    }
    return true;
}

// A take played on the selected track as a composer does: its key switch, Record, a note, Stop;
// then the simulation window shows the region named and moved by the program, and the Delays panel
// its status line.
bool saveTake(Program& program, Simulation& simulation, const QDir& dir) {
    // The steps follow one another with waits between them, because the program reacts through the
    // event loop. Without the track there is no take, and the function returns false before any
    // picture.
    const QString track = QStringLiteral("Violons I");
    if (!simulation.selectTracks({track})) return false;
    simulation.showDelaysPanel();
    simulation.logic().model().regions().setPlayhead(0);
    const QString articulation = QStringLiteral("Spiccato");
    simulation.playKeySwitch(QStringLiteral("Keyboard"), articulation);
    // Up to 5 seconds for the listener to report the articulation: it has to be known before
    // Record, since the region is later looked up by that name.
    const bool heard =
        waitFor([&] { return program.articulations().listener().current() == articulation; }, 5);
    simulation.record(true);
    // The note is played once the program has seen the recording, or after 10 seconds, so that it
    // falls inside the followed take.
    const bool followed = waitFor([] { return RecordState::current().recording(); }, 10);
    simulation.playNote(QStringLiteral("Keyboard"), 60);
    // A condition that is never true makes this a plain wait of one second, with events still
    // handled, which gives the take some length.
    waitFor([] { return false; }, 1.0);
    simulation.record(false);
    sim::LogicModel& model = simulation.logic().model();
    const bool written = waitFor(
        [&] {
            // The lock covers a single look at the regions and is released on return, so that
            // whoever changes the model can do so between two looks.
            std::lock_guard guard(model.mutex());
            // Named after its articulation and moved by its delay.
            for (const sim::Region& r : model.regions().regions())
                if (r.track == track && r.delay != 0 && r.name.contains(articulation)) return true;
            return false;
        },
        15);
    // Only a message: the pictures are taken all the same. The result depends on the region alone,
    // so a take whose key switch was not heard in time still counts when the region was named and
    // moved.
    if (!heard || !followed || !written)
        SimulationControl::say(QStringLiteral("screenshot take: the program did not follow the take"));
    simulation.window()->refresh();
    bool ok = save(simulation.window(), dir.filePath(QStringLiteral("simulation-take.png")));
    // A missing Delays window leaves its picture out without making the result false.
    if (QWidget* panel = simulation.delaysWindow())
        ok = saveAsShown(panel, dir.filePath(QStringLiteral("delays-take.png"))) && ok;
    return ok && written;
}

// The column layout submenu with stealth mode switched on through its own row, then off again.
bool saveStealthOn(QMenu& sub, const QDir& dir) {
    // Looked up again for each click, because filling the submenu anew may replace its actions and
    // leave an earlier pointer dangling. The cast gives both returns of the lambda the same type.
    const auto row = [&sub] {
        for (QAction* item : sub.actions())
            if (item->property("vlAction").toString() == QLatin1String("basculer:")) return item;
        return static_cast<QAction*>(nullptr);
    };
    QAction* on = row();
    // The caller tries every submenu; one without this row has nothing to picture and counts as a
    // success.
    if (on == nullptr) return true;
    on->trigger();
    // The menu is not really opened here, so the signal that fills it is sent by hand; the row
    // then shows its new state.
    emit sub.aboutToShow();
    bool ok = save(&sub, dir.filePath(QStringLiteral("stealth-on.png")));
    // The row toggles, so a second click brings back the state before the picture, even when
    // saving it failed.
    if (QAction* off = row()) off->trigger();
    emit sub.aboutToShow();
    return ok;
}

} // namespace

bool saveScreenshots(Program& program, Simulation* simulation, const QString& folder) {
    AppDelegate& delegate = program.delegate();
    // mkpath() also succeeds when the folder already exists, so a second run overwrites the
    // pictures in place.
    if (!QDir().mkpath(folder)) return false;
    const QDir dir(folder);
    bool ok = true;
    if (QMenu* menu = delegate.statusMenu()) {
        ok = save(menu, dir.filePath(QStringLiteral("menu.png"))) && ok;
        // Counts submenus rather than menu items, so the numbers have no gaps: a first submenu in
        // fourth place is still menu-sub1.png.
        int index = 0;
        for (QAction* item : menu->actions()) {
            if (QMenu* sub = item->menu()) {
                // A submenu filled as it opens.
                emit sub->aboutToShow();
                ok = save(sub, dir.filePath(QStringLiteral("menu-sub%1.png").arg(++index))) && ok;
                ok = saveStealthOn(*sub, dir) && ok;
            }
        }
    }
    if (QWidget* window = delegate.statusItem() ? delegate.statusItem()->window() : nullptr)
        ok = save(window, dir.filePath(QStringLiteral("status-window.png"))) && ok;
    ok = saveMainMenuPictures(delegate, folder) && ok;
    ok = saveFinishing(dir) && ok;
    ok = saveRename(dir) && ok;
    ok = saveTurningRingPictures(folder, ficheExemple()) && ok;
    ok = saveAutoRenamePictures(folder) && ok;
    ok = saveShortcutPanel(delegate, dir) && ok;
    // Without a simulation this block is left out and does not count as a failure. The take comes
    // after the plain picture of the window, which would otherwise show the recorded region.
    if (simulation && simulation->window()) {
        simulation->openPluginByHand();
        simulation->window()->refresh();
        ok = save(simulation->window(), dir.filePath(QStringLiteral("simulation.png"))) && ok;
        ok = saveTake(program, *simulation, dir) && ok;
        ok = saveLibraryPictures(*simulation, folder) && ok;
        ok = saveRackPictures(delegate, *simulation, folder) && ok;
    }
    ok = savePatchPictures(folder) && ok;
    ok = savePalettePictures(delegate.library(), &delegate.rack(), folder) && ok;
    ok = saveClassicPictures(delegate.library(), &delegate.rack(), folder) && ok;
    // The model is passed as null when no simulation runs.
    ok = saveBounceScreenshots(folder, simulation ? &simulation->logic().model() : nullptr) && ok;
    ok = saveDecoupagePictures(folder) && ok;
    ok = saveProjectScreenshots(folder) && ok;
    ok = saveMeasurePictures(folder) && ok;
    ok = saveColumnPictures(delegate.columnLayout(), folder) && ok;
    ok = saveRecognitionScreenshots(folder) && ok;
    ok = saveCapturePictures(folder, simulation) && ok;
    ok = saveSetup(program, dir) && ok;
    ok = saveShellPictures(folder) && ok;
    ok = saveEditorPictures(delegate, folder) && ok;
    ok = saveArtViewPictures(folder) && ok;
    ok = saveInsertionPictures(delegate.library(), delegate.rack(), folder) && ok;
    return ok;
}

} // namespace vl
