#pragma once

#include "CategoryGrouping.h"
#include "FolderStore.h"
#include "LibPlugin.h"
#include "Visibility.h"
#include "core/Installed.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vl {

class ComponentRegistry;

struct LibraryOptions {
    // The component manager asked for Apple's and app-extension components (the machine's one
    // when none).
    const ComponentRegistry* registry = nullptr;
    // The list of Logic's own plug-ins shipped with the program.
    QString bundledPlugins = QStringLiteral(":/library/plugins-logic.json");
};

// The plug-in library: every effect plug-in the user can insert into Logic and the user's state
// around that list. One observable object to its views; the work is done by the pure parts beside
// it (the cache format, the disk index, the installed state, brands, visibility, categories and
// folders). Main thread.
class Library final : public QObject {
    Q_OBJECT
public:
    static constexpr double width = 320;
    static constexpr double columnWidth = 230;

    // The creation steps: state from the user defaults, the cache file, Logic's own plug-ins, then
    // the disk indexing.
    explicit Library(LibraryOptions options = {}, QObject* parent = nullptr);
    ~Library() override;

    // The program's, installed by its owner with `ScopedLibrary`.
    static Library& current() { return Installed<Library>::get(); }

    // ---- The list and its store ----
    const QList<LibPlugin>& plugins() const { return m_plugins; }
    // Replaces the list (the menu reading); raises `rev`.
    void setPlugins(QList<LibPlugin> plugins);
    int rev() const { return m_rev; }
    QString file() const { return m_file; }
    // Writes the list to the cache file, compact and atomic; errors are dropped.
    void save();
    // Adds Logic's own plug-ins that the list lacks, unwritten; true when it added any.
    bool addBundledLogicPlugins();
    QString typeOf(const QString& name) const;
    // Per entry, in list order and computed once per `rev`: the position of the first entry with the
    // same folded name, and whether the entry is a plug-in of its own (neither a Favorites or Recent
    // copy nor a channel format such as "Stereo").
    struct NameGroups {
        int rev = -1;
        QList<qsizetype> first;
        QList<bool> own;
    };
    const NameGroups& nameGroups();

    // ---- Published state ----
    const QString& search() const { return m_search; }
    void setSearch(const QString& search);
    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    const QString& message() const { return m_message; }
    void setMessage(const QString& message);
    const QSet<QString>& newNames() const { return m_newNames; }
    void setNewNames(const QSet<QString>& names);
    const QHash<QString, QString>& catOverride() const { return m_catOverride; }
    void setCatOverride(const QHash<QString, QString>& catOverride);
    const QSet<QString>& hidden() const { return m_hidden; }
    void setHidden(const QSet<QString>& hidden);
    const QSet<QString>& favorites() const { return m_favorites; }
    void setFavorites(const QSet<QString>& favorites);
    const QStringList& catOrder() const { return m_catOrder; }
    void setCatOrder(const QStringList& catOrder);
    double panelWidth() const { return m_panelWidth; }
    void setPanelWidth(double width);
    bool classic() const { return m_classic; }
    void setClassic(bool classic);
    const QSet<QString>& missing() const { return m_missing; }
    bool showMissing() const { return m_showMissing; }
    void setShowMissing(bool show);
    const QHash<QString, QString>& missingReason() const { return m_missingReason; }
    const QSet<QString>& forceShow() const { return m_forceShow; }
    // Persists, then recomputes the automatic hiding with force.
    void setForceShow(const QSet<QString>& forceShow);
    const std::optional<QString>& brandFilter() const { return m_brandFilter; }
    void setBrandFilter(const std::optional<QString>& brand);
    bool triMode() const { return m_triMode; }
    void setTriMode(bool on);
    // Child positions last found along each plug-in id's menu path; the menu reading and the
    // insertion write "libPathIndex" themselves.
    const QHash<QString, QList<int>>& pathIndex() const { return m_pathIndex; }
    void setPathIndex(const QHash<QString, QList<int>>& index) { m_pathIndex = index; }

    // ---- Disk index ----
    // Merges the effect Audio Units on disk into the list, announces the new ones, puts every
    // entry back into a known category, imports Logic's favourites and refreshes the installed state.
    // Writes the list when it changed, or when `unsaved` says it changed before and is not written yet.
    void indexDisk(bool unsaved = false);

    // ---- Installed state ----
    // Recomputes `missing` and `missingReason` when the component folders, the report or the list's
    // size changed, or always with `force`.
    void refreshInstalled(bool force);
    const QString& installedSignature() const { return m_installedSignature; }

    // ---- Brands ----
    std::optional<QString> maker(const LibPlugin& plugin) const;
    // Cached per id until the installed components change.
    QString brand(const LibPlugin& plugin);
    // Each brand of the visible entries with its count, in the Finder's order; cached.
    QList<std::pair<QString, int>> brands();
    // Hides (or shows again) every entry listed under that maker's Audio Units submenu.
    void setMakerHidden(const QString& maker, bool hide);

    // ---- Visibility and search ----
    // The positions in `plugins` of the entries `available` gives.
    QList<qsizetype> availablePositions();
    QList<LibPlugin> available();
    QList<LibPlugin> filtered();
    qsizetype visibleCount();
    QList<LibPlugin> hiddenPlugins(const std::optional<QString>& category = std::nullopt);
    // How many times `hiddenPlugins` ran: the palette's benchmark holds it to once per category.
    int hiddenPluginsCalls() const { return m_hiddenPluginsCalls; }
    void importLogicFavorites();

    // ---- Categories ----
    QString category(const LibPlugin& plugin) const;
    QStringList orderedCategories() const;
    void moveCategory(const QString& name, int offset);
    // The visible plug-ins by category, "Favoris" first; cached by its inputs.
    CategoryGrouping::Groups categories();

    // ---- Folders (the store "libFolders") ----
    QList<PluginFolder> folders() const;
    void setFolders(const QList<PluginFolder>& folders);
    QList<LibPlugin> folderPlugins(const QString& id);
    void toggle(const QString& name, const QString& folderId);
    void saveFolder(const PluginFolder& folder);
    void deleteFolder(const QString& id);
    // Announces a write of the plug-in folders to the views.
    void announceFolders() { emit foldersChanged(); }

signals:
    void pluginsChanged();
    void searchChanged();
    void busyChanged();
    void messageChanged();
    void newNamesChanged();
    void catOverrideChanged();
    void hiddenChanged();
    void favoritesChanged();
    void catOrderChanged();
    void panelWidthChanged();
    void classicChanged();
    void missingChanged();
    void showMissingChanged();
    void missingReasonChanged();
    void forceShowChanged();
    void brandFilterChanged();
    void triModeChanged();
    void foldersChanged();

private:
    // What the search and the visibility rules read of each entry, rebuilt when the list, the
    // installed components or the user's categories change.
    struct Ids {
        int rev = -1;
        QStringList ids;
    };
    struct SearchTexts {
        int rev = -1;
        int catOverrideGeneration = -1;
        QStringList texts;
    };
    struct GroupingKey {
        int rev = -1;
        QString search;
        std::optional<QString> brandFilter;
        int hidden = 0, favorites = 0, catOverride = 0, catOrder = 0;
        bool showMissing = false, triMode = false;
        bool operator==(const GroupingKey&) const = default;
    };

    void changePlugins(QList<LibPlugin> plugins);
    void setMissing(const QSet<QString>& missing);
    const QStringList& ids();
    const QStringList& searchTexts();
    Visibility::Inputs visibilityInputs();
    QList<qsizetype> filteredPositions();
    const QHash<QString, QString>& makers();
    QList<LibPlugin> at(const QList<qsizetype>& positions) const;

    LibraryOptions m_options;
    QList<LibPlugin> m_plugins;
    int m_rev = 0;
    QString m_search;
    bool m_busy = false;
    QString m_message;
    QSet<QString> m_newNames;
    QHash<QString, QString> m_catOverride;
    QSet<QString> m_hidden;
    QSet<QString> m_favorites;
    QStringList m_catOrder;
    double m_panelWidth = columnWidth;
    bool m_classic = false;
    QString m_file;
    // The cache file existed but did not decode: it is moved aside before the next save.
    bool m_cacheUnreadable = false;
    QSet<QString> m_missing;
    bool m_showMissing = false;
    QString m_installedSignature;
    QHash<QString, QString> m_missingReason;
    QSet<QString> m_forceShow;
    std::optional<QString> m_brandFilter;
    QHash<QString, QString> m_makers;
    bool m_makersLoaded = false;
    QHash<QString, QString> m_brandOf;
    std::optional<std::pair<GroupingKey, QList<std::pair<QString, int>>>> m_brandsCache;
    bool m_triMode = false;
    std::optional<std::pair<GroupingKey, CategoryGrouping::Groups>> m_catCache;
    QHash<QString, QList<int>> m_pathIndex;

    // Generations of the sets the caches follow, raised by each real change.
    int m_hiddenGeneration = 0, m_favoritesGeneration = 0, m_catOverrideGeneration = 0,
        m_catOrderGeneration = 0;
    int m_hiddenPluginsCalls = 0;
    Ids m_ids;
    NameGroups m_nameGroups;
    SearchTexts m_searchTexts;
};

using ScopedLibrary = Installed<Library>::Scope;

} // namespace vl
