/*
 * Saves PNG pictures of the capture panel in several states, then of a simulated Kontakt window if
 * a simulation is given. The panel's states are made by changing the shared CaptureSons object
 * before each grab, so the order of the calls decides what each picture shows. A failed picture is
 * remembered in the result, but the remaining ones are still attempted. Once the panel is hidden,
 * the shared texts and the stop flag are cleared.
 */
#include "CapturePictures.h"

#include "Simulation.h"
#include "SimulationControl.h"
#include "capturesons/CapturePanel.h"
#include "capturesons/CaptureSons.h"
#include "capturesons/KontaktLua.h"
#include "desktop/FloatingPanel.h"
#include "logic/Texts.h"
#include "sim/KontaktWindow.h"
#include "sim/View.h"

#include <QDir>
#include <QPixmap>

namespace vl {

namespace {

bool picture(QWidget* widget, const QString& path) {
    if (!widget) return false;
    // Applies the style before the widget is drawn; grab then renders the widget itself, not the
    // screen, so windows above it do not matter. A null widget returned false earlier, without a
    // message.
    widget->ensurePolished();
    const bool ok = widget->grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

// The simulated Kontakt window closed, with its menu, and with its submenu of recent scripts.
bool saveKontakt(const QDir& dir, sim::SimulatedLogic& logic) {
    sim::KontaktWindow kontakt(logic, QStringLiteral("Strings"));
    kontakt.scripting.instrument = sim::KontaktScripting::Instrument{QStringLiteral("Violins Long"), {}};
    kontakt.recent = {KontaktLua::script(), QStringLiteral("/Users/Shared/Scripts/rename-groups.lua")};
    bool ok = true;
    // Taken once, before a menu opens, so all three images get the same dimensions.
    const QSizeF size = kontakt.window().frame.size();
    auto save = [&](const char* name) {
        // The image has twice the window's size in pixels each way, so a 600 by 400 frame gives
        // 1200 by 800.
        const QImage image = sim::PluginPictures::paint(kontakt.picture(), (size * 2).toSize(), size.width());
        const QString path = dir.filePath(QString::fromLatin1(name));
        const bool saved = image.save(path, "PNG");
        SimulationControl::say(
            (saved ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) + path);
        // The saved result is combined afterwards, so one failure cannot be hidden by a later
        // success.
        ok = saved && ok;
    };
    // Each change to the window comes before its save, because the picture is painted from the
    // state at that moment.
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
    CaptureSons& c = CaptureSons::shared();
    bool ok = true;
    c.setEtape(L(QStringLiteral("Sound 3: Violins Long"), QStringLiteral("Son 3 : Violins Long"),
                 QStringLiteral("Sonido 3: Violins Long")));
    CapturePanel::montrerPanneau();
    // The picture call stands left of the && so that it runs even after an earlier failure; with
    // ok first, it would be skipped.
    ok = picture(CapturePanel::panneau(), dir.filePath(QStringLiteral("capture-panel.png"))) && ok;
    // A two-digit number and a long name show how the panel copes with a lengthy step.
    c.setEtape(L(QStringLiteral("Sound 48: "), QStringLiteral("Son 48 : "), QStringLiteral("Sonido 48: ")) +
               QStringLiteral("Spitfire Symphonic Strings Professional — Violins I Long Sul Tasto CS"));
    ok = picture(CapturePanel::panneau(), dir.filePath(QStringLiteral("capture-panel-long.png"))) && ok;
    c.setConsigne(L(QStringLiteral("Click the instrument's “next sound” arrow once"),
                    QStringLiteral("Cliquez une fois sur la flèche « son suivant » de l’instrument"),
                    QStringLiteral("Haga clic una vez en la flecha «sonido siguiente»")));
    c.setEtape(L(QStringLiteral("VelmorTarnly remembers it for this instrument."),
                 QStringLiteral("VelmorTarnly la retient pour cet instrument."),
                 QStringLiteral("VelmorTarnly la recuerda para este instrumento.")));
    CapturePanel::montrerPanneau();
    ok =
        picture(CapturePanel::panneau(), dir.filePath(QStringLiteral("capture-panel-instruction.png"))) && ok;
    c.arreter();
    // The instruction is removed but the last step text stays set, so this picture follows the
    // stop request without an instruction.
    c.setConsigne(std::nullopt);
    ok = picture(CapturePanel::panneau(), dir.filePath(QStringLiteral("capture-panel-stopping.png"))) && ok;
    CapturePanel::cacher();
    // The capture object is shared, so text or a stop flag left here would reach its next user.
    c.setEtape({});
    c.arret = false;
    // A null simulation leaves out the Kontakt pictures without counting as a failure.
    if (simulation) ok = saveKontakt(dir, simulation->logic()) && ok;
    return ok;
}

} // namespace vl
