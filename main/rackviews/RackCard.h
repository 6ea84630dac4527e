#pragma once

#include "rack/RackSlot.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

namespace vl {

// The card of one plug-in slot: its picture (or a generic tile, or its initials), the OPEN and
// ON/OFF badges, its latency chip and its name. Every action is a closure of whoever shows it;
// the card keeps only whether the pointer is over it. Dragging it carries the slot id as
// "text/plain".
class RackCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr double defaultWidth = 202;

    RackCard(RackSlot slot, std::optional<QImage> image, bool isOpen, std::optional<double> latency,
             QWidget* parent = nullptr);

    // Run by a click on the card, by the ON/OFF badge and by the menu's items. An unset move
    // action leaves its item out of the menu.
    std::function<void()> action;
    std::function<void()> onDeleteThumb;
    std::function<void()> onBypass;
    std::function<void()> onRemove;
    std::function<void()> onUp;
    std::function<void()> onDown;
    // A text dropped on the card (the slot id of another card). Unset: the card takes no drops.
    std::function<void(const QString& text)> onDrop;
    // Dragging the card carries its slot id.
    bool draggable = true;

    // Shown under the picture instead of the slot's name (on two lines at most).
    void setTitle(const QString& title);
    // The card's width in points; below 150 the card is compact.
    void setCardWidth(double w);
    // A generic tile labelled `generique` instead of the picture.
    void setGenerique(const QString& generique);

    const RackSlot& slot() const { return m_slot; }
    bool isOpen() const { return m_isOpen; }
    const QString& title() const { return m_title; }
    const QString& generique() const { return m_generique; }
    bool hovered() const { return m_hover; }

    // ---- Rules (pure) ----
    static bool compact(double w) { return w < 150; }
    // The picture area's height.
    static int pictureHeight(double w);
    // The first letters of the first two words, upper case.
    static QString initials(const QString& name);
    // The generic name of an instrument plug-in.
    static QString lecteur(const QString& name);
    // The card's height at width `w`, its name on two lines when it has a title.
    static int cardHeight(double w, bool titled);

    // The context menu as it opens (owned by the caller).
    QMenu* menu(QWidget* parent);
    // The ON/OFF badge's rectangle, in the card's coordinates.
    QRectF bypassBadge() const;
    // The latency chip's rectangle; empty when the card shows none.
    QRectF latencyChip() const;
    // The help tag at `at`: the badge's, the chip's, else the card's.
    QString helpAt(QPointF at) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Badges {
        QRectF open;
        QRectF bypass;
    };
    Badges badges() const;
    void refit();

    RackSlot m_slot;
    std::optional<QImage> m_image;
    bool m_isOpen;
    std::optional<double> m_latency;
    QString m_title;
    double m_w = defaultWidth;
    QString m_generique;
    bool m_hover = false;
    std::optional<QPointF> m_pressAt;
};

} // namespace vl
