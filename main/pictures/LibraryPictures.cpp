/*
 * Plays a user's steps in the simulated Logic and pictures each stage twice: the simulation window
 * as a widget, and Logic's own drawing of the panel or sheet. Steps are made by finding a view in
 * the model and calling its handler, under the model's mutex, since there is no real input. The
 * window is refreshed after each change and outside those locked blocks, before it is grabbed. The
 * sequence runs from a search in both layouts to the save sheet and its replace warning, which
 * needs a patch written at the start. At the end the sheet, search, options and panel are set
 * back.
 */
#include "LibraryPictures.h"

#include "PictureFile.h"

#include "app/Simulation.h"
#include "app/SimulationControl.h"
#include "app/SimulationWindow.h"

#include "ax/Attributes.h"
#include "sim/PatchSaveSheet.h"
#include "sim/SimulatedLogic.h"
#include "sim/ViewPictures.h"

#include <QDir>
#include <QImage>
#include <QWidget>

namespace vl {

namespace {

// The rows are fitted before the grab, because their heights have to suit the text they wrap when
// the widget is drawn.
bool saveWithWrappedRows(QWidget* widget, const QString& path) {
    fitWrappedRows(*widget);
    const bool ok = widget->grab().save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

// Types into the shown panel's search field as the user would.
void search(sim::LogicModel& model, const QString& text) {
    // Takes the lock itself, so it is called outside the other locked blocks. It does nothing when
    // no search field is shown, which makes it harmless to call with the panel closed.
    std::lock_guard guard(model.mutex());
    sim::View* field = model.mainWindow()->findFirst(
        [](const sim::View& v) { return v.identifier == QStringLiteral("patchSearch"); });
    if (field && field->onSet) {
        // The handler is copied out first: setting the text may rebuild the panel, and a function
        // must not be destroyed with its view while it is still running.
        auto set = field->onSet;
        set(ax::attr::kValue, ax::Value(text));
    }
}

// Logic's own drawing of the first view of its windows that `match` finds, at the view's frame.
bool saveLogicView(sim::LogicModel& model, const std::function<bool(const sim::View&)>& match,
                   const QString& path) {
    QImage image;
    {
        // The views may be read just while the lock is held. The drawing is a separate image, so
        // the slower saving happens after the lock is released.
        std::lock_guard guard(model.mutex());
        // The null check keeps the first drawing when several windows have a match. With no match
        // the image stays null, which is reported as a failure.
        for (const auto& w : model.windows())
            if (const sim::View* v = w->findFirst(match); v && image.isNull())
                image = sim::ViewPictures::drawAlone(*v);
    }
    const bool ok = !image.isNull() && image.save(path, "PNG");
    SimulationControl::say((ok ? QStringLiteral("screenshot ") : QStringLiteral("screenshot failed ")) +
                           path);
    return ok;
}

} // namespace

bool saveLibraryPictures(Simulation& simulation, const QString& folder) {
    SimulationWindow* window = simulation.window();
    // Without a simulation window there is nothing to picture, and that counts as success.
    if (!window) return true;
    const QDir dir(folder);
    sim::LogicModel& model = simulation.logic().model();
    const sim::LibraryOptions before = model.library().options();
    const bool libraryOn = model.isOn(QStringLiteral("library"));
    const QString root = sim::PatchSaveSheet::userRoot();
    // A patch that already exists under one of these names is left as it is. Two of the three
    // names contain "Cello", the word searched for below, and "Cello Solo" is needed later for the
    // replace warning.
    for (const char* name : {"Cello Ensemble", "Cello Solo", "Warm Strings"})
        if (!QDir(root).exists(QString::fromUtf8(name) + QStringLiteral(".patch")))
            sim::PatchSaveSheet::writePackage(root, QString::fromUtf8(name), {});
    model.library().refresh();

    bool ok = true;
    for (const bool browser : {false, true}) {
        sim::LibraryOptions options = before;
        options.browserLayout = browser;
        model.library().setOptions(options);
        // Switching the panel off and on again reopens it under the options just set.
        model.setOn(QStringLiteral("library"), false);
        model.setOn(QStringLiteral("library"), true);
        search(model, QStringLiteral("Cello"));
        if (browser) {
            // The Browser filters once its "Name contains" suggestion is chosen.
            std::lock_guard guard(model.mutex());
            // If the suggestion window or an item that can be pressed is missing, nothing is
            // chosen and the pictures are still taken.
            if (sim::Window* popup = model.window(QStringLiteral("browserSuggestion")))
                if (sim::View* item = popup->findFirst(
                        [](const sim::View& v) { return v.role == ax::role::kMenuItem && v.onPress; })) {
                    // Copied for the same reason as in `search`: the press may close the popup
                    // that owns the handler.
                    auto press = item->onPress;
                    press();
                }
        }
        window->refresh();
        ok = saveWithWrappedRows(window, dir.filePath(browser ? QStringLiteral("simulation-browser.png")
                                                              : QStringLiteral("simulation-library.png"))) &&
             ok;
        // The Browser of Logic 13 takes the Library's place.
        ok = saveLogicView(
                 model, [](const sim::View& v) { return v.identifier == QStringLiteral("library"); },
                 dir.filePath(browser ? QStringLiteral("logic-browser.png")
                                      : QStringLiteral("logic-library.png"))) &&
             ok;
    }

    // The save dialog for the selected track, then the warning for a name already taken.
    model.library().saveSheet().open();
    window->refresh();
    ok = saveWithWrappedRows(window, dir.filePath(QStringLiteral("simulation-save.png"))) && ok;
    // Matches by role, so the same test finds the sheet both before and after the warning appears.
    auto sheet = [](const sim::View& v) { return v.role == QStringLiteral("AXSheet"); };
    ok = saveLogicView(model, sheet, dir.filePath(QStringLiteral("logic-save.png"))) && ok;
    {
        std::lock_guard guard(model.mutex());
        sim::View* field = nullptr;
        for (const auto& w : model.windows())
            if (!field)
                field = w->findFirst([](const sim::View& v) {
                    // The sheet must be the field's direct parent. This keeps other text fields,
                    // such as the panel's search, from being taken for the name field.
                    return v.role == ax::role::kTextField && v.parent() &&
                           v.parent()->role == QStringLiteral("AXSheet");
                });
        if (field) {
            // The name is one that exists on disk, so confirming it leads to the replace warning
            // instead of a plain save.
            field->value = QStringLiteral("Cello Solo");
            if (auto confirm = field->onConfirm) confirm();
        }
    }
    window->refresh();
    ok = saveWithWrappedRows(window, dir.filePath(QStringLiteral("simulation-replace.png"))) && ok;
    ok = saveLogicView(model, sheet, dir.filePath(QStringLiteral("logic-save-replace.png"))) && ok;

    // Back as it was: no dialog, the panel and the options of before.
    {
        std::lock_guard guard(model.mutex());
        for (const auto& w : model.windows())
            if (sim::View* sheet =
                    w->findFirst([](const sim::View& v) { return v.role == QStringLiteral("AXSheet"); }))
                if (sheet->parent()) {
                    // Focus is cleared while the sheet still exists, because the next call takes
                    // it out of its parent and it must not be used after that. The loop then
                    // stops, so one sheet is removed.
                    model.focus().clearWithin(*sheet);
                    sheet->parent()->remove(sheet);
                    break;
                }
        model.touch();
    }
    // The search is emptied while the panel is still open, as its field is gone once the panel is
    // switched off. The options and the panel's state follow, and the window is refreshed last.
    search(model, QString());
    model.library().setOptions(before);
    model.setOn(QStringLiteral("library"), libraryOn);
    window->refresh();
    return ok;
}

} // namespace vl
