#pragma once

#include "LibCard.h"
#include "PaletteColumnModel.h"
#include "TileMenu.h"
#include "library/FolderStore.h"
#include "rack/Rack.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QStackedLayout;

namespace vl {

class ColumnLayout;
class Library;
class LibraryView;
class PaletteColumn;
class PaletteState;
class PatchLib;

// What the library column asks of the parts it does not own; each unset hook is the quiet answer
// (the action is offered disabled, or the page or banner is absent).
struct LibraryHooks {
    // Re-reads the plug-in list from Logic (the library's scan, with the column's rack).
    std::function<void()> scan;
    // Imports a folder of thumbnails.
    std::function<void()> importThumbs;
    // Open the program's help window, its set-up assistant and its recent bounces window.
    std::function<void()> help;
    std::function<void()> setup;
    std::function<void()> recentBounces;
    // Prepares an insertion on the selected track ahead of a click.
    std::function<void()> prefetch;
    // The thumbnail batch banner.
    std::function<QWidget*()> banner;
    // The folder editor on `folder` of `store`; `done` ends the editing.
    std::function<QWidget*(const PluginFolder& folder, const QString& store, std::function<void()> done)>
        folderEditor;
    // The classic card view with its order and hidden pages, over the column's state.
    std::function<QWidget*(LibraryView&)> classicView;
    // The classic presentation's entries of the palette's options menu.
    std::function<void(LibraryView&, QMenu&)> classicOptions;
    // Inserts the plug-in into the selected track; the card does not wait for it.
    std::function<void(const LibPlugin&)> insert;
    // A card's small picture, null while there is none.
    std::function<QImage(const LibPlugin&)> picture;
    // What the card menu's folder and picture items do.
    TileMenuHooks cardMenu;
    // A card's drag began: follow it and insert the plug-in on the track it is dropped on.
    std::function<void(const LibPlugin&)> drag;
};

// The library column's root: the column grip, then the folder editor while a folder is edited,
// else the classic view when the classic presentation is on or its page is not the list, else the
// palette. It keeps the state the pages share, the column's width in step with the presentation
// and closes the drawer when the presentation changes. Main thread.
class LibraryView final : public QWidget {
    Q_OBJECT
public:
    using Mode = PaletteColumnModel::Mode;
    using Page = PaletteColumnModel::Page;

    // `layout` gives the grip; none: no grip.
    LibraryView(Library& lib, Rack* rack, std::function<void()> onClose, ColumnLayout* layout = nullptr,
                LibraryHooks hooks = {}, PaletteState* pal = nullptr, PatchLib* plib = nullptr,
                QWidget* parent = nullptr);
    ~LibraryView() override;

    Library& lib() const { return m_lib; }
    Rack* rack() const { return m_rack; }
    PaletteState& pal() const { return m_pal; }
    PatchLib& plib() const { return m_plib; }
    const LibraryHooks& hooks() const { return m_hooks; }
    void close() const;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const std::optional<QString>& hiddenCat() const { return m_hiddenCat; }
    void setHiddenCat(const std::optional<QString>& category);
    // The classic view's card selection; whoever changes it outside a card click announces it.
    QSet<QString> selected;
    void announceSelection() { emit selectionChanged(); }
    // The one category the classic view is narrowed to; none shows all.
    const std::optional<QString>& only() const { return m_only; }
    void setOnly(const std::optional<QString>& category);
    // The classic view's unfolded sections.
    const QSet<QString>& expanded() const { return m_expanded; }
    void toggleExpanded(const QString& category);

    // "paletteShow", read as "all" when absent or unknown.
    QString paletteShow() const;
    void setPaletteShow(const QString& value);
    // "drawerSize"; a choice closes the open drawer so that the next opens at the new size.
    QString drawerSize() const;
    void setDrawerSize(const QString& value);

    // A classic card of the plug-in, 132 pt wide, with its menu and drag.
    LibCard* card(const LibPlugin& plugin);
    LibCardLook cardLook(const LibPlugin& plugin) const;
    // A classic section's title bar: narrows the view to the category, or widens it again.
    QWidget* categoryHeader(const QString& category, qsizetype count);
    // A filter capsule of the classic view.
    QWidget* chip(const QString& title, const QString& icon, const QColor& color, bool selected,
                  std::function<void()> action);
    // A click on a classic card with these modifiers held.
    void cardClick(const LibPlugin& plugin, Qt::KeyboardModifiers modifiers);
    void cardMenu(const LibPlugin& plugin, QMenu& menu);

    // Brings the library's published column width in line with the presentation.
    void syncWidth();
    Page page() const { return m_page; }
    PaletteColumn* palette() const { return m_palette; }
    QWidget* pageWidget() const;

signals:
    void paletteShowChanged();
    void modeChanged();
    void hiddenCatChanged();
    void onlyChanged();
    void expandedChanged();
    void selectionChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choosePage();
    void presentationChanged();

    Library& m_lib;
    QPointer<Rack> m_rack;
    std::function<void()> m_onClose;
    LibraryHooks m_hooks;
    PaletteState& m_pal;
    PatchLib& m_plib;
    Mode m_mode = Mode::list;
    std::optional<QString> m_hiddenCat;
    std::optional<QString> m_only;
    QSet<QString> m_expanded;
    Page m_page = Page::palette;
    QStackedLayout* m_pages = nullptr;
    PaletteColumn* m_palette = nullptr;
    QPointer<QWidget> m_editor;
    QString m_editorId;
    QPointer<QWidget> m_classic;
    bool m_shown = false;
};

} // namespace vl
