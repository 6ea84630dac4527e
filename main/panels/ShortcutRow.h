#pragma once

#include "shortcuts/Raccourci.h"

#include <QWidget>

#include <array>
#include <functional>
#include <utility>

namespace vl {

class Live;

// The button of one shortcut item: its label (at most two lines) on the left, what it does on
// the right (the key combination, or the number of steps of a macro), a hover highlight, and the
// green or amber flash while `Live` flashes the item. A click anywhere on it calls `onRun` with
// the item and nothing else. The shortcut panel uses the normal size, the rack the compact one.
class ShortcutRow final : public QWidget {
    Q_OBJECT
public:
    using OnRun = std::function<void(const Raccourci&)>;

    ShortcutRow(Raccourci item, Live& live, OnRun onRun, bool compact, QWidget* parent = nullptr);

    const Raccourci& item() const { return m_item; }
    // Shows another item in this row (a list rebuilt keeps its rows).
    void setItem(const Raccourci& item);
    bool compact() const { return m_compact; }
    bool hover() const { return m_hover; }
    void setHover(bool hover);

    // The text on the right, empty when the item shows its label alone.
    QString hint() const;
    // The label as drawn: at most two lines, the second cut at its end when the text is longer.
    QStringList labelLines(double width) const;
    // The background colour now.
    QColor background() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QFont labelFont() const;
    QFont hintFont() const;
    QColor hintColor() const;
    double labelWidth(double width) const;

    Raccourci m_item;
    // The heights last measured, by width (-1: none): a layout asks for the same few widths many
    // times, and each answer lays the label's text out.
    mutable std::array<std::pair<int, int>, 4> m_heights;
    mutable std::size_t m_nextHeight = 0;
    Live& m_live;
    OnRun m_onRun;
    bool m_compact;
    bool m_hover = false;
    bool m_pressed = false;
};

} // namespace vl
