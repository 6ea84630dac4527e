#pragma once

class QLayout;
class QWidget;

namespace vl {

// Adds a row to a list that may already be on screen, where the layout alone would show it only
// later.
void appendShown(QLayout* list, QWidget* row);

// Empties a layout, nested layouts included. Its widgets leave the widget tree at once, so that
// nothing finds them before they go, and are deleted later: a row's own button may be the caller.
void clearLayout(QLayout* layout);

} // namespace vl
