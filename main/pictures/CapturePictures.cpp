/*
 * Puts the shared CaptureSons into one state after another and photographs the panel in each, then
 * previews the alerts built from CaptureProcedure's texts, and last paints the simulated Kontakt
 * window. The panel pictures build on one another: each keeps whatever the previous step left
 * unless it sets it again, so their order matters. The shared state is cleared before the alerts,
 * and a failed save lowers the result without ending the run.
 */
#include "CapturePictures.h"

#include "PictureFile.h"
#include "app/Simulation.h"
#include "app/SimulationControl.h"
#include "capturesons/CapturePanel.h"
#include "capturesons/CaptureProcedure.h"
#include "capturesons/CaptureSons.h"
#include "capturesons/KontaktLua.h"
#include "desktop/Alerts.h"
#include "desktop/FloatingPanel.h"
#include "sim/KontaktWindow.h"
#include "sim/View.h"
#include "texts/Texts.h"

#include <QDir>
#include <QPixmap>

namespace vl {

namespace {

// The simulated Kontakt window closed, with its menu, and with its submenu of recent scripts.
bool saveKontakt(const QDir& dir, sim::SimulatedLogic& logic) {
    sim::KontaktWindow kontakt(logic, QStringLiteral("Strings"));
    kontakt.scripting.instrument = sim::KontaktScripting::Instrument{QStringLiteral("Violins Long"), {}};
    kontakt.recent = {KontaktLua::script(), QStringLiteral("/Users/Shared/Scripts/rename-groups.lua")};
    bool ok = true;
    const QSizeF size = kontakt.window().frame.size();
    auto save = [&](const char* name) {
        // Painted at twice the window's size in pixels, with the window's own width passed along
        // as the width the drawing is laid out in.
        const QImage image = sim::PluginPictures::paint(kontakt.picture(), (size * 2).toSize(), size.width());
        const QString path = dir.filePath(QString::fromLatin1(name));
        const bool saved = image.save(path, "PNG");
        SimulationControl::say(
            (saved ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) + path);
        // The save has already run at this point, so an earlier failure does not skip it.
        ok = saved && ok;
    };
    // Draws the closed window before the first save; the next two pictures then open the menu
    // without and with its submenu.
    kontakt.redraw();
    save("kontakt-window.png");
    kontakt.showMenu(false);
    save("kontakt-menu.png");
    kontakt.showMenu(true);
    save("kontakt-submenu.png");
    return ok;
}

} // namespace

bool saveCapturePictures(const QString& folder, Simulation* simulation) {
    const QDir dir(folder);
    CaptureSons& c = CaptureSons::current();
    bool ok = true;
    // The placeholders are filled in order, giving "Sound 3 of 50: Violins Long" in English.
    c.setEtape(vl::tr("Sound %ld of %ld: %@", 3, 50, QStringLiteral("Violins Long")));
    CapturePanel::montrerPanneau();
    ok = saveAsShown(CapturePanel::panneau(), dir.filePath(QStringLiteral("capture-panel.png"))) && ok;
    // A long name and three-digit total on the panel that is already showing, to see how it copes
    // with a text wider than usual.
    c.setEtape(
        vl::tr("Sound %ld of %ld: %@", 48, 500,
               QStringLiteral("Spitfire Symphonic Strings Professional — Violins I Long Sul Tasto CS")));
    ok = saveAsShown(CapturePanel::panneau(), dir.filePath(QStringLiteral("capture-panel-long.png"))) && ok;
    c.setEtape(vl::tr("Sound %ld of %ld: reading…", 4, 50));
    ok =
        saveAsShown(CapturePanel::panneau(), dir.filePath(QStringLiteral("capture-panel-reading.png"))) && ok;
    // Setting an instruction switches the panel to its other layout, where the step text below
    // serves as the second line.
    c.setConsigne(vl::tr("Click once on the “next sound” arrow of %@", QStringLiteral("Kontakt 8")));
    c.setEtape(vl::tr("VelmorTarnly remembers it for this instrument."));
    CapturePanel::montrerPanneau();
    ok =
        saveAsShown(CapturePanel::panneau(), dir.filePath(QStringLiteral("capture-panel-instruction.png"))) &&
        ok;
    // The stop is asked for first, then the instruction is removed, so the panel is back in its
    // progress layout when the stopping state is photographed.
    c.arreter();
    c.setConsigne(std::nullopt);
    ok = saveAsShown(CapturePanel::panneau(), dir.filePath(QStringLiteral("capture-panel-stopping.png"))) &&
         ok;
    CapturePanel::hide();
    c.setEtape({});
    // Takes back the stop asked for above; CaptureSons is shared, so the flag would otherwise
    // outlast the pictures.
    c.arret = false;
    // The confirmation, the final report and a way out before the first sound.
    ok = saveAsShown(Alerts::preview(CaptureProcedure::confirmation(QStringLiteral("Kontakt 8"))).get(),
                     dir.filePath(QStringLiteral("capture-confirm.png"))) &&
         ok;
    const Alert report{
        CaptureProcedure::endTitle(false),
        CaptureProcedure::endText(12, QStringLiteral("Native Instruments"), QStringLiteral("Kontakt 8")),
        {QStringLiteral("OK")}};
    ok = saveAsShown(Alerts::preview(report).get(), dir.filePath(QStringLiteral("capture-report.png"))) && ok;
    // The stopped variant, with an empty second argument where the full report names a maker.
    const Alert stopped{CaptureProcedure::endTitle(true),
                        CaptureProcedure::endText(2, {}, QStringLiteral("Opus")),
                        {QStringLiteral("OK")}};
    ok = saveAsShown(Alerts::preview(stopped).get(),
                     dir.filePath(QStringLiteral("capture-report-stopped.png"))) &&
         ok;
    const Alert noClick{vl::tr("Capture Sounds"),
                        vl::tr("No click: capture stopped after the first sound."),
                        {QStringLiteral("OK")}};
    ok = saveAsShown(Alerts::preview(noClick).get(), dir.filePath(QStringLiteral("capture-no-click.png"))) &&
         ok;
    // Without a simulation these three pictures are left out and the result is not lowered for it.
    if (simulation) ok = saveKontakt(dir, simulation->logic()) && ok;
    return ok;
}

} // namespace vl
