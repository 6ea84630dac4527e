#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// What the panels' views share: type sizes given in points as the layout rules name them, and
// symbols drawn as text.
namespace vl::PanelStyle {

// The system font at `size` points of the layout rules (which count a point as one logical
// pixel).
QFont font(double size, QFont::Weight weight = QFont::Normal);
QFont monospaced(double size);
// `color` at `opacity`.
QColor faded(const QColor& color, double opacity);
// A view that draws in the dark appearance whatever the desktop's (the dark palette of every dark window).
void darkAppearance(QWidget* widget);

} // namespace vl::PanelStyle

class QIcon;
namespace vl::PanelStyle {
// The symbol `name` (see Symbols) drawn at `size` points in `color`.
QIcon symbolIcon(const QString& name, double size, const QColor& color);
} // namespace vl::PanelStyle
