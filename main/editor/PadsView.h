#pragma once

#include "shortcuts/Pad.h"

#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QMenu;

namespace vl {

class Live;
class PadStore;
class Store;

// One pad: its symbol on a rounded tile, or a dashed "plus" when it has no action. Flashes with
// `Live` after its action ran. Pressing it runs the action, or calls `onEmpty` for an empty pad.
class PadButton final : public QWidget {
    Q_OBJECT
public:
    using OnRun = std::function<void(const Raccourci&)>;

    PadButton(Pad pad, Live& live, bool hover, OnRun onRun, std::function<void()> onEmpty,
              QWidget* parent = nullptr);

    const Pad& pad() const { return m_pad; }
    void setPad(const Pad& pad);
    void setHover(bool hover);
    bool empty() const { return !m_pad.action.has_value(); }
    // The tile's colour now; invalid for an empty pad, which is only outlined.
    QColor background() const;
    // The symbol drawn.
    QString symbol() const;
    void press();

    QSize sizeHint() const override { return {48, 30}; }

signals:
    void entered();
    void exited();
    void menuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateToolTip();

    Pad m_pad;
    Live& m_live;
    bool m_hover;
    OnRun m_onRun;
    std::function<void()> m_onEmpty;
};

// The twelve pads as a grid of four columns, titled, with a status line naming the pad under the
// pointer, and each pad's context menu (action, icon, clear, restore the defaults). Reads the pads
// from `PadStore` and writes through it; follows the user's contexts with `PadStore::sync`.
class PadsView final : public QWidget {
    Q_OBJECT
public:
    // Opens the pad editor for a pad; unset, nothing opens.
    using OpenEditor = std::function<void(int index)>;

    PadsView(Store& store, Live& live, PadButton::OnRun onRun, PadStore& ps, QWidget* parent = nullptr);

    void setOpenEditor(OpenEditor open) { m_openEditor = std::move(open); }

    std::optional<int> hovered() const { return m_hovered; }
    // The pointer entered or left pad `index`.
    void enter(int index);
    void exit(int index);
    // The status line's text now (a single space when nothing is hovered).
    QString statusText() const;
    // The context menu of pad `index`, owned by `parent`.
    QMenu* menu(int index, const Pad& pad, QWidget* parent);
    PadButton* button(int index) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void updateStatus();

    Store& m_store;
    Live& m_live;
    PadButton::OnRun m_onRun;
    PadStore& m_ps;
    OpenEditor m_openEditor;
    std::optional<int> m_hovered;
    QGridLayout* m_grid = nullptr;
    QList<PadButton*> m_buttons;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_statusKey = nullptr;
    bool m_appeared = false;
};

} // namespace vl
