#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLayout;
class QWidget;

// What the articulation views share: texts in the layout's points, the rounded buttons and the
// small switch.
namespace vl::ArtViewStyle {

// A one-line label (cut at its end when too narrow) or a wrapping one.
QLabel* text(const QString& text, double size, QFont::Weight weight, const QColor& colour,
             QWidget* parent = nullptr);
QLabel* wrapping(const QString& text, double size, QFont::Weight weight, const QColor& colour,
                 QWidget* parent = nullptr);
// A symbol of the symbols layer drawn as text.
QLabel* symbol(const QString& name, double size, const QColor& colour, QWidget* parent = nullptr);
// A filled circle `side` points wide; `setDot` recolours it.
QLabel* dot(double side, const QColor& colour, QWidget* parent = nullptr);
void setDot(QLabel* label, double side, const QColor& colour);

// A flat button drawn as a rounded rectangle: `background` fill, optional border, optional symbol
// before its text; the whole rectangle takes clicks.
class RoundButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RoundButton(QWidget* parent = nullptr);

    void setLook(const QColor& background, const QColor& foreground, double radius,
                 const QColor& border = {});
    void setSymbol(const QString& name, double size);
    // The symbol at the right edge, after a flexible space, instead of before the text.
    void setTrailingSymbol(bool trailing) { m_trailing = trailing; }
    void setPadding(double horizontal, double vertical);
    void setCentred(bool centred) { m_centred = centred; }
    // At most this many lines of text (the rest is cut).
    void setMaxLines(int lines) { m_maxLines = lines; }
    void setMinimumTextHeight(double height) { m_minTextHeight = height; }
    // A one-line text shrinks down to this share of its font before it is cut.
    void setSmallestScale(double scale) { m_smallest = scale; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The leading symbol's width with its gap, 0 without a symbol.
    double symbolWidth() const;

    QColor m_background, m_foreground, m_border;
    double m_radius = 4;
    QString m_symbol;
    double m_symbolSize = 0;
    double m_padH = 6, m_padV = 2;
    bool m_centred = false;
    bool m_trailing = false;
    int m_maxLines = 1;
    double m_minTextHeight = 0;
    double m_smallest = 1.0;
};

// The mini switch bound to a setting: a checkable capsule.
class MiniSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit MiniSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {26, 15}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vl::ArtViewStyle
