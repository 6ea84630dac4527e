#pragma once

#include "LibCard.h"
#include "TileMenu.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QMenu;
class QVariantAnimation;

namespace vl {

class DrawerHeader;
class Library;
class PaletteState;
class PatchLib;
class PluginGrid;
class Rack;

// What the drawer asks of the insertion, pictures and menus it does not own; each unset hook is the
// quiet answer (no insertion, no picture, no menu).
struct DrawerHooks {
    // Inserts the plug-in into the selected track; the drawer does not wait for it.
    std::function<void(const LibPlugin&)> insert;
    // The plug-in's tile picture, null when it has none yet.
    std::function<QImage(const LibPlugin&)> picture;
    // Further items at the end of a tile's context menu.
    std::function<void(const LibPlugin&, QMenu&)> menu;
    // What the tile menu's folder and picture items do.
    TileMenuHooks tileMenu;
    // A tile's drag began: follow it and insert the plug-in on the track it is dropped on.
    std::function<void(const LibPlugin&)> drag;
};

// The floating card beside the palette: the content named by the open drawer key (plug-in tiles,
// the brands grid, or a patch view), unfolding, cross-fading and fading out as the key changes,
// and asking the shell for the height it needs through the palette state. The widget fills the
// hosting panel; the card sits at its top right inside a 7 pt transparent margin.
class PaletteDrawer final : public QWidget {
    Q_OBJECT
public:
    PaletteDrawer(Library& lib, Rack* rack, PaletteState& pal, PatchLib& plib, DrawerHooks hooks = {},
                  QWidget* parent = nullptr);
    ~PaletteDrawer() override;

    // Starts the change toward `key` (none: the drawer was closed).
    void sync(const std::optional<QString>& key);
    // Ends a running unfold, cross-fade or fade at its final look (pictures).
    void settle();
    // Fills a tile's context menu.
    void menu(const LibPlugin& plugin, QMenu& menu) const;
    // The picture of the replaced content while it fades out over the new one.
    QWidget* crossFade() const { return m_crossFade; }
    // Publishes the wanted height when it moved by more than half a point.
    void reportHeight();
    // The height the content of `key` needs, at most `max`.
    double boxHeight(const QString& key, double max) const;

    const std::optional<QString>& shownCat() const { return m_shownCat; }
    bool unfolded() const { return m_unfolded; }
    bool faded() const { return m_faded; }
    QWidget* card() const { return m_card; }
    QWidget* content() const { return m_content; }
    // The plug-in grid of the content on screen, if it shows plug-ins.
    PluginGrid* grid() const { return m_grid; }
    DrawerHeader* header() const { return m_header; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QWidget* pluginContent(const QString& key);
    QWidget* brandsContent();
    QList<LibCardLook> looks(const QList<LibPlugin>& plugins) const;
    void placeCard();
    void animateTo(double opacity, double offset, int ms);
    void setLook(double opacity, double offset);
    void refreshHeader();
    void startCrossFade();
    void wireGrid();

    Library& m_lib;
    QPointer<Rack> m_rack;
    PaletteState& m_pal;
    PatchLib& m_plib;
    DrawerHooks m_hooks;

    std::optional<QString> m_shownCat;
    bool m_unfolded = false;
    bool m_faded = false;
    double m_offset = 26;

    QWidget* m_card = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QVariantAnimation* m_animation = nullptr;
    QWidget* m_content = nullptr;
    QPointer<QWidget> m_crossFade;
    PluginGrid* m_grid = nullptr;
    DrawerHeader* m_header = nullptr;
};

} // namespace vl
