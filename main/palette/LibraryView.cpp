/*
 * Hosts the library column as a stack of pages and decides which one shows: the folder editor, the
 * classic view or the palette. A change of mode or of the classic flag goes through
 * presentationChanged, which closes the open drawer, publishes the column width and then calls
 * choosePage; a change of the edited folder calls choosePage alone. The pages share the selection,
 * filters and hooks held here, and can follow them by the signals. Classic cards are also built
 * here, and their clicks, menus and drags come back to the same object.
 */
#include "LibraryView.h"

#include "CardMenu.h"
#include "ClassicModel.h"
#include "ClassicParts.h"
#include "PaletteColumn.h"
#include "PaletteState.h"
#include "core/Defaults.h"
#include "library/Library.h"
#include "panels/ColumnGrip.h"
#include "patches/PatchLib.h"
#include "rack/Rack.h"
#include "widgets/DarkBackground.h"
#include "widgets/Theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vl {

namespace {

const QString showKey = QStringLiteral("paletteShow");
const QString sizeKey = QStringLiteral("drawerSize");

} // namespace

// A null `pal` or `plib` falls back to that class's current(). The palette page is built from
// *this and at once reads lib(), pal(), plib() and hooks(), so the initialiser list has to set
// those members before the body runs.
LibraryView::LibraryView(Library& lib, Rack* rack, std::function<void()> onClose, ColumnLayout* layout,
                         LibraryHooks hooks, PaletteState* pal, PatchLib* plib, QWidget* parent)
    : QWidget(parent), m_lib(lib), m_rack(rack), m_onClose(std::move(onClose)), m_hooks(std::move(hooks)),
      m_pal(pal ? *pal : PaletteState::current()), m_plib(plib ? *plib : PatchLib::current()) {
    setAutoFillBackground(true);
    QPalette colors = darkPalette(QWidget::palette());
    QColor bg = Color::tbrBg();
    bg.setAlphaF(0.98f);
    colors.setColor(QPalette::Window, bg);
    setPalette(colors);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (layout) column->addWidget(new ColumnGrip(*layout));
    m_pages = new QStackedLayout;
    column->addLayout(m_pages, 1);
    m_palette = new PaletteColumn(*this);
    m_pages->addWidget(m_palette);

    connect(&m_lib, &Library::classicChanged, this, &LibraryView::presentationChanged);
    connect(&m_pal, &PaletteState::editFolderChanged, this, &LibraryView::choosePage);
    choosePage();
}

LibraryView::~LibraryView() = default;

void LibraryView::close() const {
    if (m_onClose) m_onClose();
}

void LibraryView::setMode(Mode mode) {
    if (mode == m_mode) return;
    m_mode = mode;
    // The page is swapped before modeChanged goes out, so a listener already sees the new page().
    presentationChanged();
    emit modeChanged();
}

void LibraryView::setHiddenCat(const std::optional<QString>& category) {
    if (category == m_hiddenCat) return;
    m_hiddenCat = category;
    emit hiddenCatChanged();
}

void LibraryView::setOnly(const std::optional<QString>& category) {
    if (category == m_only) return;
    m_only = category;
    emit onlyChanged();
}

void LibraryView::toggleExpanded(const QString& category) {
    // QSet::remove returns false when the category was absent, so one call both tests and folds
    // it.
    if (!m_expanded.remove(category)) m_expanded.insert(category);
    emit expandedChanged();
}

void LibraryView::presentationChanged() {
    m_pal.setOpenCat(std::nullopt);
    syncWidth();
    choosePage();
}

QString LibraryView::paletteShow() const {
    return PaletteColumnModel::show(Defaults::current().stringValue(showKey, QStringLiteral("all")));
}

void LibraryView::setPaletteShow(const QString& value) {
    // Compares the stored text itself, not the reading of paletteShow(): if an unknown word is
    // stored and reads as "all", choosing "all" still writes and announces it.
    if (Defaults::current().stringValue(showKey, QStringLiteral("all")) == value) return;
    // Stored before the signal, because PaletteColumn::refreshShow reads the choice back through
    // paletteShow().
    Defaults::current().setValue(showKey, value);
    m_pal.setOpenCat(std::nullopt);
    emit paletteShowChanged();
}

QString LibraryView::drawerSize() const {
    return Defaults::current().stringValue(sizeKey, QStringLiteral("auto"));
}

void LibraryView::setDrawerSize(const QString& value) {
    Defaults::current().setValue(sizeKey, value);
    m_pal.setOpenCat(std::nullopt);
}

LibCardLook LibraryView::cardLook(const LibPlugin& plugin) const {
    LibCardLook look{plugin, m_hooks.picture ? m_hooks.picture(plugin) : QImage()};
    look.isNew = m_lib.newNames().contains(plugin.name);
    look.isFavorite = m_lib.favorites().contains(plugin.name);
    // Outside tri mode the flag stays false even for a plug-in in the hidden set.
    look.isHidden = m_lib.triMode() && m_lib.hidden().contains(plugin.name);
    look.isSelected = selected.contains(plugin.name);
    look.w = 132;
    return look;
}

// The card has no parent yet, so the caller has to place or delete it. Its callbacks hold a copy
// of the plug-in but a bare pointer to this view, which must outlive the card.
LibCard* LibraryView::card(const LibPlugin& plugin) {
    auto* card = new LibCard(
        cardLook(plugin), [this, plugin] { cardClick(plugin, QGuiApplication::keyboardModifiers()); },
        [this, plugin](QMenu& menu) { cardMenu(plugin, menu); },
        [this] {
            if (m_hooks.prefetch) m_hooks.prefetch();
        });
    card->setDraggable([this, plugin] {
        if (m_hooks.drag) m_hooks.drag(plugin);
    });
    return card;
}

void LibraryView::cardClick(const LibPlugin& plugin, Qt::KeyboardModifiers modifiers) {
    // On macOS Qt reports the Command key as ControlModifier, hence the name.
    const bool shiftOrCommand = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    switch (CardMenu::click(shiftOrCommand, !selected.isEmpty(), m_lib.triMode())) {
    case CardMenu::Click::select:
        if (!selected.remove(plugin.name)) selected.insert(plugin.name);
        emit selectionChanged();
        break;
    case CardMenu::Click::hide: {
        // Works on a copy and hands the whole set back through setHidden; a second such click on
        // the same plug-in takes its name out again.
        QSet<QString> hidden = m_lib.hidden();
        if (!hidden.remove(plugin.name)) hidden.insert(plugin.name);
        m_lib.setHidden(hidden);
        break;
    }
    case CardMenu::Click::insert:
        if (m_hooks.insert) m_hooks.insert(plugin);
        break;
    }
}

QWidget* LibraryView::categoryHeader(const QString& category, qsizetype count) {
    auto* header = new CategoryHeader(category, count, m_only == category);
    // toggled gets m_only as it is at the click, not as it was when the header was built.
    connect(header, &QAbstractButton::clicked, this,
            [this, category] { setOnly(ClassicModel::toggled(m_only, category)); });
    return header;
}

QWidget* LibraryView::chip(const QString& title, const QString& icon, const QColor& color, bool selected,
                           std::function<void()> action) {
    auto* chip = new CategoryChip(title, icon, color, selected);
    connect(chip, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
    return chip;
}

void LibraryView::cardMenu(const LibPlugin& plugin, QMenu& menu) {
    CardMenu::fill(menu, m_lib, selected, plugin, m_hooks.cardMenu);
}

void LibraryView::syncWidth() {
    const double target = PaletteColumnModel::targetWidth(m_lib.classic(), m_mode);
    if (m_lib.panelWidth() != target) m_lib.setPanelWidth(target);
}

QWidget* LibraryView::pageWidget() const {
    return m_pages->currentWidget();
}

// Holds at most one current editor, tied to m_editorId. The classic view is built on first use and
// then kept, so later visits show the same widget.
void LibraryView::choosePage() {
    const std::optional<PluginFolder>& folder = m_pal.editFolder();
    Page page = PaletteColumnModel::page(folder.has_value(), m_lib.classic(), m_mode);
    // A page whose builder is not set leaves the next one in place.
    if (page == Page::folderEditor && !m_hooks.folderEditor)
        page = PaletteColumnModel::page(false, m_lib.classic(), m_mode);
    if (page == Page::classic && !m_hooks.classicView) page = Page::palette;

    // The editor goes when its page is left or another folder is edited: with m_editorId "a" and
    // folder "b" it is dropped here and a new one built below, while a repeat call with "a" keeps
    // it. deleteLater is needed because the editor's own `done` callback can lead here while the
    // editor is still on the call stack.
    if (page != Page::folderEditor || (folder && folder->id != m_editorId)) {
        if (m_editor) m_editor->deleteLater();
        m_editor = nullptr;
        m_editorId.clear();
    }
    if (page == Page::folderEditor && !m_editor) {
        m_editorId = folder->id;
        m_editor = m_hooks.folderEditor(*folder, m_pal.editFolderStore,
                                        [this] { m_pal.setEditFolder(std::nullopt); });
        m_pages->addWidget(m_editor);
    }
    if (page == Page::classic && !m_classic) {
        m_classic = m_hooks.classicView(*this);
        m_pages->addWidget(m_classic);
    }
    m_page = page;
    m_pages->setCurrentWidget(page == Page::folderEditor ? m_editor.data()
                              : page == Page::classic    ? m_classic.data()
                                                         : static_cast<QWidget*>(m_palette));
}

void LibraryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The width is published at the first show and not in the constructor, so merely building a
    // view leaves the library's width alone.
    if (m_shown) return;
    m_shown = true;
    syncWidth();
}

} // namespace vl

#include "moc_LibraryView.cpp"
