/*
 * Drives the running rack and the simulated Logic through a series of states and saves a picture
 * of each. Since it works on the live objects, it notes the outputs, the card size setting and the
 * pictures it adds, and puts them back at the end; a return between the first change and that last
 * part would leave the rack altered. The usual cycle is to change the simulation, call
 * forceRefresh() so that the rack reads it, let measure() collect latencies, and have shoot()
 * build a view.
 */
#include "RackPictures.h"

#include "PictureFile.h"
#include "app/Simulation.h"

#include "core/Defaults.h"
#include "rack/Rack.h"
#include "rackviews/Latency.h"
#include "rackviews/RackCard.h"
#include "rackviews/RackView.h"
#include "shell/AppDelegate.h"
#include "sim/ChannelStrips.h"
#include "sim/LogicModel.h"
#include "sim/PluginPictures.h"
#include "sim/SimulatedLogic.h"
#include "sim/TracksArea.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>

#include <memory>

namespace vl {

namespace {

// A plug-in's face as its window would show it, for the cards' pictures.
QImage face(const QColor& background, const QColor& panel, const QString& title) {
    sim::PluginPicture picture;
    picture.background = background;
    picture.panel = panel;
    picture.ink = QColor(235, 235, 235);
    picture.texts = {{title, 0.06, 0.1, 15}, {QStringLiteral("MIX"), 0.7, 0.55, 10}};
    QImage image = sim::PluginPictures::paint(picture, QSize(600, 340), 300);
    // 600 by 340 pixels at a ratio of 2 show as 300 by 170 points, in line with the width of 300
    // given to paint().
    image.setDevicePixelRatio(2);
    return image;
}

// Lets the shared measurer answer the strip's latencies (the simulated units answer on the clock).
void measure(Rack& rack) {
    for (const RackSlot& s : rack.rackSlots())
        Latency::current().request(s.name);
    // Gives up after 400 passes, so a unit that does not answer cannot hang the run; the pictures
    // then show the latencies known so far.
    for (int i = 0; i < 400 && Latency::current().running(); ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

} // namespace

bool saveRackPictures(AppDelegate& delegate, Simulation& simulation, const QString& folder) {
    const ColumnPanels::Content& content = delegate.columns().content();
    // Having no rack view is not a failure, and nothing has been changed yet that would need
    // putting back.
    if (!content.rackView) return true;
    const QDir dir(folder);
    Rack& rack = delegate.rack();
    sim::TracksArea& tracks = simulation.logic().model().tracks();
    const QStringList outputs = rack.outputs();
    const bool grid = Defaults::current().boolValue(RackView::gridKey, false);
    // Kept apart from the value: a setting that was absent reads as false, yet must be removed at
    // the end rather than stored as false.
    const bool hadGrid = Defaults::current().contains(RackView::gridKey);

    // The first track: pictures for Logic's two effects, initials for the others.
    tracks.select(1);
    rack.forceRefresh();
    // Only the pictures added here, so that the cleanup leaves alone those the rack already had.
    QStringList stored;
    for (const auto& [plugin, background, panel] :
         {std::tuple{QStringLiteral("Channel EQ"), QColor(28, 34, 44), QColor(70, 150, 220)},
          std::tuple{QStringLiteral("Compressor"), QColor(44, 36, 30), QColor(225, 160, 60)}}) {
        if (rack.thumbs().contains(Rack::key(plugin))) continue;
        rack.setThumb(face(background, panel, plugin), plugin);
        stored.append(plugin);
    }
    measure(rack);
    rack.setOutputs({QStringLiteral("Master"), QStringLiteral("Premaster"), QStringLiteral("Output 3-4"),
                     QStringLiteral("SURROUND BUS")});
    rack.setOpenID(QStringLiteral("Compressor#1"));

    bool ok = true;
    // Each call builds a new view, so it shows the rack as it stands at that moment. When the host
    // is not a RackHost the card size is simply not set.
    auto shoot = [&](const char* name, bool compact) {
        std::unique_ptr<QWidget> host(content.rackView({}));
        if (auto* h = qobject_cast<RackHost*>(host.get())) h->rootView()->setGrid(compact);
        // Shown once before: widgets a shown view adds show on the next pass of the event loop.
        host->resize(int(Rack::columnWidth), 1300);
        host->show();
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        ok = savePicture(host.get(), dir.filePath(QString::fromLatin1(name)),
                         QSize(int(Rack::columnWidth), 1300)) &&
             ok;
    };
    shoot("rack.png", false);
    shoot("rack-grid.png", true);

    {
        // The card is built by hand, outside any view, and only its menu is saved. The menu is
        // declared after the card and so is destroyed before it.
        RackSlot slot(QStringLiteral("Compressor#1"), QStringLiteral("Compressor"), true);
        RackCard card(slot, rack.image(slot), true, 0.0034);
        card.onUp = [] {};
        card.onDown = [] {};
        std::unique_ptr<QMenu> menu(card.menu(nullptr));
        ok = savePicture(menu.get(), dir.filePath(QStringLiteral("rack-card-menu.png"))) && ok;
    }

    // The rack keeps its state between pictures: the card opened for the first ones is closed
    // here, and the message is cleared again before the next track.
    rack.setOpenID(std::nullopt);
    rack.setMessage(QStringLiteral("Plugin not found in the channel strip."));
    shoot("rack-message.png", false);
    rack.setMessage(QString());

    // A track without plug-ins.
    tracks.select(2);
    rack.forceRefresh();
    shoot("rack-empty.png", false);

    // The Master and Premaster pages: the project's outputs read directly.
    sim::ChannelStrips& strips = simulation.logic().model().strips();
    const QList<sim::OutputStrip> projectOutputs = strips.outputs();
    // The project's first output stays in place, or a bare "Stereo Out" stands in when the list is
    // empty, since value() returns its second argument out of range.
    strips.setOutputs(
        {projectOutputs.value(0, sim::OutputStrip{QStringLiteral("Stereo Out"), {}}),
         sim::OutputStrip{QStringLiteral("Master"),
                          {sim::Plugin{QStringLiteral("Channel EQ")},
                           sim::Plugin{QStringLiteral("Compressor")},
                           sim::Plugin{QStringLiteral("Limiter")}}},
         sim::OutputStrip{QStringLiteral("Premaster"), {sim::Plugin{QStringLiteral("Channel EQ")}}}});
    for (const auto& [target, file] : {std::pair{QStringLiteral("Master"), "rack-master.png"},
                                       std::pair{QStringLiteral("Premaster"), "rack-premaster.png"}}) {
        // The simulated inspector and the rack are pointed at the same output before the refresh.
        // The strip read then may hold plug-ins not measured yet, hence another measure() before
        // the picture.
        strips.setInspectorOutput(target);
        rack.setTarget(target);
        rack.forceRefresh();
        measure(rack);
        shoot(file, false);
    }
    // Both are reset before the project's own outputs return, as that list may hold neither Master
    // nor Premaster.
    rack.setTarget(QString());
    strips.setInspectorOutput(QString());
    strips.setOutputs(projectOutputs);

    tracks.select(1);
    rack.setOutputs(outputs);
    rack.forceRefresh();
    for (const QString& plugin : stored)
        rack.removeThumb(plugin);
    if (hadGrid)
        Defaults::current().setValue(RackView::gridKey, grid);
    else
        Defaults::current().remove(RackView::gridKey);
    return ok;
}

} // namespace vl
