/*
 * Simulates a patch library: it lists patch packages found on disk, filters them by typed text and
 * loads a chosen one onto a track. The build methods create the views of a panel, while fillRows()
 * finds the result tables and filter bars in the main window by identifier and fills them from the
 * shared list, query and filter flag. Typing, refreshing and filtering therefore change that state
 * first and call fillRows() afterwards. A chosen row goes through choose(), which loads the patch
 * later on the clock. The options alter these steps to imitate delays, refusals and missing parts.
 */
#include "LibraryPanel.h"

#include "LogicModel.h"
#include "PluginWindows.h"

#include "ax/Attributes.h"
#include "core/Clock.h"
#include "core/Folders.h"
#include "core/Plist.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace vl::sim {

namespace {

using namespace vl::ax::attr;

const QString kRow = QStringLiteral("AXRow");
const QString kPlaceholder = QStringLiteral("AXPlaceholderValue");
// fillRows() and openSuggestion() find views and windows by these identifiers, so the code that
// builds them has to use the same constants.
const QString kField = QStringLiteral("patchSearch");
const QString kResults = QStringLiteral("patchResults");
const QString kFilters = QStringLiteral("patchFilters");
const QString kSuggestion = QStringLiteral("browserSuggestion");

// Taken from the save sheet's class, so that listing and saving share one definition of the user's
// folder.
QString userRoot() {
    return PatchSaveSheet::userRoot();
}

// The name Logic shows: "name" of the package's "data.plist" when it holds one, else the package's
// own name.
QString patchName(const QString& package) {
    // A file that can't be read, a name that is not a string and an empty name all lead to the
    // package's own name, which loses only its last suffix: "Warm 1.2.patch" gives "Warm 1.2".
    if (const auto data = readPlistFile(QDir(package).filePath(QStringLiteral("data.plist")))) {
        const PlistValue& name = (*data)[QStringLiteral("name")];
        if (name.isString() && !name.toString().isEmpty()) return name.toString();
    }
    return QFileInfo(package).completeBaseName();
}

// The text is the value of a label inside the row, not of the row itself. The label is inset by 4
// at the sides and 2 at top and bottom.
View& textRow(View& parent, const QString& text, const QRectF& frame) {
    View& row = parent.add(kRow);
    row.frame = frame;
    View& label = row.add(ax::role::kStaticText);
    label.value = text;
    label.frame = frame.adjusted(4, 2, -4, -2);
    return row;
}

} // namespace

LibraryPanel::LibraryPanel(LogicModel& model) : m_model(model) {}

void LibraryPanel::setOptions(const LibraryOptions& options) {
    std::lock_guard guard(m_model.mutex());
    // Worked out before m_options is overwritten. Only a change from off to on adds the menu
    // items, so setting the same options again does not add a second pair.
    const bool addItems = options.browserLayout && !m_options.browserLayout;
    m_options = options;
    m_save.setOptions(options.save);
    // The factory folder may have changed, so the next build() reads the disk again; until then
    // the old list stays.
    m_scanned = false;
    if (addItems) {
        MenuItem* view = m_model.menuBar().byCommand(QStringLiteral("view"));
        if (view) {
            auto item = [&](const char* command, Texts titles, const char* toggle) {
                auto fresh = std::make_unique<MenuItem>();
                fresh->command = QString::fromUtf8(command);
                fresh->titles = std::move(titles);
                fresh->toggle = QString::fromUtf8(toggle);
                view->add(std::move(fresh));
            };
            // The last argument is the panel's toggle name, the same string that build() compares.
            item("view.libraryPanel", {"Library", "Bibliothèque", "Biblioteca"}, "library");
            item("view.browserPanel", {"Browser", "Navigateur", "Explorador"}, "browsers");
        }
    }
    m_model.touch();
}

// The language is read at each call, so views already built keep their texts until they are built
// again.
QString LibraryPanel::tr(const char* en, const char* fr, const char* es) const {
    return localized(m_model.language(), en, fr, es);
}

QStringList LibraryPanel::scan(const QString& root) {
    QStringList found;
    if (root.isEmpty()) return found;
    // Patches are directories, not files, and are found at any depth below the root. An empty
    // root, the default for the factory patches, has already returned an empty list.
    QDirIterator it(root, {QStringLiteral("*.patch")}, QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    // Directory iteration promises no order, so sorting by path keeps the rows stable from one
    // scan to the next.
    found.sort();
    return found;
}

void LibraryPanel::refresh() {
    std::lock_guard guard(m_model.mutex());
    m_listed.clear();
    // The user's patches come before the factory ones, each group in path order rather than by
    // shown name. Patches with equal names are all kept.
    for (const QString& root : {userRoot(), m_options.factoryRoot})
        for (const QString& package : scan(root))
            m_listed.append({patchName(package), package});
    m_scanned = true;
    fillRows();
}

bool LibraryPanel::acceptNewTrack() {
    std::lock_guard guard(m_model.mutex());
    // With refusedNewTracks at 2, the first two calls return false and later ones true. The count
    // is not reset here.
    if (m_refusedTracks < m_options.refusedNewTracks) {
        ++m_refusedTracks;
        return false;
    }
    return true;
}

void LibraryPanel::build(const QString& toggle, View& content) {
    std::lock_guard guard(m_model.mutex());
    // refresh() takes the same lock while it is held here, so the model's mutex has to be
    // recursive.
    if (!m_scanned) refresh();
    if (m_options.browserLayout) {
        // In this layout both toggles build the same Browser content.
        if (toggle == QStringLiteral("library") || toggle == QStringLiteral("browsers"))
            buildBrowser(content);
    } else if (toggle == QStringLiteral("library")) {
        buildLibrary(content);
    }
    // The tables were only just created, so the fillRows() call within refresh() could not reach
    // them. They are found here only if content already belongs to the main window.
    fillRows();
}

// The groups Logic nests a panel's search field in: the panel's own group, its header, the search
// bar; returns the search bar.
View& nest(View& content, int levels, const QRectF& frame) {
    // Each group becomes the parent of the next and all share one frame; with zero levels the
    // result is content itself.
    View* at = &content;
    for (int i = 0; i < levels; ++i) {
        at = &at->add(ax::role::kGroup);
        at->frame = frame;
    }
    return *at;
}

View& LibraryPanel::addSearchField(View& bar, const QString& placeholder, bool suggests) {
    const QRectF f = bar.frame;
    View& field = bar.add(ax::role::kTextField);
    field.subrole = ax::role::kSearchField;
    field.identifier = kField;
    field.extra.insert(kPlaceholder, placeholder);
    field.value = QString();
    field.frame = QRectF(f.x() + 10, f.y() + 3, f.width() - 20, 22).translated(m_options.fieldShift);
    // The field is built even when it is to be missing, and only marked as hidden.
    field.hidden = m_options.fieldHidden;
    field.settable = {kValue, kSelectedText};
    // The handler keeps the view's id instead of a reference, and refuses the change if the view
    // no longer exists or the value is not text.
    field.onSet = [this, suggests, id = field.id()](const QString& attribute, const ax::Value& value) {
        View* v = m_model.view(id);
        const auto text = value.toString();
        if (!v || !text) return false;
        QString now = v->text();
        // Setting the selected text replaces only the selection: in "piano" with location 2 and
        // length 3, setting "x" gives "pix". Setting the value replaces everything.
        if (attribute == kSelectedText)
            now.replace(int(v->selection.location), int(v->selection.length), *text);
        else
            now = *text;
        v->value = now;
        // The caret goes to the end of the whole text, even after an insertion in the middle.
        v->selection = {now.size(), 0};
        // The query has to be stored before the suggestion opens, because pressing the suggestion
        // filters by it.
        typed(now);
        if (suggests && !now.isEmpty()) openSuggestion();
        return true;
    };
    return field;
}

void LibraryPanel::buildLibrary(View& content) {
    const QRectF f = content.frame;
    View& panelGroup = content.add(ax::role::kGroup);
    panelGroup.frame = f;
    View& bar = nest(panelGroup, 2, QRectF(f.x(), f.y() + 50, f.width(), 28));
    View& field = addSearchField(bar, tr("Search Sounds", "Rechercher des sons", "Buscar sonidos"), false);
    // Confirming runs the same text as a further search, which counts in m_searches. With
    // emptySearches at 1, typing gives 1 > 1 and no rows, and confirming then gives 2 > 1 and
    // shows them.
    field.onConfirm = [this, id = field.id()] {
        if (View* v = m_model.view(id)) typed(v->text());
    };

    View& categories = panelGroup.add(ax::role::kList);
    // The height of 66 holds the three rows of 22 below.
    categories.frame = QRectF(f.x() + 10, f.y() + 85, f.width() - 20, 66);
    const QList<QString> names{tr("Orchestral", "Orchestre", "Orquesta"),
                               tr("Synthesizer", "Synthétiseur", "Sintetizador"),
                               tr("User Patches", "Patchs utilisateur", "Patches de usuario")};
    for (int i = 0; i < names.size(); ++i) {
        View& row =
            textRow(categories, names[i], QRectF(f.x() + 10, f.y() + 85 + 22 * i, f.width() - 20, 22));
        // Choosing User Patches reads the folders again.
        row.onClick = [this, user = i == names.size() - 1](std::uint64_t) {
            // Only the last category acts; a click on the others changes nothing.
            if (user) refresh();
        };
    }

    View& results = panelGroup.add(ax::role::kTable);
    results.identifier = kResults;
    // The table starts at 161 and is 200 shorter than the panel, which leaves 39 at the bottom for
    // the footer's buttons.
    results.frame = QRectF(f.x() + 10, f.y() + 161, f.width() - 20, f.height() - 200);

    // The footer's buttons sit in the panel's own group, outside its layout area.
    View& footer = content.parent() ? *content.parent() : panelGroup;
    View& save = footer.add(ax::role::kButton, tr("Save…", "Enregistrer…", "Guardar…"));
    save.frame = QRectF(f.right() - 90, f.bottom() - 32, 80, 22);
    save.onPress = [this] { m_save.open(); };
    View& action = footer.add(ax::role::kMenuButton, {}, tr("Action", "Action", "Acción"));
    action.frame = QRectF(f.right() - 130, f.bottom() - 32, 30, 22);
    // Its menu hangs under it and holds Refresh Library.
    action.onShowMenu = [this, id = action.id()] {
        View* button = m_model.view(id);
        // A child of the button means that its menu is already open, so asking again adds no
        // second one.
        if (!button || !button->children().empty()) return;
        View& menu = button->add(ax::role::kMenu);
        // A child of the button in the tree, but its frame lies above it, from 60 to 10 over the
        // button's top.
        menu.frame = QRectF(button->frame.x(), button->frame.y() - 60, 200, 50);
        menu.onCancel = [this, id] {
            if (View* b = m_model.view(id); b && !b->children().empty())
                b->remove(b->children().front().get());
            m_model.touch();
        };
        View& other = menu.add(ax::role::kMenuItem,
                               tr("Show in Finder", "Afficher dans le Finder", "Mostrar en el Finder"));
        other.frame = QRectF(menu.frame.x(), menu.frame.y(), 200, 22);
        View& item = menu.add(ax::role::kMenuItem,
                              tr("Refresh Library", "Actualiser la bibliothèque", "Actualizar biblioteca"));
        item.frame = QRectF(menu.frame.x(), menu.frame.y() + 24, 200, 22);
        item.onPress = [this, id] {
            if (View* b = m_model.view(id); b && !b->children().empty())
                b->remove(b->children().front().get());
            refresh();
        };
        m_model.touch();
    };
    // Has a help text but no handler, so pressing it does nothing here.
    View& other = footer.add(ax::role::kButton, {}, tr("Delete", "Supprimer", "Eliminar"));
    other.frame = QRectF(f.right() - 166, f.bottom() - 32, 30, 22);
}

void LibraryPanel::buildBrowser(View& content) {
    const QRectF f = content.frame;
    View& panelGroup = nest(content, 2, f);
    View& bar = nest(panelGroup, 2, QRectF(f.x(), f.y() + 50, f.width(), 28));
    // Unlike the Library's field, this one gets no confirm handler: filtering starts from the
    // suggestion that typing opens.
    addSearchField(bar, tr("Search", "Rechercher", "Buscar"), true);

    // Stays empty until a filter is on; fillRows() then puts the token and the clear button in it.
    View& filters = panelGroup.add(ax::role::kGroup);
    filters.identifier = kFilters;
    filters.frame = QRectF(f.x() + 10, f.y() + 80, f.width() - 20, 22);

    View& results = panelGroup.add(ax::role::kTable);
    results.identifier = kResults;
    results.frame = QRectF(f.x() + 10, f.y() + 110, f.width() - 20, f.height() - 120);
}

void LibraryPanel::openSuggestion() {
    if (m_options.noSuggestion || m_options.noFiltering) return;
    // Each further change of the text comes through here, and one popup is enough because its item
    // reads the query only when pressed.
    if (m_model.window(kSuggestion)) return;
    auto popup = std::make_unique<Window>(kSuggestion);
    popup->ownTitle = QStringLiteral(" ");
    popup->subrole = QStringLiteral("AXUnknown");
    popup->frame = QRectF(1130, 175, 280, 24);
    View& menu = popup->add(ax::role::kMenu);
    menu.frame = popup->frame;
    View& item = menu.add(ax::role::kMenuItem, tr("Name contains", "Le nom contient", "El nombre contiene"));
    item.frame = popup->frame;
    item.onPress = [this] {
        // From now on typing narrows the rows directly, until the text is emptied or the filter is
        // cleared.
        m_filtering = true;
        m_model.closeWindow(m_model.window(kSuggestion));
        fillRows();
    };
    m_model.windowStack().push(std::move(popup));
}

// Emptying the field ends the filter and does not count as a search.
void LibraryPanel::typed(const QString& text) {
    m_query = text;
    if (!text.isEmpty()) ++m_searches;
    if (text.isEmpty()) m_filtering = false;
    fillRows();
}

View* LibraryPanel::panel(const QString& toggle) const {
    Window* main = m_model.mainWindow();
    if (!main) return nullptr;
    for (const auto& c : main->children())
        if (c->identifier == toggle) return c.get();
    return nullptr;
}

void LibraryPanel::fillRows() {
    Window* main = m_model.mainWindow();
    if (!main) return;
    QList<View*> tables, filterBars;
    // Gathers the views of the whole window first, so that rows are removed and added only after
    // the walk over the tree has ended.
    std::function<void(View&)> collect = [&](View& v) {
        if (v.identifier == kResults) tables.append(&v);
        if (v.identifier == kFilters) filterBars.append(&v);
        for (const auto& c : v.children())
            collect(*c);
    };
    collect(*main);

    QList<Patch> shown;
    const bool browser = m_options.browserLayout;
    // m_searches is the total so far, so emptySearches holds back only the first searches; later
    // ones show results at once.
    const bool searched = !m_query.isEmpty() && m_searches > m_options.emptySearches;
    // Without filtering the Browser shows the full list whatever is typed. Otherwise a Browser
    // with no filter on and a Library with no search both leave their tables empty.
    if (browser && m_options.noFiltering) {
        shown = m_listed;
    } else if (browser ? m_filtering : searched) {
        // These rows have an empty path, so choose() ignores them: they can be selected but load
        // nothing.
        for (int i = 0; i < m_options.leadingRows; ++i)
            shown.append({QStringLiteral("Other Sound %1").arg(i + 1), {}});
        for (const Patch& p : m_listed)
            if (p.name.contains(m_query, Qt::CaseInsensitive)) shown.append(p);
    }

    for (View* bar : filterBars) {
        // Emptied before the test below, so that the token of an ended filter disappears.
        while (!bar->children().empty())
            bar->remove(bar->children().back().get());
        if (!browser || !m_filtering) continue;
        const QRectF f = bar->frame;
        View& token = bar->add(ax::role::kButton, m_query);
        token.frame = QRectF(f.x(), f.y(), 120, f.height());
        View& clear =
            bar->add(ax::role::kButton, {}, tr("Clear Filter", "Supprimer le filtre", "Eliminar filtro"));
        clear.frame = QRectF(f.right() - 24, f.y(), 22, f.height());
        clear.onPress = [this] {
            // Only the filter ends; the query and the text in the field stay.
            m_filtering = false;
            fillRows();
        };
    }

    for (View* table : tables) {
        while (!table->children().empty())
            table->remove(table->children().back().get());
        const QRectF f = table->frame;
        for (int i = 0; i < shown.size(); ++i) {
            // The handlers below outlive the local list, so each one captures its own copy of the
            // patch.
            const Patch patch = shown[i];
            View& row = textRow(*table, patch.name, QRectF(f.x(), f.y() + 20 * i, f.width(), 20));
            row.extra.insert(kSelected, false);
            row.settable = {kSelected};
            const ax::NodeId id = row.id();
            auto select = [this, id, patch] {
                // The row may have been rebuilt since, so it is looked up by id; the patch is
                // chosen even if the row is gone.
                if (View* v = m_model.view(id)) v->extra.insert(kSelected, true);
                choose(patch, m_options.loadDelay);
            };
            row.onSet = [this, select](const QString&, const ax::Value& value) {
                // A false value or one that is not a boolean is refused, so a row can't be
                // deselected this way.
                if (m_options.refuseSelected || !value.toBool().value_or(false)) return false;
                select();
                return true;
            };
            row.onClick = [select](std::uint64_t) { select(); };
            // A click followed by a double-click loads the patch once: the later choice raises
            // m_generation, which cancels the load that the click had scheduled.
            row.onDoubleClick = [this, patch] { choose(patch, m_options.doubleClickDelay); };
        }
    }
    m_model.touch();
}

void LibraryPanel::choose(const Patch& patch, double delay) {
    // These early returns come before m_generation is raised, so a choice that can't load leaves
    // an earlier pending load in place.
    if (delay < 0 || patch.path.isEmpty()) return;
    // The track is fixed at the moment of choice; selecting another one during the delay does not
    // redirect the patch.
    const int number = m_model.tracks().inspectedNumber();
    if (number <= 0) return;
    const quint64 generation = ++m_generation;
    Clock::current().schedule(delay, [this, number, patch, generation] {
        std::lock_guard inner(m_model.mutex());
        // Dropped if a newer choice was made, or if there are now fewer tracks than the chosen
        // number.
        if (generation != m_generation || number > m_model.tracks().count()) return;
        m_model.tracks().rename(number, patch.name);
        m_model.tracks().setPatch(number, patch.name);
        QFile strip(QDir(patch.path).filePath(QStringLiteral("#Root.cst")));
        // Reads at most 8 << 20 bytes, which is 8 MiB. If the file can't be opened the track gets
        // an empty strip, and the patch still counts as loaded.
        m_model.tracks().setStrip(number,
                                  strip.open(QIODevice::ReadOnly) ? strip.read(8 << 20) : QByteArray());
        ++m_loads;
        m_model.note(QStringLiteral("loaded patch ") + patch.name);
    });
}

void LibraryPanel::openHeaderMenu(int number) {
    std::lock_guard guard(m_model.mutex());
    // Tracks are numbered from 1.
    if (number < 1 || number > m_model.tracks().count()) return;
    // Only one header menu can be open; a second request is ignored, even for another track.
    for (const auto& m : m_model.pluginWindows().applicationMenus())
        if (m->identifier == QStringLiteral("headerMenu")) return;
    auto menu = std::make_unique<View>(ax::role::kMenu);
    menu->identifier = QStringLiteral("headerMenu");
    menu->frame = QRectF(300, 200, 220, 80);
    const ax::NodeId id = menu->id();
    auto close = [this, id] { m_model.pluginWindows().removeApplicationMenu(id); };
    menu->onCancel = close;
    auto item = [&](const QString& title, std::function<void()> press) {
        View& v = menu->add(ax::role::kMenuItem, title);
        // The item is already among the children when its place is worked out, hence the minus
        // one: the first lies at 200, the second at 224.
        v.frame = QRectF(300, 200 + 24 * double(menu->children().size() - 1), 220, 22);
        v.onPress = std::move(press);
    };
    // Renaming is not simulated: the item only closes the menu.
    item(tr("Rename Track", "Renommer la piste", "Renombrar pista"), close);
    if (m_options.browserLayout && !m_options.headerMenuItemMissing)
        item(tr("Save as Patch…", "Enregistrer comme patch…", "Guardar como patch…"), [this, close, number] {
            close();
            // The sheet saves the inspected track, so the track whose header was used is selected
            // before it opens.
            m_model.tracks().select(number);
            m_save.open();
        });
    m_model.pluginWindows().addApplicationMenu(std::move(menu));
    m_model.note(QStringLiteral("header menu"));
}

void LibraryPanel::buildSettingButton(View& content) {
    std::lock_guard guard(m_model.mutex());
    const QRectF f = content.frame;
    // On the panel, over the strip area, whose strips are built again as the selection changes.
    View& holder = content.parent() ? *content.parent() : content;
    View& button = holder.add(ax::role::kButton);
    button.help = tr("Setting button: channel strip settings", "Bouton Réglage : réglages de tranche",
                     "Botón Ajuste: ajustes de canal");
    button.identifier = QStringLiteral("settingButton");
    button.frame = QRectF(f.x() + 20, f.y() + 60, 90, 18);
    // Only leaves a note in the model; no settings menu opens.
    button.onPress = [this] { m_model.note(QStringLiteral("setting button")); };
    // Left of it, the indicator of the Library's focus: a click gives the focus to the setting.
    View& indicator = holder.add(ax::role::kButton);
    indicator.description =
        tr("Library indicator", "Indicateur de la bibliothèque", "Indicador de biblioteca");
    indicator.identifier = QStringLiteral("libraryIndicator");
    // Ends at 18 from the left edge, 2 short of the Setting button.
    indicator.frame = QRectF(f.x() + 6, f.y() + 60, 12, 18);
    // Reacts to a click and has no press handler, unlike the Setting button.
    indicator.onClick = [this](std::uint64_t) { m_save.focusStripSetting(); };
}

} // namespace vl::sim
