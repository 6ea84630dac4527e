#pragma once

#include "TarnlyPatch.h"

#include <QColor>
#include <QWidget>

namespace vl {

class PatchLib;

// One patch as a card of the palette drawer, the drawer's card width by 64 points: the vendor's logo
// (or its initials), the name, bank and vendor; a click creates the patch's track.
class PatchCard final : public QWidget {
    Q_OBJECT
public:
    PatchCard(TarnlyPatch patch, QColor color, PatchLib& plib, QWidget* parent = nullptr);

    const TarnlyPatch& patch() const { return m_patch; }
    void setHovered(bool hovered);
    void click();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TarnlyPatch m_patch;
    QColor m_color;
    PatchLib& m_plib;
    bool m_hover = false;
};

} // namespace vl
