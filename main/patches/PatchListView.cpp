/*
 * Keeps a column of row widgets above a trailing stretch. setRows always rebuilds it; setPatches
 * compares paths first and, when they match in order, only hands the shown rows new values.
 * Rebuilding goes through clear(), which also empties m_patchRows, the list that comparison relies
 * on.
 */
#include "PatchListView.h"

#include <QVBoxLayout>

namespace vl {

PatchListView::PatchListView(QWidget* parent) : QScrollArea(parent), m_content(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 10);
    m_layout->setSpacing(2);
    // The stretch stays last and rows go in before it, so a short list stays packed at the top.
    m_layout->addStretch(1);
    setWidget(m_content);
}

void PatchListView::clear() {
    // Stops at one item so that the stretch survives.
    while (m_layout->count() > 1) {
        QLayoutItem* item = m_layout->takeAt(0);
        // Deleted later: a row's own action may be running; hidden now, so nothing shows it meanwhile.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_patchRows.clear();
}

void PatchListView::setRows(const QList<QWidget*>& rows) {
    clear();
    for (QWidget* row : rows)
        m_layout->insertWidget(m_layout->count() - 1, row);
}

void PatchListView::setPatches(const QList<Entry>& entries) {
    bool same = entries.size() == m_patchRows.size();
    // Only paths are compared; a kept row retains the color, click action and menu it was built
    // with.
    for (qsizetype i = 0; same && i < entries.size(); ++i)
        same = m_patchRows[i]->values().patch.path == entries[i].values.patch.path;
    if (!same) {
        clear();
        for (const Entry& e : entries) {
            auto* row = new PatchRow(e.values, e.color, e.onClick);
            row->setContextMenu(e.menu);
            m_layout->insertWidget(m_layout->count() - 1, row);
            m_patchRows.append(row);
        }
        return;
    }
    for (qsizetype i = 0; i < entries.size(); ++i)
        m_patchRows[i]->setValues(entries[i].values);
}

} // namespace vl

#include "moc_PatchListView.cpp"
