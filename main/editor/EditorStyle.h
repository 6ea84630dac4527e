#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the editor's and the pads' views share: labels, fields and buttons in the theme's colours,
// and rounded boxes. Sizes are the layout's points.
namespace vl::EditorStyle {

QLabel* text(const QString& text, double size, const QColor& color, QWidget* parent = nullptr,
             bool bold = false, bool wrap = false);
// A caption: 10 pt bold, muted.
QLabel* caption(const QString& text, QWidget* parent = nullptr);
QLineEdit* field(const QString& placeholder, QWidget* parent = nullptr);
QPushButton* button(const QString& title, QWidget* parent = nullptr);
// A borderless button showing the symbol `name`.
QToolButton* symbolButton(const QString& name, const QString& toolTip, const QColor& color,
                          QWidget* parent = nullptr, double size = 13);
// The whole window's style: background, text, fields and buttons.
QString sheet();

// A box with a rounded background or outline, clickable when given `onClick`.
class Box : public QFrame {
    Q_OBJECT
public:
    Box(const QColor& fill, double radius, QWidget* parent = nullptr, const QColor& outline = QColor());
    void setFill(const QColor& fill);
    void setOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_fill;
    QColor m_outline;
    double m_radius;
    std::function<void()> m_onClick;
};

} // namespace vl::EditorStyle
