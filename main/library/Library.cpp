/*
 * Holds the plug-in list with the user's choices about it, and derives from them what the views
 * show. The constructor loads the choices and the cached list, adds Logic's own plug-ins, then
 * runs indexDisk(), which merges the disk, saves and refreshes the installed state. Derived data
 * is cached against m_rev, raised when the list or the installed state changes, and against one
 * generation counter per user choice. Internally, plug-ins travel as positions in m_plugins, which
 * hold until the list changes. Folders are not kept here: they are read from FolderStore on each
 * request.
 */
#include "Library.h"

#include "Brands.h"
#include "CategoryTable.h"
#include "DiskIndex.h"
#include "InstalledState.h"
#include "PluginNames.h"
#include "StoredValues.h"
#include "audio/ComponentRegistry.h"
#include "core/AtomicWrite.h"
#include "core/Defaults.h"
#include "core/Folders.h"
#include "core/JsonFile.h"
#include "core/MappedFile.h"
#include "logic/Perf.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace vl {

Q_LOGGING_CATEGORY(lcLibrary, "vl.library", QtInfoMsg)

namespace {

namespace Key {
// These names address values already stored in the user defaults: renaming one would make the
// library start without that value. The known names and the seen favourites have no member; they
// are read again where they are used.
const QString catOverride = QStringLiteral("libCatOverride");
const QString hidden = QStringLiteral("libHidden");
const QString favorites = QStringLiteral("libFav");
const QString favSeen = QStringLiteral("libFavSeen");
const QString catOrder = QStringLiteral("libCatOrder");
const QString forceShow = QStringLiteral("libForceShow");
const QString known = QStringLiteral("libKnown");
const QString classic = QStringLiteral("libClassic");
const QString showMissing = QStringLiteral("libShowMissing");
const QString brand = QStringLiteral("libBrand");
const QString pathIndex = QStringLiteral("libPathIndex");
} // namespace Key

// Nothing when the file is missing; an empty optional list inside when it exists but does not
// decode.
std::optional<std::optional<QList<LibPlugin>>> readList(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    MappedFile file(path);
    if (!file.isOpen()) {
        // An empty file is no list either.
        return std::optional<QList<LibPlugin>>();
    }
    return PluginList::decode(file.bytes());
}
} // namespace

// The choices are loaded before the list because indexDisk() at the end already needs them: the
// merge takes the category overrides, and the installed state respects the entries forced visible.
Library::Library(LibraryOptions options, QObject* parent) : QObject(parent), m_options(std::move(options)) {
    const Defaults& defaults = Defaults::current();
    m_catOverride = StoredValues::stringMap(Key::catOverride);
    m_hidden = StoredValues::stringSet(Key::hidden);
    m_favorites = StoredValues::stringSet(Key::favorites);
    m_catOrder = StoredValues::stringArray(Key::catOrder).value_or(QStringList());
    m_classic = defaults.boolValue(Key::classic);
    m_showMissing = defaults.boolValue(Key::showMissing);
    m_forceShow = StoredValues::stringSet(Key::forceShow);
    // An absent key means no filter at all, which differs from a stored brand name that is empty.
    if (defaults.contains(Key::brand)) m_brandFilter = defaults.stringValue(Key::brand);
    m_pathIndex = StoredValues::pathIndex(Key::pathIndex);

    const QString folder = Folders::current().appData();
    ensureFolder(folder);
    m_file = QDir(folder).filePath(QStringLiteral("bibliotheque.json"));
    // A missing file leaves the list empty with nothing to preserve. A file that exists but does
    // not decode sets the flag, so that the next save() keeps it aside before writing over it.
    if (const auto read = readList(m_file)) {
        if (*read)
            m_plugins = std::move(**read);
        else
            m_cacheUnreadable = true;
    }

    // The first launch writes the list once, with Logic's own plug-ins and those on disk.
    indexDisk(addBundledLogicPlugins());
}

Library::~Library() = default;

QString Library::typeOf(const QString& name) const {
    return CategoryTable::typeOf(name);
}

// Replaces the list and raises m_rev together, before the signal, so that a slot asking for ids or
// positions gets them rebuilt for the new list. Assigning m_plugins elsewhere without this would
// leave cached positions pointing at other entries.
void Library::changePlugins(QList<LibPlugin> plugins) {
    m_plugins = std::move(plugins);
    ++m_rev;
    emit pluginsChanged();
}

// Changes the list in memory and announces it; writing the cache file is left to save().
void Library::setPlugins(QList<LibPlugin> plugins) {
    if (plugins == m_plugins) return;
    changePlugins(std::move(plugins));
}

void Library::save() {
    // When the unreadable file has disappeared in the meantime there is nothing to keep. The flag
    // is cleared afterwards, so later saves simply replace the file this one writes.
    if (m_cacheUnreadable && QFileInfo::exists(m_file)) {
        const QString aside = keepAside(m_file, QStringLiteral("damaged"));
        qCWarning(lcLibrary) << "cache illisible gardé dans" << aside;
    }
    m_cacheUnreadable = false;
    writeAtomically(m_file, PluginList::encode(m_plugins));
}

// True when at least one entry was added, which the constructor passes to indexDisk() as `unsaved`
// so that the list gets written. A missing or unreadable bundled list changes nothing and returns
// false.
bool Library::addBundledLogicPlugins() {
    if (!QFileInfo::exists(m_options.bundledPlugins)) return false;
    QFile file(m_options.bundledPlugins);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const auto bundled = PluginList::decode(file.readAll());
    if (!bundled) return false;
    QSet<QString> names;
    // Compared by folded name, so an entry already in the list wins over the bundled one. Names
    // added below join the set too, which keeps a name that the bundled list repeats from being
    // added twice.
    for (const LibPlugin& p : m_plugins)
        names.insert(PluginNames::fold(p.name));
    QList<LibPlugin> plugins = m_plugins;
    bool added = false;
    for (const LibPlugin& entry : *bundled) {
        if (entry.path.isEmpty() || !PluginNames::isLogicPlugin(entry) || PluginNames::isShortcutEntry(entry))
            continue;
        const QString folded = PluginNames::fold(entry.name);
        if (names.contains(folded)) continue;
        names.insert(folded);
        plugins.append(entry);
        added = true;
    }
    if (!added) return false;
    changePlugins(std::move(plugins));
    return true;
}

// ---- Published state ----

void Library::setSearch(const QString& search) {
    // The setters from here on mostly return early on an equal value, so that a view writing back
    // what it has just been told does not start another round of signals.
    if (search == m_search) return;
    m_search = search;
    emit searchChanged();
}

void Library::setBusy(bool busy) {
    if (busy == m_busy) return;
    m_busy = busy;
    emit busyChanged();
}

void Library::setMessage(const QString& message) {
    if (message == m_message) return;
    m_message = message;
    emit messageChanged();
}

void Library::setNewNames(const QSet<QString>& names) {
    if (names == m_newNames) return;
    m_newNames = names;
    emit newNamesChanged();
}

void Library::setCatOverride(const QHash<QString, QString>& catOverride) {
    if (catOverride == m_catOverride) return;
    m_catOverride = catOverride;
    // The generation is part of the cache keys of categories() and searchTexts(). It rises before
    // the signal, so a slot that asks for the groups at once does not get those of the old
    // categories.
    ++m_catOverrideGeneration;
    StoredValues::setStringMap(Key::catOverride, m_catOverride);
    emit catOverrideChanged();
}

void Library::setHidden(const QSet<QString>& hidden) {
    if (hidden == m_hidden) return;
    m_hidden = hidden;
    // Hiding does not raise m_rev, so this counter is what makes brands() and categories() count
    // again.
    ++m_hiddenGeneration;
    StoredValues::setStringSet(Key::hidden, m_hidden);
    emit hiddenChanged();
}

void Library::setFavorites(const QSet<QString>& favorites) {
    if (favorites == m_favorites) return;
    m_favorites = favorites;
    ++m_favoritesGeneration;
    StoredValues::setStringSet(Key::favorites, m_favorites);
    emit favoritesChanged();
}

void Library::setCatOrder(const QStringList& catOrder) {
    if (catOrder == m_catOrder) return;
    m_catOrder = catOrder;
    ++m_catOrderGeneration;
    Defaults::current().setValue(Key::catOrder, m_catOrder);
    emit catOrderChanged();
}

void Library::setPanelWidth(double width) {
    if (width == m_panelWidth) return;
    m_panelWidth = width;
    emit panelWidthChanged();
}

void Library::setClassic(bool classic) {
    if (classic == m_classic) return;
    m_classic = classic;
    Defaults::current().setValue(Key::classic, m_classic);
    emit classicChanged();
}

void Library::setShowMissing(bool show) {
    if (show == m_showMissing) return;
    m_showMissing = show;
    Defaults::current().setValue(Key::showMissing, m_showMissing);
    emit showMissingChanged();
}

void Library::setForceShow(const QSet<QString>& forceShow) {
    if (forceShow == m_forceShow) return;
    m_forceShow = forceShow;
    StoredValues::setStringSet(Key::forceShow, m_forceShow);
    emit forceShowChanged();
    // Forced, because the signature covers folder dates and the list's size but not this set:
    // without `true` the refresh would return early and the entries would keep their old state.
    refreshInstalled(true);
}

void Library::setBrandFilter(const std::optional<QString>& brand) {
    if (brand == m_brandFilter) return;
    m_brandFilter = brand;
    // No filter is stored as an absent key, the form the constructor reads back as no filter.
    if (m_brandFilter)
        Defaults::current().setValue(Key::brand, *m_brandFilter);
    else
        Defaults::current().remove(Key::brand);
    emit brandFilterChanged();
}

void Library::setTriMode(bool on) {
    if (on == m_triMode) return;
    m_triMode = on;
    emit triModeChanged();
}

// Unlike the other setters it does not compare first: refreshInstalled() does so where it matters.
// m_rev rises because visibility depends on this set.
void Library::setMissing(const QSet<QString>& missing) {
    m_missing = missing;
    ++m_rev;
    emit missingChanged();
}

// ---- Disk index ----

void Library::indexDisk(bool unsaved) {
    const QList<LibPlugin> disk = DiskIndex::diskPlugins();
    // Passed on as an optional, so the merge can tell a store that has no usable list of known
    // names from one whose list is empty.
    const std::optional<QStringList> known = StoredValues::stringArray(Key::known);
    DiskIndex::Merge merge = DiskIndex::merge(
        m_plugins, disk, known, [this](const QString& name) { return typeOf(name); }, m_catOverride);
    // An unchanged list is left alone, which spares the caches and the views a needless round.
    if (merge.appended > 0 || merge.retyped) changePlugins(std::move(merge.plugins));
    Defaults::current().setValue(Key::known, merge.known);
    // Names are only inserted here, so comparing sizes is enough to detect a change: with 3 names
    // kept and 2 found, one of them already there, the size goes from 3 to 4 and the signal is
    // sent.
    const qsizetype before = m_newNames.size();
    for (const QString& name : std::as_const(merge.newNames))
        m_newNames.insert(name);
    if (m_newNames.size() != before) emit newNamesChanged();
    if (unsaved || merge.appended > 0 || merge.retyped) save();
    if (!merge.newNames.isEmpty()) setMessage(DiskIndex::newPluginsMessage(merge.newNames.size()));
    // These two come last because they work on the merged list: the favourites are looked for in
    // it, and its final size goes into the signature.
    importLogicFavorites();
    refreshInstalled(false);
}

// ---- Installed state ----

void Library::refreshInstalled(bool force) {
    const QString signature = InstalledState::signature(m_plugins.size());
    // The cheap way out: reading the dates costs far less than opening the bundles again. `force`
    // is for changes that the signature does not show.
    if (!force && signature == m_installedSignature) return;
    m_installedSignature = signature;
    // The makers come from the disk and the brands are found with their help, so both are dropped
    // together. Raising m_rev then also renews the search texts and brand counts built from them.
    m_makersLoaded = false;
    m_brandOf.clear();
    ++m_rev;

    const ComponentRegistry& registry =
        m_options.registry ? *m_options.registry : ComponentRegistry::current();
    InstalledState::Facts facts;
    InstalledState::Installed installed = InstalledState::installedNames(registry);
    // With fewer than 6 names from the component folders, the listing is too thin to judge by: 5
    // names leave nothing marked missing, where the rules would hide nearly the whole list. Names
    // from the registry do not count towards the 6.
    if (installed.disk < 6) {
        setMissing({});
        return;
    }
    facts.installed = std::move(installed.names);
    facts.disabled = DiskIndex::componentNames(DiskIndex::disabledDirs());
    facts.inactive = InstalledState::inactivePlugins();

    QHash<QString, QString> reasons;
    QList<LibPlugin> hiddenEntries;
    QSet<QString> ids;
    for (const LibPlugin& p : std::as_const(m_plugins)) {
        // The set holds names, not ids, so forcing one name keeps all entries of that name
        // visible.
        if (m_forceShow.contains(p.name)) continue;
        const auto reason = InstalledState::reason(p, facts);
        if (!reason) continue;
        // The id tells apart a menu entry and a disk-only entry of the same name, which may be
        // judged differently.
        const QString id = p.id();
        reasons.insert(id, *reason);
        ids.insert(id);
        hiddenEntries.append(p);
    }
    m_missingReason = reasons;
    emit missingReasonChanged();
    // m_rev was already raised above, so skipping an equal set saves a signal without leaving a
    // stale cache.
    if (ids != m_missing) setMissing(ids);
    // Comes after setMissing(), since available() must see the new state for the diagnostic's list
    // of shown plug-ins to be right.
    InstalledState::writeMissingDiagnostic(hiddenEntries, m_plugins.size(), facts,
                                           [this] { return available(); });
}

// ---- Brands ----

std::optional<QString> Library::maker(const LibPlugin& plugin) const {
    return Brands::maker(plugin);
}

const QHash<QString, QString>& Library::makers() {
    // Read on first use and kept until refreshInstalled() clears the flag, so the disk is not
    // searched again for each plug-in.
    if (!m_makersLoaded) {
        m_makers = DiskIndex::makerMap();
        m_makersLoaded = true;
    }
    return m_makers;
}

QString Library::brand(const LibPlugin& plugin) {
    const QString id = plugin.id();
    if (const auto it = m_brandOf.constFind(id); it != m_brandOf.constEnd()) return *it;
    // The makers are handed over as a function, not as a map, so that they are loaded only if the
    // search for the brand asks for them.
    const QString found =
        Brands::findBrand(plugin, [this]() -> const QHash<QString, QString>& { return makers(); });
    m_brandOf.insert(id, found);
    return found;
}

QList<std::pair<QString, int>> Library::brands() {
    // The search and the brand filter play no part in the counts, so those fields of the key keep
    // their default and typing in the search field does not cause a recount.
    GroupingKey key;
    key.rev = m_rev;
    key.hidden = m_hiddenGeneration;
    key.showMissing = m_showMissing;
    if (m_brandsCache && m_brandsCache->first == key) return m_brandsCache->second;
    QHash<QString, int> counts;
    for (const qsizetype i : availablePositions()) {
        const LibPlugin& p = m_plugins[i];
        // Entries the user has hidden and shortcut entries are left out, so a brand that has
        // nothing else does not appear with a count of 0.
        if (m_hidden.contains(p.name) || PluginNames::isShortcutEntry(p)) continue;
        ++counts[brand(p)];
    }
    m_brandsCache = std::pair(key, Brands::sortedCounts(counts));
    return m_brandsCache->second;
}

void Library::setMakerHidden(const QString& maker, bool hide) {
    QStringList names;
    // Matches Audio Units entries with at least three titles, where the second is the maker: [top,
    // maker, plug-in]. A shorter path has no separate plug-in title below the maker.
    for (const LibPlugin& p : std::as_const(m_plugins))
        if (p.path.size() >= 3 && PluginNames::isAudioUnitsEntry(p) && p.path[1] == maker)
            names.append(p.name);
    QSet<QString> hidden = m_hidden;
    for (const QString& name : std::as_const(names)) {
        if (hide)
            hidden.insert(name);
        else
            hidden.remove(name);
    }
    // The whole set is changed in one go, so the store is written once and one signal is sent,
    // however many plug-ins the maker has. Hiding goes by name, so entries of the same name
    // elsewhere in the list follow.
    setHidden(hidden);
    const qint64 count = names.size();
    setMessage(hide ? vl::trCount("✓ %ld %@ plugin(s) hidden.", count, count, maker)
                    : vl::trCount("✓ %ld %@ plugin(s) shown again.", count, count, maker));
}

// ---- Visibility and search ----

const QStringList& Library::ids() {
    // The ids stand in the order of m_plugins, so a position in one is a position in the other. A
    // new m_rev rebuilds them all.
    if (m_ids.rev == m_rev) return m_ids.ids;
    m_ids.ids.clear();
    m_ids.ids.reserve(m_plugins.size());
    for (const LibPlugin& p : std::as_const(m_plugins))
        m_ids.ids.append(p.id());
    m_ids.rev = m_rev;
    return m_ids.ids;
}

const Library::NameGroups& Library::nameGroups() {
    if (m_nameGroups.rev == m_rev) return m_nameGroups;
    NameGroups groups{m_rev, {}, {}};
    groups.first.reserve(m_plugins.size());
    groups.own.reserve(m_plugins.size());
    QHash<QString, qsizetype> firstOf;
    firstOf.reserve(m_plugins.size());
    for (qsizetype i = 0; i < m_plugins.size(); ++i) {
        const LibPlugin& p = m_plugins[i];
        const QString folded = PluginNames::fold(p.name);
        const auto found = firstOf.constFind(folded);
        // Keeps for each entry the position of the first one with the same folded name: if entries
        // 0 and 2 fold alike and entry 1 does not, `first` becomes 0, 1, 0.
        groups.first.append(found == firstOf.cend() ? firstOf.insert(folded, i).value() : found.value());
        // False for shortcut entries and for names that are channel formats, which do not stand
        // for a plug-in of their own.
        groups.own.append(!PluginNames::isShortcutEntry(p) && !PluginNames::isFoldedFormat(folded));
    }
    m_nameGroups = std::move(groups);
    return m_nameGroups;
}

// Each entry's folded name, category and brand. Brands only change with `rev` (the installed
// state empties their cache and raises it), so the texts follow every input.
const QStringList& Library::searchTexts() {
    // The second test is needed because an override changes the category in the text without
    // raising m_rev.
    if (m_searchTexts.rev == m_rev && m_searchTexts.catOverrideGeneration == m_catOverrideGeneration)
        return m_searchTexts.texts;
    QStringList texts;
    texts.reserve(m_plugins.size());
    for (const LibPlugin& p : std::as_const(m_plugins))
        texts.append(Visibility::searchText(p.name, category(p), brand(p)));
    m_searchTexts = {m_rev, m_catOverrideGeneration, std::move(texts)};
    return m_searchTexts.texts;
}

Visibility::Inputs Library::visibilityInputs() {
    // Calling ids() here brings the ids up to date with m_plugins, so that both can be read with
    // the same position.
    return Visibility::Inputs{m_plugins, ids(),       m_missing,    m_showMissing,
                              m_hidden,  m_forceShow, m_catOverride};
}

QList<qsizetype> Library::availablePositions() {
    return Visibility::available(visibilityInputs());
}

// Positions are used without a range check, so they must come from the current list and be turned
// into entries before it changes.
QList<LibPlugin> Library::at(const QList<qsizetype>& positions) const {
    QList<LibPlugin> list;
    list.reserve(positions.size());
    for (const qsizetype i : positions)
        list.append(m_plugins[i]);
    return list;
}

QList<LibPlugin> Library::available() {
    return at(availablePositions());
}

QList<qsizetype> Library::filteredPositions() {
    QList<qsizetype> positions = availablePositions();
    if (m_brandFilter) {
        // The brand goes first: it is a cached lookup for each entry, and it leaves fewer texts to
        // search.
        positions.removeIf([&](qsizetype i) { return brand(m_plugins[i]) != *m_brandFilter; });
    }
    const QStringList words = Visibility::searchWords(m_search);
    if (words.isEmpty()) return positions;
    const QStringList& texts = searchTexts();
    // `i` is a position in the whole list, not a rank among those left: with 2 and 5 remaining
    // after the brand filter, texts[2] and texts[5] are tested. That is why searchTexts() covers
    // all plug-ins.
    positions.removeIf([&](qsizetype i) { return !Visibility::matchesWords(texts[i], words); });
    return positions;
}

QList<LibPlugin> Library::filtered() {
    return at(filteredPositions());
}

qsizetype Library::visibleCount() {
    // The inputs carry neither the search nor the brand filter, so this count does not shrink
    // while the user searches.
    return Visibility::visibleCount(visibilityInputs());
}

QList<LibPlugin> Library::hiddenPlugins(const std::optional<QString>& category) {
    ++m_hiddenPluginsCalls;
    return Visibility::hiddenPlugins(visibilityInputs(), category);
}

void Library::importLogicFavorites() {
    // The seen names are kept apart from the favourites, so a name the user later removes from the
    // favourites is still on record as imported.
    QSet<QString> seen = StoredValues::stringSet(Key::favSeen);
    const QStringList names = Visibility::favoritesToImport(m_plugins, seen);
    if (names.isEmpty()) return;
    QSet<QString> favorites = m_favorites;
    for (const QString& name : names) {
        favorites.insert(name);
        seen.insert(name);
    }
    // Written before the seen names: if the program stopped between the two, the names would be
    // imported again, which changes nothing in a set, instead of being marked as seen but missing
    // from the favourites.
    setFavorites(favorites);
    StoredValues::setStringSet(Key::favSeen, seen);
}

// ---- Categories ----

QString Library::category(const LibPlugin& plugin) const {
    return Visibility::effectiveCategory(plugin, m_catOverride);
}

QStringList Library::orderedCategories() const {
    // Taken from the whole list, not just from what is visible, so a category keeps its place
    // while its plug-ins are hidden or filtered out.
    QSet<QString> present;
    for (const LibPlugin& p : m_plugins)
        present.insert(category(p));
    return CategoryGrouping::ordered(present, m_catOrder);
}

void Library::moveCategory(const QString& name, int offset) {
    // An empty result means there is nothing to swap, and the stored order stays as it is.
    // Otherwise the complete order is stored, including categories the user has never moved.
    const QStringList order = CategoryGrouping::swapped(orderedCategories(), name, offset);
    if (!order.isEmpty()) setCatOrder(order);
}

CategoryGrouping::Groups Library::categories() {
    return Perf::measure(QStringLiteral("catégories"), [this] {
        // The initialisers follow the order of GroupingKey's fields, so a new field must be added
        // at the same place in both. The missing and forced entries are not listed, because their
        // changes raise m_rev; a further input of the grouping would need a field here, or old
        // groups would be returned.
        GroupingKey key{m_rev,
                        m_search,
                        m_brandFilter,
                        m_hiddenGeneration,
                        m_favoritesGeneration,
                        m_catOverrideGeneration,
                        m_catOrderGeneration,
                        m_showMissing,
                        m_triMode};
        if (m_catCache && m_catCache->first == key) return m_catCache->second;
        const QList<LibPlugin> base = filtered();
        const QStringList order = orderedCategories();
        CategoryGrouping::Groups groups = CategoryGrouping::group(
            CategoryGrouping::Inputs{base, m_hidden, m_favorites, m_catOverride, order, m_triMode});
        m_catCache = std::pair(key, groups);
        return groups;
    });
}

// ---- Folders ----

QList<PluginFolder> Library::folders() const {
    return FolderStore::load(FolderStore::plugins);
}

void Library::setFolders(const QList<PluginFolder>& folders) {
    // Does not raise m_rev, since none of the cached lists depends on the folders.
    FolderStore::save(FolderStore::plugins, folders);
}

QList<LibPlugin> Library::folderPlugins(const QString& id) {
    const QList<PluginFolder> all = folders();
    const auto folder =
        std::find_if(all.begin(), all.end(), [&](const PluginFolder& f) { return f.id == id; });
    if (folder == all.end()) return {};
    QHash<QString, qsizetype> byName;
    // For each folded name the first available entry that is not a shortcut wins, the order being
    // that of the library.
    for (const qsizetype i : availablePositions()) {
        const LibPlugin& p = m_plugins[i];
        if (PluginNames::isShortcutEntry(p)) continue;
        const QString folded = PluginNames::fold(p.name);
        if (!byName.contains(folded)) byName.insert(folded, i);
    }
    QList<LibPlugin> result;
    // The result follows the folder's own order: for a folder B, X, A where X is not available, it
    // is B, A. X stays stored in the folder and comes back once it is available again.
    for (const QString& item : folder->plugins) {
        const auto it = byName.constFind(PluginNames::fold(item));
        if (it != byName.constEnd()) result.append(m_plugins[*it]);
    }
    return result;
}

void Library::toggle(const QString& name, const QString& folderId) {
    FolderStore::toggle(FolderStore::plugins, name, folderId);
}

void Library::saveFolder(const PluginFolder& folder) {
    FolderStore::upsert(FolderStore::plugins, folder);
}

void Library::deleteFolder(const QString& id) {
    FolderStore::remove(FolderStore::plugins, id);
}

} // namespace vl

#include "moc_Library.cpp"
