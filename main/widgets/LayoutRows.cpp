/*
 * Adds a widget to a layout and shows it, or empties a layout by taking its first item until none
 * is left.
 */
#include "LayoutRows.h"

#include <QLayout>
#include <QWidget>

namespace vl {

void appendShown(QLayout* list, QWidget* row) {
    list->addWidget(row);
    row->show();
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        // takeAt() gives up ownership of the item, so it is deleted here.
        delete item;
    }
}

} // namespace vl
