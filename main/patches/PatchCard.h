#pragma once

#include "TarnlyPatch.h"

#include "widgets/ProgressRing.h"

#include <QColor>
#include <QWidget>

namespace vl {

class PatchLib;

// One patch as a card of the palette drawer, the drawer's card width by 64 points: the vendor's logo
// (or its initials), the name, bank and vendor, and a turning progress mark while its track is
// being created; a click creates the patch's track.
class PatchCard final : public QWidget {
    Q_OBJECT
public:
    PatchCard(TarnlyPatch patch, QColor color, PatchLib& plib, QWidget* parent = nullptr);

    const TarnlyPatch& patch() const { return m_patch; }
    void setHovered(bool hovered);
    void click();
    QSize sizeHint() const override;
    // Whether the patch's track is being created, and whether the progress mark turns now.
    bool busy() const;
    bool ringTurning() const { return m_ring.turning(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TarnlyPatch m_patch;
    QColor m_color;
    PatchLib& m_plib;
    bool m_hover = false;
    RingMotion m_ring{this};
};

} // namespace vl
