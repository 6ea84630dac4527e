/*
 * Builds the palette page: a header with count, buttons and options menu, a picker for patches and
 * plug-ins, and a scrolling list of search fields and rows. User actions call setters or hooks on
 * the library, patch library, palette state or view, and the signals of those objects lead back to
 * rebuild, refreshHeader or refreshShow. rebuild throws the rows away and makes new ones from
 * PaletteColumnModel instead of patching them. m_keyed maps row and search keys to their widgets,
 * so that top can report where a row or field stands at the moment.
 */
#include "PaletteColumn.h"

#include "LibraryView.h"
#include "PaletteFields.h"
#include "PaletteRow.h"
#include "PaletteState.h"
#include "library/FolderStore.h"
#include "library/Library.h"
#include "patches/PatchLib.h"
#include "symbols/Symbols.h"
#include "texts/Texts.h"
#include "widgets/ElidedLine.h"
#include "widgets/Theme.h"
#include "widgets/TitleRow.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vl {

namespace {

// HexArgb keeps the alpha, which plain name() would drop: the footer's colour at 0.8 opacity
// starts with "#cc", since 0.8 × 255 = 204 = cc.
QString textCss(const QColor& color) {
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}

QLabel* columnText(const QString& value, double pointSize, const QColor& color, bool bold = false) {
    auto* label = new QLabel(value);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(textCss(color));
    return label;
}

QToolButton* columnIconButton(const QString& symbol, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(Symbols::icon(symbol, 14, Color::tbrMuted()));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(tooltip);
    // Without the menu-indicator rule the options button would show Qt's small menu arrow beside
    // its icon.
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; padding: 1px; }"
                       "QToolButton::menu-indicator { image: none; width: 0; }"));
    return button;
}

// A plain QWidget paints no background of its own, so autofill is needed for the palette colour to
// appear.
QWidget* line() {
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette colors = rule->palette();
    colors.setColor(QPalette::Window, Color::tbrLine());
    rule->setPalette(colors);
    return rule;
}

QVBoxLayout* stack(QWidget* owner, int spacing) {
    auto* box = new QVBoxLayout(owner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

} // namespace

// Creates the widgets first, then connects, then fills. The two closing calls use labels, buttons
// and layouts made by header(), showPicker() and the section code, so they can't run any earlier.
PaletteColumn::PaletteColumn(LibraryView& view, QWidget* parent) : QWidget(parent), m_view(view) {
    setFixedWidth(230);
    setStyleSheet(textCss(Color::tbrText()));
    auto* root = stack(this, 0);
    root->addWidget(header());
    root->addWidget(line());
    root->addWidget(showPicker());

    m_empty = columnText(
        vl::tr("No plugins yet. Click ↻ to read your plugins from Logic: the selected track needs a "
               "free effect slot and the inspector must be visible (View menu › Show Inspector)."),
        11, Color::tbrMuted());
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_empty->setContentsMargins(12, 12, 12, 12);
    root->addWidget(m_empty);

    auto* inner = new QWidget;
    auto* sections = stack(inner, 6);
    sections->setContentsMargins(10, 10, 10, 10);

    PaletteState& pal = m_view.pal();
    m_patchSection = new QWidget;
    auto* patch = stack(m_patchSection, 6);
    patch->addWidget(new SectionTitle(QStringLiteral("PATCHES"), FolderStore::patches, pal));
    // The field learns its position through top(), which looks it up in m_keyed; it therefore has
    // to be registered below under the same key it asks for.
    m_patchSearch = new PaletteSearchField(QStringLiteral("Search patches"), PaletteState::patchSearchKey,
                                           pal, [this] { return top(PaletteState::patchSearchKey); });
    m_patchSearch->write = [this](const QString& t) { m_view.plib().setQuery(t); };
    // The query lives in PatchLib and may be set before this column exists, so the field starts
    // from it.
    m_patchSearch->edit()->setText(m_view.plib().query());
    patch->addWidget(m_patchSearch);
    m_keyed.insert(PaletteState::patchSearchKey, m_patchSearch);
    m_patchHint =
        columnText(vl::tr("Open VelmorTemplate once to index your patches."), 11, Color::tbrMuted());
    m_patchHint->setWordWrap(true);
    m_patchHint->setContentsMargins(4, 0, 4, 0);
    patch->addWidget(m_patchHint);
    auto* patchRows = new QWidget;
    m_patchRows = stack(patchRows, 6);
    patch->addWidget(patchRows);
    sections->addWidget(m_patchSection);

    m_pluginSection = new QWidget;
    auto* plugin = stack(m_pluginSection, 6);
    m_pluginTitle = new SectionTitle(QStringLiteral("PLUGINS"), FolderStore::plugins, pal);
    plugin->addWidget(m_pluginTitle);
    m_pluginSearch = new PaletteSearchField(QStringLiteral("Search plugins"), PaletteState::searchKey, pal,
                                            [this] { return top(PaletteState::searchKey); });
    m_pluginSearch->write = [this](const QString& t) { m_view.lib().setSearch(t); };
    m_pluginSearch->edit()->setText(m_view.lib().search());
    plugin->addWidget(m_pluginSearch);
    m_keyed.insert(PaletteState::searchKey, m_pluginSearch);
    auto* pluginRows = new QWidget;
    m_pluginRows = stack(pluginRows, 6);
    plugin->addWidget(pluginRows);
    sections->addWidget(m_pluginSection);
    // Takes the spare height, so that short lists stay at the top instead of spreading out.
    sections->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // Both bars stay hidden, yet the list still scrolls by wheel or trackpad.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_scroll->setWidget(inner);
    root->addWidget(m_scroll, 1);
    // Matters while m_scroll is hidden: this expanding spacer then takes the spare height and
    // keeps the empty hint at the top. While the scroll area is shown, its stretch of 1 wins over
    // this 0.
    root->addStretch(0);

    QColor muted = Color::tbrMuted();
    muted.setAlphaF(0.8f);
    const QString version = QCoreApplication::applicationVersion();
    // The footer floats over the list, outside the layout. So adjustSize has to give it a size,
    // resizeEvent places it, and mouse events are let through to the rows beneath.
    m_footer = new QLabel(PaletteColumnModel::footer(version), this);
    QFont small = m_footer->font();
    small.setPointSizeF(9.5);
    small.setWeight(QFont::Medium);
    m_footer->setFont(small);
    m_footer->setStyleSheet(textCss(muted));
    m_footer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_footer->adjustSize();

    Library& lib = m_view.lib();
    PatchLib& plib = m_view.plib();
    // Four of these signals are also in the list for refreshHeader below, because the count in the
    // header has to be read again along with the rows.
    for (auto signal : {&Library::pluginsChanged, &Library::hiddenChanged, &Library::favoritesChanged,
                        &Library::catOverrideChanged, &Library::catOrderChanged, &Library::foldersChanged,
                        &Library::missingChanged, &Library::showMissingChanged, &Library::forceShowChanged,
                        &Library::searchChanged, &Library::brandFilterChanged})
        connect(&lib, signal, this, &PaletteColumn::rebuild);
    connect(&plib, &PatchLib::patchesChanged, this, &PaletteColumn::rebuild);
    connect(&pal, &PaletteState::patchOrderChanged, this, &PaletteColumn::rebuild);
    connect(&FolderNotices::current(), &FolderNotices::storeChanged, this, &PaletteColumn::rebuild);
    // rebuild leaves the search fields standing, so a search set from elsewhere has to be passed
    // to the field separately.
    connect(&lib, &Library::searchChanged, this,
            [this] { m_pluginSearch->textChanged(m_view.lib().search()); });
    connect(&plib, &PatchLib::queryChanged, this,
            [this] { m_patchSearch->textChanged(m_view.plib().query()); });
    // Message and busy changes are connected to the header alone, so they don't cost a rebuild of
    // the rows.
    for (auto signal : {&Library::messageChanged, &Library::busyChanged, &Library::pluginsChanged,
                        &Library::hiddenChanged, &Library::missingChanged, &Library::showMissingChanged})
        connect(&lib, signal, this, &PaletteColumn::refreshHeader);
    connect(&m_view, &LibraryView::paletteShowChanged, this, &PaletteColumn::refreshShow);
    refreshHeader();
    rebuild();
}

QWidget* PaletteColumn::header() {
    auto* block = new QWidget;
    auto* column = stack(block, 10);
    column->setContentsMargins(12, 12, 12, 10);
    QFont heavy = font();
    heavy.setPointSizeF(16);
    heavy.setWeight(QFont::Black);
    // A title too long for the bar takes a line of its own; the controls then keep to the right.
    auto* titleRow = new TitleRow(ElidedLine::shrinkingTitle(vl::tr("Library"), heavy), 1);
    QHBoxLayout* bar = titleRow->row();
    bar->setSpacing(8);
    bar->addStretch(0);
    m_count = columnText(QString(), 11, Color::tbrMuted(), true);
    m_count->setToolTip(vl::tr("Plugins shown in the library (hidden ones not counted)"));
    bar->addWidget(m_count);
    bar->addSpacing(4);

    m_help = columnIconButton(QStringLiteral("questionmark.circle"), vl::tr("Help · check my setup"));
    // Settled once, when the header is built, whereas the options menu looks at its hooks at each
    // opening.
    m_help->setEnabled(bool(m_view.hooks().help));
    connect(m_help, &QToolButton::clicked, this, [this] {
        if (m_view.hooks().help) m_view.hooks().help();
    });
    bar->addWidget(m_help);

    auto* options = columnIconButton(QStringLiteral("ellipsis.circle"), vl::tr("Library options"));
    auto* menu = new QMenu(options);
    // Filled anew at each opening, so that titles, enabled items and the number of missing
    // plug-ins match the state of that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        fillOptions(*menu);
    });
    options->setMenu(menu);
    options->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(options);

    m_reread =
        columnIconButton(QStringLiteral("arrow.clockwise"), vl::tr("Re-read the plugin list from Logic"));
    connect(m_reread, &QToolButton::clicked, this, [this] {
        // refreshHeader also disables the button while the library is busy; this test covers an
        // unset scan hook as well.
        if (!m_view.lib().busy() && m_view.hooks().scan) m_view.hooks().scan();
    });
    bar->addWidget(m_reread);
    auto* hide = columnIconButton(QStringLiteral("xmark"), vl::tr("Hide the library"));
    connect(hide, &QToolButton::clicked, this, [this] { m_view.close(); });
    bar->addWidget(hide);
    column->addWidget(titleRow);

    // The hook may be unset, or may be set and return null; in both cases the header simply has no
    // banner.
    if (m_view.hooks().banner)
        if (QWidget* banner = m_view.hooks().banner()) column->addWidget(banner);

    m_message = columnText(QString(), 10.5, Color::tbrAmber());
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    return block;
}

QWidget* PaletteColumn::showPicker() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(0);
    box->setToolTip(vl::tr("Show patches and plugins, only patches (composing) or only plugins (mixing)"));
    m_show = new QButtonGroup(box);
    m_show->setExclusive(true);
    const std::pair<const char*, const char*> segments[] = {
        {"all", "All"}, {"patches", "Patches"}, {"plugins", "Plugins"}};
    const QString base = QStringLiteral(
        "QToolButton { color: %1; background: %2; border: 1px solid %3; padding: 3px 0; font-size: 11pt; }"
        "QToolButton:checked { color: %4; background: %5; }");
    for (const auto& [value, label] : segments) {
        auto* segment = new QToolButton;
        segment->setText(vl::tr(label));
        segment->setCheckable(true);
        // The stored word travels with the button untranslated, so refreshShow can match it
        // whatever the language of the label.
        segment->setProperty("value", QString::fromLatin1(value));
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setStyleSheet(base.arg(Color::tbrMuted().name(), Color::tbrToolbar().name(),
                                        Color::tbrLine().name(), Color::tbrText().name(),
                                        Color::tbrButton().name()));
        m_show->addButton(segment);
        row->addWidget(segment);
        // Qt does not emit clicked from setChecked, so refreshShow can tick a segment without
        // writing the setting again.
        connect(segment, &QToolButton::clicked, this,
                [this, v = QString::fromLatin1(value)] { m_view.setPaletteShow(v); });
    }
    return box;
}

void PaletteColumn::refreshHeader() {
    Library& lib = m_view.lib();
    m_count->setText(vl::tr("%lld", static_cast<long long>(lib.visibleCount())));
    m_reread->setIcon(Symbols::icon(
        lib.busy() ? QStringLiteral("hourglass") : QStringLiteral("arrow.clockwise"), 14, Color::tbrMuted()));
    m_reread->setEnabled(!lib.busy());
    m_message->setText(lib.message());
    m_message->setStyleSheet(textCss(PaletteColumnModel::messageColor(lib.message())));
    // Hidden when empty, because a visible empty label would still take a line and the spacing of
    // 10 above it.
    m_message->setVisible(!lib.message().isEmpty());
}

void PaletteColumn::refreshShow() {
    const QString show = m_view.paletteShow();
    // In an exclusive group Qt ignores setChecked(false) on the checked button; it is checking the
    // matching one that releases the previous one. The order of the buttons therefore doesn't
    // matter.
    for (QAbstractButton* button : m_show->buttons())
        button->setChecked(button->property("value").toString() == show);
    // With no plug-ins read, a choice that includes plug-ins shows the hint in place of the whole
    // scroll area, patches included. The choice "patches" keeps the list, since it doesn't depend
    // on plug-ins.
    const bool empty = m_view.lib().plugins().isEmpty() && PaletteColumnModel::showsPlugins(show);
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    m_patchSection->setVisible(PaletteColumnModel::showsPatches(show));
    m_pluginSection->setVisible(PaletteColumnModel::showsPlugins(show));
    // The gap of 10 parts the title from the patches above it; with plug-ins alone there is
    // nothing above, so it falls to 0.
    m_pluginTitle->setContentsMargins(0, show == QLatin1String("plugins") ? 0 : 10, 0, 0);
}

void PaletteColumn::fillOptions(QMenu& menu) {
    Library& lib = m_view.lib();
    // The program's windows: each item is offered disabled while nobody opens its window.
    auto window = [&](const QString& title, const std::function<void()>& open) {
        QAction* action = menu.addAction(title);
        action->setEnabled(bool(open));
        // The connection keeps its own copy of `open`, since it is used long after this function
        // has returned.
        connect(action, &QAction::triggered, this, [open] {
            if (open) open();
        });
    };
    window(L(QStringLiteral("Recent Bounces…"), QStringLiteral("Derniers bounces…"),
             QStringLiteral("Últimos bounces…")),
           m_view.hooks().recentBounces);
    menu.addSeparator();
    window(vl::tr("Help…"), m_view.hooks().help);
    window(vl::tr("Check My Setup…"), m_view.hooks().setup);
    menu.addSeparator();
    QAction* import = menu.addAction(vl::tr("Import a Folder of Thumbnails…"));
    import->setEnabled(bool(m_view.hooks().importThumbs));
    connect(import, &QAction::triggered, this, [this] {
        if (m_view.hooks().importThumbs) m_view.hooks().importThumbs();
    });
    menu.addSeparator();
    if (m_view.hooks().classicOptions) m_view.hooks().classicOptions(m_view, menu);
    const int missing = static_cast<int>(lib.missing().size());
    // The title is set for this opening, but the action flips the value as it stands when the item
    // is chosen.
    connect(menu.addAction(PaletteColumnModel::inactiveTitle(lib.showMissing(), missing)),
            &QAction::triggered, this, [this] { m_view.lib().setShowMissing(!m_view.lib().showMissing()); });
    menu.addSeparator();
    QMenu* sizes = menu.addMenu(vl::tr("Plugin Drawer Size"));
    for (const PaletteColumnModel::SizeItem& item : PaletteColumnModel::drawerSizeItems(m_view.drawerSize()))
        connect(sizes->addAction(item.title), &QAction::triggered, this,
                [this, value = item.value] { m_view.setDrawerSize(value); });
    // Offered only when there is a classic view to show: without the hook, LibraryView::choosePage
    // would fall back to the palette.
    if (m_view.hooks().classicView) {
        menu.addSeparator();
        connect(menu.addAction(vl::tr("Classic Library View")), &QAction::triggered, this,
                [this] { m_view.lib().setClassic(true); });
    }
}

// Empties a layout that holds its widgets directly. takeAt hands over the item, so it is deleted
// here, but the widget belongs to its parent and is deleted later, because a row's own menu or
// drop may have caused the rebuild. Until the event loop gets to that, hide keeps the old row from
// showing among the new ones.
void PaletteColumn::clear(QVBoxLayout* box) {
    while (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// Turns one model row into a widget and registers it. The key's prefix tells the two kinds apart:
// opening a "patch:" or "pfolder:" row loads the patch library, while any other row calls the
// prefetch hook if it is set.
void PaletteColumn::addRow(QVBoxLayout* box, const PaletteColumnModel::Row& row) {
    PaletteRow::Actions actions;
    actions.top = [this, key = row.key] { return top(key); };
    const bool patch =
        row.key.startsWith(QLatin1String("patch:")) || row.key.startsWith(QLatin1String("pfolder:"));
    actions.onOpen = [this, patch] {
        if (patch)
            m_view.plib().load();
        else if (m_view.hooks().prefetch)
            m_view.hooks().prefetch();
    };
    if (row.hiddenCount > 0 && m_view.hooks().classicView)
        actions.showHidden = [this, key = row.key] {
            // The row's key serves as the category. It is set before the mode, because setMode
            // swaps the page at once and the hidden page should find its category in place.
            m_view.pal().setOpenCat(std::nullopt);
            m_view.setHiddenCat(key);
            m_view.setMode(LibraryView::Mode::hidden);
        };
    // Rows without a group get no menu; the others can be moved one place at a time.
    if (!row.group.isEmpty())
        actions.menu = [this, group = row.group](QMenu& menu) {
            // `pal` refers to the view's palette state and not to a local object, so the
            // connections can use it after this callback has returned.
            PaletteState& pal = m_view.pal();
            connect(menu.addAction(vl::tr("Move Up")), &QAction::triggered, this,
                    [&pal, group] { pal.movePatchGroup(group, -1); });
            connect(menu.addAction(vl::tr("Move Down")), &QAction::triggered, this,
                    [&pal, group] { pal.movePatchGroup(group, 1); });
            // An empty order stands for the default one, so the reset item appears only when an
            // order of the user's own is set.
            if (!pal.patchOrder().isEmpty()) {
                menu.addSeparator();
                connect(menu.addAction(vl::tr("Default Order")), &QAction::triggered, this,
                        [&pal] { pal.setPatchOrder({}); });
            }
        };
    auto* widget = new PaletteRow(row, m_view.pal(), std::move(actions));
    // insert replaces an earlier entry with the same key, so keys must be unique across both lists
    // for top and row to find each widget.
    m_keyed.insert(row.key, widget);
    box->addWidget(widget);
}

// Adds the user's folders of one store below the rows already in `box`. Without folders the
// heading is left out too.
void PaletteColumn::addFolders(QVBoxLayout* box, const QString& store) {
    const QList<PaletteColumnModel::Row> rows =
        PaletteColumnModel::folderRows(store, m_view.lib(), m_view.plib());
    if (rows.isEmpty()) return;
    auto* title = columnText(vl::tr("MY FOLDERS"), 9.5, Color::tbrMuted(), true);
    QFont font = title->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    title->setFont(font);
    title->setContentsMargins(4, 6, 0, 0);
    box->addWidget(title);
    const QList<PluginFolder> folders = FolderStore::load(store);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PaletteColumnModel::Row& row = rows[i];
        // Row i and folder i are taken to be the same folder, so folderRows has to give one row
        // per folder in the order of FolderStore::load. If it skipped the second of three, the
        // third folder's row would edit and delete the second.
        const PluginFolder folder = folders[i];
        PaletteRow::Actions actions;
        actions.top = [this, key = row.key] { return top(key); };
        const bool patch = store == FolderStore::patches;
        actions.onOpen = [this, patch] {
            if (patch)
                m_view.plib().load();
            else if (m_view.hooks().prefetch)
                m_view.hooks().prefetch();
        };
        // The menu keeps the folder as it was when the row was built: editing hands over that copy
        // with its store, while deleting goes by id alone.
        actions.menu = [this, folder, store](QMenu& menu) {
            connect(menu.addAction(vl::tr("Edit Folder…")), &QAction::triggered, this,
                    [this, folder, store] { m_view.pal().edit(folder, store); });
            connect(menu.addAction(vl::tr("Delete Folder")), &QAction::triggered, this,
                    [folder, store] { FolderStore::remove(store, folder.id); });
        };
        actions.dropType = SectionTitle::dropType(store);
        actions.dropped = [store, id = folder.id](const QString& item) { FolderStore::add(store, item, id); };
        auto* widget = new PaletteRow(row, m_view.pal(), std::move(actions));
        m_keyed.insert(row.key, widget);
        box->addWidget(widget);
    }
}

// Both layouts are emptied even when only one section is shown, so no stale row stays behind in
// the hidden one.
void PaletteColumn::rebuild() {
    ++m_builds;
    clear(m_patchRows);
    clear(m_pluginRows);
    // The old rows are still alive here, as clear only schedules their deletion, so their pointers
    // aren't null yet and must be taken out by hand. The search fields are not PaletteRows and
    // keep their entries.
    for (auto it = m_keyed.begin(); it != m_keyed.end();)
        if (qobject_cast<PaletteRow*>(it.value()))
            it = m_keyed.erase(it);
        else
            ++it;
    const QString show = m_view.paletteShow();
    m_patchHint->setVisible(m_view.plib().patches().isEmpty());
    // Only the sections shown are evaluated.
    if (PaletteColumnModel::showsPatches(show)) {
        for (const PaletteColumnModel::Row& row : PaletteColumnModel::patchRows(m_view.plib(), m_view.pal()))
            addRow(m_patchRows, row);
        addFolders(m_patchRows, FolderStore::patches);
    }
    // Without plug-ins the section stays bare, folders included, and refreshShow puts up the empty
    // hint instead.
    if (PaletteColumnModel::showsPlugins(show) && !m_view.lib().plugins().isEmpty()) {
        for (const PaletteColumnModel::Row& row : PaletteColumnModel::pluginRows(m_view.lib()))
            addRow(m_pluginRows, row);
        addFolders(m_pluginRows, FolderStore::plugins);
    }
    refreshShow();
}

// Gives the widget's y in this column's coordinates with scrolling included: a row at 300 in the
// list, scrolled by 120, in a scroll area that starts at 90, is at 300 − 120 + 90 = 270. An
// unknown key or a hidden widget gives none. A row scrolled out of sight still counts as visible
// to Qt, so the result can be negative or greater than the height.
std::optional<double> PaletteColumn::top(const QString& key) const {
    const QPointer<QWidget> widget = m_keyed.value(key);
    if (!widget || !widget->isVisible()) return std::nullopt;
    return widget->mapTo(this, QPoint(0, 0)).y();
}

// Null for a search field's key as well, because the cast lets only rows through.
PaletteRow* PaletteColumn::row(const QString& key) const {
    return qobject_cast<PaletteRow*>(m_keyed.value(key).data());
}

// Patch rows come first, then plug-in rows, each in layout order; the cast skips the folder
// headings that share the layouts.
QList<PaletteRow*> PaletteColumn::rows() const {
    QList<PaletteRow*> result;
    for (QVBoxLayout* box : {m_patchRows, m_pluginRows})
        for (int i = 0; i < box->count(); ++i)
            if (auto* r = qobject_cast<PaletteRow*>(box->itemAt(i)->widget())) result.append(r);
    return result;
}

void PaletteColumn::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs at each show, so also when the stack returns to the palette from another page.
    m_view.plib().load();
    // A brand filter set earlier does not outlast this show; clearing it leads to a rebuild
    // through brandFilterChanged.
    if (m_view.lib().brandFilter()) m_view.lib().setBrandFilter(std::nullopt);
}

void PaletteColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the footer 8 from the right edge and 5 from the bottom: in the 230 wide column a
    // footer of 60 starts at 230 − 60 − 8 = 162. It overlaps the scroll area, so it is raised
    // above it.
    m_footer->move(width() - m_footer->width() - 8, height() - m_footer->height() - 5);
    m_footer->raise();
}

// The rule on the left edge is drawn after the background, which would otherwise cover it.
void PaletteColumn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor bg = Color::tbrBg();
    bg.setAlphaF(0.98f);
    p.fillRect(rect(), bg);
    p.fillRect(QRectF(0, 0, 1, height()), Color::tbrLine());
}

} // namespace vl

#include "moc_PaletteColumn.cpp"
