#pragma once

#include "Language.h"
#include "View.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vl {
class ComponentRegistry;
}

namespace vl::sim {

class LogicModel;

// How the insert menu of an empty effect slot looks and behaves.
struct InsertMenuOptions {
    // The requests that open the menu.
    bool byShowMenu = true;
    bool byPress = false;
    bool byClick = false;
    // Where the open menu hangs: under the slot, under the application element, or only as an
    // on-screen window of its own (layer 101), found by a hit test.
    enum class Place { slot, application, windowOnly };
    Place place = Place::slot;
    // The free slot of a strip: a button described "Audio Plug-in" (18 pt high), none, one 5 pt
    // high, a group rather than a button, or two buttons (the lower one first among the children).
    enum class FreeSlot { button, none, thin, group, two };
    FreeSlot freeSlot = FreeSlot::button;
    // "Audio Units ▸ maker ▸ plug-in", in this order (each with a Mono and a Stereo item when
    // `formats` holds for it).
    struct AudioUnit {
        QString maker;
        QString name;
        bool formats = false;
    };
    QList<AudioUnit> audioUnits;
    // Makers listed before all others under "Audio Units" (a newly installed maker).
    QStringList makersAbove;
    // Generated makers under "Audio Units": `generatedMakers` of `generatedPerMaker` plug-ins.
    int generatedMakers = 0;
    int generatedPerMaker = 0;
    // A menu holding only its "…" command: nothing in it names a plug-in.
    bool onlyCommands = false;
    // What a pressed plug-in item does: inserts the plug-in (else nothing), opens its window
    // `windowDelay` seconds later, and how Edit ▸ Undo reads afterwards.
    bool inserts = true;
    bool opensWindow = true;
    double windowDelay = 0.3;
    enum class Undo { titled, unchanged, disabled };
    Undo undo = Undo::titled;
    // The title of the user's own last undo step before any insertion ("" for plain "Undo").
    QString userUndo;
};

// The menu Logic shows for an empty audio-effect slot, built from one table: Logic's own effects
// in category submenus (some with channel-format submenus), "Audio Units ▸ maker ▸ plug-in",
// the Favorites and Recent copies, separators and "…" items. Pressing a plug-in item inserts the
// plug-in into the strip's track and opens its window after a delay; Edit ▸ Undo then takes it
// out again. Every member takes the model's lock.
class InsertMenu {
public:
    explicit InsertMenu(LogicModel& model);

    void setOptions(const InsertMenuOptions& options);
    InsertMenuOptions options() const;
    // The effect Audio Units of a component manager, appended to the options' list.
    void addAudioUnits(const ComponentRegistry& registry);
    // The effect Audio Units declared by the component bundles under `folders` as "Maker: Plug-in",
    // appended to the options' list.
    void addBundles(const QStringList& folders);

    // Adds a strip's free slot(s) at `top` (track `number`, or 0 for an output).
    void addFreeSlots(View& strip, int number, double top);

    // The open menu (null when closed) and the menus that hang under the application element.
    View* openMenu() const;
    const std::vector<std::unique_ptr<View>>& floating() const { return m_floating; }
    bool listedUnderApplication() const;
    // The deepest view of a floating menu at a screen point.
    View* hit(QPointF point) const;
    void close();

    // Plug-in items of the whole menu (a Favorites or Recent copy counted too).
    int leafCount() const;
    // Edit ▸ Undo was pressed.
    void undo();

    static constexpr double itemHeight = 20;
    static constexpr double menuWidth = 220;

private:
    struct Entry {
        QString title;
        QList<Entry> children;
        bool separator = false;
        // The plug-in a leaf inserts (its name; a format item names its plug-in).
        QString plugin;
    };
    struct Step {
        int track = 0;
        QString plugin;
        QString undoBefore;
        bool enabledBefore = true;
    };

    QList<Entry> table() const;
    void show(int track, const QRectF& slot, View* slotView);
    void build(View& menu, const QList<Entry>& entries, QPointF origin, int track);
    void pressed(int track, const QString& plugin);
    QString tr(const char* en, const char* fr, const char* es) const;

    LogicModel& m_model;
    InsertMenuOptions m_options;
    ax::NodeId m_open = 0;
    std::vector<std::unique_ptr<View>> m_floating;
    QList<Step> m_steps;
};

} // namespace vl::sim
