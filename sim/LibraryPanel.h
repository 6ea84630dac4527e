#pragma once

#include "Language.h"
#include "PatchSaveSheet.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace vl::sim {

class LogicModel;
class View;

// How Logic's Library and Browser behave, and the faults they can show.
struct LibraryOptions {
    // Logic 13's layout: the patch search is the Browser's, and the View menu gains a "Library"
    // and a "Browser" item, each marked while its panel is shown.
    bool browserLayout = false;
    // Logic's factory patches ("…/Contents/Resources/Patches/Instrument" of its bundle); empty: none.
    QString factoryRoot;
    // Seconds from a chosen row to the patch on the track; negative: never loads.
    double loadDelay = 1.0;
    // Seconds from a double-clicked Browser row to the patch on the track.
    double doubleClickDelay = 0.3;
    // Typed searches that show no result before results appear (1: slow Library).
    int emptySearches = 0;
    // The search field is missing from the tree, or shifted from its usual place.
    bool fieldHidden = false;
    QPointF fieldShift;
    // The Browser offers no "Name contains" suggestion, or does not filter at all.
    bool noSuggestion = false;
    bool noFiltering = false;
    // Rows of other patches listed before the matching ones.
    int leadingRows = 0;
    // A row refuses "AXSelected" (a click still chooses it).
    bool refuseSelected = false;
    // The New Software Instrument Track command does nothing this many times.
    int refusedNewTracks = 0;
    // The dialog of the Save… button and of the track header's save-as-patch item.
    PatchSaveOptions save;
    // The track header's menu refuses "AXShowMenu", or lacks its save-as-patch item (which it has
    // from Logic 13 only).
    bool headerMenuRefused = false;
    bool headerMenuItemMissing = false;
};

// Logic's Library (before Logic 13) and Browser (from 13) panels of the main window: the search
// field, the category list and the results read from the patches on disk (the user's, listed
// again only after a refresh, and the factory ones), and the loading of a chosen patch onto the
// selected track after a delay on the clock. Also the inspector's Setting button.
// Every member is called with the model's lock held or takes it.
class LibraryPanel {
public:
    explicit LibraryPanel(LogicModel& model);

    const LibraryOptions& options() const { return m_options; }
    void setOptions(const LibraryOptions& options);

    // Fills a shown panel ("library" or "browsers").
    void build(const QString& toggle, View& content);
    // Adds the Setting button and, left of it, the Library indicator to the inspector's panel.
    void buildSettingButton(View& content);

    // The patches the Library knows now: name and package path.
    struct Patch {
        QString name;
        QString path;
    };
    QList<Patch> listed() const { return m_listed; }
    // Reads the patch folders again (the Library's refresh).
    void refresh();
    // The text in the search field, and whether the Browser filters by name.
    QString query() const { return m_query; }
    bool filtering() const { return m_filtering; }
    // Number of patches loaded so far.
    int loads() const { return m_loads; }
    // Called by the New Software Instrument Track command: false when it refuses.
    bool acceptNewTrack();

    static QStringList scan(const QString& root);

    // The dialog that saves the inspected track as a patch.
    PatchSaveSheet& saveSheet() { return m_save; }
    // The context menu of a track header, at the application level.
    void openHeaderMenu(int number);

private:
    // The search field of the Library or the Browser in `bar`; the Browser's opens its suggestion.
    View& addSearchField(View& bar, const QString& placeholder, bool suggests);
    void buildLibrary(View& content);
    void buildBrowser(View& content);
    void fillRows();
    void typed(const QString& text);
    void choose(const Patch& patch, double delay);
    void openSuggestion();
    View* panel(const QString& toggle) const;
    QString tr(const char* en, const char* fr, const char* es) const;

    LogicModel& m_model;
    LibraryOptions m_options;
    PatchSaveSheet m_save{m_model};
    QList<Patch> m_listed;
    bool m_scanned = false;
    QString m_query;
    int m_searches = 0;
    bool m_filtering = false;
    int m_loads = 0;
    int m_refusedTracks = 0;
    quint64 m_generation = 0;
};

} // namespace vl::sim
