#pragma once

#include "PatchRow.h"

#include <QColor>
#include <QList>
#include <QScrollArea>

#include <functional>

class QVBoxLayout;

namespace vl {

// A vertical list of rows in a scroll area (2 points apart, 10 points below). Patch rows are kept
// while the same patches are shown, and redrawn only when their values change.
class PatchListView final : public QScrollArea {
    Q_OBJECT
public:
    struct Entry {
        PatchRow::Values values;
        QColor color;
        std::function<void(Qt::KeyboardModifiers)> onClick;
        std::function<void(QMenu&)> menu = {};
    };

    explicit PatchListView(QWidget* parent = nullptr);

    // Shows any rows (a browser column's), replacing the ones shown.
    void setRows(const QList<QWidget*>& rows);
    // Shows patch rows, reusing the shown ones when the list holds the same patches in the same order.
    void setPatches(const QList<Entry>& entries);
    QList<PatchRow*> patchRows() const { return m_patchRows; }

private:
    void clear();

    QWidget* m_content;
    QVBoxLayout* m_layout;
    QList<PatchRow*> m_patchRows;
};

} // namespace vl
