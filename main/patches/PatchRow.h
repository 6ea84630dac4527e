#pragma once

#include "TarnlyPatch.h"

#include "widgets/ProgressRing.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QMenu;

namespace vl {

// One patch in a list, 30 points high: a dot in its group's colour (a check mark when picked), the
// name, the bank when asked, and while hovered the add symbol (a turning progress mark while its
// track is being created). A click anywhere runs its action.
class PatchRow final : public QWidget {
    Q_OBJECT
public:
    // What a row shows; a row is redrawn only when these change (colour and action take no part).
    struct Values {
        TarnlyPatch patch;
        bool showBank = false;
        bool picked = false;
        bool busy = false;
        bool selecting = false;
        bool operator==(const Values&) const = default;
    };

    PatchRow(Values values, QColor color, std::function<void(Qt::KeyboardModifiers)> onClick,
             QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    // Takes new values; false (and no redraw) when they equal the shown ones.
    bool setValues(const Values& values);
    // Whether the add symbol shows now.
    bool showsAdd() const { return m_hover && !m_values.busy && !m_values.selecting; }
    // Whether the progress mark turns now (busy and shown).
    bool ringTurning() const { return m_ring.turning(); }
    void setHovered(bool hovered);
    // Fills the row's context menu (empty: none).
    void setContextMenu(std::function<void(QMenu&)> fill) { m_fillMenu = std::move(fill); }
    void fillMenu(QMenu& menu) const {
        if (m_fillMenu) m_fillMenu(menu);
    }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Values m_values;
    QColor m_color;
    std::function<void(Qt::KeyboardModifiers)> m_onClick;
    std::function<void(QMenu&)> m_fillMenu;
    bool m_hover = false;
    QPoint m_pressAt;
    bool m_dragged = false;
    RingMotion m_ring{this};
};

} // namespace vl
