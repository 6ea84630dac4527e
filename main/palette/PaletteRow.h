#pragma once

#include "PaletteColumnModel.h"

#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QMimeData;

namespace vl {

class PaletteState;

// One large row of the palette column: a chevron, the icon tile, the label, the count line and a
// hidden-plug-ins badge. Resting on it opens its drawer after the palette's hover delay; a click
// toggles the drawer at once. It lights up only while its drawer is open. Folder rows take drops
// of their store's item type.
class PaletteRow final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // The row's top edge in the palette's coordinates; none before it was laid out.
        std::function<std::optional<double>()> top;
        // Prepares the drawer's content when a hover opens it.
        std::function<void()> onOpen;
        // The hidden badge; unset: the badge does nothing.
        std::function<void()> showHidden;
        // Fills the context menu; unset: no menu.
        std::function<void(QMenu&)> menu;
        // The drag type a drop must carry and what to do with its text; unset: no drops.
        QString dropType;
        std::function<void(const QString&)> dropped;
    };

    static constexpr int height = 62;

    PaletteRow(PaletteColumnModel::Row row, PaletteState& pal, Actions actions, QWidget* parent = nullptr);

    const PaletteColumnModel::Row& row() const { return m_row; }
    bool isOpen() const;
    // The badge's area, empty without hidden plug-ins.
    QRectF badgeRect() const;
    // What a click does: closes the row's drawer when open, else opens it at once.
    void click();
    // Files a drop's text when it comes from this program with the row's type; true when taken.
    bool drop(const QMimeData* data, bool fromThisProgram);
    void fillMenu(QMenu& menu) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    PaletteColumnModel::Row m_row;
    PaletteState& m_pal;
    Actions m_actions;
};

} // namespace vl
